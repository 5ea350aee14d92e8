// Mock-ups of the game's screens built from the generated assets, as PNG
// files, for looking at the art while working on it (skarngen --preview).
#pragma once

#include <string>

#include "art/fonts.h"

bool write_previews(const std::string &dir, FontSource &fonts);
