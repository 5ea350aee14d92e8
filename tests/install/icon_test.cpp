// The icons the build installs and compiles in: the generator's PNG writer
// read back through libpng (png_read.h), the installed PNGs at each size, and the
// window icon's XPM data parsed by libXpm against the largest PNG.
// SKARN_ICON_DIR names the build's icon folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "art/icon.h"
#include "art/palette.h"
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
