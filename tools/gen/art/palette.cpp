// The game palette's design and the colour reduction every picture and
// sprite of the generator goes through (called by the art modules and by the
// writer, which stores the palette itself).
#include "palette.h"

#include <cmath>
#include <initializer_list>

#include "shell/catalogue.h"

namespace {

// Spreads the key colours evenly over the ramp and interpolates between them.
void fill_ramp(GamePalette &p, const Ramp &ramp, std::initializer_list<Colour> keys) {
  const std::vector<Colour> k(keys);
  const int n = static_cast<int>(k.size());
  for (int i = 0; i < ramp.count; i++) {
    const double pos = ramp.count == 1 ? 0 : static_cast<double>(i) * (n - 1) / (ramp.count - 1);
    const int a = std::min(n - 2, static_cast<int>(pos));
    p[static_cast<size_t>(ramp.first + i)] =
        mix(k[static_cast<size_t>(a)], k[static_cast<size_t>(a + 1)], pos - a);
  }
}

GamePalette build_palette() {
  GamePalette p{};
  auto set = [&p](int i, int r, int g, int b) { p[static_cast<size_t>(i)] = rgb63(r, g, b); };
  set(0, 0, 0, 0);
  // The captioned button face sits between the light caption (14) and the
  // dark pressed caption (255) so that both read on it.
  set(COL_BUTTON_FACE, 22, 28, 40);
  set(2, 14, 18, 27);
  set(3, 30, 37, 50);
  set(4, 40, 48, 60);
  set(COL_NAME_BOX_TITLE, 63, 50, 14);
  set(6, 9, 11, 17);
  set(COL_PAUSE, 63, 60, 38);
  // Stars: 8 the farthest and dimmest, 15 the nearest. 11 is also the status
  // text, so it is kept bright enough to read on the overlay's band.
  const int stars[8][3] = {{11, 12, 18}, {16, 18, 26}, {24, 27, 36}, {40, 46, 56},
                           {45, 50, 59}, {51, 55, 62}, {57, 59, 63}, {63, 63, 63}};
  for (int i = 0; i < 8; i++) set(RAMP_STARS.first + i, stars[i][0], stars[i][1], stars[i][2]);
  set(PAL_OUTLINE, 2, 2, 4);
  set(17, 6, 5, 4);
  // The explosion frames map heat to 18..38; 29, half-way, is also the
  // menus' border, so it is a clear orange.
  fill_ramp(p, RAMP_FIRE,
            {rgb63(12, 0, 0), rgb63(28, 2, 0), rgb63(44, 8, 0), rgb63(58, 22, 2),
             rgb63(63, 36, 5), rgb63(63, 50, 14), rgb63(63, 63, 56)});
  fill_ramp(p, RAMP_PANEL,
            {rgb63(1, 2, 5), rgb63(3, 5, 10), rgb63(5, 8, 14), rgb63(8, 12, 20), rgb63(12, 17, 27),
             rgb63(17, 23, 35), rgb63(24, 31, 44), rgb63(34, 42, 54), rgb63(46, 53, 62)});
  fill_ramp(p, RAMP_ROCK[0],  // weathered grey stone
            {rgb63(2, 2, 3), rgb63(7, 7, 8), rgb63(14, 13, 13), rgb63(24, 22, 20),
             rgb63(36, 33, 29), rgb63(48, 45, 40), rgb63(60, 58, 53)});
  fill_ramp(p, RAMP_ROCK[1],  // rusted iron
            {rgb63(3, 1, 1), rgb63(10, 4, 2), rgb63(20, 8, 4), rgb63(32, 14, 6),
             rgb63(44, 22, 10), rgb63(54, 34, 18), rgb63(62, 50, 34)});
  fill_ramp(p, RAMP_ROCK[2],  // ice
            {rgb63(1, 2, 6), rgb63(4, 9, 18), rgb63(9, 20, 32), rgb63(18, 33, 46),
             rgb63(30, 46, 56), rgb63(46, 57, 62), rgb63(60, 63, 63)});
  fill_ramp(p, RAMP_ROCK[3],  // sulphur
            {rgb63(2, 2, 0), rgb63(8, 8, 2), rgb63(17, 16, 4), rgb63(28, 27, 8),
             rgb63(40, 38, 12), rgb63(52, 50, 22), rgb63(62, 61, 40)});
  fill_ramp(p, RAMP_ROCK[4],  // violet basalt
            {rgb63(2, 1, 4), rgb63(7, 3, 11), rgb63(14, 7, 20), rgb63(23, 13, 31),
             rgb63(34, 22, 42), rgb63(46, 34, 53), rgb63(58, 50, 62)});
  fill_ramp(p, RAMP_METAL,
            {rgb63(2, 3, 6), rgb63(9, 11, 16), rgb63(18, 21, 28), rgb63(28, 33, 40),
             rgb63(40, 45, 51), rgb63(51, 55, 60), rgb63(63, 63, 63)});
  // Borders of the name-entry box: a cyan accent that stands out on the tile.
  set(COL_BOX_BORDER, 22, 52, 63);
  fill_ramp(p, RAMP_GLASS,
            {rgb63(1, 3, 8), rgb63(6, 15, 26), rgb63(16, 34, 46), rgb63(42, 57, 62),
             rgb63(60, 63, 63)});
  fill_ramp(p, RAMP_TRIM,
            {rgb63(6, 0, 1), rgb63(24, 3, 5), rgb63(48, 10, 10), rgb63(63, 32, 24),
             rgb63(63, 48, 40)});
  fill_ramp(p, RAMP_ION,
            {rgb63(1, 1, 6), rgb63(4, 4, 24), rgb63(10, 16, 46), rgb63(18, 36, 62),
             rgb63(40, 56, 63), rgb63(63, 63, 63)});
  fill_ramp(p, RAMP_SPACE,
            {rgb63(0, 0, 2), rgb63(2, 3, 8), rgb63(5, 8, 17), rgb63(10, 15, 28),
             rgb63(18, 25, 40), rgb63(30, 38, 52)});
  fill_ramp(p, RAMP_VIOLET,
            {rgb63(1, 0, 3), rgb63(5, 2, 11), rgb63(11, 5, 21), rgb63(19, 10, 32),
             rgb63(29, 18, 43), rgb63(42, 30, 54), rgb63(56, 46, 62)});
  fill_ramp(p, RAMP_MAGENTA,
            {rgb63(2, 0, 2), rgb63(9, 1, 8), rgb63(19, 3, 16), rgb63(32, 7, 25),
             rgb63(45, 14, 34), rgb63(56, 28, 44), rgb63(63, 46, 56)});
  fill_ramp(p, RAMP_TEAL,
            {rgb63(0, 2, 3), rgb63(1, 7, 9), rgb63(3, 14, 16), rgb63(6, 23, 24),
             rgb63(12, 33, 32), rgb63(22, 44, 42), rgb63(38, 56, 54), rgb63(56, 63, 62)});
  fill_ramp(p, RAMP_GOLD,
            {rgb63(6, 2, 0), rgb63(14, 5, 0), rgb63(24, 10, 1), rgb63(36, 18, 3),
             rgb63(46, 28, 6), rgb63(54, 38, 10), rgb63(60, 48, 18), rgb63(63, 56, 30),
             rgb63(63, 62, 48), rgb63(63, 63, 60)});
  // Dark bevel edges and pressed captions; also the credits lines, which
  // stand on the credits picture's pale glass panel.
  set(COL_BUTTON_DARK, 3, 4, 9);
  // Store exactly what the file will hold.
  for (Colour &c : p) c = rgb63(static_cast<int>(std::lround(clamp01(c.r) * 63)),
                                static_cast<int>(std::lround(clamp01(c.g) * 63)),
                                static_cast<int>(std::lround(clamp01(c.b) * 63)));
  return p;
}

double distance2(Colour a, Colour b) {
  const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

const GamePalette &game_palette() {
  static const GamePalette p = build_palette();
  return p;
}

void palette_entry63(int i, int &r, int &g, int &b) {
  const Colour c = game_palette()[static_cast<size_t>(i)];
  r = static_cast<int>(std::lround(c.r * 63));
  g = static_cast<int>(std::lround(c.g * 63));
  b = static_cast<int>(std::lround(c.b * 63));
}

int ramp_dither(const Ramp &ramp, double t, int x, int y) {
  const double pos = clamp01(t) * (ramp.count - 1) + bayer8(x, y) * 0.7;
  return ramp.at(static_cast<int>(std::lround(pos)));
}

Quantiser::Quantiser(const std::vector<int> &allowed, double strength)
    : allowed_(allowed), strength_(strength), cache_(64 * 64 * 64, -1) {}

std::vector<int> Quantiser::span(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; i++) v.push_back(i);
  return v;
}

int Quantiser::nearest(Colour c) const {
  const int r = static_cast<int>(std::lround(clamp01(c.r) * 63));
  const int g = static_cast<int>(std::lround(clamp01(c.g) * 63));
  const int b = static_cast<int>(std::lround(clamp01(c.b) * 63));
  int16_t &memo = cache_[static_cast<size_t>((r * 64 + g) * 64 + b)];
  if (memo >= 0) return memo;
  const Colour q = rgb63(r, g, b);
  const GamePalette &p = game_palette();
  int best = allowed_.front();
  double best_d = 1e9;
  for (int i : allowed_) {
    const double d = distance2(q, p[static_cast<size_t>(i)]);
    if (d < best_d) best_d = d, best = i;
  }
  memo = static_cast<int16_t>(best);
  return best;
}

int Quantiser::dither(Colour c, int x, int y) const {
  const double k = bayer8(x, y) * strength_ * (5.0 / 63.0);
  return nearest({c.r + k, c.g + k, c.b + k});
}

Image8 quantise(const ImageRGB &img, const Quantiser &q, bool masked) {
  Image8 out(img.w, img.h);
  for (int y = 0; y < img.h; y++)
    for (int x = 0; x < img.w; x++) {
      if (masked && img.cover(x, y) < 0.5) continue;
      int c = q.dither(img.at(x, y), x, y);
      if (masked && c == 0) c = PAL_OUTLINE;
      out.at(x, y) = static_cast<uint8_t>(c);
    }
  return out;
}
