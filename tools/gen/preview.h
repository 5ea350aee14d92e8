// The generated pictures and sheets of the sprites, fonts, logo and palette
// as PNG files, for looking at the art while working on it
// (skarngen --preview).
#pragma once

#include <string>

#include "art/fonts.h"

bool write_previews(const std::string &dir, FontSource &fonts);
