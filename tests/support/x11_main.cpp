// Entry point of the unit tests that need a real 640 x 480 graphics mode.
// The keyboard and mouse drivers are left out on purpose: tests set key[],
// mouse_x, mouse_y and mouse_b themselves and nothing overwrites them.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (allegro_init() != 0) {
    fprintf(stderr, "allegro_init failed (is DISPLAY set?)\n");
    return 2;
  }
  install_timer();
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
    fprintf(stderr, "set_gfx_mode: %s\n", allegro_error);
    return 2;
  }
  return RUN_ALL_TESTS();
}
