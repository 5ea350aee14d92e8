// What the audio tests measure the module player's output with: renders of
// the playing module as signed levels, and their loudness.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <xmp.h>

#include "audio/audio.h"
#include "gen.h"

// The next `seconds` of the player's output, each value minus the unsigned
// zero level, so silence is 0 and full scale is +-32768.
inline std::vector<int> render_seconds(double seconds) {
  const int frames = static_cast<int>(seconds * MOD_RATE);
  std::vector<unsigned short> raw(static_cast<size_t>(frames) * 2);
  mod_render(raw.data(), frames);
  std::vector<int> out(raw.size());
  for (size_t i = 0; i < raw.size(); i++) out[i] = static_cast<int>(raw[i]) - 0x8000;
  return out;
}

// Root-mean-square level of values [from, to) as a fraction of full scale.
inline double rms(const std::vector<int> &v, size_t from = 0, size_t to = static_cast<size_t>(-1)) {
  to = std::min(to, v.size());
  if (from >= to) return 0.0;
  double sum = 0.0;
  for (size_t i = from; i < to; i++) sum += static_cast<double>(v[i]) * v[i];
  return std::sqrt(sum / static_cast<double>(to - from)) / 32768.0;
}

inline int peak(const std::vector<int> &v) {
  int p = 0;
  for (int x : v) p = std::max(p, std::abs(x));
  return p;
}

// How long the generated theme runs before it loops, as libxmp counts it.
inline int theme_song_ms() {
  std::vector<uint8_t> xm = make_theme_module();
  xmp_context ctx = xmp_create_context();
  xmp_frame_info fi{};
  if (xmp_load_module_from_memory(ctx, xm.data(), static_cast<long>(xm.size())) == 0) {
    if (xmp_start_player(ctx, MOD_RATE, 0) == 0) {
      xmp_get_frame_info(ctx, &fi);
      xmp_end_player(ctx);
    }
    xmp_release_module(ctx);
  }
  xmp_free_context(ctx);
  return fi.total_time;
}
