// Fuzzing the saved-game loader: any bytes as a chosen .svg file. A file of
// 12 bytes or more gives exactly its first 12 bytes as score, health and wave;
// a shorter one changes nothing. Whatever loads must fit the status line, and
// any path the file selector may hand over must fit current_game_name.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz_support.h"
#include "game/game.h"
#include "records/le32.h"
#include "records/records.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_start_allegro();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const Player before{111, 222, 333};
  Player p = before;
  const int rc = load_saved_game_file(fuzz_file(data, size), &p);
  if (size < PLAYER_IMAGE_SIZE) {
    if (rc != RECORD_TOO_SHORT) fuzz_fail("a short file was not refused");
    if (memcmp(&p, &before, sizeof p) != 0) fuzz_fail("a refused file changed the player");
    return 0;
  }
  if (rc != RECORD_OK) fuzz_fail("a whole saved game was refused");
  if (p.score != get_le32(data) || p.health != get_le32(data + 4) || p.wave != get_le32(data + 8))
    fuzz_fail("the player is not the file's first 12 bytes");

  // The status line formats these values into its fixed buffers every frame.
  char line[sizeof msg];
  const int wave = p.score / 10000 + 1;
  if (snprintf(line, sizeof line, FMT_SCORE, p.score) >= static_cast<int>(sizeof line) ||
      snprintf(line, sizeof line, FMT_HEALTH, p.health) >= static_cast<int>(sizeof line) ||
      snprintf(line, sizeof line, FMT_WAVE, wave) >= static_cast<int>(sizeof line))
    fuzz_fail("a loaded value does not fit the status line");
  const int place = high_score_place(p.score);
  if (place < -1 || place >= HIGH_SCORE_COUNT) fuzz_fail("a place outside the table");

  // The rest of the input as the path the selector returned (at most 255
  // characters, like text2).
  char path[256] = {};
  memcpy(path, data + PLAYER_IMAGE_SIZE, size - PLAYER_IMAGE_SIZE < 255 ? size - PLAYER_IMAGE_SIZE : 255);
  take_game_name(path);
  if (strlen(current_game_name) >= sizeof current_game_name) fuzz_fail("the game name overran its field");
  return 0;
}
