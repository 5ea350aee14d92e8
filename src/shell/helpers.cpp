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

int Random(int n) { return game_rand() % n; }

void Error(const char *msg) {
  unfit_window();
  allegro_exit();
  printf("Error: %s\n", msg);
  fflush(stdout);
  exit(1);
}

int FileExist(const char *name) { return file_exists(name, FA_ARCH | FA_RDONLY, nullptr); }

void screenshot() {
  // Whatever else stands under the name (a pipe would hold the write until
  // someone reads it) is left alone, as an unwritable file is.
  if (exists_but_not_regular(SCREENSHOT_FILE)) return;
  PALETTE pal;
  get_palette(pal);
  // The picture is copied in one blit first: the writer reads pixel by
  // pixel, which from a video screen (DirectDraw's) costs a lock each time,
  // and a copy makes it as quick as from memory. The same bytes either way.
  BITMAP *copy = create_bitmap(SCREEN_W, SCREEN_H);
  if (!copy) return;
  blit(screen, copy, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
  save_pcx(SCREENSHOT_FILE, copy, pal);
  destroy_bitmap(copy);
}

void poll_keys() {
  // X11 updates key[] by itself; a first poll_keyboard() call would switch
  // the library to polled mode for good, after which key[] only changes when
  // polled, and a menu reached after a game would read a stale Esc long
  // after it was let go. Poll only where the driver really needs it.
  if (keyboard_needs_poll()) poll_keyboard();
}

void poll_rest() {
  // The library reads the mouse and the keys every 10 ms; looking twice in
  // that time misses nothing, and a waiting screen wakes 200 times a second
  // rather than 1000.
  rest(POLL_REST_MS);
  poll_keys();
  watch_pad();
}
