/* A probe for the start-up benchmark, preloaded into the real game
 * (LD_PRELOAD), so the game itself carries no timing code. Start-up draws the
 * title picture and its buttons, then calls fade_in: the first call to
 * fade_in is therefore the moment the first title frame stands complete on
 * the screen, before the half-second fade that shows it. The probe writes
 * that moment (CLOCK_MONOTONIC, then CLOCK_REALTIME for shell scripts, in
 * nanoseconds, as decimal text) to the file
 * descriptor named by SKARN_PROBE_FD and ends the process at once: the
 * benchmark needs nothing after it; with SKARN_PROBE_GO_ON set it reports the
 * first call only and the game goes on. Without SKARN_PROBE_FD it only forwards.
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
  static int reported = 0;
  const char *fd_text = getenv("SKARN_PROBE_FD");
  if (fd_text && *fd_text && !reported) {
    struct timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    char line[64];
    int n = snprintf(line, sizeof line, "%lld %lld\n",
                     (long long)now.tv_sec * 1000000000LL + (long long)now.tv_nsec,
                     (long long)wall.tv_sec * 1000000000LL + (long long)wall.tv_nsec);
    if (write(atoi(fd_text), line, (size_t)n) < 0) _exit(3);
    reported = 1;
    if (!getenv("SKARN_PROBE_GO_ON")) _exit(0);
  }
  /* dlsym hands back an object pointer; copying its bytes is the way ISO C
     allows to make a function pointer of it. */
  fade_in_fn real;
  void *symbol = dlsym(RTLD_NEXT, "fade_in");
  memcpy(&real, &symbol, sizeof real);
  if (real) real(p, speed);
}
