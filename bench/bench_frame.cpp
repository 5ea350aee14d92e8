// The frame: draw_screen on a memory screen in its worst case (six rocks all
// exploding with the heaviest explosion frame, the bullet and the thrust
// flame) and in a typical one, the floor a frame is measured against (one
// memcpy of a 640 x 480 8-bit frame), the two taking turns for the ratio,
// and the present step alone: the copy of `s` to the real X11 screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bench.h"
#include "bench_support.h"
#include "game/game.h"
#include "shell/shell.h"

// Allegro's X11 driver flushes its display connection here (XSync): after it
// returns the X server has taken the whole picture. liballeg exports it; no
// public header declares it.
extern "C" void _xwin_flush_buffers(void);

namespace {

constexpr int FRAME_BYTES = 640 * 480;

// The explosion frame whose sprite holds the most pixels to draw.
int heaviest_explosion_frame() {
  int best = 0;
  for (int k = 0; k < EXPLOSION_FRAMES; k++)
    if (explosion[k] && explosion[k]->size > explosion[best]->size) best = k;
  return best;
}

// A game in progress: score and health with their full widths on the status
// line, the ship a little left of the centre, the stars as a game deals them.
void game_under_way() {
  srand(1);
  reset_game();
  player = Player{123450, 87, 13};
  pos = 280 * 8;
}

void worst_case() {
  game_under_way();
  rock_count = ROCK_SLOTS;
  const int frame = heaviest_explosion_frame();
  for (int j = 0; j < ROCK_SLOTS; j++)  // all whole on the screen, side by side
    rock[j] = Rock{60 + 104 * j, 120 + 40 * (j % 3), 1, 100 + frame, -1};
  ship_burn = -1;
  bullet_flag = -1;
  x_bullet = 300;
  y_bullet = 260;
}

// Four rocks in play, one of them half way through its explosion, the
// bullet in flight, no thrust.
void typical_case() {
  game_under_way();
  rock_count = 4;
  rock[0] = Rock{120, 90, 1, -1, 0};
  rock[1] = Rock{330, 210, -1, -1, 0};
  rock[2] = Rock{510, 330, 1, -1, 0};
  rock[3] = Rock{240, 160, -1, 130, -1};
  ship_burn = 0;
  bullet_flag = -1;
  x_bullet = 276;
  y_bullet = 300;
}

void BM_draw_screen(benchmark::State &state, void (*set_up)()) {
  set_up();
  ScreenOnMemory memory;
  for (auto _ : state) {
    draw_screen();
    benchmark::ClobberMemory();
  }
}

// The floor: one copy of a whole 8-bit frame between two buffers. Both
// start on a page boundary. On this machine's processor a copy whose
// destination lies a few bytes past the source's place in its 4 KiB page (as
// two heap blocks of this size often do) takes a slow path of the
// string-copy instruction and costs some 20 times as much; such a floor
// would flatter every ratio measured against it.
class FrameCopy {
 public:
  FrameCopy()
      : from_(static_cast<unsigned char *>(aligned_alloc(4096, FRAME_BYTES))),
        to_(static_cast<unsigned char *>(aligned_alloc(4096, FRAME_BYTES))) {
    memset(from_, 7, FRAME_BYTES);
    memset(to_, 0, FRAME_BYTES);
  }
  ~FrameCopy() {
    free(from_);
    free(to_);
  }
  FrameCopy(const FrameCopy &) = delete;
  FrameCopy &operator=(const FrameCopy &) = delete;
  void copy() {
    memcpy(to_, from_, FRAME_BYTES);
    benchmark::DoNotOptimize(to_);
    benchmark::ClobberMemory();
  }

 private:
  unsigned char *from_, *to_;
};

void BM_frame_floor(benchmark::State &state) {
  FrameCopy frame_copy;
  for (auto _ : state) frame_copy.copy();
}

// The frame against its floor in one benchmark: batches of frames and batches
// of copies take turns, and the quickest batch of each is kept. Other work on
// a shared machine only ever adds time, and it lands on both sides alike, so
// the ratio of the two best batches is the steadiest measure of what a frame
// costs in floors. The summary marks this ratio against its target.
void BM_frame_over_floor(benchmark::State &state, void (*set_up)()) {
  constexpr int BATCH = 32;
  set_up();
  ScreenOnMemory memory;
  FrameCopy frame_copy;
  double best_frame = 1e18, best_floor = 1e18;
  for (auto _ : state) {
    const long long t0 = now_ns();
    for (int i = 0; i < BATCH; i++) draw_screen();
    benchmark::ClobberMemory();
    const long long t1 = now_ns();
    for (int i = 0; i < BATCH; i++) frame_copy.copy();
    const long long t2 = now_ns();
    best_frame = std::min(best_frame, static_cast<double>(t1 - t0) / BATCH);
    best_floor = std::min(best_floor, static_cast<double>(t2 - t1) / BATCH);
  }
  state.counters["frame_us"] = best_frame / 1e3;
  state.counters["floor_us"] = best_floor / 1e3;
  state.counters["ratio"] = best_frame / best_floor;
}

// The copy of a finished frame to the X11 window, as the game's loop does it.
// "synced" also waits until the X server has taken the picture, which the
// game does not do but which bounds what a frame really costs the machine.
void BM_present(benchmark::State &state, bool synced) {
  worst_case();
  {
    ScreenOnMemory memory;
    draw_screen();  // a real frame in s
  }
  for (auto _ : state) {
    blit(s, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    if (synced) _xwin_flush_buffers();
  }
}

}  // namespace

void register_frame_benchmarks() {
  benchmark::RegisterBenchmark("frame_floor/memcpy_640x480", BM_frame_floor);
  benchmark::RegisterBenchmark("draw_screen/worst", BM_draw_screen, worst_case);
  benchmark::RegisterBenchmark("draw_screen/typical", BM_draw_screen, typical_case);
  benchmark::RegisterBenchmark("frame_over_floor/worst", BM_frame_over_floor, worst_case);
  benchmark::RegisterBenchmark("frame_over_floor/typical", BM_frame_over_floor, typical_case);
  benchmark::RegisterBenchmark("present/blit_to_x11", BM_present, false);
  benchmark::RegisterBenchmark("present/blit_to_x11_synced", BM_present, true);
}
