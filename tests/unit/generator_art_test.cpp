// The generated art as the game uses it: sprite sizes that fit the game's
// collision rules, rocks that turn from frame to frame and differ by kind,
// sprites without holes, fonts sized for their places (the table font
// monospaced), and palette colours that stay readable where they are drawn.
#include <gtest/gtest.h>

#include <allegro.h>

#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/testdata.h"

namespace {

// The sprite as pixels: 0 where it is see-through.
std::vector<int> pixels_of(RLE_SPRITE *r) {
  BITMAP *b = create_bitmap_ex(8, r->w, r->h);
  clear_to_color(b, 0);
  draw_rle_sprite(b, r, 0, 0);
  std::vector<int> px(r->w * r->h);
  for (int y = 0; y < r->h; y++)
    for (int x = 0; x < r->w; x++) px[y * r->w + x] = getpixel(b, x, y);
  destroy_bitmap(b);
  return px;
}

// Zero pixels that cannot be reached from the border through zero pixels:
// holes through which the background would show inside the outline.
int enclosed_holes(const std::vector<int> &px, int w, int h) {
  std::vector<char> seen(px.size(), 0);
  std::vector<int> stack;
  auto push = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const int i = y * w + x;
    if (seen[i] || px[i] != 0) return;
    seen[i] = 1;
    stack.push_back(i);
  };
  for (int x = 0; x < w; x++) push(x, 0), push(x, h - 1);
  for (int y = 0; y < h; y++) push(0, y), push(w - 1, y);
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    push(i % w + 1, i / w), push(i % w - 1, i / w), push(i % w, i / w + 1), push(i % w, i / w - 1);
  }
  int holes = 0;
  for (size_t i = 0; i < px.size(); i++)
    if (px[i] == 0 && !seen[i]) holes++;
  return holes;
}

// Share of differing pixels among those that either sprite covers.
double difference(RLE_SPRITE *a, RLE_SPRITE *b) {
  const std::vector<int> pa = pixels_of(a), pb = pixels_of(b);
  if (pa.size() != pb.size()) return 1.0;
  int diff = 0, covered = 0;
  for (size_t i = 0; i < pa.size(); i++) {
    if (!pa[i] && !pb[i]) continue;
    covered++;
    diff += pa[i] != pb[i];
  }
  return covered ? static_cast<double>(diff) / covered : 0.0;
}

double luma(int index) {
  const RGB &c = palette_of(data, GAME_PALETTE)[index];
  return (0.30 * c.r + 0.55 * c.g + 0.15 * c.b) / 63.0;
}

// Mean brightness of a picture's area.
double mean_luma(BITMAP *b, int x1, int y1, int x2, int y2) {
  double sum = 0;
  int n = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) sum += luma(getpixel(b, x, y)), n++;
  return sum / n;
}

double brightest(BITMAP *b, int x1, int y1, int x2, int y2) {
  double most = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) most = std::max(most, luma(getpixel(b, x, y)));
  return most;
}

}  // namespace

TEST(GeneratedSprites, SizesFitTheGameRules) {
  ASSERT_TRUE(load_test_data());
  // The ship sits at SCREEN_H - 42 and meets rocks within 47 x 31 of its
  // centre; the bullet hits within 19 pixels of a rock's centre; the flame's
  // top is at SCREEN_H - 24, under the ship's tail.
  const struct {
    const char *what;
    int first, count, min_w, max_w, min_h, max_h;
  } cases[] = {
      {"ship", SHIP, 1, 50, 62, 34, 44},
      {"bullet", BULLET, 1, 3, 6, 8, 14},
      {"rock", ROCK_FIRST, ROCK_KINDS * ROCK_FRAMES, 36, 52, 36, 52},
      {"flame", FLAME_FIRST, FLAME_FRAMES, 14, 26, 18, 28},
  };
  for (const auto &c : cases)
    for (int i = c.first; i < c.first + c.count; i++) {
      RLE_SPRITE *r = sprite_of(data, i);
      EXPECT_TRUE(r->w >= c.min_w && r->w <= c.max_w && r->h >= c.min_h && r->h <= c.max_h)
          << c.what << " at " << i << " is " << r->w << " x " << r->h;
    }
}

TEST(GeneratedSprites, RockFramesTurnAndKindsDiffer) {
  ASSERT_TRUE(load_test_data());
  for (int k = 0; k < ROCK_KINDS; k++) {
    const int base = ROCK_FIRST + k * ROCK_FRAMES;
    for (int f = 0; f < ROCK_FRAMES; f++) {
      // Also frame 17 to frame 0: the turn closes on itself.
      const int next = base + (f + 1) % ROCK_FRAMES;
      EXPECT_GT(difference(sprite_of(data, base + f), sprite_of(data, next)), 0.05)
          << "rock kind " << k << " frame " << f << " looks like the next one";
    }
    for (int j = k + 1; j < ROCK_KINDS; j++)
      EXPECT_GT(difference(sprite_of(data, base),
                           sprite_of(data, ROCK_FIRST + j * ROCK_FRAMES)), 0.9)
          << "rock kinds " << k << " and " << j << " look alike";
  }
}

TEST(GeneratedSprites, SeeThroughOnlyOutsideTheOutline) {
  ASSERT_TRUE(load_test_data());
  std::vector<int> indices = {SHIP, BULLET};
  for (int i = 0; i < ROCK_KINDS * ROCK_FRAMES; i++) indices.push_back(ROCK_FIRST + i);
  for (int i = 0; i < FLAME_FRAMES; i++) indices.push_back(FLAME_FIRST + i);
  for (int i : indices) {
    RLE_SPRITE *r = sprite_of(data, i);
    const std::vector<int> px = pixels_of(r);
    EXPECT_EQ(enclosed_holes(px, r->w, r->h), 0) << "sprite " << i << " has holes";
    int solid = 0;
    for (int v : px) solid += v != 0;
    EXPECT_GT(solid, static_cast<int>(px.size()) / 4) << "sprite " << i << " is mostly empty";
  }
}

TEST(GeneratedPictures, OverlayLeavesThePlayfieldVisible) {
  ASSERT_TRUE(load_test_data());
  BITMAP *o = bitmap_of(data, OVERLAY);
  ASSERT_EQ(o->w, 640);
  ASSERT_EQ(o->h, 480);
  int clear = 0;
  for (int y = 0; y < o->h; y++)
    for (int x = 0; x < o->w; x++) clear += getpixel(o, x, y) == 0;
  EXPECT_GT(clear, o->w * o->h * 9 / 10);
  // The status texts (rows 1 to 12 at x 7, 270 and 510) sit on a backdrop
  // darker than their colour 11.
  for (int x : {7, 100, 270, 350, 510, 600})
    for (int y = 1; y <= 12; y++) {
      const int c = getpixel(o, x, y);
      ASSERT_NE(c, 0) << "no status backdrop at " << x << "," << y;
      EXPECT_LT(luma(c) + 0.35, luma(COL_STATUS)) << x << "," << y;
    }
}

TEST(GeneratedFonts, SizedForTheirPlaces) {
  ASSERT_TRUE(load_test_data());
  const struct {
    const char *what;
    FONT *f;
    int min_h, max_h;
  } cases[] = {
      {"status line (rows 1..13)", font_of(data, FONT_STATUS), 9, 13},
      {"pause message", font_of(data, FONT_PAUSE), 28, 48},
      {"screen titles", font_of(graphics, GFX_FONT_TITLE), 24, 40},
      {"button captions (25 to 30 pixel buttons)", font_of(graphics, GFX_FONT_CAPTION), 12, 18},
      {"table and credits (rows 20 apart)", font_of(graphics, GFX_FONT_TABLE), 12, 18},
  };
  for (const auto &c : cases) {
    EXPECT_GE(text_height(c.f), c.min_h) << c.what;
    EXPECT_LE(text_height(c.f), c.max_h) << c.what;
  }
  // The status readouts start at x 7, 270 and 510 and must not run into
  // each other or off the screen.
  FONT *st = font_of(data, FONT_STATUS);
  EXPECT_LT(7 + text_length(st, "Score : 99999999"), 258);
  EXPECT_LT(270 + text_length(st, "Wave : 99999"), 498);
  EXPECT_LT(510 + text_length(st, "Health : -9999"), 636);
}

TEST(GeneratedFonts, TableFontIsMonospacedAndFitsTheNameField) {
  ASSERT_TRUE(load_test_data());
  FONT *f = font_of(graphics, GFX_FONT_TABLE);
  const int w = text_length(f, "W");
  for (int c = 32; c <= 126; c++) {
    const char glyph[2] = {static_cast<char>(c), 0};
    EXPECT_EQ(text_length(f, glyph), w) << "glyph '" << glyph << "'";
  }
  // Fourteen characters and the caret stay inside the name field (x 245 to
  // 380); scores of seven digits stay left of the wave column at x 460.
  EXPECT_LE(245 + 15 * w, 380);
  EXPECT_LT(380 + 7 * w, 460);
}

TEST(GeneratedFonts, TextTakesTheDrawingColour) {
  ASSERT_TRUE(load_test_data());
  FONT *fonts[] = {font_of(data, FONT_PAUSE), font_of(data, FONT_STATUS),
                   font_of(graphics, GFX_FONT_TITLE), font_of(graphics, GFX_FONT_CAPTION),
                   font_of(graphics, GFX_FONT_TABLE)};
  for (FONT *f : fonts) {
    BITMAP *b = create_bitmap_ex(8, 200, 60);
    clear_to_color(b, 0);
    textout_ex(b, f, "Wg8", 2, 2, 77, -1);
    int ink = 0, other = 0;
    for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++) {
        const int c = getpixel(b, x, y);
        ink += c == 77;
        other += c != 0 && c != 77;
      }
    destroy_bitmap(b);
    EXPECT_GT(ink, 20);
    EXPECT_EQ(other, 0);
  }
}

TEST(GeneratedPalette, ColoursReadWhereTheyAreDrawn) {
  ASSERT_TRUE(load_test_data());
  EXPECT_EQ(luma(0), 0.0);
  // Captions: 14 on a raised button and 255 on a pressed one, both on face 1.
  EXPECT_GT(luma(COL_BUTTON_LIGHT) - luma(COL_BUTTON_FACE), 0.35);
  EXPECT_GT(luma(COL_BUTTON_FACE) - luma(COL_BUTTON_DARK), 0.2);
  // Stars grow brighter with the index; the explosion ramp from dark red to
  // white never steps back.
  for (int i = 9; i <= 15; i++) EXPECT_GT(luma(i), luma(i - 1)) << "star colour " << i;
  for (int i = COL_EXPLOSION_FIRST + 1; i <= COL_EXPLOSION_LAST; i++)
    EXPECT_GE(luma(i), luma(i - 1)) << "explosion colour " << i;
  const RGB *pal = palette_of(data, GAME_PALETTE);
  EXPECT_GT(pal[COL_EXPLOSION_FIRST].r, 2 * pal[COL_EXPLOSION_FIRST].g);
  EXPECT_GT(luma(COL_EXPLOSION_LAST), 0.9);
  // Text 15 over the background tile, the credits lines (255) over the
  // middle of the credits picture where they scroll.
  BITMAP *tile = bitmap_of(graphics, GFX_TILE);
  EXPECT_GT(luma(COL_TEXT) - brightest(tile, 0, 0, tile->w - 1, tile->h - 1), 0.5);
  EXPECT_GT(mean_luma(bitmap_of(data, CREDITS_PICTURE), 200, 0, 440, 479) - luma(COL_CREDITS), 0.4);
  // The menus' border and the name box's border stand out on the tile.
  EXPECT_GT(luma(COL_BORDER) - brightest(tile, 0, 0, tile->w - 1, tile->h - 1), 0.15);
  EXPECT_GT(luma(COL_BOX_BORDER) - brightest(tile, 0, 0, tile->w - 1, tile->h - 1), 0.3);
}
