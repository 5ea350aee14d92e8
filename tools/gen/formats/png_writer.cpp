// The PNG writer behind png_writer.h, through libpng. The pictures are
// dithered palette art, where the row filters only add noise: unfiltered
// rows at zlib's best level come out about half the size of libpng's
// default choice. No time stamp is written, so the same pixels always give
// the same file.
#include "png_writer.h"

#include <png.h>

namespace {

void append_bytes(png_structp png, png_bytep data, size_t n) {
  auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

}  // namespace

std::vector<uint8_t> encode_png(int w, int h, int channels, const std::vector<uint8_t> &pixels) {
  if (w <= 0 || h <= 0 || (channels != 3 && channels != 4) ||
      pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(channels))
    return {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> out;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_bytes, nullptr);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  const size_t row = static_cast<size_t>(w) * static_cast<size_t>(channels);
  for (size_t y = 0; y < static_cast<size_t>(h); y++) png_write_row(png, &pixels[y * row]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool write_png(const std::string &path, int w, int h, int channels, const std::vector<uint8_t> &pixels) {
  const std::vector<uint8_t> file = encode_png(w, h, channels, pixels);
  if (file.empty()) return false;
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool wrote = fwrite(file.data(), 1, file.size(), f) == file.size();
  return (fclose(f) == 0) && wrote;
}
