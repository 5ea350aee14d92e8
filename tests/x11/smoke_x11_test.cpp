/*
 * Checks the screen is 640 x 480, as the records tests' fixed pixel positions assume.
 */
#include <gtest/gtest.h>
#include <allegro.h>
TEST(X11Smoke, ScreenIs640x480) {
  EXPECT_EQ(SCREEN_W, 640);
  EXPECT_EQ(SCREEN_H, 480);
}
