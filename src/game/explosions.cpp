// The 64 frames of a rock's explosion, computed once by a small particle
// system and kept as RLE sprites. Start-up calls generate_explosions after the
// game palette is set; shutdown calls destroy_explosions; the frame draws
// explosion[blast - 100] on every exploding rock.
#include <cstdlib>

#include "game/game.h"
#include "shell/shell.h"

namespace {

constexpr int CENTRE = EXPLOSION_SIZE / 2;
constexpr int REACH = 6;       // a stamp covers 13 x 13 pixels
constexpr int CAP = 90;        // 16 + 90 / 4 = 38, the top of the colour ramp
constexpr int VISIBLE_MIN = 8; // fainter pixels stay transparent
constexpr int HOTSPOTS = 64;

}  // namespace

int explosion_velocity() {
  // rand() is only sure to give 15 bits, so a 16-bit value is made of the
  // low 8 bits of two calls of game_rand(), high byte first. Both bytes are
  // uniform (its range is a multiple of 256), so the sum is uniform over
  // 0..65535.
  const int high = game_rand() & 0xFF;
  const int low = game_rand() & 0xFF;
  return ((high << 8) | low) - 32767;
}

int explosion_intensity(int k) { return k < 16 ? k : (80 - k) / 4; }

void render_explosion_frame(BITMAP *canvas, const Hotspot *h, int n, int k) {
  clear_to_color(canvas, 0);
  const int intensity = explosion_intensity(k);
  for (int i = 0; i < n; i++) {
    const int hx = h[i].x >> 16;
    const int hy = h[i].y >> 16;
    for (int oy = -REACH; oy <= REACH; oy++) {
      const int py = hy + oy;
      // Row and column 0 are never touched.
      if (py < 1 || py > EXPLOSION_SIZE - 1) continue;
      unsigned char *row = canvas->line[py];
      for (int ox = -REACH; ox <= REACH; ox++) {
        const int px = hx + ox;
        if (px < 1 || px > EXPLOSION_SIZE - 1) continue;
        // Half the strength for every 3 steps of city-block distance.
        const int v = row[px] + (intensity >> ((std::abs(ox) + std::abs(oy)) / 3));
        row[px] = static_cast<unsigned char>(v > CAP ? CAP : v);
      }
    }
  }
  for (int y = 0; y < EXPLOSION_SIZE; y++) {
    unsigned char *row = canvas->line[y];
    for (int x = 0; x < EXPLOSION_SIZE; x++)
      // 8..11 give the ramp's first colour (18), 88..90 its last (38).
      row[x] = static_cast<unsigned char>(row[x] < VISIBLE_MIN ? 0 : 16 + row[x] / 4);
  }
}

void generate_explosions() {
  destroy_explosions();  // never two sets alive
  BITMAP *canvas = create_bitmap_ex(8, EXPLOSION_SIZE, EXPLOSION_SIZE);
  if (!canvas) Error(TXT_NO_EXPLOSIONS);

  Hotspot spot[HOTSPOTS];
  for (Hotspot &h : spot) {
    h.x = h.y = CENTRE << 16;
    h.xv = explosion_velocity();
    h.yv = explosion_velocity();
  }
  for (int k = 0; k < EXPLOSION_FRAMES; k++) {
    render_explosion_frame(canvas, spot, HOTSPOTS, k);
    explosion[k] = get_rle_sprite(canvas);
    if (!explosion[k]) Error(TXT_NO_EXPLOSIONS);
    for (Hotspot &h : spot) {
      h.x += h.xv;
      h.y += h.yv;
    }
  }
  destroy_bitmap(canvas);
}

void destroy_explosions() {
  for (RLE_SPRITE *&frame : explosion) {
    if (frame) destroy_rle_sprite(frame);
    frame = nullptr;
  }
}
