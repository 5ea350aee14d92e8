// Fuzzing the high-score file reader: any bytes as skarn25.hsc. The table
// must hold exactly the file's first 360 bytes (zero past a short file), every
// row must format within its field, and entering a score into whatever table
// was read must keep to the fifteen places and leave the name terminated.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "records/le32.h"
#include "records/records.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_start_allegro();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  memset(HighScores, 0xA5, sizeof HighScores);
  if (read_high_scores_file(fuzz_file(data, size)) != RECORD_OK) fuzz_fail("an existing file was not read");

  unsigned char want[HIGH_SCORE_FILE_SIZE] = {};
  memcpy(want, data, size < sizeof want ? size : sizeof want);
  unsigned char got[HIGH_SCORE_FILE_SIZE];
  encode_high_scores(got);
  if (memcmp(want, got, sizeof got) != 0) fuzz_fail("the table is not the file's bytes");

  char row[256];
  for (int r = 0; r < HIGH_SCORE_COUNT; r++) {
    format_rank_and_name(row, sizeof row, r + 1, HighScores[r]);
    if (strlen(row) > 2 + 5 + NAME_FIELD) fuzz_fail("a rank and name row runs past the name field");
    format_score(row, sizeof row, HighScores[r].score);
    format_wave(row, sizeof row, HighScores[r].wave);
  }

  // A finished game's score taken from the input's last bytes, entered into
  // the (possibly unsorted, damaged) table as GotHighScore would.
  const int32_t score = size >= 4 ? get_le32(data + size - 4) : static_cast<int32_t>(size);
  const int place = high_score_place(score);
  if (place < -1 || place >= HIGH_SCORE_COUNT) fuzz_fail("a place outside the table");
  if (make_room_for_high_score(score, 7) != place) fuzz_fail("make_room disagrees with high_score_place");
  if (place >= 0) {
    if (HighScores[place].score != score || HighScores[place].wave != 7)
      fuzz_fail("the entry was not stored at its place");
    char name[64] = {};
    memcpy(name, data, size < sizeof name - 1 ? size : sizeof name - 1);
    set_high_score_name(place, name);
    if (memchr(HighScores[place].name, '\0', NAME_FIELD) == nullptr) fuzz_fail("a typed name without its NUL");
  }
  encode_high_scores(got);
  return 0;
}
