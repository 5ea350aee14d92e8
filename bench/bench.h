// Shared pieces of the benchmark program: each bench_*.cpp registers its
// benchmarks through one function, called by bench_main.cpp in the order the
// figures are reported; the summary reads the results back by name.
#pragma once

#include <allegro.h>

#include <string>

void register_tick_benchmarks();
void register_frame_benchmarks();
void register_startup_benchmarks();
void register_idle_benchmarks();

// The median real time of a benchmark, in nanoseconds, or -1 when it did not
// run (filtered out or failed). Filled by the reporter in bench_main.cpp.
double result_ns(const std::string &name);
// A user counter of a benchmark's median run, or -1.
double result_counter(const std::string &name, const std::string &counter);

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
