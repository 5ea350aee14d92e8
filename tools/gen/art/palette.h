// The game palette (data[GAME_PALETTE]) and the reduction of painted colours
// to it. The fixed roles (button colours, stars, explosion ramp, borders)
// come from catalogue.h; every other entry belongs to one of the ramps below,
// which the sprites and pictures are shaded along.
#pragma once

#include <array>
#include <vector>

#include "image.h"

struct Ramp {
  int first;
  int count;
  int at(int i) const { return first + std::max(0, std::min(count - 1, i)); }
};

constexpr int PAL_OUTLINE = 16;         // near-black rim of sprites (never 0)
constexpr Ramp RAMP_STARS{8, 8};        // stars by depth, also the status text
constexpr Ramp RAMP_FIRE{18, 21};       // explosion ramp, dark red to white
constexpr Ramp RAMP_PANEL{39, 9};       // navy panels: overlay, tile, faces
constexpr Ramp RAMP_ROCK[5] = {{48, 16}, {64, 16}, {80, 16}, {96, 16}, {112, 16}};
constexpr Ramp RAMP_METAL{128, 14};     // ship hull
constexpr Ramp RAMP_GLASS{143, 8};      // canopy
constexpr Ramp RAMP_TRIM{151, 8};       // red markings
constexpr Ramp RAMP_ION{159, 16};       // engine flame, blue to white
constexpr Ramp RAMP_SPACE{175, 16};     // deep blue sky
constexpr Ramp RAMP_VIOLET{191, 16};    // nebula
constexpr Ramp RAMP_MAGENTA{207, 16};   // nebula
constexpr Ramp RAMP_TEAL{223, 16};      // nebula, planets
constexpr Ramp RAMP_GOLD{239, 16};      // the logo and the bullet

using GamePalette = std::array<Colour, 256>;

// The whole palette; entries are multiples of 1/63 so that what the writer
// stores (0..63) is exactly what the quantiser matched against.
const GamePalette &game_palette();

// The component values 0..63 of entry i.
void palette_entry63(int i, int &r, int &g, int &b);

// Position t (0..1) along a ramp, dithered by the pixel's place so that
// in-between shades read as a fine pattern rather than bands.
int ramp_dither(const Ramp &ramp, double t, int x, int y);

// Nearest-colour reduction over a set of palette entries, with ordered
// dithering; `strength` scales the dither (0 = plain nearest colour).
class Quantiser {
 public:
  explicit Quantiser(const std::vector<int> &allowed, double strength = 1.0);
  int nearest(Colour c) const;
  int dither(Colour c, int x, int y) const;
  // Every entry from `first` to `last` inclusive.
  static std::vector<int> span(int first, int last);

 private:
  std::vector<int> allowed_;
  double strength_;
  mutable std::vector<int16_t> cache_;  // 64^3 memo of nearest()
};

// The whole painted picture reduced to the palette; pixels whose coverage is
// below one half become 0 when `masked` (see-through), and masked pixels
// never take entry 0.
Image8 quantise(const ImageRGB &img, const Quantiser &q, bool masked);
