// A stand-in graphics.dat for the records screens, made in the test:
// Allegro's built-in 8 x 8 font for every font, a 4 x 4 tile whose sixteen
// pixels all differ (so the pattern's anchoring shows), and a plain button
// face; sound effects off (no samples here). Saves and puts back graphics,
// the table, the sound switch, Esc and the mouse.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>

#include "audio/audio.h"
#include "records/records.h"
#include "shell/shell.h"
#include "support/screen_pixels.h"

constexpr int RECORDS_FACE_COLOUR = 77;
constexpr int RECORDS_BACKDROP = 90;  // what the screen holds before a box is drawn

// The tile's colour at a screen point, the tile anchored at (0, 0).
inline int tile_colour_at(int x, int y) { return 40 + (y % 4) * 4 + x % 4; }

class RecordsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_graphics_ = graphics;
    saved_sound_on_ = sound_on;
    sound_on = 0;
    memcpy(saved_table_, HighScores, sizeof saved_table_);
    memset(fake_graphics_, 0, sizeof fake_graphics_);
    fake_graphics_[GRAPHICS_COUNT].type = DAT_END;
    tile_ = create_bitmap(4, 4);
    for (int y = 0; y < 4; y++)
      for (int x = 0; x < 4; x++) putpixel(tile_, x, y, tile_colour_at(x, y));
    face_ = create_bitmap(240, 30);
    clear_to_color(face_, RECORDS_FACE_COLOUR);
    fake_graphics_[GFX_TILE] = {tile_, DAT_BITMAP, 0, nullptr};
    fake_graphics_[GFX_BUTTON_FACE] = {face_, DAT_BITMAP, 0, nullptr};
    for (int f : {GFX_FONT_TITLE, GFX_FONT_CAPTION, GFX_FONT_TABLE})
      fake_graphics_[f] = {font, DAT_FONT, 0, nullptr};
    graphics = fake_graphics_;
    set_palette(default_palette);
    solid_mode();
    clear_to_color(screen, RECORDS_BACKDROP);
    key[KEY_ESC] = 0;
    mouse_x = mouse_y = mouse_b = 0;
  }

  void TearDown() override {
    key[KEY_ESC] = 0;
    mouse_x = mouse_y = mouse_b = 0;
    graphics = saved_graphics_;
    sound_on = saved_sound_on_;
    memcpy(HighScores, saved_table_, sizeof saved_table_);
    destroy_bitmap(tile_);
    destroy_bitmap(face_);
  }


  // Checks that `str` in the 8 x 8 font stands at (x, y) in `colour`: every
  // pixel of its ink has that colour on the screen. Returns the ink's size.
  static int expect_text_at(const char *str, int x, int y, int colour) {
    const int w = text_length(font, str), h = text_height(font);
    BITMAP *ink = create_bitmap(w > 0 ? w : 1, h);
    clear_to_color(ink, 0);
    textout_ex(ink, font, str, 0, 0, 1, -1);
    int pixels = 0, wrong = 0;
    for (int iy = 0; iy < h; iy++)
      for (int ix = 0; ix < w; ix++)
        if (getpixel(ink, ix, iy) == 1) {
          pixels++;
          if (getpixel(screen, x + ix, y + iy) != colour) wrong++;
        }
    destroy_bitmap(ink);
    EXPECT_EQ(wrong, 0) << "\"" << str << "\" at (" << x << ", " << y << ")";
    return pixels;
  }

  static int expect_text_centred_at(const char *str, int x, int y, int colour) {
    return expect_text_at(str, x - text_length(font, str) / 2, y, colour);
  }

  DATAFILE fake_graphics_[GRAPHICS_COUNT + 1];

 private:
  DATAFILE *saved_graphics_ = nullptr;
  int saved_sound_on_ = 0;
  HighScore saved_table_[HIGH_SCORE_COUNT];
  BITMAP *tile_ = nullptr, *face_ = nullptr;
};
