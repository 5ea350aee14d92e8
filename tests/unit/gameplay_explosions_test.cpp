// The explosion frames: the intensity curve, what a single hotspot stamps,
// the cap, the colour mapping, the untouched first row and column, and the
// properties of the 64 frames the game builds (frame 0 empty, only 0 or
// 18..38, a cloud that spreads evenly in all directions from the centre).
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/game.h"
#include "platform/platform.h"
#include "shell/catalogue.h"

namespace {

// The pixels of an RLE sprite, drawn onto a cleared bitmap.
std::vector<int> pixels_of(RLE_SPRITE *sp) {
  BITMAP *b = create_bitmap_ex(8, sp->w, sp->h);
  // Drawing an RLE sprite skips its transparent pixels and a new bitmap holds leftover memory, so
  // without clearing those pixels would read as random colours.
  clear_bitmap(b);
  draw_rle_sprite(b, sp, 0, 0);
  std::vector<int> px(sp->w * sp->h);
  for (int y = 0; y < sp->h; y++)
    for (int x = 0; x < sp->w; x++) px[y * sp->w + x] = b->line[y][x];
  destroy_bitmap(b);
  return px;
}

// Positions are 16.16 fixed point, so 40 is stored as 2621440. The last two fields stay zero.
Hotspot at(int x, int y) { return Hotspot{x << 16, y << 16, 0, 0}; }

// Owns its bitmap, so it must not be copied: both copies would destroy the same one. Calls take x
// first, while line takes the row first.
struct Canvas {
  BITMAP *b = create_bitmap_ex(8, EXPLOSION_SIZE, EXPLOSION_SIZE);
  ~Canvas() { destroy_bitmap(b); }
  int operator()(int x, int y) const { return b->line[y][x]; }
};

}  // namespace

TEST(ExplosionIntensity, RisesToSixteenThenFadesEveryFourFrames) {
  struct Case {
    int frame, expect;
  } cases[] = {{0, 0},   {1, 1},   {15, 15}, {16, 16}, {17, 15}, {20, 15},
               {21, 14}, {24, 14}, {25, 13}, {48, 8},  {49, 7},  {63, 4}};
  // Frames 17 to 20 give 15 and 21 to 24 give 14, so after the peak the value is 16 less (frame -
  // 16) / 4 rounded up. Frame 63 gives 16 - 12 = 4.
  for (const Case &c : cases) EXPECT_EQ(explosion_intensity(c.frame), c.expect) << c.frame;
}

// At intensity 16 a lone hotspot gives 16 (colour 20) up to city-block
// distance 2, 8 (colour 18) at 3..5, and 4 or less (transparent) beyond.
TEST(ExplosionStamp, OneHotspotHalvesEveryThreeSteps) {
  Canvas c;
  const Hotspot h = at(40, 40);
  // The expected colours follow 16 + strength / 4, with results below 18 left transparent: 16
  // gives 20, 8 gives 18, and 4 gives 17, which becomes 0.
  render_explosion_frame(c.b, &h, 1, 16);
  struct Case {
    const char *what;
    int x, y, expect;
  } cases[] = {
      {"centre", 40, 40, 20},         {"distance 2", 41, 41, 20},
      {"distance 3", 43, 40, 18},     {"distance 5", 37, 38, 18},
      {"distance 6", 46, 40, 0},      {"corner of the stamp", 46, 46, 0},
      {"outside the stamp", 47, 40, 0}, {"far away", 10, 10, 0},
  };
  for (const Case &k : cases) EXPECT_EQ(c(k.x, k.y), k.expect) << k.what;
}

TEST(ExplosionStamp, OverlapsAddUpToTheCap) {
  struct Case {
    const char *what;
    int hotspots, frame, expect_centre;
  } cases[] = {
      {"lone hotspot in a fading frame leaves nothing", 1, 49, 0},
      {"lone hotspot in the last frame leaves nothing", 1, 63, 0},
      {"two overlapping in frame 49: 14", 2, 49, 19},
      {"five at the peak: 80", 5, 16, 36},
      {"six at the peak: capped at 90", 6, 16, 38},
      {"sixty-four at the peak: still 90", 64, 16, 38},
      {"frame 0 has no strength at all", 64, 0, 0},
  };
  for (const Case &k : cases) {
    Canvas c;
    // All hotspots share one point, so the centre gets their number times the intensity. Two in
    // frame 49 give 2 * 7 = 14, colour 16 + 3 = 19. Six at the peak would give 96 and colour 40,
    // past the ramp, but the cap of 90 holds it at 38.
    std::vector<Hotspot> hs(k.hotspots, at(40, 40));
    render_explosion_frame(c.b, hs.data(), k.hotspots, k.frame);
    EXPECT_EQ(c(40, 40), k.expect_centre) << k.what;
  }
}

TEST(ExplosionStamp, RowAndColumnZeroAreNeverTouched) {
  Canvas c;
  std::vector<Hotspot> hs(8, at(0, 0));
  hs[1] = at(79, 79);
  hs[2] = at(0, 79);
  hs[3] = at(79, 0);
  // Only the first four hotspots are passed, one in each corner, so their stamps hang over all
  // four edges and have to be clipped.
  render_explosion_frame(c.b, hs.data(), 4, 16);
  for (int i = 0; i < EXPLOSION_SIZE; i++) {
    EXPECT_EQ(c(i, 0), 0) << "row 0, column " << i;
    EXPECT_EQ(c(0, i), 0) << "column 0, row " << i;
  }
  // (1, 1) is at city-block distance 2 from the hotspot at (0, 0), the last distance with full
  // strength.
  EXPECT_EQ(c(1, 1), 20) << "the nearest corner pixel gets the full stamp";
  EXPECT_EQ(c(79, 79), 20);
}

TEST(ExplosionVelocity, UniformOverBothDirections) {
  srand(3);
  const int n = 200000;
  long long sum = 0;
  int lowest = 0, highest = 0, negative = 0;
  int buckets[16] = {};
  for (int i = 0; i < n; i++) {
    const int v = explosion_velocity();
    ASSERT_GE(v, -32767);
    ASSERT_LE(v, 32768);
    sum += v;
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    negative += v < 0;
    // Adding 32767 maps the range to 0 to 65535, and the shift splits it into 16 buckets of 4096
    // values each: -32767 falls in bucket 0 and 32768 in bucket 15.
    buckets[(v + 32767) >> 12]++;
  }
  // 67 of the 65536 possible values lie below -32700, so about 200 of the draws should land there.
  EXPECT_LT(lowest, -32700);
  EXPECT_GT(highest, 32700);
  // The range has one more positive value than negative, so its mean is 0.5 and not 0. The average
  // of this many draws strays by about 42, well within 300.
  EXPECT_NEAR(static_cast<double>(sum) / n, 0.5, 300.0);
  EXPECT_NEAR(negative, n / 2, n / 50);
  for (int b = 0; b < 16; b++) EXPECT_NEAR(buckets[b], n / 16, n / 80) << "sixteenth " << b;
}

class ExplosionFrames : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, and after a test that has already destroyed the frames, so a
  // second call must do no harm.
  void TearDown() override { destroy_explosions(); }
};

TEST_F(ExplosionFrames, SixtyFourFramesOfRampColoursWithAnEmptyFirst) {
  srand(11);
  generate_explosions();
  for (int k = 0; k < EXPLOSION_FRAMES; k++) {
    ASSERT_NE(explosion[k], nullptr) << k;
    EXPECT_EQ(explosion[k]->w, EXPLOSION_SIZE) << k;
    EXPECT_EQ(explosion[k]->h, EXPLOSION_SIZE) << k;
    int visible = 0, foreign = 0;
    for (int p : pixels_of(explosion[k])) {
      if (p != 0) visible++;
      if (p != 0 && (p < COL_EXPLOSION_FIRST || p > COL_EXPLOSION_LAST)) foreign++;
    }
    EXPECT_EQ(foreign, 0) << "frame " << k << ": colours outside 18..38";
    // Frame 1 and the frames after 40 are checked for colours only. At intensity 1 a pixel needs
    // eight overlapping hotspots to reach strength 8, the least that shows.
    if (k == 0) {
      EXPECT_EQ(visible, 0) << "frame 0 is empty";
    } else if (k >= 2 && k <= 40) {
      EXPECT_GT(visible, 0) << "frame " << k;
    }
  }
  destroy_explosions();
  // The entries must be null again after destruction, because TearDown calls destroy_explosions
  // once more.
  for (RLE_SPRITE *f : explosion) EXPECT_EQ(f, nullptr);
}

// Over many explosions the cloud's weight sits on the centre and reaches as
// far left as right, as far up as down; by the last frame it has spread out.
TEST_F(ExplosionFrames, TheCloudSpreadsEvenlyFromTheCentre) {
  const int runs = 12;
  double sum_x = 0, sum_y = 0, weight = 0;
  long long left = 0, right = 0, up = 0, down = 0;
  int widest = 0;
  for (int run = 0; run < runs; run++) {
    // Each run has its own fixed seed, so the clouds differ from one another but the result is
    // repeatable.
    game_srand(100 + run);
    generate_explosions();
    for (int k = 40; k < EXPLOSION_FRAMES; k++) {
      const std::vector<int> px = pixels_of(explosion[k]);
      for (int y = 0; y < EXPLOSION_SIZE; y++)
        for (int x = 0; x < EXPLOSION_SIZE; x++) {
          if (px[y * EXPLOSION_SIZE + x] == 0) continue;
          sum_x += x;
          sum_y += y;
          // Every visible pixel counts as 1 whatever its colour, so the averages describe the
          // cloud's area and not its brightness.
          weight += 1;
          // Column 40 counts for neither side, and row 40 likewise, so the two sides can be
          // compared as a ratio.
          left += x < 40;
          right += x > 40;
          up += y < 40;
          down += y > 40;
          if (k == 63) widest = std::max({widest, std::abs(x - 40), std::abs(y - 40)});
          // A hotspot about 31 pixels out with a stamp reaching 6 more covers 40 - 37 = 3 to 77.
          // The bounds leave one pixel for rounding.
          EXPECT_TRUE(x >= 2 && x <= 78 && y >= 2 && y <= 78) << "frame " << k;
        }
    }
  }
  // Guards the divisions below against a cloud with no visible pixels.
  ASSERT_GT(weight, 0);
  EXPECT_NEAR(sum_x / weight, 40, 2.5);
  EXPECT_NEAR(sum_y / weight, 40, 2.5);
  EXPECT_NEAR(static_cast<double>(left) / static_cast<double>(right), 1.0, 0.15);
  EXPECT_NEAR(static_cast<double>(up) / static_cast<double>(down), 1.0, 0.15);
  EXPECT_GT(widest, 20) << "hotspots fly up to about 31 pixels out by frame 63";
}
