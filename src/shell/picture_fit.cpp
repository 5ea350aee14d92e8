// The arithmetic of the scaled window: see picture_fit.h.
#include "shell/picture_fit.h"

#include <algorithm>

namespace {

int floor_div(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int ceil_div(int a, int b) { return -floor_div(-a, b); }

}  // namespace

int whole_scale(int w, int h, int picture_w, int picture_h) {
  const int s = std::min(w / picture_w, h / picture_h);
  return s < 1 ? 1 : s;
}

Placement place_picture(int w, int h, int picture_w, int picture_h) {
  const int s = whole_scale(w, h, picture_w, picture_h);
  // floor_div keeps a window narrower than the picture symmetric too.
  return {s, floor_div(w - picture_w * s, 2), floor_div(h - picture_h * s, 2)};
}

int to_picture(int v, int origin, int scale) { return floor_div(v - origin, scale); }

bool shows_picture(int x, int y, const Placement &at, int picture_w, int picture_h) {
  const int px = to_picture(x, at.x, at.scale), py = to_picture(y, at.y, at.scale);
  return px >= 0 && px < picture_w && py >= 0 && py < picture_h;
}

Box intersect(const Box &a, const Box &b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Box picture_under(const Box &b, const Placement &at, int picture_w, int picture_h) {
  const int s = at.scale;
  const int x0 = to_picture(b.x, at.x, s), y0 = to_picture(b.y, at.y, s);
  const int x1 = ceil_div(b.x + b.w - at.x, s), y1 = ceil_div(b.y + b.h - at.y, s);
  return intersect({x0, y0, x1 - x0, y1 - y0}, {0, 0, picture_w, picture_h});
}

int picture_steps(int moved, int scale, int *rest) {
  // Towards zero both ways, so that a pixel's worth left or right counts alike.
  const int total = moved + *rest;
  *rest = total % scale;
  return total / scale;
}

size_t block_start(int x, int y, int s, int line, int bpp) {
  return static_cast<size_t>(y) * static_cast<size_t>(s) * static_cast<size_t>(line) +
         static_cast<size_t>(x) * static_cast<size_t>(s) * static_cast<size_t>(bpp);
}

bool exact_fixed_map(int scale, int length, int margin, FixedMap *map) {
  constexpr long long ONE = 65536;
  if (scale < 1 || length < 1) return false;
  // In halves of a 1/65536th, so that the pixel centres are whole: window
  // pixel v at picture point (2v + 1) * step + 2 * offset. Each pixel bounds
  // the offset from both sides; the middle of what all of them allow is the
  // farthest from every edge. The pixel's first and last window pixels are
  // the nearest to its edges, so only they are asked.
  for (const long long step : {ONE / scale, (ONE + scale - 1) / scale}) {
    long long lo = -(1LL << 62), hi = 1LL << 62;
    for (long long q = 0; q < length; q++) {
      const long long first = (2 * q * scale + 1) * step;
      const long long last = (2 * (q * scale + scale - 1) + 1) * step;
      lo = std::max(lo, 2 * (q * ONE + margin) - first);
      hi = std::min(hi, 2 * ((q + 1) * ONE - margin) - last);
    }
    // 2 * offset in [lo, hi], as near their middle as a whole offset goes.
    long long offset = (lo + hi) / 4;
    if (2 * offset < lo) offset++;
    if (2 * offset <= hi) {
      *map = {static_cast<int>(step), static_cast<int>(offset)};
      return true;
    }
  }
  return false;
}

int opening_scale(const Box &monitor, const Box *work_area, const FrameExtents &frame,
                  int picture_w, int picture_h) {
  const Box free = work_area ? intersect(monitor, *work_area) : monitor;
  return whole_scale(free.w - frame.left - frame.right, free.h - frame.top - frame.bottom,
                     picture_w, picture_h);
}

Box keep_inside(const Box &at, int w, int h, const FrameExtents &frame, const Box &area) {
  // Along one axis: the outer span [pos - before, pos + size + after) moved
  // the least way into [lo, lo + room), its start kept inside when too long.
  auto axis = [](int pos, int size, int before, int after, int lo, int room) {
    const int outer = before + size + after;
    int start = pos - before;
    if (start + outer > lo + room) start = lo + room - outer;
    if (start < lo) start = lo;
    return start + before;
  };
  return {axis(at.x, w, frame.left, frame.right, area.x, area.w),
          axis(at.y, h, frame.top, frame.bottom, area.y, area.h), w, h};
}
