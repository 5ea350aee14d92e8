// The game's icon: the ship climbing towards a rock on a round patch of deep
// space, drawn in the game palette at each size the desktop asks for, as PNG
// files for the desktop and as XPM data the game compiles in for its window
// (skarngen --icons; the build installs both), and as the Windows icon file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

// The sizes of the installed PNGs; the largest is also the window's icon.
constexpr int ICON_SIZES[] = {32, 64, 128, 256};
// The sizes in skarn.ico, the Windows executable's icon: what Explorer, the
// Start menu and the title bar show at 100 % to 150 % scaling, and the
// large tiles.
constexpr int ICO_SIZES[] = {16, 32, 48, 256};

struct Icon {
  Image8 index;                // game palette entries, 1..255
  std::vector<uint8_t> alpha;  // 0 (outside) .. 255 (solid), row by row
};

Icon make_icon(int size);

// 8-bit RGBA rows; see-through pixels are 0, 0, 0, 0.
std::vector<uint8_t> icon_rgba(const Icon &icon);

// A C++ source defining `const char *<name>[]`, the icon as XPM data: one
// colour per palette entry used, "None" where the icon is less than half
// covered (XPM has no partial transparency).
std::string icon_xpm_source(const Icon &icon, const char *name);

// Writes skarn-<size>.png for every size, skarn_icon_xpm.cpp (array
// skarn_icon_xpm, from the largest size) and skarn.ico into `dir`; prints
// what failed.
bool write_icons(const std::string &dir);
