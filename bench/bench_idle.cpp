// CPU use of the high-score name box while it waits for a key: the one idle
// wait of the game that the scripted player of measure_game.sh cannot reach
// quickly (it needs a game lost with a score that qualifies). The box runs
// for a second on the real screen, then a timer callback types Enter. The
// figure is the CPU time of the whole process (all of Allegro's threads) over
// that second, in per cent of one core: a box that polled without resting
// would show about 100.
#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>

#include "bench.h"
#include "bench_support.h"
#include "records/records.h"
#include "shell/shell.h"

namespace {

std::atomic<bool> enter_pending{false};

// Runs on Allegro's timer thread, once a second.
void type_enter() {
  if (!enter_pending.exchange(false)) return;
  key[KEY_ENTER] = 1;
  simulate_keypress((KEY_ENTER << 8) | '\r');
}

long long process_cpu_ns() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void BM_idle_name_entry(benchmark::State &state) {
  double busy = 0, wall = 0;
  for (auto _ : state) {
    clear_keybuf();
    key[KEY_ENTER] = 0;
    enter_pending = true;
    install_int(type_enter, 1000);
    const long long cpu0 = process_cpu_ns(), t0 = now_ns();
    GetHighScore();
    busy += static_cast<double>(process_cpu_ns() - cpu0);
    wall += static_cast<double>(now_ns() - t0);
    remove_int(type_enter);
    key[KEY_ENTER] = 0;
  }
  state.counters["cpu_pct"] = wall > 0 ? 100.0 * busy / wall : -1;
}

}  // namespace

void register_idle_benchmarks() {
  benchmark::RegisterBenchmark("idle/name_entry", BM_idle_name_entry)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3)
      ->Repetitions(1);
}
