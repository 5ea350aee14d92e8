// Windows icon files (.ico) for the Windows build's executable: several
// sizes of one picture in one file. Sizes below 256 are stored as 32-bit
// bitmaps with an AND mask, which every Windows version reads; the 256-pixel
// image as PNG, as Windows Vista and later expect it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IcoImage {
  int size;                     // square, 1..256 pixels
  std::vector<uint8_t> rgba;    // size * size pixels, 8-bit RGBA, top row first
};

// The whole file, images in the order given; nothing when an image's pixels
// do not fit its size.
std::vector<uint8_t> encode_ico(const std::vector<IcoImage> &images);

// Writes encode_ico's result to `path`; false when there is none or the file
// cannot be written.
bool write_ico(const std::string &path, const std::vector<IcoImage> &images);
