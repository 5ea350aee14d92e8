// One-bit glyphs drawn from their outlines by the generator itself. FreeType
// hints each outline (fonts.cpp); which pixels it covers is decided here, so
// that the data files do not depend on FreeType's own one-bit rasteriser,
// whose edge pixels changed between releases (Debian 12's FreeType 2.12 and
// Debian 13's 2.13 drew 101 pixels of the pause and title fonts apart).
#pragma once

#include <cstdint>
#include <vector>

// A glyph outline in FreeType's 26.6 fixed point (64 units a pixel, y up):
// TrueType's quadratic contours, each point on or off the curve, two off
// points in a row meeting at their midpoint.
struct GlyphOutline {
  struct Point {
    long x, y;
    bool on;
  };
  std::vector<Point> points;
  std::vector<int> contour_ends;  // the index of each contour's last point
};

// A w x h box of pixels, row 0 at the top: pixel (x, y) is the column
// left + x and the row whose top edge is top - y pixels above the baseline.
struct GlyphPixels {
  int left = 0, top = 0, w = 0, h = 0;
  std::vector<uint8_t> ink;  // w * h, 1 where inked
};

// Ink where a pixel's centre lies inside the outline (non-zero winding; a
// centre on the outline counts as inside, but not on a top edge, so that a
// shape n pixels high inks n rows), and TrueType's smart dropout control: a
// stroke too thin to hold any pixel centre on a row or column gets the pixel
// under its middle there, except at its very tip. The box is the outline's
// control box rounded to whole pixels, as FreeType gives one-bit bitmaps.
// Only additions, multiplications and divisions of doubles, so the same
// outline gives the same pixels on every machine.
GlyphPixels draw_glyph(const GlyphOutline &outline);
