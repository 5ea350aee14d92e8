// PNG output for the generator's own pictures: the desktop icons and the
// preview's art sheets. 8-bit RGB or RGBA, written by libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `pixels` holds `h` rows of `w` pixels, `channels` bytes each (3 = RGB,
// 4 = RGBA, alpha not premultiplied). Returns the whole file, or nothing
// when the size, the channels and the pixels do not agree.
std::vector<uint8_t> encode_png(int w, int h, int channels, const std::vector<uint8_t> &pixels);

// Writes encode_png's result to `path`; false when there is none or the
// file cannot be written.
bool write_png(const std::string &path, int w, int h, int channels, const std::vector<uint8_t> &pixels);
