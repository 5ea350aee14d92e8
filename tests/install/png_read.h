// A strict PNG reader for the install tests, built on zlib so that it judges
// the generator's own encoder from outside: every chunk's CRC, the zlib
// stream (Adler-32 included) and the exact size of the rows. It reads only
// what the generator writes: 8-bit RGB or RGBA, no interlace, filter 0.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PngImage {
  int w = 0, h = 0, channels = 0;
  std::vector<uint8_t> px;  // rows without filter bytes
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
  auto fail = [&img](const std::string &why) {
    img.error = why;
    img.px.clear();
    return img;
  };
  auto be32 = [&file](size_t at) {
    return (uint32_t(file[at]) << 24) | (uint32_t(file[at + 1]) << 16) | (uint32_t(file[at + 2]) << 8) | file[at + 3];
  };
  static const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) return fail("no PNG signature");
  std::vector<uint8_t> z;
  bool header = false, end = false;
  size_t at = 8;
  while (!end) {
    if (at + 12 > file.size()) return fail("file ends inside a chunk");
    const uint32_t length = be32(at);
    if (length > file.size() - at - 12) return fail("chunk runs past the end");
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    const uint8_t *body = &file[at + 8];
    const uLong crc = crc32(crc32(0, nullptr, 0), &file[at + 4], length + 4);
    if (crc != be32(at + 8 + length)) return fail("bad CRC in " + type);
    if (type == "IHDR") {
      if (length != 13) return fail("IHDR of the wrong length");
      img.w = static_cast<int>(be32(at + 8));
      img.h = static_cast<int>(be32(at + 12));
      if (body[8] != 8) return fail("bit depth is not 8");
      if (body[9] == 2) img.channels = 3;
      else if (body[9] == 6) img.channels = 4;
      else return fail("colour type is neither RGB nor RGBA");
      if (body[10] || body[11] || body[12]) return fail("unknown compression, filter or interlace");
      header = true;
    } else if (type == "IDAT") {
      if (!header) return fail("IDAT before IHDR");
      z.insert(z.end(), body, body + length);
    } else if (type == "IEND") {
      end = true;
    } else if (!(type[0] & 0x20)) {
      return fail("unknown critical chunk " + type);
    }
    at += 12 + length;
  }
  if (!header) return fail("no IHDR");
  if (at != file.size()) return fail("bytes after IEND");
  const size_t row = static_cast<size_t>(img.w) * img.channels;
  std::vector<uint8_t> raw((row + 1) * img.h + 1);
  uLongf got = raw.size();
  if (uncompress(raw.data(), &got, z.data(), z.size()) != Z_OK) return fail("zlib stream does not inflate");
  if (got != (row + 1) * img.h) return fail("inflated data is not rows of the image's size");
  img.px.reserve(row * img.h);
  for (int y = 0; y < img.h; y++) {
    const uint8_t *line = &raw[y * (row + 1)];
    if (line[0] != 0) return fail("a row uses a filter");
    img.px.insert(img.px.end(), line + 1, line + 1 + row);
  }
  return img;
}
