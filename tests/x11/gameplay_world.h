// A quiet playfield for the gameplay tests: a fresh game from a known
// generator state, no control held, sound effects off, and every rock slot
// parked high above the screen where it meets nothing for a thousand ticks.
// Tests then place exactly the rocks, bullet and ship they are about.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "game/game.h"
#include "shell/shell.h"
#include "support/testdata.h"

inline void release_controls() {
  for (int k : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_SPACE, KEY_ESC, KEY_P, KEY_C, KEY_F5, KEY_F6,
                KEY_F10})
    key[k] = 0;
  joy[0] = JOYSTICK_INFO{};
  num_joysticks = 0;
}

// Parks a rock: intact, drifting right, far above the screen.
inline void park_rock(Rock &r, int x) { r = Rock{x, -1000, 1, -1, 0}; }

class GameplayWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(load_test_data());
    if (!s) s = create_bitmap(SCREEN_W, SCREEN_H);
    saved_sound_on_ = sound_on;
    sound_on = 0;
    release_controls();
    srand(1);
    reset_game();
    for (int j = 0; j < ROCK_SLOTS; j++) park_rock(rock[j], 100 + 80 * j);
    game_time = 0;
  }
  void TearDown() override {
    release_controls();
    sound_on = saved_sound_on_;
    game_time = 0;
  }

  static void ticks(int n) {
    for (int i = 0; i < n; i++) move_etc();
  }

  int ship_x() const { return pos >> 3; }
  int ship_y() const { return SCREEN_H - 42; }

 private:
  int saved_sound_on_ = -1;
};
