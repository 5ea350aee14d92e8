// The generator's working pictures: 8-bit indexed images (what lands in the
// data files), float colour images (what the scenes are painted in before
// they are reduced to the game palette) and the one-colour font it writes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A colour with components in 0..1 (1 = palette value 63).
struct Colour {
  double r = 0, g = 0, b = 0;
};

inline Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Colour operator-(Colour a, Colour b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Colour operator*(Colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Colour operator*(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Colour mix(Colour a, Colour b, double t) { return a + (b - a) * t; }
inline Colour rgb63(int r, int g, int b) { return {r / 63.0, g / 63.0, b / 63.0}; }

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double smoothstep(double e0, double e1, double x) {
  const double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Palette indices, row by row. Index 0 is see-through wherever the picture
// is drawn masked or as a sprite.
// Where pixel (x, y) of a picture `w` wide sits in its row-major vector, and
// how many pixels a w x h picture holds; callers keep x and y inside.
inline size_t pixel_index(int x, int y, int w) { return static_cast<size_t>(y * w + x); }
inline size_t pixel_count(int w, int h) { return static_cast<size_t>(w * h); }

struct Image8 {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Image8() = default;
  Image8(int width, int height, uint8_t fill = 0) : w(width), h(height), px(pixel_count(width, height), fill) {}
  uint8_t &at(int x, int y) { return px[pixel_index(x, y, w)]; }
  uint8_t at(int x, int y) const { return px[pixel_index(x, y, w)]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

// Float colour with a coverage channel (1 = solid, 0 = empty).
struct ImageRGB {
  int w = 0, h = 0;
  std::vector<Colour> px;
  std::vector<double> alpha;
  ImageRGB() = default;
  ImageRGB(int width, int height, Colour fill = {}, double a = 1.0)
      : w(width), h(height), px(pixel_count(width, height), fill), alpha(pixel_count(width, height), a) {}
  Colour &at(int x, int y) { return px[pixel_index(x, y, w)]; }
  const Colour &at(int x, int y) const { return px[pixel_index(x, y, w)]; }
  double &cover(int x, int y) { return alpha[pixel_index(x, y, w)]; }
  double cover(int x, int y) const { return alpha[pixel_index(x, y, w)]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  // Paints `c` over pixel (x, y) with opacity `a`.
  void blend(int x, int y, Colour c, double a) {
    if (!inside(x, y) || a <= 0) return;
    a = std::min(a, 1.0);
    Colour &d = at(x, y);
    d = mix(d, c, a);
    double &k = cover(x, y);
    k = k + (1 - k) * a;
  }
  // Adds light to pixel (x, y): glows and stars.
  void add(int x, int y, Colour c) {
    if (!inside(x, y)) return;
    at(x, y) = at(x, y) + c;
  }
};

// Coverage only, 0..1: text masks, shapes.
struct Mask {
  int w = 0, h = 0;
  std::vector<double> v;
  Mask() = default;
  Mask(int width, int height) : w(width), h(height), v(pixel_count(width, height), 0.0) {}
  double &at(int x, int y) { return v[pixel_index(x, y, w)]; }
  double at(int x, int y) const { return v[pixel_index(x, y, w)]; }
  // Outside reads as empty, so filters need no edge cases.
  double get(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0 : v[pixel_index(x, y, w)]; }
};

// A one-colour font for glyphs 32..126: every glyph as tall as the cell, its
// ink bits row by row (1 = ink), so text drawn in a colour takes that colour.
struct GenFont {
  struct Glyph {
    int w = 0;
    std::vector<uint8_t> ink;  // w * height, 0 or 1
  };
  int height = 0;
  std::vector<Glyph> glyphs;  // glyphs[c - 32]
};

// The 8 x 8 ordered-dither threshold at (x, y), in -0.5..0.5.
inline double bayer8(int x, int y) {
  static const int m[8][8] = {
      {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
      {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
      {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
      {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  return (m[y & 7][x & 7] + 0.5) / 64.0 - 0.5;
}
