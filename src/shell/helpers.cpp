// Shared helpers of every subsystem: random numbers, the fatal error, the
// file test, the screenshot, and the globals the whole program shares.
#include <cstdio>
#include <cstdlib>

#include "shell/shell.h"

DATAFILE *data = nullptr;
DATAFILE *graphics = nullptr;
DATAFILE *sounds = nullptr;
BITMAP *s = nullptr;
char text[256];
char text2[256];

int Random(int n) { return rand() % n; }

void Error(const char *msg) {
  allegro_exit();
  printf("Error: %s\n", msg);
  fflush(stdout);
  exit(1);
}

int FileExist(const char *name) { return file_exists(name, FA_ARCH | FA_RDONLY, nullptr); }

void screenshot() {
  PALETTE pal;
  get_palette(pal);
  BITMAP *whole = create_sub_bitmap(screen, 0, 0, SCREEN_W, SCREEN_H);
  if (!whole) return;
  save_pcx(SCREENSHOT_FILE, whole, pal);
  destroy_bitmap(whole);
}

void poll_rest() {
  rest(1);
  // Once a game has called poll_keyboard(), the library only updates key[]
  // when it is called again; every idle screen reads key[] (Esc, F10) and
  // passes here, so they keep seeing the keyboard after the first game.
  if (keyboard_needs_poll()) poll_keyboard();
}
