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

void poll_keys() {
  // X11 updates key[] by itself; a first poll_keyboard() call would switch
  // the library to polled mode for good, after which key[] only changes when
  // polled, and a menu reached after a game would read a stale Esc long
  // after it was let go. Poll only where the driver really needs it.
  if (keyboard_needs_poll()) poll_keyboard();
}

void poll_rest() {
  rest(1);
  poll_keys();
}
