// Pictures of the interface: the in-game overlay, the menus' background
// tile, the volume arrow faces and the button faces. Called by assets.cpp.
#include <cmath>

#include "art.h"
#include "noise.h"
#include "vec3.h"

namespace {

// The status line's backdrop covers rows 0..BAND_BOTTOM; its text (font
// data[FONT_STATUS], colour 11) is drawn from row 1.
constexpr int BAND_BOTTOM = 14;

void hline8(Image8 &img, int x1, int x2, int y, int c) {
  for (int x = std::max(0, x1); x <= std::min(img.w - 1, x2); x++)
    if (img.inside(x, y)) img.at(x, y) = static_cast<uint8_t>(c);
}

void vline8(Image8 &img, int x, int y1, int y2, int c) {
  for (int y = std::max(0, y1); y <= std::min(img.h - 1, y2); y++)
    if (img.inside(x, y)) img.at(x, y) = static_cast<uint8_t>(c);
}

}  // namespace

Image8 make_overlay() {
  const int w = 640, h = 480;
  Image8 img(w, h);
  // Status band: dark glass with a lit lower lip.
  for (int y = 0; y < BAND_BOTTOM - 1; y++) hline8(img, 0, w - 1, y, RAMP_PANEL.at(y < 2 ? 2 : 1));
  hline8(img, 0, w - 1, BAND_BOTTOM - 1, RAMP_PANEL.at(5));
  hline8(img, 0, w - 1, BAND_BOTTOM, RAMP_PANEL.at(0));
  // Notches between the three readouts (drawn at x 7, 270 and 510).
  for (int x : {258, 498}) {
    vline8(img, x, 3, BAND_BOTTOM - 4, RAMP_PANEL.at(4));
    vline8(img, x + 1, 3, BAND_BOTTOM - 4, RAMP_PANEL.at(0));
  }
  // Thin frame down the sides and along the bottom.
  vline8(img, 0, BAND_BOTTOM, h - 1, RAMP_PANEL.at(5));
  vline8(img, 1, BAND_BOTTOM + 1, h - 2, RAMP_PANEL.at(2));
  vline8(img, w - 1, BAND_BOTTOM, h - 1, RAMP_PANEL.at(5));
  vline8(img, w - 2, BAND_BOTTOM + 1, h - 2, RAMP_PANEL.at(2));
  hline8(img, 0, w - 1, h - 1, RAMP_PANEL.at(5));
  hline8(img, 1, w - 2, h - 2, RAMP_PANEL.at(2));
  // Corner brackets.
  for (int i = 0; i < 14; i++) {
    const int c = RAMP_METAL.at(9 - i / 3);
    img.at(2, BAND_BOTTOM + 1 + i) = img.at(w - 3, BAND_BOTTOM + 1 + i) = static_cast<uint8_t>(c);
    img.at(2, h - 3 - i) = img.at(w - 3, h - 3 - i) = static_cast<uint8_t>(c);
    img.at(2 + i, h - 3) = img.at(w - 3 - i, h - 3) = static_cast<uint8_t>(c);
  }
  return img;
}

Image8 make_tile() {
  // Dark blue plating: soft periodic noise with a faint bevelled seam along
  // the tile's top and left edges, so the repeats read as plates.
  const int size = 64;
  ImageRGB paint(size, size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      const double n = fbm2_periodic(x / 16.0, y / 16.0, 4, 0x711Eu, 3);
      const double grain = noise2_periodic(x / 2.0, y / 2.0, 32, 0x711Fu);
      double v = 0.5 + 0.3 * n + 0.06 * grain;
      if (x == 0 || y == 0) v += 0.3;
      if (x == size - 1 || y == size - 1) v -= 0.35;
      // Rivets near the plate's corners.
      for (int cy : {4, size - 5})
        for (int cx : {4, size - 5}) {
          const double d = std::hypot(x - cx, y - cy);
          if (d < 1.6) v += (x < cx || y < cy) ? 0.35 : -0.2;
        }
      paint.at(x, y) = mix(rgb63(2, 4, 8), rgb63(8, 11, 19), clamp01(v));
    }
  const Quantiser q({RAMP_PANEL.at(0), RAMP_PANEL.at(1), RAMP_PANEL.at(2), RAMP_PANEL.at(3),
                     RAMP_SPACE.at(3), RAMP_SPACE.at(4), RAMP_SPACE.at(5), RAMP_SPACE.at(6)},
                    0.8);
  return quantise(paint, q, false);
}

Image8 make_arrow(bool raises) {
  // A 30 x 30 face like the captioned buttons beside it, with a gold
  // triangle pointing right (raises) or left (lowers). The button draws its
  // bevel over the outer two pixels.
  const int size = 30;
  ImageRGB paint(size, size);
  const Vec3 light = light_direction();
  const double apex = 22, base = 8.5, half = 8.5;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      paint.at(x, y) = mix(game_palette()[3], game_palette()[COL_BUTTON_FACE], y / (size - 1.0));
      const double ax = raises ? x + 0.5 : size - x - 0.5;  // mirrored for lowering
      const double cy = y + 0.5 - size / 2.0;
      const double reach = half * (apex - ax) / (apex - base);  // half-height at this column
      const double inset = std::min(ax - base, (reach - std::fabs(cy)) * 0.84);
      if (inset <= -0.5) continue;
      // Two facets, upper and lower, lit by the fixed light.
      const double side = raises ? -1 : 1;
      const Vec3 n = normalize({side * 0.25, cy < 0 ? -0.6 : 0.6, 0.8});
      const Colour gold = mix(rgb63(40, 16, 2), rgb63(63, 56, 26), clamp01(dot(n, light) * 1.1));
      paint.at(x, y) = inset < 0.9 ? rgb63(8, 3, 1) : gold;
    }
  return quantise(paint, Quantiser(Quantiser::span(1, 255), 0.6), false);
}

Image8 make_button_face(int w, int h) {
  ImageRGB paint(w, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      paint.at(x, y) = mix(game_palette()[3], game_palette()[COL_BUTTON_FACE], y / (h - 1.0));
  return quantise(paint, Quantiser(Quantiser::span(1, 255), 0.6), false);
}
