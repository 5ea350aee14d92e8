// The high-score table's rules: where a finished game's score goes, what
// moves down to make room, the names it stores, and the text of each row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/records.h"

namespace {

// Fills the table with the given scores (the rest 0) and names "a".."o", so
// that a row's letter shows where each entry came from.
void set_table(const std::vector<int32_t> &scores) {
  for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
    // Clearing the whole record first leaves NULs behind the single letter written below, so each
    // name is a one-character string.
    HighScores[i] = HighScore{};
    HighScores[i].score = i < static_cast<int>(scores.size()) ? scores[i] : 0;
    HighScores[i].wave = 1;
    HighScores[i].name[0] = static_cast<char>('a' + i);
  }
}

// Reads one letter per record in rank order, so a whole shift of the table can be compared as a
// single string.
std::string name_order() {
  std::string order;
  for (const HighScore &e : HighScores) order += e.name[0];
  return order;
}

struct PlaceCase {
  const char *what;
  std::vector<int32_t> scores;
  int32_t score;
  int place;           // -1: does not enter
  const char *order;   // names by rank afterwards; '*' is the new entry
};

// Strictly descending with 10 at rank 15, so the ladder cases can probe just at and just above the
// lowest entry.
const int32_t FIFTEEN_TO_ONE[] = {150, 140, 130, 120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10};

}  // namespace

TEST(HighScoreTable, NewScoresGoBelowEqualOnesAndPushTheLastOut) {
  const std::vector<int32_t> ladder(std::begin(FIFTEEN_TO_ONE), std::end(FIFTEEN_TO_ONE));
  std::vector<int32_t> last_negative(HIGH_SCORE_COUNT, 0);
  // Only the last rank goes negative, which keeps the table in descending order. A new -50 beats
  // -100 but none of the zeros, so it lands at index 14.
  last_negative[14] = -100;
  const PlaceCase cases[] = {
      {"0 on an all-zero table does not qualify", {}, 0, -1, "abcdefghijklmno"},
      {"1 on an all-zero table enters at rank 1", {}, 1, 0, "*abcdefghijklmn"},
      {"a new 400 goes below the two 400s", {500, 400, 400, 300}, 400, 3, "abc*defghijklmn"},
      {"a new 500 goes below the 500", {500, 400, 400, 300}, 500, 1, "a*bcdefghijklmn"},
      {"equal to rank 15 does not enter", ladder, 10, -1, "abcdefghijklmno"},
      {"one above rank 15 takes rank 15", ladder, 11, 14, "abcdefghijklmn*"},
      {"beating every entry takes rank 1", ladder, 1000, 0, "*abcdefghijklmn"},
      {"scores compare as signed numbers", last_negative, -50, 14, "abcdefghijklmn*"},
      {"a negative score stays out of a zero rank 15", {}, -1, -1, "abcdefghijklmno"},
  };
  for (const PlaceCase &c : cases) {
    SCOPED_TRACE(c.what);
    set_table(c.scores);
    // Asked before room is made, since the answer depends on the table as it stands: 400 against
    // 500, 400, 400, 300 gives index 3, but once the new 400 is in, the same question would give
    // 4.
    EXPECT_EQ(high_score_place(c.score), c.place);
    const int place = make_room_for_high_score(c.score, 77);
    // A wrong place ends the test here, before it is used as an index below.
    ASSERT_EQ(place, c.place);
    if (place >= 0) {
      EXPECT_EQ(HighScores[place].score, c.score);
      // 77 differs from the wave 1 that set_table gives every row, so a match shows the new
      // record's own wave was stored.
      EXPECT_EQ(HighScores[place].wave, 77);
      set_high_score_name(place, "*");
    }
    EXPECT_EQ(name_order(), c.order);
    // Holds for refused scores too: the table never rises from one rank to the next, though equal
    // neighbours are allowed.
    for (int i = 1; i < HIGH_SCORE_COUNT; i++) EXPECT_GE(HighScores[i - 1].score, HighScores[i].score);
  }
}

TEST(HighScoreTable, DefaultTableIsFifteenRockCrushersAtWaveOne) {
  // Starts from other scores and names, so the checks below pass only if the defaults overwrite
  // them.
  set_table({5, 4, 3});
  default_high_scores();
  for (const HighScore &e : HighScores) {
    EXPECT_EQ(e.score, 0);
    EXPECT_EQ(e.wave, 1);
    EXPECT_STREQ(e.name, "Rock Crusher");
  }
  EXPECT_EQ(high_score_place(0), -1);
  // A score of 1 beats the zeros and takes index 0. Fourteen default records move down one and the
  // last drops out, so the names after the first are still the default.
  EXPECT_EQ(make_room_for_high_score(1, 1), 0);
  set_high_score_name(0, "Ace");
  EXPECT_STREQ(HighScores[0].name, "Ace");
  for (int i = 1; i < HIGH_SCORE_COUNT; i++) EXPECT_STREQ(HighScores[i].name, "Rock Crusher");
}

TEST(HighScoreTable, StoredNamesStayInsideTheirSixteenBytes) {
  default_high_scores();
  set_high_score_name(0, "ABCDEFGHIJKLMN");  // the longest the box gives
  EXPECT_STREQ(HighScores[0].name, "ABCDEFGHIJKLMN");
  set_high_score_name(0, "");
  EXPECT_STREQ(HighScores[0].name, "");
  set_high_score_name(0, "a name far longer than any field could hold");
  // Fifteen characters are kept, leaving the sixteenth byte for the NUL.
  EXPECT_EQ(std::string(HighScores[0].name), "a name far long");
  EXPECT_EQ(HighScores[1].score, 0);  // the record behind it is untouched
  EXPECT_EQ(HighScores[1].wave, 1);
}

TEST(HighScoreTable, DamagedNameMovesWholeWhenRoomIsMade) {
  default_high_scores();
  HighScores[0].score = 10;
  memset(HighScores[0].name, 'Z', NAME_FIELD);  // no NUL anywhere
  ASSERT_EQ(make_room_for_high_score(20, 2), 0);
  // The length is given explicitly because the field has no terminator to stop at. A move that
  // copied the name as a C string could run past it or lose bytes.
  EXPECT_EQ(std::string(HighScores[1].name, NAME_FIELD), std::string(NAME_FIELD, 'Z'));
  EXPECT_EQ(HighScores[1].score, 10);
  EXPECT_EQ(HighScores[2].score, 0);
}

TEST(HighScoreRows, ColumnsAreFormattedAsDrawn) {
  struct Row {
    int rank;
    const char *name;
    int32_t score, wave;
    const char *name_column, *score_column, *wave_column;
  };
  // The widths are minimums: rank is right-aligned to two places and followed by five spaces,
  // score is zero-padded to seven digits and wave to two. Larger values such as 12000000 and 120
  // are shown in full.
  const Row rows[] = {
      {1, "name", 1230, 1, " 1     name", "0001230", "01"},
      {9, "Rock Crusher", 0, 1, " 9     Rock Crusher", "0000000", "01"},
      {10, "", 12000000, 120, "10     ", "12000000", "120"},
      {15, " x", 9999999, 99, "15      x", "9999999", "99"},
  };
  char out[256];
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name_column);
    HighScore e{};
    e.score = r.score;
    e.wave = r.wave;
    // Copies at most one byte less than the field, so the zero from the initialiser remains as
    // terminator.
    strncpy(e.name, r.name, sizeof e.name - 1);
    format_rank_and_name(out, sizeof out, r.rank, e);
    EXPECT_STREQ(out, r.name_column);
    format_score(out, sizeof out, r.score);
    EXPECT_STREQ(out, r.score_column);
    format_wave(out, sizeof out, r.wave);
    EXPECT_STREQ(out, r.wave_column);
  }
}

TEST(HighScoreRows, NameWithoutNulShowsItsSixteenBytesOnly) {
  HighScore pair[2] = {};
  memset(pair[0].name, 'Q', NAME_FIELD);
  // All four bytes are equal, so the text would read the same in either byte order if formatting
  // ran past the name.
  pair[1].score = 0x41414141;  // "AAAA" right behind the field in memory
  memset(pair[1].name, 'W', NAME_FIELD);
  char out[256];
  format_rank_and_name(out, sizeof out, 1, pair[0]);
  EXPECT_STREQ(out, " 1     QQQQQQQQQQQQQQQQ");
}
