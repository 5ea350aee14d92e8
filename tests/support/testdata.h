// Loads the generated data files for tests, once per test program.
#pragma once
#include <allegro.h>

// Loads skarn2.dat, graphics.dat and sounds.dat from the build's run folder
// into the game's globals (data, graphics, sounds) if not loaded yet, and sets
// the game palette. Returns false (with a gtest failure) when they are absent.
bool load_test_data();

// Path of a file in the build's run folder.
const char *run_path(const char *name);
