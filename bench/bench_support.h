// Helpers the benchmarks share: a memory screen to draw on and a clock.
#pragma once

#include <allegro.h>

// Points `screen` at a memory bitmap while it lives, so that draw_screen's
// final copy measures drawing alone, with no X server behind it; the real
// screen comes back when it ends.
class ScreenOnMemory {
 public:
  ScreenOnMemory();
  ~ScreenOnMemory();
  ScreenOnMemory(const ScreenOnMemory &) = delete;
  ScreenOnMemory &operator=(const ScreenOnMemory &) = delete;

 private:
  BITMAP *real_;
};

// Monotonic clock, nanoseconds.
long long now_ns();
