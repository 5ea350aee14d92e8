// Saved games: F5 and F6 in the game loop open these dialogs over the game
// screen. A saved game is the 12-byte Player (score, health, wave; little-
// endian) followed by the 33-byte GAMESG trailer, 45 bytes in all; a load
// reads the first 12 bytes and ignores the rest.
#include <allegro.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "records/le32.h"
#include "records/records.h"
#include "shell/shell.h"

char current_game_name[GAME_NAME_SIZE] = UNTITLED_GAME;
static_assert(sizeof current_game_name >= sizeof text2, "every name the selector returns fits whole");

namespace {

// The dialogs draw over the game; the screen is kept in the back buffer while
// they are open and put back on every way out, with the pointer shown.
void keep_screen() {
  show_mouse(nullptr);
  blit(screen, s, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
  show_mouse(screen);
}

void restore_screen() {
  show_mouse(nullptr);
  blit(s, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
  show_mouse(screen);
}

void tell(const char *line) { alert(line, nullptr, nullptr, TXT_OK, nullptr, 13, 0); }

// The selector starts from the working folder; once that has been deleted
// under the game it would start at "/" without a word, and a save would land
// where the player never meant it to.
bool working_folder_gone() {
  char here[PATH_MAX];
  return !getcwd(here, sizeof here) && errno == ENOENT;
}

}  // namespace

void encode_saved_game(const Player &p, unsigned char out[SAVED_GAME_SIZE]) {
  put_le32(out, p.score);
  put_le32(out + 4, p.health);
  put_le32(out + 8, p.wave);
  static_assert(sizeof(GAMESG) == GAMESG_SIZE, "the trailer is 32 characters and a NUL");
  memcpy(out + PLAYER_IMAGE_SIZE, GAMESG, GAMESG_SIZE);
}

int save_game_file(const char *path, const Player &p) {
  unsigned char image[SAVED_GAME_SIZE];
  encode_saved_game(p, image);
  return replace_file(path, image, sizeof image);
}

int load_saved_game_file(const char *path, Player *p) {
  FILE *f = open_regular_for_reading(path);
  if (!f) return RECORD_CANNOT_OPEN;
  unsigned char image[PLAYER_IMAGE_SIZE];
  const size_t got = fread(image, 1, sizeof image, f);
  const bool failed = ferror(f) != 0;
  fclose(f);
  if (failed) return RECORD_CANNOT_OPEN;
  // Half a record would leave a mix of two games; take all of it or nothing.
  if (got < sizeof image) return RECORD_TOO_SHORT;
  p->score = get_le32(image);
  p->health = get_le32(image + 4);
  p->wave = get_le32(image + 8);
  return RECORD_OK;
}

void take_game_name(const char *path) {
  // The folders are dropped: the next save offers this name, whole, in the
  // current folder. The field holds any name the selector can return.
  snprintf(current_game_name, sizeof current_game_name, "%s", get_filename(path));
}

void SaveGame() {
  const RelaxedWaits dialogs;
  keep_screen();
  if (working_folder_gone()) {
    tell(TXT_SAVE_FAILED);
    restore_screen();
    return;
  }
  snprintf(text2, sizeof text2, "%s", current_game_name);
  if (file_select_ex(TXT_SAVE_TITLE, text2, SAVED_GAME_FILTER, sizeof text2, -1, -1)) {
    const bool go = !FileExist(text2) ||
                    alert(TXT_FILE_EXISTS, TXT_OVERWRITE, nullptr, TXT_OK, TXT_CANCEL, 13, 27) == 1;
    if (go) {
      // A failed write leaves any earlier file whole and the name as it was.
      if (save_game_file(text2, player) == RECORD_OK)
        take_game_name(text2);
      else
        tell(TXT_SAVE_FAILED);
    }
  }
  restore_screen();
}

void LoadGame() {
  const RelaxedWaits dialogs;
  keep_screen();
  if (working_folder_gone()) {
    tell(TXT_OPEN_FAILED);
    restore_screen();
    return;
  }
  text2[0] = '\0';
  if (file_select_ex(TXT_LOAD_TITLE, text2, SAVED_GAME_FILTER, sizeof text2, -1, -1)) {
    switch (load_saved_game_file(text2, &player)) {
      case RECORD_OK:
        take_game_name(text2);
        break;
      case RECORD_TOO_SHORT:
        tell(TXT_NOT_A_SAVED_GAME);
        break;
      default:
        tell(TXT_OPEN_FAILED);
        break;
    }
  }
  restore_screen();
}
