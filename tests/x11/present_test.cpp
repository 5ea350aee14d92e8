// The copy of a finished frame to the real X11 screen, where only the places
// that differ are sent: whatever the screen showed before, and whatever drew
// on it since the last frame, the screen afterwards holds the frame exactly.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "shell/shell.h"

namespace {

struct PresentCase {
  const char *name;
  // Prepares the screen and the frame; the frame is then presented.
  std::function<void(BITMAP *frame)> arrange;
};

void noise(BITMAP *b, unsigned seed) {
  srand(seed);
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) b->line[y][x] = static_cast<unsigned char>(rand() & 0xff);
}

// The screen shows the frame as it is now.
void show(BITMAP *frame) { blit(frame, screen, 0, 0, 0, 0, frame->w, frame->h); }

int rows_differing(BITMAP *frame) {
  int wrong = 0;
  for (int y = 0; y < frame->h; y++) {
    const auto *shown = reinterpret_cast<const unsigned char *>(bmp_read_line(screen, y));
    wrong += std::memcmp(frame->line[y], shown, static_cast<size_t>(frame->w)) != 0;
  }
  bmp_unwrite_line(screen);
  return wrong;
}

const PresentCase CASES[] = {
    {"a new frame over a screen that showed something else entirely",
     [](BITMAP *frame) {
       noise(frame, 1);
       show(frame);
       noise(frame, 2);
     }},
    {"single pixels changed at the four corners",
     [](BITMAP *frame) {
       noise(frame, 3);
       show(frame);
       frame->line[0][0] ^= 1;
       frame->line[0][frame->w - 1] ^= 1;
       frame->line[frame->h - 1][0] ^= 1;
       frame->line[frame->h - 1][frame->w - 1] ^= 1;
     }},
    {"one pixel in every row, at alternate ends",
     [](BITMAP *frame) {
       clear_to_color(frame, 3);
       show(frame);
       for (int y = 0; y < frame->h; y++) frame->line[y][y % 2 ? 0 : frame->w - 1] = 9;
     }},
    {"sparse dots and a block, as stars and a rock",
     [](BITMAP *frame) {
       clear_bitmap(frame);
       show(frame);
       for (int i = 0; i < 125; i++) putpixel(frame, (i * 197) % frame->w, (i * 71) % frame->h, 15);
       rectfill(frame, 300, 200, 379, 279, 40);
     }},
    {"text drawn on the screen since the frame was shown",
     [](BITMAP *frame) {
       noise(frame, 4);
       show(frame);
       textout_centre_ex(screen, font, "Paused", frame->w / 2, frame->h / 2, 15, -1);
       rectfill(screen, 0, 100, frame->w - 1, 101, 7);
     }},
    {"the frame the screen already shows", [](BITMAP *frame) {
       noise(frame, 5);
       show(frame);
     }},
};

void PrintTo(const PresentCase &c, std::ostream *os) { *os << c.name; }

class PresentTest : public ::testing::TestWithParam<PresentCase> {};

TEST_P(PresentTest, TheScreenHoldsTheFrameExactlyAfterwards) {
  ASSERT_EQ(bitmap_color_depth(screen), 8);
  // The window's screen, not a memory bitmap: only there are the changed
  // parts sent alone.
  ASSERT_FALSE(is_memory_bitmap(screen));
  ASSERT_TRUE(is_linear_bitmap(screen));
  BITMAP *frame = create_bitmap(SCREEN_W, SCREEN_H);
  ASSERT_NE(frame, nullptr);
  GetParam().arrange(frame);
  present_changes(frame);
  EXPECT_EQ(rows_differing(frame), 0) << GetParam().name;
  destroy_bitmap(frame);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresentTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<PresentCase> &param) {
                           return "Case" + std::to_string(param.index);
                         });

}  // namespace
