// A PNG reader for the install tests, through libpng: every chunk's CRC and
// the zlib stream are libpng's to judge. It takes only what the generator
// writes, 8-bit RGB or RGBA, and says so when a file is anything else.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PngImage {
  int w = 0, h = 0, channels = 0;
  std::vector<uint8_t> px;  // rows of pixels, `channels` bytes each
  std::string error;        // empty when the file was read
  const uint8_t *at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * channels]; }
};

inline std::vector<uint8_t> read_whole_file(const std::string &path) {
  std::vector<uint8_t> bytes;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);
  return bytes;
}

inline PngImage read_png(const std::vector<uint8_t> &file) {
  PngImage img;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  auto fail = [&img, &image](const std::string &why) {
    img.error = why + (image.message[0] ? std::string(": ") + image.message : std::string());
    img.px.clear();
    png_image_free(&image);
    return img;
  };
  if (file.empty()) return fail("empty file");
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return fail("not a PNG");
  if (image.format != PNG_FORMAT_RGB && image.format != PNG_FORMAT_RGBA)
    return fail("not 8-bit RGB or RGBA");
  img.w = static_cast<int>(image.width);
  img.h = static_cast<int>(image.height);
  img.channels = static_cast<int>(PNG_IMAGE_PIXEL_CHANNELS(image.format));
  img.px.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, img.px.data(), 0, nullptr)) return fail("damaged PNG");
  return img;
}
