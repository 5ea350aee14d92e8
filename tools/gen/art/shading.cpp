// From shaded objects to sprites and picture layers (see shading.h); used by
// the rock and ship modules and the scene painters.
#include "shading.h"

#include <cmath>

Colour ramp_colour(const Ramp &ramp, double t) {
  const GamePalette &p = game_palette();
  const double pos = clamp01(t) * (ramp.count - 1);
  // The cap at count - 2 keeps a + 1 on the ramp: with 16 shades and t = 1, pos is 15, a is 14 and
  // the weight is 1.
  const int a = std::min(ramp.count - 2, static_cast<int>(pos));
  // With a single shade a is -1, so this has to return before the blend below looks it up.
  if (ramp.count == 1) return p[ramp.first];
  return mix(p[ramp.at(a)], p[ramp.at(a + 1)], pos - a);
}

int fill_holes(Image8 &img, uint8_t fill) {
  // Flood the see-through area from the border; zero pixels it cannot reach
  // are holes inside the outline.
  std::vector<uint8_t> outside(img.w * img.h, 0);
  std::vector<int> stack;
  auto push = [&](int x, int y) {
    // Marking a pixel as it is stacked means none is stacked twice, even the corners that both
    // border loops seed.
    if (!img.inside(x, y) || outside[y * img.w + x] || img.at(x, y) != 0) return;
    outside[y * img.w + x] = 1;
    stack.push_back(y * img.w + x);
  };
  for (int x = 0; x < img.w; x++) push(x, 0), push(x, img.h - 1);
  for (int y = 0; y < img.h; y++) push(0, y), push(img.w - 1, y);
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const int x = i % img.w, y = i / img.w;
    // Only side neighbours spread the flood, so a gap that meets the outside just at a corner
    // counts as a hole.
    push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
  }
  int holes = 0;
  for (int i = 0; i < img.w * img.h; i++)
    if (img.px[i] == 0 && !outside[i]) img.px[i] = fill, holes++;
  return holes;
}

Image8 shaded_to_sprite(const Shaded &s, double rim_dark) {
  Image8 solid(s.w, s.h);
  for (int y = 0; y < s.h; y++)
    for (int x = 0; x < s.w; x++)
      if (s.cover[y * s.w + x] >= 0.5) solid.at(x, y) = 1;
  // Drop specks: a pixel with at most one solid 4-neighbour is a stray.
  for (int pass = 0; pass < 2; pass++)
    for (int y = 0; y < s.h; y++)
      for (int x = 0; x < s.w; x++) {
        if (!solid.at(x, y)) continue;
        int n = 0;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; k++)
          if (solid.inside(x + dx[k], y + dy[k]) && solid.at(x + dx[k], y + dy[k])) n++;
        // Clearing in place affects the pixels scanned next: a free-standing one-pixel row loses
        // its left end, then each following pixel, all in one pass.
        if (n <= 1) solid.at(x, y) = 0;
      }
  // Holes are closed in the mask before shading, so their edges are not taken for rim.
  fill_holes(solid, 1);

  Image8 out(s.w, s.h);
  for (int y = 0; y < s.h; y++)
    for (int x = 0; x < s.w; x++) {
      if (!solid.at(x, y)) continue;
      const int i = y * s.w + x;
      bool rim = false;
      const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
      for (int k = 0; k < 4; k++)
        if (!solid.inside(x + dx[k], y + dy[k]) || !solid.at(x + dx[k], y + dy[k])) rim = true;
      double t = s.tone[i];
      if (rim) t *= 1.0 - rim_dark;
      int c = ramp_dither(s.ramp[i], t, x, y);
      // Index 0 has to mean see-through, so a solid pixel that dithers to it takes the outline
      // colour.
      if (c == 0) c = PAL_OUTLINE;
      out.at(x, y) = static_cast<uint8_t>(c);
    }
  return out;
}

void paint_shaded(ImageRGB &img, const Shaded &s, int x0, int y0, double brightness) {
  for (int y = 0; y < s.h; y++)
    for (int x = 0; x < s.w; x++) {
      const int i = y * s.w + x;
      if (s.cover[i] <= 0) continue;
      // Brightness scales the colour alone; coverage stays the blend weight.
      img.blend(x0 + x, y0 + y, ramp_colour(s.ramp[i], s.tone[i]) * brightness, s.cover[i]);
    }
}
