// move_etc, one tick of the world. Two cases: a quiet tick (two rocks, no
// control held: the game's first minutes) and a busy one (six rocks, fire,
// thrust and steering held: the scroll moves the whole field four pixels a
// tick, the bullet flies and is tested against every rock). The state runs
// on from tick to tick as in a game; health may go below zero, which the
// tick does not look at.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "audio/audio.h"
#include "bench.h"
#include "game/game.h"

namespace {

void hold_controls(bool held) {
  for (int k : {KEY_SPACE, KEY_UP, KEY_RIGHT}) key[k] = held ? 1 : 0;
}

void BM_move_etc(benchmark::State &state, bool busy) {
  srand(1);
  reset_game();
  if (busy) rock_count = ROCK_SLOTS;
  hold_controls(busy);
  for (auto _ : state) {
    move_etc();
    benchmark::ClobberMemory();
  }
  hold_controls(false);
}

}  // namespace

void register_tick_benchmarks() {
  benchmark::RegisterBenchmark("move_etc/quiet", BM_move_etc, false);
  benchmark::RegisterBenchmark("move_etc/busy", BM_move_etc, true);
}
