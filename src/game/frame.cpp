// One frame of the game: composed in the back buffer `s`, then copied to the
// screen (where it changed) in one go, so the player never sees half a frame.
// The game loop calls draw_screen once per pass; it reads the state and never
// changes it.
// The flame and the spinning of intact rocks follow retrace_count, not ticks.
#include <cstdio>

#include "game/game.h"
#include "shell/shell.h"

namespace {

// The overlay as an RLE sprite, made once from data[OVERLAY]: a masked
// full-screen bitmap drawn pixel by pixel would cost more than all the rest
// of the frame together.
RLE_SPRITE *overlay_rle = nullptr;
BITMAP *overlay_source = nullptr;

// The status line's places. Held by number in tests/x11/gameplay_frame_test.cpp
// and end to end in GAME_STATUS of tests/e2e/menus_lib.sh and
// tests/e2e/tool_steps.sh (the score's label at 7, 1).
constexpr int STATUS_ROW = 1;
constexpr int SCORE_X = 7;
constexpr int WAVE_X = 270;
constexpr int HEALTH_X = 510;

// Sprites are placed by their centre, halves truncated.
void draw_centred(RLE_SPRITE *sprite, int cx, int cy) {
  draw_rle_sprite(s, sprite, cx - sprite->w / 2, cy - sprite->h / 2);
}

void draw_stars() {
  for (const Star &st : star) putpixel(s, star_column(st), st.y, COL_STAR_BRIGHT - st.depth);
}

void draw_ship(int retrace) {
  const int ship_x = pos >> 3;
  if (ship_burn != 0) {
    // Centred under the ship across, hanging from its top edge down.
    RLE_SPRITE *flame = sprite_of(data, FLAME_FIRST + (retrace / 4) % FLAME_FRAMES);
    draw_rle_sprite(s, flame, ship_x - flame->w / 2, SCREEN_H - 24);
  }
  draw_centred(sprite_of(data, SHIP), ship_x, SCREEN_H - 42);
}

void draw_rocks(int retrace) {
  for (int j = 0; j < rock_count; j++) {
    const Rock &r = rock[j];
    if (r.blast > 99) {
      RLE_SPRITE *frame = explosion[r.blast - 100];
      if (frame) draw_centred(frame, r.x, r.y);
    } else {
      draw_centred(sprite_of(data, rock_frame_index(j, retrace)), r.x, r.y);
    }
  }
}

void draw_overlay() {
  if (overlay_rle)
    draw_rle_sprite(s, overlay_rle, 0, 0);
  else  // not prepared: the same picture, only slower
    draw_sprite(s, bitmap_of(data, OVERLAY), 0, 0);
}

void draw_status() {
  FONT *f = font_of(data, FONT_STATUS);
  // The buffers hold any 32-bit value in full, so nothing is ever cut.
  snprintf(msg, sizeof msg, FMT_SCORE, player.score);
  textout_ex(s, f, msg, SCORE_X, STATUS_ROW, COL_STATUS, -1);
  snprintf(wavetxt, sizeof wavetxt, FMT_WAVE, player.wave);
  textout_ex(s, f, wavetxt, WAVE_X, STATUS_ROW, COL_STATUS, -1);
  snprintf(healthtxt, sizeof healthtxt, FMT_HEALTH, player.health);
  textout_ex(s, f, healthtxt, HEALTH_X, STATUS_ROW, COL_STATUS, -1);
}

}  // namespace

int star_column(const Star &st) {
  const int d = 4 - st.depth / 2;
  return SCREEN_W / 2 + ((st.x - SCREEN_W / 2) * (SCREEN_H + st.y / d)) / SCREEN_H;
}

int rock_frame_index(int j, int retrace) {
  // Each slot has its own kind, spin rate and direction; adding j staggers
  // the phases. Only 15 of a kind's 18 frames are ever shown.
  const int base = ROCK_FIRST + ROCK_FRAMES * (j % ROCK_KINDS);
  const int divisor = 6 - (j & 5);
  const int f = (j + retrace / divisor) % 15;
  return (j % 2 == 0) ? base + f : base + ROCK_FRAMES - 1 - f;
}

void prepare_frame() {
  BITMAP *source = bitmap_of(data, OVERLAY);
  if (overlay_rle && overlay_source == source) return;
  release_frame();
  overlay_rle = get_rle_sprite(source);  // colour 0 becomes the transparent runs
  overlay_source = overlay_rle ? source : nullptr;
}

void release_frame() {
  if (overlay_rle) destroy_rle_sprite(overlay_rle);
  overlay_rle = nullptr;
  overlay_source = nullptr;
}

void draw_screen() {
  const int retrace = retrace_count;  // one reading for the whole frame
  clear_bitmap(s);
  draw_stars();
  draw_ship(retrace);
  draw_rocks(retrace);
  if (bullet_flag != 0) draw_centred(sprite_of(data, BULLET), x_bullet, y_bullet);
  draw_overlay();
  draw_status();
  present_changes(s);
}
