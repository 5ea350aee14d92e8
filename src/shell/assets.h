// Typed views of a loaded data file's objects: font_of(graphics,
// GFX_FONT_TABLE) rather than a cast of graphics[GFX_FONT_TABLE].dat at every
// use. Start-up has checked each catalogued position's type against
// catalogue.h, so the view a position is read through is the one it holds.
#pragma once

#include <allegro.h>

inline BITMAP *bitmap_of(const DATAFILE *file, int index) {
  return static_cast<BITMAP *>(file[index].dat);
}
inline RLE_SPRITE *sprite_of(const DATAFILE *file, int index) {
  return static_cast<RLE_SPRITE *>(file[index].dat);
}
inline FONT *font_of(const DATAFILE *file, int index) {
  return static_cast<FONT *>(file[index].dat);
}
inline SAMPLE *sample_of(const DATAFILE *file, int index) {
  return static_cast<SAMPLE *>(file[index].dat);
}
inline RGB *palette_of(const DATAFILE *file, int index) {
  return static_cast<RGB *>(file[index].dat);
}
