// The benchmark program's parts: each bench_*.cpp registers its benchmarks
// through one function, called by bench_main.cpp in the order the figures
// are reported; the summary there reads the results back by name. What the
// parts share among themselves is in bench_support.h.
#pragma once

void register_tick_benchmarks();
void register_frame_benchmarks();
void register_startup_benchmarks();
void register_idle_benchmarks();
