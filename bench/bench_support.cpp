// Helpers the benchmarks share (see bench_support.h).
#include "bench_support.h"

#include <ctime>

ScreenOnMemory::ScreenOnMemory() : real_(screen) { screen = create_bitmap(SCREEN_W, SCREEN_H); }

ScreenOnMemory::~ScreenOnMemory() {
  // Must come before the restore, as the object keeps no other pointer to the memory bitmap.
  destroy_bitmap(screen);
  screen = real_;
}

long long now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  // LL keeps the product 64-bit even where time_t is narrower.
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}
