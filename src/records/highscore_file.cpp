// skarn25.hsc: the table as 15 records of 24 bytes (score, wave, 16-byte
// name; integers little-endian), 360 bytes with no header. Start-up reads it
// through read_high_scores; write_high_scores writes it when an entry gets
// its name, when the table is reset, and at shutdown.
// The bytes are packed one by one so the file reads back the same on any
// machine, whatever its byte order.
#include <cstdio>
#include <cstring>

#include "records/le32.h"
#include "records/records.h"
#include "shell/shell.h"

void encode_high_scores(unsigned char out[HIGH_SCORE_FILE_SIZE]) {
  for (int r = 0; r < HIGH_SCORE_COUNT; r++) {
    unsigned char *rec = out + r * HIGH_SCORE_RECORD_SIZE;
    put_le32(rec, HighScores[r].score);
    put_le32(rec + 4, HighScores[r].wave);
    memcpy(rec + 8, HighScores[r].name, NAME_FIELD);
  }
}

void decode_high_scores(const unsigned char *in, size_t size) {
  // A short file fills the table from the start; the rest is all zero
  // (score 0, wave 0, empty name), as the table stands before any loading.
  unsigned char image[HIGH_SCORE_FILE_SIZE] = {};
  memcpy(image, in, size < sizeof image ? size : sizeof image);
  for (int r = 0; r < HIGH_SCORE_COUNT; r++) {
    const unsigned char *rec = image + r * HIGH_SCORE_RECORD_SIZE;
    HighScores[r].score = get_le32(rec);
    HighScores[r].wave = get_le32(rec + 4);
    memcpy(HighScores[r].name, rec + 8, NAME_FIELD);
  }
}

int read_high_scores_file(const char *path) {
  FILE *f = open_regular_for_reading(path);
  if (!f) return RECORD_CANNOT_OPEN;
  unsigned char image[HIGH_SCORE_FILE_SIZE];
  const size_t got = fread(image, 1, sizeof image, f);
  fclose(f);
  // Neither the length nor the contents are judged: whatever was there loads.
  decode_high_scores(image, got);
  return RECORD_OK;
}

int write_high_scores_file(const char *path) {
  unsigned char image[HIGH_SCORE_FILE_SIZE];
  encode_high_scores(image);
  return replace_file(path, image, sizeof image);
}

void read_high_scores() {
  if (!FileExist(HIGH_SCORE_FILE)) {
    default_high_scores();
    return;
  }
  if (read_high_scores_file(HIGH_SCORE_FILE) != RECORD_OK) Error(MSG_HSC_READ);
}

void write_high_scores() {
  // Nobody is told when the table cannot be written: the game is closing, and
  // the earlier file is still there.
  write_high_scores_file(HIGH_SCORE_FILE);
}
