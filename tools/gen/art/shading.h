// Shaded objects between rendering and the palette: per pixel a coverage, a
// ramp and a tone along it. Rocks and the ship are rendered once into this
// form; the sprite writer turns it into palette indices, the scene painter
// blends it into a picture at any size.
#pragma once

#include <vector>

#include "image.h"
#include "palette.h"

struct Shaded {
  int w = 0, h = 0;
  std::vector<double> cover;  // 0..1
  std::vector<double> tone;   // 0..1 along the pixel's ramp
  std::vector<Ramp> ramp;
  Shaded() = default;
  Shaded(int width, int height)
      : w(width), h(height), cover(width * height, 0.0), tone(width * height, 0.0),
        ramp(width * height, Ramp{0, 1}) {}
};

// The continuous colour at position t of a ramp.
Colour ramp_colour(const Ramp &ramp, double t);

// A sprite: pixels at least half covered become ramp shades (dithered),
// holes inside the outline are filled, lone edge specks dropped, and the
// rim darkened by `rim_dark` so the shape reads on any background. Colour 0
// stands only outside the outline.
Image8 shaded_to_sprite(const Shaded &s, double rim_dark = 0.35);

// Blends a shaded object into a painted picture with its top-left at (x0, y0).
void paint_shaded(ImageRGB &img, const Shaded &s, int x0, int y0, double brightness = 1.0);

// Sets every pixel outside the object's outline to 0 and reports whether any
// zero pixel was enclosed by the object (a hole), which it then fills.
int fill_holes(Image8 &img, uint8_t fill);
