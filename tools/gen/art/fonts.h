// TrueType text through FreeType: crisp one-colour fonts for the data files
// (outlines hinted for monochrome by FreeType and drawn by glyph_raster.cpp,
// one cell height and baseline for every glyph) and smooth coverage masks of
// text, FreeType's own, for the painted logos.
#pragma once

#include <string>

#include "image.h"

// Opens TTFs by file name from one folder (the build passes the DejaVu one).
// Errors end the generator: a build without its fonts cannot make its assets.
class FontSource {
 public:
  explicit FontSource(const std::string &dir);
  ~FontSource();
  FontSource(const FontSource &) = delete;
  FontSource &operator=(const FontSource &) = delete;

  // Glyphs 32..126 at `pixel_size`, hinted for one-bit output. With
  // `monospace` every glyph keeps the font's advance exactly (ink beyond
  // it is cut), so columns of text line up by character. `spacing` adds
  // blank columns after every glyph (large titles breathe better).
  GenFont mono_font(const char *file, int pixel_size, bool monospace, int spacing = 0);

  // Anti-aliased coverage of `text` at `pixel_size`, kerned and spread by
  // `tracking` extra pixels per letter, with `pad` empty pixels on every side.
  Mask text_mask(const char *file, int pixel_size, const std::string &text, int pad, int tracking);

 private:
  void *open(const char *file, int pixel_size);
  std::string dir_;
  void *library_ = nullptr;
};
