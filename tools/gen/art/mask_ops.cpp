// Mask filters used by the logo and scene painters (see mask_ops.h).
#include "mask_ops.h"

#include <cmath>

namespace {

// Keeps a running sum over the 2r+1 pixels centred on the output pixel, so the cost per pixel
// doesn't grow with r. Windows reach past the borders, so reads there go through get.
Mask box_pass(const Mask &m, int r, bool horizontal) {
  Mask out(m.w, m.h);
  const int n = 2 * r + 1;
  if (horizontal) {
    for (int y = 0; y < m.h; y++) {
      double sum = 0;
      for (int x = -r; x <= r; x++) sum += m.get(x, y);
      for (int x = 0; x < m.w; x++) {
        out.at(x, y) = sum / n;
        // With r = 2 the sum at x = 0 covers -2..2; adding 3 and dropping -2 leaves -1..3 for x =
        // 1.
        sum += m.get(x + r + 1, y) - m.get(x - r, y);
      }
    }
  } else {
    for (int x = 0; x < m.w; x++) {
      double sum = 0;
      for (int y = -r; y <= r; y++) sum += m.get(x, y);
      for (int y = 0; y < m.h; y++) {
        out.at(x, y) = sum / n;
        sum += m.get(x, y + r + 1) - m.get(x, y - r);
      }
    }
  }
  return out;
}

}  // namespace

Mask blur(const Mask &m, int r) {
  if (r <= 0) return m;
  // For r = 8 this gives 5, so each pass averages 11 pixels and three passes spread coverage up to
  // 15 pixels.
  const int box = std::max(1, static_cast<int>(std::lround(r / 1.7)));
  Mask out = m;
  for (int pass = 0; pass < 3; pass++) out = box_pass(box_pass(out, box, true), box, false);
  return out;
}

Mask grow(const Mask &m, double r) {
  Mask out(m.w, m.h);
  const int ri = static_cast<int>(std::ceil(r));
  for (int y = 0; y < m.h; y++)
    for (int x = 0; x < m.w; x++) {
      double best = 0;
      for (int dy = -ri; dy <= ri; dy++)
        for (int dx = -ri; dx <= ri; dx++) {
          const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
          // With r = 2, weight is 1 up to distance 1.5, 0.5 at 2 and 0 from 2.5.
          if (d > r + 0.5) continue;
          // Soft edge on the disc so grown shapes stay smooth.
          const double weight = clamp01(r + 0.5 - d);
          best = std::max(best, m.get(x + dx, y + dy) * weight);
        }
      out.at(x, y) = best;
    }
  return out;
}
