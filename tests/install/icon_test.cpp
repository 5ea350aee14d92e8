// The icons the build installs and compiles in: the generator's PNG writer
// read back through libpng (png_read.h), the installed PNGs at each size, the
// window icon's XPM data parsed by libXpm against the largest PNG, and the
// Windows build's skarn.ico against the PNGs.
// SKARN_ICON_DIR names the build's icon folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "art/icon.h"
#include "art/palette.h"
#include "formats/ico_writer.h"
#include "formats/png_writer.h"
#include "png_read.h"
#include "xpm_read.h"

extern const char *skarn_icon_xpm[];

namespace {

std::vector<uint8_t> noise_pixels(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (auto &b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return v;
}

std::string icon_path(int size) {
  return std::string(SKARN_ICON_DIR) + "/skarn-" + std::to_string(size) + ".png";
}

// The colour of palette entry i as the icon files store it.
void palette_rgb(int i, int rgb[3]) {
  palette_entry63(i, rgb[0], rgb[1], rgb[2]);
  for (int k = 0; k < 3; k++) rgb[k] = rgb[k] * 255 / 63;
}

bool is_palette_colour(const uint8_t *p) {
  for (int i = 1; i < 256; i++) {
    int rgb[3];
    palette_rgb(i, rgb);
    if (rgb[0] == p[0] && rgb[1] == p[1] && rgb[2] == p[2]) return true;
  }
  return false;
}

unsigned le16(const std::vector<uint8_t> &b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t le32(const std::vector<uint8_t> &b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

// One image of an .ico file as Windows reads it: a PNG as it is, a bitmap
// turned back into RGBA rows top first, with the AND mask's see-through
// pixels counted where the alpha does not say so too.
struct IcoEntry {
  int size = 0;
  bool png = false;
  std::vector<uint8_t> bytes;  // the image as stored
  std::vector<uint8_t> rgba;   // a bitmap's pixels
  int mask_disagrees = 0;
  std::string error;
};

std::vector<IcoEntry> read_ico(const std::vector<uint8_t> &file) {
  std::vector<IcoEntry> out;
  if (file.size() < 6 || le16(file, 0) != 0 || le16(file, 2) != 1) return out;
  for (size_t i = 0; i < le16(file, 4); i++) {
    IcoEntry e;
    const size_t dir = 6 + 16 * i, size = le32(file, dir + 8), offset = le32(file, dir + 12);
    e.size = file[dir] ? file[dir] : 256;
    if (file[dir + 1] != file[dir] || le16(file, dir + 6) != 32 || offset + size > file.size()) {
      e.error = "bad directory entry";
      out.push_back(e);
      continue;
    }
    e.bytes.assign(file.begin() + static_cast<long>(offset), file.begin() + static_cast<long>(offset + size));
    e.png = size >= 8 && e.bytes[1] == 'P' && e.bytes[2] == 'N' && e.bytes[3] == 'G';
    const int n = e.size, mask_row = (n + 31) / 32 * 4;
    if (!e.png) {
      if (le32(e.bytes, 0) != 40 || le32(e.bytes, 4) != static_cast<uint32_t>(n) ||
          le32(e.bytes, 8) != static_cast<uint32_t>(2 * n) || le16(e.bytes, 14) != 32 ||
          e.bytes.size() != 40u + static_cast<size_t>(n * n * 4 + mask_row * n)) {
        e.error = "bad bitmap header or size";
      } else {
        for (int y = 0; y < n; y++)
          for (int x = 0; x < n; x++) {
            const uint8_t *p = &e.bytes[40 + (static_cast<size_t>(n - 1 - y) * n + x) * 4];
            e.rgba.insert(e.rgba.end(), {p[2], p[1], p[0], p[3]});
            const uint8_t m = e.bytes[40 + static_cast<size_t>(n * n * 4 + (n - 1 - y) * mask_row + x / 8)];
            if (((m >> (7 - x % 8)) & 1) != (p[3] == 0)) e.mask_disagrees++;
          }
      }
    }
    out.push_back(e);
  }
  return out;
}

}  // namespace

// Shapes from one pixel to several zlib buffers' worth, narrow and tall
// included: the pixels come back exactly, in the channels they went in with.
TEST(PngEncoder, PixelsSurviveTheRoundTrip) {
  struct Case {
    const char *what;
    int w, h, channels;
  } cases[] = {
      {"one RGB pixel", 1, 1, 3},
      {"small RGBA", 3, 2, 4},
      {"exactly 65535 bytes of rows", 1456, 15, 3},
      {"65536 bytes of rows", 1, 16384, 3},
      {"several blocks", 300, 300, 4},
  };
  uint32_t seed = 7;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const auto pixels = noise_pixels(static_cast<size_t>(c.w) * c.h * c.channels, seed++);
    const PngImage img = read_png(encode_png(c.w, c.h, c.channels, pixels));
    ASSERT_EQ(img.error, "");
    EXPECT_EQ(img.w, c.w);
    EXPECT_EQ(img.h, c.h);
    EXPECT_EQ(img.channels, c.channels);
    EXPECT_TRUE(img.px == pixels);
  }
}

TEST(PngEncoder, RefusesPixelsThatDoNotFitTheSize) {
  EXPECT_TRUE(encode_png(2, 2, 4, std::vector<uint8_t>(15)).empty());
  EXPECT_TRUE(encode_png(2, 2, 4, std::vector<uint8_t>(17)).empty());
  EXPECT_TRUE(encode_png(2, 2, 2, std::vector<uint8_t>(8)).empty());
  EXPECT_TRUE(encode_png(0, 5, 3, {}).empty());
  EXPECT_FALSE(write_png("/nonexistent-folder/x.png", 1, 1, 3, {1, 2, 3}));
}

// A file damaged on the way (a flipped bit in the pixel data, a cut end) is
// refused, not read as a picture.
TEST(PngEncoder, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = encode_png(16, 16, 4, noise_pixels(16 * 16 * 4, 3));
  ASSERT_EQ(read_png(good).error, "");
  std::vector<uint8_t> flipped = good;
  flipped[flipped.size() - 20] ^= 0x10;
  EXPECT_NE(read_png(flipped).error, "");
  EXPECT_NE(read_png(std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)).error, "");
  EXPECT_NE(read_png({}).error, "");
}

// The four installed sizes are compressed: stored without compression they
// come to about 349 KB.
TEST(Icons, AreCompressed) {
  size_t total = 0;
  for (int size : ICON_SIZES) total += read_whole_file(icon_path(size)).size();
  EXPECT_GT(total, 0u);
  EXPECT_LT(total, 120u * 1024);
}

// Each installed size: square RGBA, see-through corners around a solid
// middle, and every solid pixel one of the game palette's colours.
TEST(Icons, EachSizeIsARoundBadgeInTheGamePalette) {
  for (int size : ICON_SIZES) {
    SCOPED_TRACE(icon_path(size));
    const PngImage img = read_png(read_whole_file(icon_path(size)));
    ASSERT_EQ(img.error, "");
    ASSERT_EQ(img.w, size);
    ASSERT_EQ(img.h, size);
    ASSERT_EQ(img.channels, 4);
    for (int corner = 0; corner < 4; corner++)
      EXPECT_EQ(img.at(corner & 1 ? size - 1 : 0, corner & 2 ? size - 1 : 0)[3], 0);
    EXPECT_EQ(img.at(size / 2, size / 2)[3], 255);
    int solid = 0, foreign = 0;
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++) {
        const uint8_t *p = img.at(x, y);
        if (p[3] != 255) continue;
        solid++;
        if (!is_palette_colour(p)) foreign++;
      }
    EXPECT_EQ(foreign, 0);
    // A disc of radius 0.47 covers about 69% of the square.
    EXPECT_GT(solid, size * size * 6 / 10);
    EXPECT_LT(solid, size * size * 3 / 4);
  }
}

// The window icon is the 256-pixel desktop icon: the same colours wherever
// that one is at least half covered, and "None" elsewhere.
TEST(Icons, WindowIconXpmIsTheLargestIcon) {
  const PngImage png = read_png(read_whole_file(icon_path(256)));
  ASSERT_EQ(png.error, "");
  const XpmPicture xpm = read_xpm(skarn_icon_xpm);
  ASSERT_EQ(xpm.error, "");
  ASSERT_EQ(xpm.w, 256);
  ASSERT_EQ(xpm.h, 256);
  int wrong = 0;
  for (int y = 0; y < 256; y++)
    for (int x = 0; x < 256; x++) {
      const uint8_t *p = png.at(x, y);
      std::string want = "None";
      if (p[3] >= 128) {
        char hex[8];
        snprintf(hex, sizeof hex, "#%02X%02X%02X", p[0], p[1], p[2]);
        want = hex;
      }
      if (xpm.colour[y * 256 + x] != want) wrong++;
    }
  EXPECT_EQ(wrong, 0);
}

// skarn.ico holds the generator's icon at each of its sizes: the 256-pixel
// image the very PNG of the desktop icon, the 32-pixel bitmap the same
// pixels as the desktop's 32-pixel PNG (rows the right way up, colours in
// the right order), and every bitmap a round badge in the game palette whose
// mask agrees with its alpha.
TEST(Icons, WindowsIconFileHoldsEachSize) {
  const std::vector<IcoEntry> ico = read_ico(read_whole_file(std::string(SKARN_ICON_DIR) + "/skarn.ico"));
  ASSERT_EQ(ico.size(), std::size(ICO_SIZES));
  for (size_t i = 0; i < ico.size(); i++) {
    const IcoEntry &e = ico[i];
    SCOPED_TRACE(e.size);
    ASSERT_EQ(e.error, "");
    EXPECT_EQ(e.size, ICO_SIZES[i]);
    EXPECT_EQ(e.png, e.size == 256);
    if (e.png) {
      EXPECT_TRUE(e.bytes == read_whole_file(icon_path(256)));
      continue;
    }
    EXPECT_EQ(e.mask_disagrees, 0);
    const int n = e.size;
    for (int corner = 0; corner < 4; corner++)
      EXPECT_EQ(e.rgba[((corner & 2 ? n - 1 : 0) * static_cast<size_t>(n) + (corner & 1 ? n - 1 : 0)) * 4 + 3], 0);
    EXPECT_EQ(e.rgba[(static_cast<size_t>(n / 2) * n + n / 2) * 4 + 3], 255);
    int foreign = 0;
    for (size_t p = 0; p < e.rgba.size(); p += 4)
      if (e.rgba[p + 3] == 255 && !is_palette_colour(&e.rgba[p])) foreign++;
    EXPECT_EQ(foreign, 0);
    if (n == 32) {
      const PngImage png = read_png(read_whole_file(icon_path(32)));
      ASSERT_EQ(png.error, "");
      EXPECT_TRUE(png.px == e.rgba);
    }
  }
}

// Pixels that do not fit the size, or a size an icon cannot have, give no file.
TEST(Icons, WindowsIconFileRefusesBadImages) {
  EXPECT_TRUE(encode_ico({{16, std::vector<uint8_t>(16 * 16 * 4 - 1)}}).empty());
  EXPECT_TRUE(encode_ico({{257, std::vector<uint8_t>(257 * 257 * 4)}}).empty());
  EXPECT_TRUE(encode_ico({{0, {}}}).empty());
  EXPECT_FALSE(write_ico("/nonexistent-folder/x.ico", {{1, {1, 2, 3, 4}}}));
}
