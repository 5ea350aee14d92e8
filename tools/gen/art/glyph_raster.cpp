// Scan conversion of hinted glyph outlines into one-bit pixels (see
// glyph_raster.h). Called by FontSource::mono_font for every glyph of the
// data files' fonts.
//
// The outline becomes lines and quadratic curves; each scan line through a
// row of pixel centres crosses them at exact points (a line by one division,
// a curve by halving its parameter, never a library function), and the spans
// between crossings with a non-zero winding are the ink. Scanning the columns
// the same way finds the thin strokes that the rows miss.
#include "glyph_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double PIXEL = 64.0;  // 26.6 units in a pixel
constexpr double HALF = 32.0;

struct Segment {
  double x0, y0, cx, cy, x1, y1;  // the control point is used by curves only
  bool curve;
};

struct Crossing {
  double x;
  int dir;  // +1 where the outline goes up through the scan line, -1 down
  bool operator<(const Crossing &o) const { return x < o.x || (x == o.x && dir < o.dir); }
};

using Span = std::pair<double, double>;

// Lines and curves of every contour, with x and y exchanged when `columns`
// (scanning columns is then scanning rows of the exchanged outline).
std::vector<Segment> segments_of(const GlyphOutline &o, bool columns) {
  std::vector<Segment> segs;
  struct P {
    double x, y;
    bool on;
  };
  auto at = [&](int i) {
    const GlyphOutline::Point &p = o.points[static_cast<size_t>(i)];
    const double x = static_cast<double>(p.x), y = static_cast<double>(p.y);
    return columns ? P{y, x, p.on} : P{x, y, p.on};
  };
  auto mid = [](P a, P b) { return P{(a.x + b.x) / 2, (a.y + b.y) / 2, true}; };
  int start = 0;
  for (int end : o.contour_ends) {
    const int n = end - start + 1;
    if (n >= 2) {
      // Begin on a point on the curve, or between two off points.
      P first;
      int from = start, to = end;
      if (at(start).on) {
        first = at(start);
        from = start + 1;
      } else if (at(end).on) {
        first = at(end);
        to = end - 1;
      } else {
        first = mid(at(end), at(start));
      }
      P cur = first, ctrl{};
      bool have_ctrl = false;
      auto add = [&](P next) {
        segs.push_back(have_ctrl ? Segment{cur.x, cur.y, ctrl.x, ctrl.y, next.x, next.y, true}
                                 : Segment{cur.x, cur.y, 0, 0, next.x, next.y, false});
        cur = next;
      };
      for (int i = from; i <= to; i++) {
        const P p = at(i);
        if (p.on) {
          add(p);
          have_ctrl = false;
        } else {
          if (have_ctrl) add(mid(ctrl, p));
          ctrl = p;
          have_ctrl = true;
        }
      }
      add(first);
    }
    start = end + 1;
  }
  return segs;
}

double curve_at(double a, double c, double b, double t) {
  const double u = 1 - t;
  return u * u * a + 2 * t * u * c + t * t * b;
}

// Where the segments cross the scan line at height y. A piece counts from its
// lower end up to, not including, its upper end, so a vertex shared by two
// pieces is crossed once and a peak touching the line not at all.
void crossings_at(const std::vector<Segment> &segs, double y, std::vector<Crossing> &out) {
  out.clear();
  for (const Segment &s : segs) {
    if (!s.curve) {
      if (s.y0 == s.y1 || y < std::min(s.y0, s.y1) || y >= std::max(s.y0, s.y1)) continue;
      out.push_back({s.x0 + (y - s.y0) * (s.x1 - s.x0) / (s.y1 - s.y0), s.y1 > s.y0 ? 1 : -1});
      continue;
    }
    // Split at the curve's highest or lowest point into pieces that only
    // rise or only fall, then halve the parameter down to the crossing.
    const double a = s.y0 - 2 * s.cy + s.y1, b = 2 * (s.cy - s.y0);
    double cuts[3] = {0, 1, 1};
    int pieces = 1;
    if (a != 0) {
      const double turn = -b / (2 * a);
      if (turn > 0 && turn < 1) cuts[1] = turn, pieces = 2;
    }
    double ya = s.y0;
    for (int k = 0; k < pieces; k++) {
      const double ta = cuts[k], tb = cuts[k + 1];
      const double yb = tb == 1 ? s.y1 : curve_at(s.y0, s.cy, s.y1, tb);
      if (ya != yb && y >= std::min(ya, yb) && y < std::max(ya, yb)) {
        const bool up = yb > ya;
        double lo = ta, hi = tb;
        for (int i = 0; i < 60; i++) {
          const double m = (lo + hi) / 2;
          if ((curve_at(s.y0, s.cy, s.y1, m) < y) == up) lo = m;
          else hi = m;
        }
        out.push_back({curve_at(s.x0, s.cx, s.x1, (lo + hi) / 2), up ? 1 : -1});
      }
      ya = yb;
    }
  }
  std::sort(out.begin(), out.end());
}

// The stretches of the scan line at height y inside the outline.
std::vector<Span> spans_at(const std::vector<Segment> &segs, double y,
                           std::vector<Crossing> &scratch) {
  crossings_at(segs, y, scratch);
  std::vector<Span> spans;
  int winding = 0;
  double enter = 0;
  for (const Crossing &c : scratch) {
    const int before = winding;
    winding += c.dir;
    if (before == 0 && winding != 0) enter = c.x;
    if (before != 0 && winding == 0) spans.push_back({enter, c.x});
  }
  return spans;
}

// A thin stroke's span is a tip (TrueType's "stub") when the outline does not
// reach the scan lines a pixel before and after it within a pixel of it.
bool is_tip(const std::vector<Segment> &segs, double y, Span span,
            std::vector<Crossing> &scratch) {
  for (double side : {-PIXEL, PIXEL}) {
    bool reached = false;
    for (const Span &s : spans_at(segs, y + side, scratch))
      reached = reached || (s.first <= span.second + PIXEL && s.second >= span.first - PIXEL);
    if (!reached) return true;
  }
  return false;
}

int floor_div(long v, long d) { return static_cast<int>(v >= 0 ? v / d : -((-v + d - 1) / d)); }

// Scans every row (or column) of pixel centres between lo and hi, 26.6 units
// along the scan direction's crossing axis; `inked(line, pixel)` receives each pixel.
template <typename Ink>
void scan(const GlyphOutline &o, bool columns, long lo, long hi, Ink inked) {
  const std::vector<Segment> segs = segments_of(o, columns);
  std::vector<Crossing> scratch;
  for (int line = floor_div(lo, 64) - 1; line <= floor_div(hi, 64) + 1; line++) {
    const double y = line * PIXEL + HALF;
    for (const Span &s : spans_at(segs, y, scratch)) {
      const int first = static_cast<int>(std::ceil((s.first - HALF) / PIXEL));
      const int last = static_cast<int>(std::floor((s.second - HALF) / PIXEL));
      if (first <= last) {
        // The columns pass only adds what the rows missed.
        if (!columns)
          for (int p = first; p <= last; p++) inked(line, p);
      } else if (!is_tip(segs, y, s, scratch)) {
        inked(line, static_cast<int>(std::floor((s.first + s.second) / (2 * PIXEL))));
      }
    }
  }
}

}  // namespace

GlyphPixels draw_glyph(const GlyphOutline &outline) {
  GlyphPixels g;
  if (outline.points.empty()) return g;
  long x_min = outline.points[0].x, x_max = x_min, y_min = outline.points[0].y, y_max = y_min;
  for (const GlyphOutline::Point &p : outline.points) {
    x_min = std::min(x_min, p.x), x_max = std::max(x_max, p.x);
    y_min = std::min(y_min, p.y), y_max = std::max(y_max, p.y);
  }
  // Ink as (column, row above the baseline) pairs.
  std::vector<std::pair<int, int>> ink;
  scan(outline, false, y_min, y_max, [&](int row, int col) { ink.push_back({col, row}); });
  scan(outline, true, x_min, x_max, [&](int col, int row) { ink.push_back({col, row}); });

  // The control box rounded to whole pixels, grown over any ink beyond it.
  int left = floor_div(x_min + 32, 64), right = floor_div(x_max + 32, 64);
  int bottom = floor_div(y_min + 32, 64), top = floor_div(y_max + 32, 64);
  for (const auto &p : ink) {
    left = std::min(left, p.first), right = std::max(right, p.first + 1);
    bottom = std::min(bottom, p.second), top = std::max(top, p.second + 1);
  }
  g.left = left, g.top = top, g.w = right - left, g.h = top - bottom;
  g.ink.assign(static_cast<size_t>(g.w * g.h), 0);
  for (const auto &p : ink) g.ink[static_cast<size_t>((top - 1 - p.second) * g.w + p.first - left)] = 1;
  return g;
}
