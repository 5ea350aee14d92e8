// The scaled window's arithmetic: which whole scale a window opens at, where
// the picture sits in a window of any size, and which picture pixel a window
// point shows (the mouse reads the same mapping).
#include <gtest/gtest.h>

#include "shell/picture_fit.h"

namespace {

constexpr int PW = 640, PH = 480;
constexpr FrameExtents NO_FRAME{0, 0, 0, 0};

struct OpeningCase {
  const char *desktop;
  Box monitor;
  bool has_area;
  Box area;
  FrameExtents frame;
  int scale;
};

TEST(PictureFit, OpensAtTheLargestWholeMultipleThatFitsFrameIncluded) {
  const OpeningCase cases[] = {
      {"1024x768, no window manager", {0, 0, 1024, 768}, false, {}, NO_FRAME, 1},
      {"1920x1080, no window manager", {0, 0, 1920, 1080}, false, {}, NO_FRAME, 2},
      {"3840x2160, no window manager", {0, 0, 3840, 2160}, false, {}, NO_FRAME, 4},
      {"exactly 2x", {0, 0, 1280, 960}, false, {}, NO_FRAME, 2},
      {"one pixel short of 2x", {0, 0, 1280, 959}, false, {}, NO_FRAME, 1},
      {"smaller than the picture", {0, 0, 800, 400}, false, {}, NO_FRAME, 1},
      {"1920x1080 under a panel and title bars", {0, 0, 1920, 1080}, true, {0, 0, 1920, 1040},
       {5, 5, 29, 5}, 2},
      {"2560x1440 with a 40-px panel", {0, 0, 2560, 1440}, true, {0, 0, 2560, 1400}, {1, 1, 20, 1},
       2},
      {"the frame tips 3x over the edge", {0, 0, 1920, 1440}, true, {0, 0, 1920, 1440},
       {1, 1, 20, 1}, 2},
      // The work area spans both monitors; only the window's monitor counts.
      {"second monitor of two", {1920, 0, 3840, 2160}, true, {0, 0, 5760, 2160}, NO_FRAME, 4},
  };
  for (const OpeningCase &c : cases) {
    SCOPED_TRACE(c.desktop);
    EXPECT_EQ(opening_scale(c.monitor, c.has_area ? &c.area : nullptr, c.frame, PW, PH), c.scale);
  }
}

struct PlaceCase {
  int w, h;
  Placement at;
};

TEST(PictureFit, ThePictureTakesTheLargestWholeScaleCentred) {
  const PlaceCase cases[] = {
      {640, 480, {1, 0, 0}},       {1280, 960, {2, 0, 0}},    {1920, 1080, {2, 320, 60}},
      {1500, 1100, {2, 110, 70}},  {700, 500, {1, 30, 10}},   {2560, 1440, {3, 320, 0}},
      {3840, 2160, {4, 640, 120}}, {1279, 960, {1, 319, 240}}, {641, 481, {1, 0, 0}},
      // Narrower than the picture (a window manager that ignores the minimum).
      {600, 400, {1, -20, -40}},
  };
  for (const PlaceCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const Placement p = place_picture(c.w, c.h, PW, PH);
    EXPECT_EQ(p.scale, c.at.scale);
    EXPECT_EQ(p.x, c.at.x);
    EXPECT_EQ(p.y, c.at.y);
  }
}

TEST(PictureFit, AWindowPointShowsThePicturePixelWhoseBlockHoldsIt) {
  const Placement at{3, 100, 50};
  // Every point of a block maps to its pixel; the border maps outside.
  EXPECT_EQ(to_picture(100, at.x, at.scale), 0);
  EXPECT_EQ(to_picture(102, at.x, at.scale), 0);
  EXPECT_EQ(to_picture(103, at.x, at.scale), 1);
  EXPECT_EQ(to_picture(99, at.x, at.scale), -1);
  EXPECT_EQ(to_picture(97, at.x, at.scale), -1);
  EXPECT_EQ(to_picture(96, at.x, at.scale), -2);
  EXPECT_EQ(to_picture(100 + 3 * 640 - 1, at.x, at.scale), 639);
  EXPECT_EQ(to_picture(100 + 3 * 640, at.x, at.scale), 640);

  EXPECT_TRUE(shows_picture(100, 50, at, PW, PH));
  EXPECT_TRUE(shows_picture(100 + 1919, 50 + 1439, at, PW, PH));
  EXPECT_FALSE(shows_picture(99, 60, at, PW, PH));
  EXPECT_FALSE(shows_picture(100 + 1920, 60, at, PW, PH));
  EXPECT_FALSE(shows_picture(200, 49, at, PW, PH));
  EXPECT_FALSE(shows_picture(200, 50 + 1440, at, PW, PH));
}

TEST(PictureFit, ARedrawnWindowRectangleCoversEveryPicturePixelItTouches) {
  const Placement at{2, 320, 60};
  // Half blocks at both ends count whole.
  Box b = picture_under({321, 61, 4, 1}, at, PW, PH);
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.w, 3);
  EXPECT_EQ(b.h, 1);
  // The whole window: the whole picture, the border clipped off.
  b = picture_under({0, 0, 1920, 1080}, at, PW, PH);
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.w, PW);
  EXPECT_EQ(b.h, PH);
  // Only border.
  b = picture_under({0, 0, 320, 1080}, at, PW, PH);
  EXPECT_EQ(b.w, 0);
}

// The picture pixel an X server's nearest-neighbour sampler takes for window
// pixel v, as pixman does it: the first point of a row rounded from the
// exact product, the next ones a step further each, and a point on an edge
// taken as the pixel before it. `nudge` moves every point that many
// 1/65536ths (another server's rounding).
int sampled(const FixedMap &m, int v, int nudge) {
  const long long first = (65536LL * v + 32768) * m.step;
  const long long point = (first + 32768) / 65536 + m.offset + nudge;
  return static_cast<int>((point - 1) >> 16);
}

// Window pixels of [0, length * s) whose sample is not picture pixel v / s.
int misplaced(const FixedMap &m, int s, int length, int nudge) {
  int wrong = 0;
  for (int v = 0; v < length * s; v++) wrong += sampled(m, v, nudge) != v / s;
  return wrong;
}

TEST(PictureFit, TheServersTransformSendsEveryWindowPixelToItsOwnBlock) {
  constexpr int MARGIN = 4;
  // Every scale a screen up to 7680 x 4320 gives, and some past it, on both
  // axes and with the sampler's rounding a few 1/65536ths either way.
  for (int s = 1; s <= 14; s++)
    for (const int length : {PW, PH}) {
      SCOPED_TRACE(::testing::Message() << s << "x along " << length);
      FixedMap m{};
      ASSERT_TRUE(exact_fixed_map(s, length, MARGIN, &m));
      for (const int nudge : {-MARGIN + 1, 0, MARGIN - 1})
        EXPECT_EQ(misplaced(m, s, length, nudge), 0);
    }
  // 1/9 cut to 16.16, the form that drifts: columns 521-639 each show a
  // sliver of the column before.
  EXPECT_GT(misplaced({65536 / 9, 0}, 9, PW, 0), 0);
  // Far past any screen 16.16 has no room left: the caller scales itself.
  FixedMap m{};
  EXPECT_FALSE(exact_fixed_map(60, PW, MARGIN, &m));
}

TEST(PictureFit, SlowPointerMovementsAddUpToPicturePixels) {
  // A held pointer moved one window pixel at a time at 3x: every third
  // move is a picture pixel, either way, and nothing is lost.
  for (const int way : {1, -1}) {
    int rest = 0, steps = 0;
    for (int i = 0; i < 9; i++) steps += picture_steps(way, 3, &rest);
    EXPECT_EQ(steps, 3 * way);
    EXPECT_EQ(rest, 0);
  }
  // A move and its way back leave no step behind; a long one keeps its rest.
  int rest = 0;
  EXPECT_EQ(picture_steps(2, 3, &rest), 0);
  EXPECT_EQ(picture_steps(-2, 3, &rest), 0);
  EXPECT_EQ(rest, 0);
  EXPECT_EQ(picture_steps(11, 4, &rest), 2);
  EXPECT_EQ(picture_steps(1, 4, &rest), 1);
}

TEST(PictureFit, TheLastBlockOfAHugeScaledImageLiesPast2GB) {
  // 42x, 4 bytes a pixel: rows of 640 * 42 * 4 bytes.
  const int s = 42, bpp = 4, line = PW * s * bpp;
  const unsigned long long want =
      479ULL * s * static_cast<unsigned long long>(line) + 639ULL * s * bpp;
  ASSERT_GT(want, 0x7fffffffULL);
  EXPECT_EQ(block_start(639, 479, s, line, bpp), want);
  EXPECT_EQ(block_start(3, 2, 1, 2560, 4), 2u * 2560 + 12);
}

TEST(PictureFit, ABiggerWindowMovesTheLeastWayIntoTheFreeArea) {
  const Box area{0, 0, 1920, 1040};
  const FrameExtents frame{1, 1, 20, 5};
  struct Case {
    const char *what;
    Box at;
    int w, h;
    int x, y;
  } cases[] = {
      {"fits where it is", {100, 40, 0, 0}, 1280, 960, 100, 40},
      {"sticks out right and below", {800, 300, 0, 0}, 1280, 960, 639, 75},
      {"above and left of the area", {-50, -10, 0, 0}, 640, 480, 1, 20},
      {"taller than the area", {10, 300, 0, 0}, 640, 1100, 10, 20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Box to = keep_inside(c.at, c.w, c.h, frame, area);
    EXPECT_EQ(to.x, c.x);
    EXPECT_EQ(to.y, c.y);
  }
}

}  // namespace
