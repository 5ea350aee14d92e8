// The game's name as a logo: bold serif letters filled with a gold gradient,
// bevelled by the fixed light, inside a dark outline. Painted for the title
// picture and the start-game menu's picture (scenes.cpp).
#include <cmath>

#include "art.h"
#include "mask_ops.h"
#include "vec3.h"

const char *const GAME_NAME = "Skarnovellarium";

ImageRGB paint_logo(FontSource &fonts, int max_width, int max_height) {
  const char *face = "DejaVuSerif-Bold.ttf";
  const int pad = 6;
  int size = max_height * 2;
  Mask text;
  // The largest size that fits the box.
  for (;; size--) {
    text = fonts.text_mask(face, size, GAME_NAME, pad, size / 24);
    if ((text.w <= max_width && text.h <= max_height) || size < 8) break;
  }
  const double outline_r = std::max(1.5, size / 22.0);
  const Mask outline = grow(text, outline_r);
  const Mask relief = blur(text, std::max(1, size / 16));
  ImageRGB img(text.w, text.h, {}, 0.0);
  const Vec3 light = light_direction();
  const Vec3 half = normalize(light + Vec3{0, 0, 1});
  // The letters' vertical extent, for the gradient.
  int top = text.h, bottom = 0;
  for (int y = 0; y < text.h; y++)
    for (int x = 0; x < text.w; x++)
      if (text.at(x, y) > 0.5) top = std::min(top, y), bottom = std::max(bottom, y);
  const Colour dark = rgb63(9, 3, 1);
  for (int y = 0; y < text.h; y++)
    for (int x = 0; x < text.w; x++) {
      const double a = outline.at(x, y);
      if (a <= 0) continue;
      const double v = clamp01((y - top) / static_cast<double>(std::max(1, bottom - top)));
      // Bright upper half, a sharp step at the middle, deep orange below.
      Colour fill = v < 0.52 ? mix(rgb63(63, 62, 44), rgb63(63, 48, 14), v / 0.52)
                             : mix(rgb63(58, 32, 4), rgb63(40, 14, 2), (v - 0.52) / 0.48);
      const double gx = relief.get(x + 1, y) - relief.get(x - 1, y);
      const double gy = relief.get(x, y + 1) - relief.get(x, y - 1);
      const Vec3 n = normalize({-gx * 3.0, -gy * 3.0, 1});
      const double diffuse = std::max(0.0, dot(n, light));
      const double highlight = std::pow(std::max(0.0, dot(n, half)), 20);
      fill = fill * (0.45 + 0.75 * diffuse) + Colour{1, 1, 0.85} * (0.35 * highlight);
      const double t = text.at(x, y);
      img.at(x, y) = mix(dark, fill, t);
      img.cover(x, y) = a;
    }
  return img;
}
