// The three data files as the generator builds them: every catalogue
// position of skarn2.dat, graphics.dat and sounds.dat filled with the object
// the catalogue names, plus the THEME module. Called by main.cpp.
#pragma once

#include <string>
#include <vector>

#include "art/fonts.h"
#include "formats/datafile_writer.h"

struct AssetFiles {
  std::vector<GenObject> data, graphics, sounds;
};

AssetFiles build_assets(FontSource &fonts);

// Builds and writes skarn2.dat, graphics.dat and sounds.dat into `dir`;
// prints what failed and returns false on an error.
bool write_assets(const std::string &dir, FontSource &fonts);
