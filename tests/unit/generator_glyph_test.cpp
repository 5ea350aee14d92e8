// The generator's own scan conversion of hinted glyph outlines
// (tools/gen/art/glyph_raster.cpp): which pixels an outline inks, where its
// box lies, curves through off points, holes, and what a stroke too thin to
// hold any pixel centre gets. Outlines in 26.6 units: 64 to a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "art/glyph_raster.h"

namespace {

using Contour = std::vector<GlyphOutline::Point>;

GlyphOutline outline_of(const std::vector<Contour> &contours) {
  GlyphOutline o;
  for (const Contour &c : contours) {
    o.points.insert(o.points.end(), c.begin(), c.end());
    o.contour_ends.push_back(static_cast<int>(o.points.size()) - 1);
  }
  return o;
}

// A rectangle of points on the curve, wound as TrueType winds outer contours
// (clockwise with y up) or the other way round.
Contour rectangle(long x0, long y0, long x1, long y1, bool clockwise = true) {
  Contour c = {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
  if (!clockwise) std::reverse(c.begin(), c.end());
  return c;
}

// The box top down, '#' for ink.
std::string picture(const GlyphPixels &g) {
  std::string s;
  for (int y = 0; y < g.h; y++) {
    for (int x = 0; x < g.w; x++) s += g.ink[static_cast<size_t>(y * g.w + x)] ? '#' : '.';
    s += '\n';
  }
  return s;
}

struct Case {
  const char *what;
  std::vector<Contour> contours;
  int left, top;
  std::string rows;
};

TEST(GlyphRaster, InksThePixelsWhoseCentresTheOutlineCovers) {
  // Four off points only: curves through the midpoints of the square's sides.
  const Contour blob = {{0, 0, false}, {0, 384, false}, {384, 384, false}, {384, 0, false}};
  Contour blob_reversed = blob;
  std::reverse(blob_reversed.begin(), blob_reversed.end());
  const std::string round = ".####.\n######\n######\n######\n######\n.####.\n";
  const Case cases[] = {
      {"a square between pixel edges", {rectangle(64, 64, 192, 192)}, 1, 3, "##\n##\n"},
      // Centres on the left, right and bottom edges count as inside; the box
      // grows over the ink it would miss.
      {"edges through centres", {rectangle(32, 32, 160, 128)}, 0, 2, "###\n###\n"},
      {"a top edge through centres", {rectangle(64, 64, 192, 160)}, 1, 3, "..\n##\n"},
      {"a hole wound the other way", {rectangle(0, 0, 320, 320), rectangle(128, 128, 192, 192, false)},
       0, 5, "#####\n#####\n##.##\n#####\n#####\n"},
      {"an inner contour wound the same way", {rectangle(0, 0, 320, 320), rectangle(128, 128, 192, 192)},
       0, 5, "#####\n#####\n#####\n#####\n#####\n"},
      {"curves through off points", {blob}, 0, 6, round},
      {"the same curves wound backwards", {blob_reversed}, 0, 6, round},
      // A quarter of a pixel high, between two rows of centres: each column
      // gets the pixel under the bar's middle, but its tips (the end
      // columns, where the bar stops before the next column) get none.
      {"a bar too thin for any centre", {rectangle(64, 72, 576, 88)}, 1, 2, ".######.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const GlyphPixels g = draw_glyph(outline_of(c.contours));
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.top, c.top);
    EXPECT_EQ(picture(g), c.rows);
  }
}

TEST(GlyphRaster, AGlyphWithoutContoursHasAnEmptyBox) {
  const GlyphPixels g = draw_glyph(GlyphOutline{});
  EXPECT_EQ(g.w, 0);
  EXPECT_EQ(g.h, 0);
  EXPECT_TRUE(g.ink.empty());
}

}  // namespace
