// The benchmark program's entry point. It needs a real 640 x 480 graphics
// mode (SCREEN_W and SCREEN_H come from the graphics driver), so it runs
// under X (bench/run.sh gives it a private Xvfb). It sets the game up as
// start-up does (data files, palette, explosion frames, back buffer), runs
// the benchmarks of bench_*.cpp in a fixed order, and ends with a summary of
// every figure beside its target. Google Benchmark's flags apply
// (--benchmark_filter, --benchmark_repetitions, ...). With SKARN_FIGURES set
// to a file name, the summary rows are also appended there, tab-separated, for
// bench/run.sh's final table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "bench.h"
#include "game/game.h"
#include "shell/shell.h"

namespace {

struct Result {
  double median_ns = -1;       // from the median aggregate, with repetitions
  double single_ns = -1;       // the run itself, without them
  benchmark::UserCounters median_counters, single_counters;
};
std::map<std::string, Result> results;

double to_ns(double value, benchmark::TimeUnit unit) {
  return value * 1e9 / benchmark::GetTimeUnitMultiplier(unit);
}

// Whether a run stopped without a figure: Google Benchmark 1.8 replaced
// Run::error_occurred with Run::skipped (Debian 12 has 1.7, Debian 13 1.9);
// the first overload is taken where `skipped` exists.
template <typename R>
auto ended_without_figure(const R &r, int) -> decltype(static_cast<bool>(r.skipped)) {
  return static_cast<bool>(r.skipped);
}
template <typename R>
bool ended_without_figure(const R &r, long) {
  return r.error_occurred;
}

// Prints as usual and keeps every figure for the summary.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      if (ended_without_figure(r, 0)) continue;
      Result &kept = results[r.run_name.function_name];
      const double ns = to_ns(r.GetAdjustedRealTime(), r.time_unit);
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        kept.median_ns = ns;
        kept.median_counters = r.counters;
      } else if (r.run_type == Run::RT_Iteration) {
        kept.single_ns = ns;
        kept.single_counters = r.counters;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

FILE *figures_file = nullptr;

// One row of the summary. target_max < 0: a figure without a target.
void row(const char *what, double value, const char *unit, double target_max,
         const char *target_text, bool lower_is_better = true) {
  char measured[32];
  if (value < 0)
    snprintf(measured, sizeof measured, "not run");
  else
    snprintf(measured, sizeof measured, "%.3g %s", value, unit);
  const char *mark = "";
  if (value < 0)
    mark = target_max >= 0 ? "FAIL (no figure)" : "-";
  else if (target_max >= 0)
    mark = (lower_is_better ? value <= target_max : value >= target_max) ? "PASS" : "FAIL";
  else
    mark = "-";
  printf("  %-46s %-14s %-16s %s\n", what, measured, target_text, mark);
  if (figures_file)
    fprintf(figures_file, "%s\t%s\t%s\t%s\n", what, measured, target_text, mark);
}

// The median real time of a benchmark, in nanoseconds, or -1 when it did not
// run (filtered out or failed).
double result_ns(const std::string &name) {
  auto it = results.find(name);
  if (it == results.end()) return -1;
  return it->second.median_ns >= 0 ? it->second.median_ns : it->second.single_ns;
}

// A user counter of a benchmark's median run, or -1.
double result_counter(const std::string &name, const std::string &counter) {
  auto it = results.find(name);
  if (it == results.end()) return -1;
  const Result &r = it->second;
  const benchmark::UserCounters &c = r.median_ns >= 0 ? r.median_counters : r.single_counters;
  auto found = c.find(counter);
  return found == c.end() ? -1 : found->second.value;
}

void summary() {
  const double floor_ns = result_ns("frame_floor/memcpy_640x480");
  const double worst_ns = result_ns("draw_screen/worst");
  const double typical_ns = result_ns("draw_screen/typical");
  const auto us = [](double ns) { return ns < 0 ? -1 : ns / 1e3; };
  const auto ms = [](double ns) { return ns < 0 ? -1 : ns / 1e6; };

  printf("\nSummary (medians where the runs were repeated)\n");
  printf("  %-46s %-14s %-16s %s\n", "figure", "measured", "target", "mark");
  row("move_etc, quiet tick (2 rocks, no control)", us(result_ns("move_etc/quiet")), "us", 1.0,
      "< 1 us");
  row("move_etc, busy tick (6 rocks, fire, thrust)", us(result_ns("move_etc/busy")), "us", 1.0,
      "< 1 us");
  row("frame floor: memcpy of 640 x 480 bytes", us(floor_ns), "us", -1, "");
  row("draw_screen worst case, memory screen", us(worst_ns), "us", -1, "");
  row("draw_screen typical case, memory screen", us(typical_ns), "us", -1, "");
  row("draw_screen worst case / floor (paired)",
      result_counter("frame_over_floor/worst", "ratio"), "x", 6.0, "<= 6 x");
  row("draw_screen typical case / floor (paired)",
      result_counter("frame_over_floor/typical", "ratio"), "x", -1, "");
  row("present: blit of s to the X11 screen", us(result_ns("present/blit_to_x11")), "us", -1, "");
  row("present, waiting for the X server (XSync)",
      us(result_ns("present/blit_to_x11_synced")), "us", -1, "");
  row("generate_explosions", ms(result_ns("generate_explosions")), "ms", 20.0, "< 20 ms");
  row("loading the three data files", ms(result_ns("load_data_files")), "ms", -1, "");
  row("start-up to the first title frame", ms(result_ns("startup_to_title")), "ms", 300.0,
      "< 300 ms");
  row("name entry waiting for a key, CPU", result_counter("idle/name_entry", "cpu_pct"),
      "% core", 5.0, "< 5 % core");
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (allegro_init() != 0) {
    fprintf(stderr, "allegro_init failed (is DISPLAY set?)\n");
    return 2;
  }
  install_timer();
  install_keyboard();
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
    fprintf(stderr, "set_gfx_mode: %s\n", allegro_error);
    return 2;
  }
  set_window_title("skarn_bench");
  if (chdir(SKARN_RUN_DIR) != 0) {
    fprintf(stderr, "no run folder %s (build the skarn_data target)\n", SKARN_RUN_DIR);
    return 2;
  }
  // No sound system here: nothing may start a sample.
  sound_on = 0;
  music_on = 0;
  load_data_files();
  set_palette(palette_of(data, GAME_PALETTE));
  generate_explosions();
  prepare_frame();
  s = create_bitmap(SCREEN_W, SCREEN_H);
  clear_bitmap(s);

  register_tick_benchmarks();
  register_frame_benchmarks();
  register_startup_benchmarks();
  register_idle_benchmarks();
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  if (const char *name = getenv("SKARN_FIGURES")) figures_file = fopen(name, "a");
  summary();
  if (figures_file) fclose(figures_file);

  destroy_bitmap(s);
  destroy_explosions();
  release_frame();
  benchmark::Shutdown();
  return 0;
}
