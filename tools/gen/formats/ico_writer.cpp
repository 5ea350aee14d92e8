// The .ico writer behind ico_writer.h: an ICONDIR header, one 16-byte entry
// per image, then the images. Every number is little-endian.
#include "ico_writer.h"

#include <cstdio>

#include "png_writer.h"

namespace {

void put16(std::vector<uint8_t> &out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A BITMAPINFOHEADER whose height counts the colour rows and the mask's,
// the BGRA rows bottom first, then the 1-bit AND mask (set where the pixel
// is fully see-through), its rows padded to 4 bytes.
std::vector<uint8_t> encode_bitmap(const IcoImage &img) {
  const int n = img.size;
  const int mask_row = (n + 31) / 32 * 4;
  std::vector<uint8_t> out;
  put32(out, 40);
  put32(out, static_cast<uint32_t>(n));
  put32(out, static_cast<uint32_t>(2 * n));
  put16(out, 1);   // planes
  put16(out, 32);  // bits per pixel
  put32(out, 0);   // BI_RGB
  put32(out, static_cast<uint32_t>(n * n * 4 + mask_row * n));
  for (int i = 0; i < 4; i++) put32(out, 0);  // resolution, palette counts
  for (int y = n - 1; y >= 0; y--)
    for (int x = 0; x < n; x++) {
      const uint8_t *p = &img.rgba[(static_cast<size_t>(y) * n + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  for (int y = n - 1; y >= 0; y--) {
    std::vector<uint8_t> row(static_cast<size_t>(mask_row), 0);
    for (int x = 0; x < n; x++)
      if (img.rgba[(static_cast<size_t>(y) * n + x) * 4 + 3] == 0)
        row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> encode_ico(const std::vector<IcoImage> &images) {
  std::vector<std::vector<uint8_t>> blobs;
  for (const IcoImage &img : images) {
    if (img.size < 1 || img.size > 256 ||
        img.rgba.size() != static_cast<size_t>(img.size) * static_cast<size_t>(img.size) * 4)
      return {};
    blobs.push_back(img.size == 256 ? encode_png(256, 256, 4, img.rgba) : encode_bitmap(img));
  }
  std::vector<uint8_t> out;
  put16(out, 0);
  put16(out, 1);  // an icon, not a cursor
  put16(out, static_cast<unsigned>(images.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); i++) {
    const uint8_t side = static_cast<uint8_t>(images[i].size & 0xFF);  // 256 is written as 0
    out.insert(out.end(), {side, side, 0, 0});  // width, height, no palette, reserved
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, static_cast<uint32_t>(blobs[i].size()));
    put32(out, offset);
    offset += static_cast<uint32_t>(blobs[i].size());
  }
  for (const auto &blob : blobs) out.insert(out.end(), blob.begin(), blob.end());
  return out;
}

bool write_ico(const std::string &path, const std::vector<IcoImage> &images) {
  const std::vector<uint8_t> bytes = encode_ico(images);
  if (bytes.empty()) return false;
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool wrote = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && wrote;
}
