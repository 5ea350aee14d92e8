// Shared helpers of every subsystem: random numbers, the fatal error, the
// file test, the screenshot, and the globals the whole program shares.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  unfit_window();
  allegro_exit();
  printf("Error: %s\n", msg);
  fflush(stdout);
  exit(1);
}

int FileExist(const char *name) { return file_exists(name, FA_ARCH | FA_RDONLY, nullptr); }

int open_regular_file(const char *name, int access_mode) {
  // Without O_NONBLOCK a FIFO holds open() until someone opens its other end.
  const int fd = open(name, access_mode | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  // Reads and writes of a regular file never wait anyway; drop the flag so
  // the descriptor behaves as an ordinary one.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

FILE *open_regular_for_reading(const char *name) {
  const int fd = open_regular_file(name, O_RDONLY);
  if (fd < 0) return nullptr;
  FILE *f = fdopen(fd, "rb");
  if (!f) close(fd);
  return f;
}

void screenshot() {
  // Whatever else stands under the name (a pipe would hold the write until
  // someone reads it) is left alone, as an unwritable file is.
  struct stat st;
  if (stat(SCREENSHOT_FILE, &st) == 0 && !S_ISREG(st.st_mode)) return;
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

RelaxedWaits::RelaxedWaits() : was_(prctl(PR_GET_TIMERSLACK)) {
  prctl(PR_SET_TIMERSLACK, RELAXED_TIMER_SLACK_NS);
}

RelaxedWaits::~RelaxedWaits() {
  if (was_ > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(was_));
}

void poll_rest() {
  // The library reads the mouse and the keys every 10 ms; looking twice in
  // that time misses nothing, and a waiting screen wakes 200 times a second
  // rather than 1000.
  rest(POLL_REST_MS);
  poll_keys();
  watch_pad();
}
