// The options screen's controls one by one: the volume arrows' guarded step
// at the ends of the range, the read-outs they rewrite, and the two switches.
// The whole screen is driven once too, through real presses on its buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "x11/ui_fixture.h"

using OptionsTest = UiFixture;

// Needs no fixture, since only the returned value is compared. A step that would leave the range
// returns the value unchanged: 250 + 10 gives 250 and 0 - 10 gives 0, while 240 + 10 may still
// land exactly on the end.
TEST(VolumeStep, StaysWithin0To250InStepsOf10) {
  struct Case {
    int value, delta, expect;
  } cases[] = {
      {0, -10, 0},     {0, +10, 10},     {10, -10, 0},     {120, -10, 110},
      {200, +10, 210}, {240, +10, 250},  {250, +10, 250},  {250, -10, 240},
  };
  for (const Case &c : cases)
    EXPECT_EQ(volume_step(c.value, c.delta), c.expect) << c.value << " " << c.delta;
}

TEST_F(OptionsTest, ArrowsChangeTheVolumeAndItsReadOutOnlyWithinTheRange) {
  struct Case {
    const char *what;
    bool music;
    int start, delta, expect;
    const char *readout;  // caption afterwards; "old" when untouched
  } cases[] = {
      {"sound up from 200", false, 200, +10, 210, "210"},
      {"sound down from 200", false, 200, -10, 190, "190"},
      {"sound up at 250 does nothing", false, 250, +10, 250, "old"},
      {"sound down at 0 does nothing", false, 0, -10, 0, "old"},
      {"sound down to 0", false, 10, -10, 0, "0"},
      {"music up from 120", true, 120, +10, 130, "130"},
      {"music up to 250", true, 240, +10, 250, "250"},
      {"music up at 250 does nothing", true, 250, +10, 250, "old"},
      {"music down at 0 does nothing", true, 0, -10, 0, "old"},
  };
  for (const Case &c : cases) {
    // Both volumes are reset for each case because the last check expects the one not under test
    // to still hold its 200 or 120.
    sound_volume = 200;
    music_volume = 120;
    // A reference to the global itself, so the start value is written where the handler reads it
    // and the check below sees what the handler left.
    int &volume = c.music ? music_volume : sound_volume;
    volume = c.start;
    // No volume prints as "old", so finding it afterwards proves the caption was not rewritten.
    // Music cases borrow the sound read-out's box, as position is not checked here.
    Button readout("old", OPTIONS_SOUND_READOUT, 255, 14, nullptr);
    if (c.music)
      options_music_volume(readout, c.delta);
    else
      options_sound_volume(readout, c.delta);
    EXPECT_EQ(volume, c.expect) << c.what;
    EXPECT_STREQ(readout.name, c.readout) << c.what;
    EXPECT_EQ(c.music ? sound_volume : music_volume, c.music ? 200 : 120)
        << c.what << ": the other volume changed";
  }
}

// What a fresh button with this caption draws, to compare a redraw against.
static std::string drawn(const char *caption) {
  const ButtonBox &box = OPTIONS_SOUND_SWITCH;
  Button b(caption, box, 255, 14, nullptr);
  b.DrawButton();
  std::string pixels;
  // Both edges are included, row by row, one byte per pixel. Colour 0 becomes a zero byte, which
  // std::string keeps because it stores its length.
  for (int y = box.y1; y <= box.y2; y++)
    for (int x = box.x1; x <= box.x2; x++) pixels += static_cast<char>(getpixel(screen, x, y));
  // Without this the reference drawing would stay on the screen, and a switch that never redrew
  // itself would still match it.
  clear_bitmap(screen);
  return pixels;
}

TEST_F(OptionsTest, SwitchesFlipTheirFlagAndRedrawTheirCaption) {
  struct Case {
    const char *what;
    bool music;
    int start, expect;
    const char *caption;
  } cases[] = {
      {"sound off", false, -1, 0, TXT_SOUND_OFF},
      {"sound on", false, 0, -1, TXT_SOUND_ON},
      {"music off", true, -1, 0, TXT_MUSIC_OFF},
      {"music on", true, 0, -1, TXT_MUSIC_ON},
  };
  for (const Case &c : cases) {
    // Must come before the toggle, because it draws in the switch's own place and then clears the
    // screen.
    std::string expect_pixels = drawn(c.caption);
    int &flag = c.music ? music_on : sound_on;
    int &other = c.music ? sound_on : music_on;
    flag = c.start;
    other = 0;
    Button sw(c.music ? TXT_MUSIC_ON : TXT_SOUND_ON, OPTIONS_SOUND_SWITCH, 255, 14, nullptr);
    int clicks = click_sounds_started;
    if (c.music)
      options_toggle_music(sw);
    else
      options_toggle_sound(sw);
    EXPECT_EQ(flag, c.expect) << c.what;
    EXPECT_EQ(other, 0) << c.what << ": the other switch moved";
    EXPECT_STREQ(sw.name, c.caption) << c.what;
    EXPECT_EQ(click_sounds_started, clicks) << c.what << ": the switch itself made a sound";
    std::string now;
    // Must scan the same box in the same order as drawn(), or the strings differ even after a
    // correct redraw. Here that is 31 rows of 211 pixels, 6541 bytes.
    for (int y = 100; y <= 130; y++)
      for (int x = 80; x <= 290; x++) now += static_cast<char>(getpixel(screen, x, y));
    EXPECT_TRUE(now == expect_pixels) << c.what << ": the switch was not redrawn";
    // The fixture's teardown does not stop music, so a case that switches it on has to end it
    // here.
    stop_mod();
  }
}

// A press and release in the middle of a box, made from a helper thread
// while the screen's loop runs on the main thread.
static void click_at(const ButtonBox &box) {
  // The position is set before the button goes down, so the press is never seen at the previous
  // place. The first pause gives the polling loop time to notice the press, the second to notice
  // the release before the next call moves the pointer.
  mouse_x = (box.x1 + box.x2) / 2;
  mouse_y = (box.y1 + box.y2) / 2;
  mouse_b = 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  mouse_b = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

TEST_F(OptionsTest, TheScreenAppliesClicksAndLeavesOnExitOrEsc) {
  for (bool by_esc : {false, true}) {
    sound_on = -1;
    music_on = 0;
    sound_volume = 250;
    music_volume = 0;
    // Started before Options(), which holds the main thread until the clicks or Esc make it
    // return.
    std::thread player([&] {
      wait_until_faded_in();
      click_at(OPTIONS_SOUND_UP);       // already 250
      click_at(OPTIONS_SOUND_DOWN);     // 240
      click_at(OPTIONS_MUSIC_DOWN);     // already 0
      click_at(OPTIONS_MUSIC_UP);       // 10
      click_at(OPTIONS_SOUND_SWITCH);   // off
      click_at(OPTIONS_SOUND_READOUT);  // nothing
      if (by_esc) {
        key[KEY_ESC] = 1;
      } else {
        click_at(OPTIONS_EXIT);
      }
    });
    Options();
    // Joined before Esc is cleared and the settings are read, so the helper can no longer write to
    // either. A key left set would reach later tests.
    player.join();
    key[KEY_ESC] = 0;
    const char *how = by_esc ? "left by Esc" : "left by E x i t";
    EXPECT_EQ(sound_volume, 240) << how;
    EXPECT_EQ(music_volume, 10) << how;
    EXPECT_EQ(sound_on, 0) << how;
    EXPECT_EQ(music_on, 0) << how;
  }
}
