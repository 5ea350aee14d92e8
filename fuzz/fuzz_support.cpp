// The harnesses' shared set-up: headless Allegro and the in-memory file.
#include "fuzz_support.h"

#include <allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

void fuzz_start_allegro() {
  static bool started = false;
  if (started) return;
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) fuzz_fail("cannot start Allegro");
  set_color_depth(8);
  // Bitmaps keep the colour depth their file gives them instead of being converted on loading.
  set_color_conversion(COLORCONV_NONE);
  started = true;
}

const char *fuzz_file(const uint8_t *data, size_t size) {
  static int fd = -1;
  static char path[64];
  // The descriptor stays open until the process ends, because the returned path names it.
  if (fd < 0) {
    fd = memfd_create("skarn-fuzz", 0);
    if (fd < 0) fuzz_fail("memfd_create failed");
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  }
  // Without this a short input would keep the tail of a longer one before it.
  if (ftruncate(fd, 0) != 0) fuzz_fail("cannot empty the input file");
  size_t done = 0;
  while (done < size) {
    // pwrite may take fewer bytes than asked, so the loop goes on from what is done.
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) fuzz_fail("cannot write the input file");
    done += static_cast<size_t>(n);
  }
  return path;
}

void fuzz_fail(const char *what) {
  fprintf(stderr, "fuzz: %s\n", what);
  fflush(stderr);
  abort();
}
