// The high-score table in memory: the default entries, where a finished
// game's score goes, making room for it, and the text of each table row.
// GotHighScore and the Reset button change the table through these; the
// drawing of the screen formats its rows with them.
#include <cstdio>
#include <cstring>

#include "records/records.h"

HighScore HighScores[HIGH_SCORE_COUNT];

void default_high_scores() {
  for (HighScore &e : HighScores) {
    e = HighScore{};
    e.score = 0;
    e.wave = 1;
    snprintf(e.name, sizeof e.name, "%s", DEFAULT_NAME);
  }
}

int high_score_place(int32_t score) {
  // Strictly greater, scanning up from the bottom: a score equal to those
  // already in the table goes below all of them, the older entries staying
  // above, and one equal to rank 15 does not enter at all.
  int i = HIGH_SCORE_COUNT - 1;
  while (i >= 0 && score > HighScores[i].score) i--;
  return i + 1 < HIGH_SCORE_COUNT ? i + 1 : -1;
}

int make_room_for_high_score(int32_t score, int32_t wave) {
  const int place = high_score_place(score);
  if (place < 0) return -1;
  // Whole records move, so a damaged name without its NUL moves intact and
  // nothing reads past its 16 bytes.
  for (int i = HIGH_SCORE_COUNT - 1; i > place; i--) HighScores[i] = HighScores[i - 1];
  HighScores[place].score = score;
  HighScores[place].wave = wave;
  return place;
}

void set_high_score_name(int place, const char *name) {
  if (place < 0 || place >= HIGH_SCORE_COUNT) return;
  char *field = HighScores[place].name;
  // The bytes after the NUL keep whatever stood there; they mean nothing.
  const size_t n = strnlen(name, NAME_FIELD - 1);
  memcpy(field, name, n);
  field[n] = '\0';
}

void format_rank_and_name(char *out, size_t size, int rank, const HighScore &entry) {
  char name[NAME_FIELD + 1];
  memcpy(name, entry.name, NAME_FIELD);
  name[NAME_FIELD] = '\0';
  snprintf(out, size, HSC_FMT_RANK_NAME, rank, name);
}

void format_score(char *out, size_t size, int32_t score) { snprintf(out, size, HSC_FMT_SCORE, score); }

void format_wave(char *out, size_t size, int32_t wave) { snprintf(out, size, HSC_FMT_WAVE, wave); }
