/*
 * Fills the game's data globals from the run folder, reusing them once all three are set.
 */
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/shell.h"

// The pointer is into one static string, so the next call overwrites it.
const char *run_path(const char *name) {
  static std::string path;
  path = std::string(SKARN_RUN_DIR) + "/" + name;
  return path.c_str();
}

bool load_test_data() {
  if (data && graphics && sounds) return true;
  data = load_datafile(run_path("skarn2.dat"));
  graphics = load_datafile(run_path("graphics.dat"));
  sounds = load_datafile(run_path("sounds.dat"));
  EXPECT_TRUE(data && graphics && sounds) << "generated data files missing in " << SKARN_RUN_DIR;
  if (!(data && graphics && sounds)) return false;
  // The palette is read out of `data`, hence after the null check.
  set_palette(palette_of(data, GAME_PALETTE));
  return true;
}
