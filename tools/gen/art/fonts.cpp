// FreeType glue for the generator's fonts and logos (see fonts.h). Called by
// assets.cpp for the five data-file fonts and by the logo painter.
#include "fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "glyph_raster.h"

namespace {

// Turns TrueType fonts into two products through one FreeType library handle that the FontSource
// holds for its lifetime. Both drawing methods open a face, copy what they need from each glyph
// while it is loaded, close the face, and only then lay the copies out, because the common box is
// known only after the last glyph. Any FreeType failure prints a message and exits, so callers get
// no error value to check.
[[noreturn]] void font_fail(const std::string &what) {
  fprintf(stderr, "skarngen: %s\n", what.c_str());
  exit(1);
}

// FreeType's outline as the rasteriser takes it. DejaVu's TrueType outlines
// have quadratic curves only.
GlyphOutline outline_of(const FT_Outline &o, const char *file) {
  // Coordinates stay in 26.6 units. An off-curve point is stored with `on` false, and a cubic one
  // ends the run because GlyphOutline cannot express it.
  GlyphOutline out;
  for (int i = 0; i < o.n_points; i++) {
    const int tag = FT_CURVE_TAG(o.tags[i]);
    if (tag == FT_CURVE_TAG_CUBIC) font_fail(std::string("cubic curves in ") + file);
    out.points.push_back({o.points[i].x, o.points[i].y, tag == FT_CURVE_TAG_ON});
  }
  for (int i = 0; i < o.n_contours; i++) out.contour_ends.push_back(o.contours[i]);
  return out;
}

}  // namespace

FontSource::FontSource(const std::string &dir) : dir_(dir) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) font_fail("cannot start FreeType");
  library_ = lib;
}

FontSource::~FontSource() { FT_Done_FreeType(static_cast<FT_Library>(library_)); }

// The caller owns the returned face and must pass it to FT_Done_Face. It is a void pointer because
// fonts.h includes no FreeType header.
void *FontSource::open(const char *file, int pixel_size) {
  FT_Face face;
  const std::string path = dir_ + "/" + file;
  if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face) != 0)
    font_fail("cannot open font " + path);
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(face, 0, pixel_size) != 0) font_fail("cannot size font " + path);
  return face;
}

GenFont FontSource::mono_font(const char *file, int pixel_size, bool monospace, int spacing) {
  FT_Face face = static_cast<FT_Face>(open(file, pixel_size));
  struct Raw {
    int left, top, adv, bw, bh;
    std::vector<uint8_t> ink;
  };
  std::vector<Raw> raw;
  // Starts beyond any expected extent, so the first inked glyph replaces both values.
  int top = -1000, bottom = 1000;
  for (int c = 32; c <= 126; c++) {
    // FreeType hints the outline for one-bit output; our own scan conversion
    // draws it (glyph_raster.h), the same on every FreeType release.
    if (FT_Load_Char(face, c, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      font_fail(std::string("cannot load a glyph outline of ") + file);
    const FT_GlyphSlot g = face->glyph;
    const GlyphPixels px = draw_glyph(outline_of(g->outline, file));
    // The advance is rounded to whole pixels: 500 units give (500 + 32) >> 6 = 8.
    Raw r{px.left, px.top, static_cast<int>((g->advance.x + 32) >> 6), px.w, px.h, px.ink};
    // A blank glyph such as the space has an empty box at 0 and would wrongly stretch the cell to
    // the baseline.
    if (r.bh > 0) {
      top = std::max(top, r.top);
      bottom = std::min(bottom, r.top - r.bh);
    }
    raw.push_back(std::move(r));
  }
  FT_Done_Face(face);

  GenFont font;
  font.height = top - bottom;
  for (const Raw &r : raw) {
    GenFont::Glyph g;
    int shift = 0;
    g.w = r.adv;
    if (!monospace) {
      // Keep ink that overhangs the advance rather than cutting it off.
      if (r.left < 0) shift = -r.left;
      // With left -1, advance 7 and 8 columns of ink, shift is 1 and the width is max(8, 8) = 8.
      g.w = std::max(r.adv + shift, r.left + shift + r.bw);
    }
    g.w += spacing;
    g.ink.assign(g.w * font.height, 0);
    for (int y = 0; y < r.bh; y++)
      for (int x = 0; x < r.bw; x++) {
        // Lines up baselines: if the tallest glyph has top 12, one with top 9 starts at row 3.
        const int gx = r.left + shift + x, gy = top - r.top + y;
        // For monospace fonts this test does the cropping, since their cells are not widened.
        if (gx >= 0 && gx < g.w && gy >= 0 && gy < font.height && r.ink[y * r.bw + x])
          g.ink[gy * g.w + gx] = 1;
      }
    font.glyphs.push_back(std::move(g));
  }
  return font;
}

Mask FontSource::text_mask(const char *file, int pixel_size, const std::string &text, int pad,
                           int tracking) {
  FT_Face face = static_cast<FT_Face>(open(file, pixel_size));
  struct Placed {
    int x, top, bw, bh;
    std::vector<uint8_t> cover;
  };
  std::vector<Placed> placed;
  int pen = 0, top = -1000, bottom = 1000, left = 1000, right = -1000;
  FT_UInt prev = 0;
  for (unsigned char c : text) {
    const FT_UInt index = FT_Get_Char_Index(face, c);
    // No kerning before the first letter, where prev is still 0, or after a missing glyph, whose
    // index is also 0.
    if (prev && FT_HAS_KERNING(face)) {
      FT_Vector k;
      FT_Get_Kerning(face, prev, index, FT_KERNING_DEFAULT, &k);
      pen += static_cast<int>(k.x >> 6);
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
      font_fail(std::string("cannot render a glyph of ") + file);
    const FT_GlyphSlot g = face->glyph;
    Placed p{pen + g->bitmap_left, g->bitmap_top, static_cast<int>(g->bitmap.width),
             static_cast<int>(g->bitmap.rows), {}};
    // The next load overwrites the slot's bitmap, so the coverage is copied here. Rows are stepped
    // by pitch, which can differ from the width.
    for (int y = 0; y < p.bh; y++)
      for (int x = 0; x < p.bw; x++) p.cover.push_back(g->bitmap.buffer[y * g->bitmap.pitch + x]);
    if (p.bh > 0) {
      top = std::max(top, p.top);
      bottom = std::min(bottom, p.top - p.bh);
      left = std::min(left, p.x);
      right = std::max(right, p.x + p.bw);
    }
    placed.push_back(std::move(p));
    // Tracking after the last letter does not widen the mask, as right follows ink only.
    pen += static_cast<int>((g->advance.x + 32) >> 6) + tracking;
    prev = index;
  }
  FT_Done_Face(face);

  Mask m(right - left + 2 * pad, top - bottom + 2 * pad);
  for (const Placed &p : placed)
    for (int y = 0; y < p.bh; y++)
      for (int x = 0; x < p.bw; x++) {
        const int mx = p.x - left + pad + x, my = top - p.top + pad + y;
        double &d = m.at(mx, my);
        // Neighbouring boxes can overlap, so coverage adds up to a cap: 0.7 and 0.6 give 1.
        d = std::min(1.0, d + p.cover[y * p.bw + x] / 255.0);
      }
  return m;
}
