// The credits screen: how the block moves and wraps, and how a key ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "x11/ui_fixture.h"

using CreditsTest = UiFixture;

TEST_F(CreditsTest, BlockRises2PixelsAFrameAndWrapsOnlyAfterItsBlankLines) {
  struct Case {
    int y, expect;
  } cases[] = {
      {480, 478}, {2, 0}, {0, -2}, {-100, -102}, {-118, -120},
      {-120, 480},  // the frame drawn at -120 is the last of a pass
  };
  for (const Case &c : cases) EXPECT_EQ(credits_next_y(c.y), c.expect) << c.y;

  int frames = 1, y = SCREEN_H;
  while ((y = credits_next_y(y)) != SCREEN_H) frames++;
  EXPECT_EQ(frames, 301);
}

TEST_F(CreditsTest, AKeyAfterTheFadeInEndsItAndStaysInTheBuffer) {
  // A key waiting before the screen opens is thrown away after the fade-in;
  // were it kept, the screen would end after its two fades, about 1.4 s.
  simulate_keypress((KEY_A << 8) | 'a');
  std::thread press([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    simulate_keypress((KEY_B << 8) | 'b');
  });
  auto start = std::chrono::steady_clock::now();
  ViewCredits();
  long long took = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start).count();
  press.join();

  EXPECT_GE(took, 2500) << "ended by the key pressed before it";
  // Without a keyboard driver readkey() cannot tell the keys apart; that one
  // is still waiting is what the menu behind relies on.
  EXPECT_TRUE(keypressed()) << "the key that ended the screen was taken out";
  EXPECT_EQ(count_colour(0, 0, SCREEN_W - 1, SCREEN_H - 1, 0), SCREEN_W * SCREEN_H)
      << "the screen was not cleared";
  clear_keybuf();
  EXPECT_FALSE(keypressed());
}
