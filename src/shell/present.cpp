// Copies a finished frame to the screen, but only where it differs from what
// the screen already shows. On an X11 desktop every pixel copied to the
// screen is converted from the palette to the display's colours and sent to
// the X server; a game frame changes in a few places (the rocks, the stars,
// the ship, the status line), so sending only those costs a fraction of the
// whole frame. The comparison is against the screen's own memory, so
// whatever else drew on the screen since (the pause text, a dialog, the quit
// question) is seen and painted over like any other difference.
#include <cstdint>
#include <cstring>

#include "shell/shell.h"

namespace {

// Rows that change are gathered into rectangles; a row joins the rectangle
// above it while the pixels that would be copied needlessly cost less than
// one more copy request (its set-up in the library and in the X server).
constexpr int REQUEST_COST_PIXELS = 512;

// Both searches halve the stretch known to hold a difference with memcmp,
// which compares many bytes a step; a row is known to differ somewhere.
constexpr int SEARCH_BYTES = 16;  // left to a plain walk

int first_difference(const uint8_t *a, const uint8_t *b, int w) {
  int lo = 0, hi = w;  // the first difference lies in [lo, hi)
  while (hi - lo > SEARCH_BYTES) {
    const int mid = lo + (hi - lo) / 2;
    if (std::memcmp(a + lo, b + lo, static_cast<size_t>(mid - lo)) != 0)
      hi = mid;
    else
      lo = mid;
  }
  while (a[lo] == b[lo]) lo++;
  return lo;
}

// One past the last differing pixel.
int last_difference(const uint8_t *a, const uint8_t *b, int w) {
  int lo = 0, hi = w;  // the last difference lies in [lo, hi)
  while (hi - lo > SEARCH_BYTES) {
    const int mid = lo + (hi - lo) / 2;
    if (std::memcmp(a + mid, b + mid, static_cast<size_t>(hi - mid)) != 0)
      lo = mid;
    else
      hi = mid;
  }
  while (a[hi - 1] == b[hi - 1]) hi--;
  return hi;
}

}  // namespace

void present_changes(BITMAP *frame) {
  // Only an 8-bit display screen of the frame's size, whose picture the
  // library keeps in memory, can be read back cheaply; anything else gets
  // the whole frame, and so does a screen that is only a memory bitmap (as
  // the tests and benchmarks use), which a whole copy costs nothing to fill.
  if (bitmap_color_depth(screen) != 8 || bitmap_color_depth(frame) != 8 ||
      !is_linear_bitmap(screen) || is_memory_bitmap(screen) || !is_memory_bitmap(frame) ||
      screen->w != frame->w || screen->h != frame->h) {
    blit(frame, screen, 0, 0, 0, 0, frame->w, frame->h);
    return;
  }
  // The screen stays locked for the whole frame, so the library's thread
  // does not send the X server the first rectangles before the last ones.
  acquire_screen();
  const int w = frame->w;
  int top = -1, left = 0, right = 0, changed_area = 0;  // the open rectangle
  auto flush = [&](int bottom) {
    if (top >= 0) blit(frame, screen, left, top, left, top, right - left, bottom - top);
    top = -1;
  };
  for (int y = 0; y < frame->h; y++) {
    const uint8_t *want = frame->line[y];
    const auto *shown = reinterpret_cast<const uint8_t *>(bmp_read_line(screen, y));
    if (std::memcmp(want, shown, static_cast<size_t>(w)) == 0) {
      flush(y);
      continue;
    }
    const int x0 = first_difference(want, shown, w);
    const int x1 = last_difference(want, shown, w);
    if (top >= 0) {
      const int l = x0 < left ? x0 : left, r = x1 > right ? x1 : right;
      const int wasted = (r - l) * (y + 1 - top) - changed_area - (x1 - x0);
      if (wasted <= REQUEST_COST_PIXELS) {
        left = l;
        right = r;
        changed_area += x1 - x0;
        continue;
      }
      flush(y);
    }
    top = y;
    left = x0;
    right = x1;
    changed_area = x1 - x0;
  }
  flush(frame->h);
  bmp_unwrite_line(screen);
  release_screen();
}
