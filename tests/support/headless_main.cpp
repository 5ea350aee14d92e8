// Entry point of the headless unit tests: Allegro without a system driver,
// 8-bit colour, so data files, memory bitmaps and sprites work.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
  set_color_depth(8);
  return RUN_ALL_TESTS();
}
