/* A probe for the start-up benchmark, preloaded into the real game
 * (LD_PRELOAD), so the game itself carries no timing code. Start-up draws the
 * title picture and its buttons, then calls fade_in: the first call to
 * fade_in is therefore the moment the first title frame stands complete on
 * the screen, before the half-second fade that shows it. The probe writes
 * that moment (CLOCK_MONOTONIC, in nanoseconds, as decimal text) to the file
 * descriptor named by SKARN_PROBE_FD and ends the process at once: the
 * benchmark needs nothing after it. Without SKARN_PROBE_FD it only forwards.
 * Called by bench_startup.cpp. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* Allegro's void fade_in(AL_CONST PALETTE p, int speed), a C function. */
typedef void (*fade_in_fn)(const void *p, int speed);

void fade_in(const void *p, int speed) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char *fd_text = getenv("SKARN_PROBE_FD");
  if (fd_text && *fd_text) {
    char line[32];
    int n = snprintf(line, sizeof line, "%lld\n",
                     (long long)now.tv_sec * 1000000000LL + (long long)now.tv_nsec);
    if (write(atoi(fd_text), line, (size_t)n) < 0) _exit(3);
    _exit(0);
  }
  /* dlsym hands back an object pointer; copying its bytes is the way ISO C
     allows to make a function pointer of it. */
  fade_in_fn real;
  void *symbol = dlsym(RTLD_NEXT, "fade_in");
  memcpy(&real, &symbol, sizeof real);
  if (real) real(p, speed);
}
