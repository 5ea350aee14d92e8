// A small stand-in for the three data files, made in the test, for the front
// end's tests: Allegro's built-in 8-pixel font in place of every data-file
// font, plain one-colour pictures, the default palette and a short silent
// click. The cases then know exactly which colour each picture has and how
// high a caption is, whatever the generated art looks like. The real globals
// (data, graphics, sounds, s, the audio settings) are put back afterwards.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "audio/audio.h"
#include "shell/shell.h"
#include "support/screen_pixels.h"
#include "ui/ui_internal.h"

// Colours of the stand-in pictures: none of them is a colour the buttons,
// frames or captions are drawn in.
constexpr int FACE_COLOUR = 77;
constexpr int ARROW_DOWN_COLOUR = 78;
constexpr int ARROW_UP_COLOUR = 79;
constexpr int TILE_COLOUR = 80;
constexpr int PICTURE_COLOUR = 81;

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_data_ = data;
    saved_graphics_ = graphics;
    saved_sounds_ = sounds;
    saved_s_ = s;
    saved_audio_[0] = sound_on;
    saved_audio_[1] = music_on;
    saved_audio_[2] = sound_volume;
    saved_audio_[3] = music_volume;

    std::memset(fake_data_, 0, sizeof fake_data_);
    std::memset(fake_graphics_, 0, sizeof fake_graphics_);
    std::memset(fake_sounds_, 0, sizeof fake_sounds_);
    fake_data_[DATA_COUNT].type = DAT_END;
    fake_graphics_[GRAPHICS_COUNT].type = DAT_END;
    fake_sounds_[SOUNDS_COUNT].type = DAT_END;

    put(fake_graphics_, GFX_BUTTON_FACE, picture(240, 30, FACE_COLOUR));
    put(fake_graphics_, GFX_TITLE_BUTTON_FACE, picture(140, 25, FACE_COLOUR));
    put(fake_graphics_, GFX_ARROW_DOWN, picture(30, 30, ARROW_DOWN_COLOUR));
    put(fake_graphics_, GFX_ARROW_UP, picture(30, 30, ARROW_UP_COLOUR));
    put(fake_graphics_, GFX_MENU_PICTURE, picture(20, 20, PICTURE_COLOUR));
    put(fake_graphics_, GFX_TILE, picture(8, 8, TILE_COLOUR));
    for (int f : {GFX_FONT_TITLE, GFX_FONT_CAPTION, GFX_FONT_TABLE}) {
      fake_graphics_[f].dat = font;
      fake_graphics_[f].type = DAT_FONT;
    }
    put(fake_data_, CREDITS_PICTURE, picture(640, 480, PICTURE_COLOUR));
    put(fake_data_, TITLE_PICTURE, picture(640, 480, PICTURE_COLOUR));
    fake_data_[GAME_PALETTE].dat = default_palette;
    fake_data_[GAME_PALETTE].type = DAT_PALETTE;
    click_ = create_sample(8, 0, 11025, 64);
    fake_sounds_[SND_CLICK].dat = click_;
    fake_sounds_[SND_CLICK].type = DAT_SAMPLE;

    data = fake_data_;
    graphics = fake_graphics_;
    sounds = fake_sounds_;
    own_s_ = create_bitmap(SCREEN_W, SCREEN_H);
    s = own_s_;

    set_palette(default_palette);
    solid_mode();
    clear_bitmap(screen);
    mouse_x = mouse_y = mouse_b = 0;
  }

  void TearDown() override {
    mouse_x = mouse_y = mouse_b = 0;
    data = saved_data_;
    graphics = saved_graphics_;
    sounds = saved_sounds_;
    s = saved_s_;
    sound_on = saved_audio_[0];
    music_on = saved_audio_[1];
    sound_volume = saved_audio_[2];
    music_volume = saved_audio_[3];
    for (BITMAP *b : pictures_)
      if (b) destroy_bitmap(b);
    destroy_bitmap(own_s_);
    destroy_sample(click_);
  }

  BITMAP *picture(int w, int h, int colour) {
    BITMAP *b = create_bitmap(w, h);
    clear_to_color(b, colour);
    for (BITMAP *&slot : pictures_)
      if (!slot) return slot = b;
    ADD_FAILURE() << "too many stand-in pictures";
    return b;
  }

  static void put(DATAFILE *file, int index, BITMAP *b) {
    file[index].dat = b;
    file[index].type = DAT_BITMAP;
  }


  DATAFILE fake_data_[DATA_COUNT + 1];
  DATAFILE fake_graphics_[GRAPHICS_COUNT + 1];
  DATAFILE fake_sounds_[SOUNDS_COUNT + 1];

 private:
  DATAFILE *saved_data_, *saved_graphics_, *saved_sounds_;
  BITMAP *saved_s_, *own_s_ = nullptr;
  int saved_audio_[4];
  BITMAP *pictures_[16] = {};
  SAMPLE *click_ = nullptr;
};

// A screen fades out and in again before it polls, and clicks made before
// then are lost; on a busy machine the fades take longer than any fixed
// pause, so a helper thread watches the palette instead: first it leaves the
// game palette, then it reaches it again.
inline void wait_until_faded_in() {
  const RGB *target = palette_of(data, GAME_PALETTE);
  auto at_target = [target] {
    PALETTE now;
    get_palette(now);
    for (int i = 0; i < PAL_SIZE; i++)
      if (now[i].r != target[i].r || now[i].g != target[i].g || now[i].b != target[i].b) return false;
    return true;
  };
  for (int i = 0; i < 300 && at_target(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (int i = 0; i < 1000 && !at_target(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}
