// The high-score screen and the name box on the real screen: every text of
// the table at its place over the tile, leaving by Esc and Exit, Reset, and
// the parts of the name box. Clicks are made by a helper thread that holds the
// mouse button down on a button and lets go, as a player would.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "records/records.h"
#include "support/records_files.h"
#include "x11/records_fixture.h"

using HighScoreScreen = RecordsScreen;
using NameBox = RecordsScreen;

namespace {

void sample_table() {
  for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
    HighScores[i] = HighScore{};
    HighScores[i].score = 12000000 - 700000 * i;
    HighScores[i].wave = 120 - 8 * i;
    snprintf(HighScores[i].name, sizeof HighScores[i].name, "Pilot %c", 'A' + i);
  }
  HighScores[14].score = 1230;
  HighScores[14].wave = 1;
}

// Presses the left mouse button at (x, y) on a helper thread and lets go a
// while later, when the screen is long drawn and the press is being held on
// the button; then, once `done` holds (or after five seconds), sets Esc so
// the screen is left whatever happened. The thread never touches the display
// itself: the library's X connection is not to be shared between threads.
class Clicker {
 public:
  Clicker(int x, int y, std::function<bool()> done)
      : worker_([=] {
          mouse_x = x;
          mouse_y = y;
          mouse_b = 1;
          std::this_thread::sleep_for(std::chrono::milliseconds(400));
          mouse_b = 0;
          for (int i = 0; i < 2500 && !done(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          key[KEY_ESC] = 1;
        }) {}
  ~Clicker() { worker_.join(); }

 private:
  std::thread worker_;
};

}  // namespace

TEST_F(HighScoreScreen, EveryTextStandsAtItsPlaceOverTheTile) {
  sample_table();
  DrawHighScores();

  for (int xy : {0, 100, 479}) {
    EXPECT_EQ(getpixel(screen, 0, xy), 29);
    EXPECT_EQ(getpixel(screen, 639, xy), 29);
    EXPECT_EQ(getpixel(screen, xy, 0), 29);
    EXPECT_EQ(getpixel(screen, xy, 479), 29);
  }
  for (int x : {1, 2, 3, 4, 601, 638})
    for (int y : {1, 2, 3, 4, 5, 455, 478}) EXPECT_EQ(getpixel(screen, x, y), tile_colour_at(x, y));

  int ink = expect_text_centred_at("H I G H   S C O R E S", 320, 20, 15);
  ink += expect_text_at("Name", 150, 60, 15);
  ink += expect_text_at("Score", 380, 60, 15);
  ink += expect_text_at("Wave", 450, 60, 15);
  char row[64];
  for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
    const int y = 80 + 20 * i;
    snprintf(row, sizeof row, "%2d     Pilot %c", i + 1, 'A' + i);
    ink += expect_text_at(row, 55, y, 15);
    snprintf(row, sizeof row, "%07d", HighScores[i].score);
    ink += expect_text_at(row, 380, y, 15);
    snprintf(row, sizeof row, "%02d", HighScores[i].wave);
    ink += expect_text_at(row, 460, y, 15);
  }
  EXPECT_EQ(ink, count_colour(0, 0, 639, 479, 15)) << "nothing else is drawn in the text colour";
  expect_text_at("12000000", 380, 80, 15);
  expect_text_at("0001230", 380, 360, 15);
  expect_text_at("01", 460, 360, 15);
}

TEST_F(HighScoreScreen, EscLeavesAtOnceWithTheButtonsShown) {
  sample_table();
  key[KEY_ESC] = 1;
  ViewHighScores();
  EXPECT_EQ(HighScores[0].score, 12000000);
  EXPECT_GT(count_colour(100, 420, 300, 450, 14), 0) << "Exit drawn";
  EXPECT_GT(count_colour(340, 420, 540, 450, 14), 0) << "Reset drawn";
  EXPECT_EQ(key[KEY_ESC], 1) << "the key is still down for the caller";
}

TEST_F(HighScoreScreen, ExitLeavesTheTableAsItWas) {
  sample_table();
  std::atomic<bool> returned{false};
  int esc_at_return;
  {
    Clicker click(200, 435, [&] { return returned.load(); });
    ViewHighScores();
    esc_at_return = key[KEY_ESC];
    returned = true;
  }
  EXPECT_EQ(esc_at_return, 0) << "left through Exit, not through the helper's Esc";
  EXPECT_EQ(HighScores[0].score, 12000000);
  EXPECT_STREQ(HighScores[0].name, "Pilot A");
}

TEST_F(HighScoreScreen, ResetRestoresTheDefaultsRedrawsAndWritesTheFileAtOnce) {
  TempFolder dir;
  InFolder here(dir.root);
  sample_table();
  {
    Clicker click(440, 435, [] { return HighScores[0].score == 0; });
    ViewHighScores();
  }
  for (const HighScore &e : HighScores) {
    EXPECT_EQ(e.score, 0);
    EXPECT_EQ(e.wave, 1);
    EXPECT_STREQ(e.name, "Rock Crusher");
  }
  expect_text_at(" 1     Rock Crusher", 55, 80, 15);
  expect_text_at("15     Rock Crusher", 55, 360, 15);
  expect_text_at("0000000", 380, 360, 15);
  expect_text_at("01", 460, 360, 15);
  // A run killed after the Reset must not bring the old table back.
  unsigned char defaults[HIGH_SCORE_FILE_SIZE];
  encode_high_scores(defaults);
  EXPECT_EQ(file_bytes(HIGH_SCORE_FILE), std::vector<unsigned char>(defaults, defaults + sizeof defaults))
      << "Reset writes the emptied table at once";
}

TEST_F(NameBox, BoxFrameTitleFieldNameAndCaret) {
  draw_name_box();
  for (int x : {189, 431}) EXPECT_EQ(getpixel(screen, x, 200), RECORDS_BACKDROP);
  for (int y : {149, 281}) EXPECT_EQ(getpixel(screen, 300, y), RECORDS_BACKDROP);
  for (int x : {190, 300, 430}) {
    EXPECT_EQ(getpixel(screen, x, 150), 142);
    EXPECT_EQ(getpixel(screen, x, 280), 142);
  }
  for (int x : {240, 380}) EXPECT_EQ(getpixel(screen, x, 220), 142);
  for (int y : {200, 240}) EXPECT_EQ(getpixel(screen, 300, y), 142);
  for (int x : {191, 239, 381, 429})
    for (int y : {151, 199, 241, 279}) EXPECT_EQ(getpixel(screen, x, y), tile_colour_at(x, y));
  const int title_ink = expect_text_centred_at("You Got A High Score!", 310, 170, 5);
  EXPECT_EQ(count_colour(191, 151, 429, 279, 5), title_ink);
  EXPECT_EQ(count_colour(241, 201, 379, 239, 0), 139 * 39) << "the field starts empty";

  draw_typed_name("");
  EXPECT_EQ(count_colour(241, 201, 379, 239, 15), expect_text_at("_", 245, 212, 15));

  // An appended character is drawn over the old caret without clearing it.
  draw_typed_name("A");
  draw_typed_name("AB");
  expect_text_at("AB", 245, 212, 15);
  expect_text_at("_", 253, 212, 15);
  expect_text_at("_", 261, 212, 15);

  clear_name_field();
  EXPECT_EQ(count_colour(241, 201, 379, 239, 0), 139 * 39);
  EXPECT_EQ(getpixel(screen, 240, 200), 142);
  EXPECT_EQ(getpixel(screen, 380, 240), 142);
  draw_typed_name("A");
  const int ink = expect_text_at("A", 245, 212, 15) + expect_text_at("_", 253, 212, 15);
  EXPECT_EQ(count_colour(241, 201, 379, 239, 15), ink) << "one caret after a deletion";
}
