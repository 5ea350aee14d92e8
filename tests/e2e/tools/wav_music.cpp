// wav-music: is a capture of the game's sound the theme as libxmp plays it,
// without a hiccup? The module is rendered here by libxmp itself (looped, at
// the game's amplification), and the capture is walked window by window
// against it. A window that does not match where the music should be is
// looked for nearby in the rendering: found earlier, the game played music
// again (a repeat); found later, it skipped music (a drop); not found, the
// stretch was garbled (a click, noise, an unexpected silence). The capture's
// level may differ from the rendering's by one fixed factor (the module
// volume, the mixer), fitted once at the start.
//
// wav-levels walks a capture in which the volume changes and the music stops
// and starts again (tests/support/music_walk.cpp) and lists what it heard.
#include <allegro.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "e2e_tool.h"
#include "support/music_walk.h"

namespace {

constexpr int RATE = 44100;
double seconds(long frames) { return static_cast<double>(frames) / RATE; }
constexpr long WINDOW_FRAMES = 1024;      // frames compared at once
constexpr long SEARCH_FRAMES = 3 * RATE;  // frames either side a lost window is looked for
constexpr long LOOK_AHEAD = 40;           // windows a stretch of mismatch may last
constexpr int LOUD = 64;                  // a sample this far from zero is sound

using music_walk::Pcm;

bool read_module(const char *path, std::vector<unsigned char> &bytes) {
  const uint64_t size = file_size_ex(path);
  PACKFILE *f = size ? pack_fopen(path, F_READ) : nullptr;
  if (!f) return false;
  bytes.resize(size);
  const long got = pack_fread(bytes.data(), static_cast<long>(size), f);
  pack_fclose(f);
  return got == static_cast<long>(size);
}

// The capture (16-bit stereo at 44,100 Hz) and the module's bytes; prints
// why and returns false when either cannot be had.
bool read_inputs(char **argv, Pcm &cap, std::vector<unsigned char> &bytes) {
  int channels = 0, rate = 0;
  FILE *f = wav_open_data(argv[0], &channels, &rate);
  if (!f) return false;
  if (channels != 2 || rate != RATE) {
    fclose(f);
    printf("FAIL: want 16-bit stereo at %d Hz, found %d channels at %d Hz\n", RATE, channels, rate);
    return false;
  }
  int16_t buf[8192];
  size_t got;
  while ((got = fread(buf, 2, 8192, f)) > 0) cap.insert(cap.end(), buf, buf + got);
  fclose(f);
  cap.resize(cap.size() & ~size_t{1});
  if (!read_module(argv[1], bytes)) {
    printf("FAIL: cannot read the module %s\n", argv[1]);
    return false;
  }
  return true;
}

struct Walk {
  const Pcm &cap, &ref;
  double gain = 1.0;

  // Whether capture window at frame c is the rendering's window at frame r.
  bool matches(long c, long r) const { return music_walk::matches(cap, c, ref, r, WINDOW_FRAMES, gain); }

  // The rendering's frame nearest `around` whose window the capture's
  // window at c is, or -1.
  long find(long c, long around) const {
    for (long step = 0; step <= SEARCH_FRAMES; step++) {
      if (matches(c, around - step)) return around - step;
      if (step && matches(c, around + step)) return around + step;
    }
    return -1;
  }
};

long first_loud(const Pcm &p) {
  for (size_t i = 0; i < p.size(); i++)
    if (std::abs(p[i]) > LOUD) return static_cast<long>(i / 2);
  return -1;
}

long last_loud(const Pcm &p) {
  for (size_t i = p.size(); i-- > 0;)
    if (std::abs(p[i]) > LOUD) return static_cast<long>(i / 2);
  return -1;
}

}  // namespace

int cmd_wav_music(int argc, char **argv) {
  if (argc != 2) return 2;
  Pcm cap;
  std::vector<unsigned char> bytes;
  if (!read_inputs(argv, cap, bytes)) return 2;
  const long start = first_loud(cap), end = last_loud(cap);
  if (start < 0 || end - start < 4 * WINDOW_FRAMES) {
    printf("FAIL: the capture holds no music\n");
    return 1;
  }
  Pcm ref;
  const long ref_frames = end - start + 20L * RATE;
  if (!music_walk::render(bytes, ref_frames, ref)) {
    printf("FAIL: libxmp cannot play %s\n", argv[1]);
    return 2;
  }

  // Where the music begins in the capture: the rendering's offset whose
  // first seconds best correlate with the capture's first loud window, and
  // the level factor between the two there.
  Walk walk{cap, ref};
  const long probe = 4 * WINDOW_FRAMES;
  long best_r = -1;
  double best = 0.0;
  const long rs = first_loud(ref);
  for (long r = std::max(0L, rs - RATE); r < rs + 2L * RATE && r + probe < ref_frames; r++) {
    double xy = 0, yy = 0, xx = 0;
    const int16_t *x = cap.data() + start * 2, *y = ref.data() + r * 2;
    for (long i = 0; i < probe * 2; i += 2) {
      xy += double(x[i]) * y[i];
      yy += double(y[i]) * y[i];
      xx += double(x[i]) * x[i];
    }
    const double score = yy > 0 && xx > 0 ? xy / std::sqrt(xx * yy) : 0.0;
    if (score > best) {
      best = score;
      best_r = r;
      walk.gain = xy / yy;
    }
  }
  if (best_r < 0 || best < 0.9) {
    printf("FAIL: the capture does not start with the module's music (best likeness %.2f)\n", best);
    return 1;
  }
  printf("music from %.3f s to %.3f s of the capture, level %.4f of libxmp's\n",
         seconds(start), seconds(end), walk.gain);

  int repeats = 0, drops = 0, garbled = 0;
  long offset = start - best_r;  // capture frame minus rendering frame
  const long last = end - WINDOW_FRAMES;  // the music's last whole window
  for (long c = start; c <= last; c += WINDOW_FRAMES) {
    if (walk.matches(c, c - offset)) continue;
    // A mismatch: the first window within reach that matches again, at the
    // same place in the music or elsewhere, says what happened.
    long resumed = -1, at = -1;
    for (long k = 1; k <= LOOK_AHEAD && c + k * WINDOW_FRAMES <= last; k++) {
      at = walk.find(c + k * WINDOW_FRAMES, c + k * WINDOW_FRAMES - offset);
      if (at >= 0) {
        resumed = c + k * WINDOW_FRAMES;
        break;
      }
    }
    const double when = seconds(c);
    if (resumed < 0) {
      printf("garbled from %.3f s on: the music is not found again\n", when);
      garbled++;
      break;
    }
    const long moved = (resumed - at) - offset;  // > 0: music played again
    if (moved > 0) {
      printf("repeat at %.3f s: %ld frames played again\n", when, moved);
      repeats++;
    } else if (moved < 0) {
      printf("drop at %.3f s: %ld frames skipped\n", when, -moved);
      drops++;
    } else {
      printf("garbled at %.3f s: %.3f s unlike the music\n", when, seconds(resumed - c));
      garbled++;
    }
    offset = resumed - at;
    c = resumed - WINDOW_FRAMES;
  }
  printf("checked %.1f s of music\n", seconds(end - start));
  printf("repeats %d drops %d garbled %d\n", repeats, drops, garbled);
  return repeats + drops + garbled == 0 ? 0 : 1;
}

int cmd_wav_levels(int argc, char **argv) {
  if (argc != 2 && argc != 3) return 2;
  Pcm cap;
  std::vector<unsigned char> bytes;
  if (!read_inputs(argv, cap, bytes)) return 2;
  // What came before FROM_SECONDS is left out (other sounds over the music).
  const long from = argc == 3 ? static_cast<long>(atof(argv[2]) * RATE) : 0;
  cap.erase(cap.begin(), cap.begin() + std::min(static_cast<long>(cap.size()), std::max(0L, from) * 2));
  Pcm ref;
  // Every start plays from the top: the rendering need be no longer than
  // the capture.
  if (!music_walk::render(bytes, static_cast<long>(cap.size() / 2) + RATE, ref)) {
    printf("FAIL: libxmp cannot play %s\n", argv[1]);
    return 2;
  }
  int faults = 0;
  for (const music_walk::Event &e : music_walk::walk(cap, ref)) {
    printf("%.4f %s", seconds(e.frame + from), music_walk::kind_name(e.kind));
    switch (e.kind) {
      case music_walk::Event::START: printf(" %.4f\n", e.to); break;
      case music_walk::Event::LEVEL: printf(" %.4f %.4f\n", e.from, e.to); break;
      case music_walk::Event::STOP: printf("\n"); break;
      default: printf(" %.3f\n", seconds(e.frames_moved)); faults++;
    }
  }
  return faults == 0 ? 0 : 1;
}

int cmd_mod_seconds(int argc, char **argv) {
  if (argc != 1) return 2;
  std::vector<unsigned char> bytes;
  xmp_context ctx = xmp_create_context();
  if (!ctx || !read_module(argv[0], bytes) ||
      xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())) != 0) {
    if (ctx) xmp_free_context(ctx);
    printf("FAIL: %s is no module libxmp reads\n", argv[0]);
    return 1;
  }
  xmp_module_info info;
  xmp_get_module_info(ctx, &info);
  printf("%.1f\n", info.seq_data[0].duration / 1000.0);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return 0;
}
