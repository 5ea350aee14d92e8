// skarn25.hsc on disk: the 360-byte little-endian image, round trips, damaged
// and short files, start-up without a file, and replacement that never loses
// the earlier file when a write fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "records/records.h"
#include "support/records_files.h"

namespace {

// Fills the global table with a different score, wave and name for each rank, so that a shifted or
// swapped record shows: index 3 gets 997000, wave 4 and "Player 03". Starting from HighScore{}
// leaves nothing of an earlier, longer name behind the NUL. The last two scores then turn negative
// to cover the sign bit.
void varied_table() {
  for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
    HighScores[i] = HighScore{};
    HighScores[i].score = 1000000 - 1000 * i;
    HighScores[i].wave = i + 1;
    snprintf(HighScores[i].name, sizeof HighScores[i].name, "Player %02d", i);
  }
  HighScores[13].score = -2;
  HighScores[14].score = INT32_MIN;
}

// Compares the global table with a saved copy. Names are compared over the whole field, not as
// strings, so bytes after the NUL count too.
void expect_table_equals(const HighScore (&want)[HIGH_SCORE_COUNT]) {
  for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(HighScores[i].score, want[i].score);
    EXPECT_EQ(HighScores[i].wave, want[i].wave);
    EXPECT_EQ(memcmp(HighScores[i].name, want[i].name, NAME_FIELD), 0);
  }
}

// For use in a process that is about to end: it lowers the hard limit along with the soft one, and
// an ordinary process cannot raise that again.
void read_high_scores_without_descriptors() {
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_NOFILE, &none);
  read_high_scores();
}

}  // namespace

TEST(HighScoreFile, ImageIsFifteenLittleEndianRecords) {
  varied_table();
  HighScores[2].score = 0x01020304;
  HighScores[2].wave = 0x0A0B0C0D;
  snprintf(HighScores[2].name, sizeof HighScores[2].name, "Ann");
  unsigned char image[HIGH_SCORE_FILE_SIZE];
  encode_high_scores(image);
  const unsigned char rank3[] = {0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A, 'A', 'n', 'n', 0};
  // A record is 4 bytes of score, 4 of wave and 16 of name, 24 in all, so index 2 starts at 48 and
  // fifteen records make 360. The lowest byte comes first: 0x01020304 is stored as 04 03 02 01.
  EXPECT_EQ(memcmp(image + 48, rank3, sizeof rank3), 0);
  const unsigned char minus_two[] = {0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(memcmp(image + 24 * 13, minus_two, 4), 0);
  // INT32_MIN is 0x80000000, which puts the 0x80 last; the wave at index 14 is 15.
  const unsigned char lowest[] = {0x00, 0x00, 0x00, 0x80, 15, 0, 0, 0};
  EXPECT_EQ(memcmp(image + 24 * 14, lowest, sizeof lowest), 0);
}

TEST(HighScoreFile, WrittenTableReadsBackTheSame) {
  TempFolder dir;
  const std::string path = dir.path("skarn25.hsc");
  varied_table();
  HighScore written[HIGH_SCORE_COUNT];
  memcpy(written, HighScores, sizeof written);
  unsigned char image[HIGH_SCORE_FILE_SIZE];
  encode_high_scores(image);

  ASSERT_EQ(write_high_scores_file(path.c_str()), RECORD_OK);
  EXPECT_EQ(file_bytes(path), std::vector<unsigned char>(image, image + sizeof image));
  // The image is written under this name first and must have taken the real one by now.
  EXPECT_FALSE(exists(path + ".tmp"));

  // Wipes the table, so that the comparison below can pass on nothing but what the file gave back.
  default_high_scores();
  ASSERT_EQ(read_high_scores_file(path.c_str()), RECORD_OK);
  expect_table_equals(written);
}

TEST(HighScoreFile, ShortAndLongFilesFillFromTheStart) {
  TempFolder dir;
  const std::string path = dir.path("skarn25.hsc");
  // One whole record, then the second's score and half its wave.
  std::vector<unsigned char> bytes = {0x39, 0x30, 0, 0, 3, 0, 0, 0, 'E', 'v', 'e', 0, 'x', 'y', 0, 0,
                                      0,    0,    0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0x02, 0x01};
  // 24 bytes for the first record and 6 of the second.
  ASSERT_EQ(bytes.size(), 30u);
  put_file(path, bytes);
  default_high_scores();  // anything the file does not cover must not survive
  ASSERT_EQ(read_high_scores_file(path.c_str()), RECORD_OK);
  // 0x39 0x30 reads as 0x3039, which is 12345.
  EXPECT_EQ(HighScores[0].score, 12345);
  EXPECT_EQ(HighScores[0].wave, 3);
  EXPECT_STREQ(HighScores[0].name, "Eve");
  EXPECT_EQ(HighScores[1].score, 16);
  // The file ends after the wave's two low bytes, 02 01; the two it lacks count as zero.
  EXPECT_EQ(HighScores[1].wave, 0x0102);
  EXPECT_STREQ(HighScores[1].name, "");
  // Ranks the file does not reach become zero, not the defaults, whose wave is 1.
  for (int i = 2; i < HIGH_SCORE_COUNT; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(HighScores[i].score, 0);
    EXPECT_EQ(HighScores[i].wave, 0);
    EXPECT_EQ(std::string(HighScores[i].name, NAME_FIELD), std::string(NAME_FIELD, '\0'));
  }

  // An empty file is still a readable one: the result is RECORD_OK and the table is cleared,
  // unlike a missing file, which leaves it as it was.
  put_file(path, {});
  default_high_scores();
  ASSERT_EQ(read_high_scores_file(path.c_str()), RECORD_OK);
  EXPECT_EQ(HighScores[0].wave, 0);
  EXPECT_STREQ(HighScores[0].name, "");

  varied_table();
  unsigned char image[HIGH_SCORE_FILE_SIZE];
  encode_high_scores(image);
  HighScore want[HIGH_SCORE_COUNT];
  memcpy(want, HighScores, sizeof want);
  std::vector<unsigned char> longer(image, image + sizeof image);
  // 40 bytes of filler after the 360 of the image, which the read must ignore.
  longer.resize(400, 0xEE);
  put_file(path, longer);
  default_high_scores();
  ASSERT_EQ(read_high_scores_file(path.c_str()), RECORD_OK);
  expect_table_equals(want);
}

TEST(HighScoreFile, NameWithoutNulIsShownAndKeptWithinItsField) {
  TempFolder dir;
  const std::string path = dir.path("skarn25.hsc");
  std::vector<unsigned char> bytes(HIGH_SCORE_FILE_SIZE, 0);
  bytes[0] = 50;
  // Fills bytes 8 to 23, the whole name field of rank 1, leaving no room for a NUL. A reader that
  // trusted the NUL would run on into the A's at byte 24 and show them after the sixteen N's.
  memset(&bytes[8], 'N', NAME_FIELD);
  memset(&bytes[24], 'A', 4);  // rank 2's score follows the field directly
  memset(&bytes[32], 'B', NAME_FIELD);
  put_file(path, bytes);

  ASSERT_EQ(read_high_scores_file(path.c_str()), RECORD_OK);
  char row[256];
  format_rank_and_name(row, sizeof row, 1, HighScores[0]);
  EXPECT_STREQ(row, " 1     NNNNNNNNNNNNNNNN");

  // Written back unchanged, the damaged bytes and all.
  ASSERT_EQ(write_high_scores_file(path.c_str()), RECORD_OK);
  EXPECT_EQ(file_bytes(path), bytes);
}

TEST(HighScoreFile, MissingFileLeavesTheTableAlone) {
  TempFolder dir;
  varied_table();
  EXPECT_EQ(read_high_scores_file(dir.path("none.hsc").c_str()), RECORD_CANNOT_OPEN);
  EXPECT_EQ(HighScores[0].score, 1000000);
}

TEST(HighScoreFile, StartUpAndShutdownUseTheWorkingFolder) {
  TempFolder dir;
  InFolder here(dir.root);
  // Puts other values in the table first, so the defaults seen below must come from
  // read_high_scores() itself.
  varied_table();
  read_high_scores();  // no file: the defaults
  for (const HighScore &e : HighScores) {
    EXPECT_EQ(e.score, 0);
    EXPECT_EQ(e.wave, 1);
    EXPECT_STREQ(e.name, "Rock Crusher");
  }
  HighScores[0].score = 4242;
  write_high_scores();
  EXPECT_EQ(file_bytes(HIGH_SCORE_FILE).size(), 360u);

  // Back to a score of 0, so 4242 can only have come from the file.
  default_high_scores();
  read_high_scores();
  EXPECT_EQ(HighScores[0].score, 4242);
}

// A missing file means defaults, but one that exists and will not open ends the program with code
// 1. EXPECT_EXIT runs the statement in a child process, so the lost descriptors do not affect the
// tests that follow.
TEST(HighScoreFileDeathTest, ExistingFileThatCannotBeOpenedEndsStartUp) {
  TempFolder dir;
  InFolder here(dir.root);
  put_file(HIGH_SCORE_FILE, std::vector<unsigned char>(360, 0));
  // With no file descriptors left, the open fails as an unreadable file's would.
  EXPECT_EXIT(read_high_scores_without_descriptors(), ::testing::ExitedWithCode(1), "");
}

TEST(HighScoreFile, FailedReplacementKeepsTheEarlierFile) {
  TempFolder dir;
  const std::string path = dir.path("skarn25.hsc");
  const std::vector<unsigned char> earlier(HIGH_SCORE_FILE_SIZE, 0x5A);
  varied_table();

  // The temporary cannot be created beside it.
  put_file(path, earlier);
  {
    // The braces matter: the shortage has to end before file_bytes() opens the file again.
    NoFreeDescriptors none;
    EXPECT_EQ(write_high_scores_file(path.c_str()), RECORD_CANNOT_OPEN);
  }
  EXPECT_EQ(file_bytes(path), earlier);

  // The disk fills up part way through the write.
  {
    // 100 bytes is less than the 360 of the image, so the write starts and then fails.
    FileSizeLimit limit(100);
    EXPECT_EQ(write_high_scores_file(path.c_str()), RECORD_WRITE_FAILED);
  }
  EXPECT_EQ(file_bytes(path), earlier);
  EXPECT_EQ(folder_names(dir.root), std::vector<std::string>{"skarn25.hsc"});  // no temporary left

  // No folder to write in at all: nothing is created.
  const std::string nowhere = dir.path("gone/skarn25.hsc");
  EXPECT_EQ(write_high_scores_file(nowhere.c_str()), RECORD_CANNOT_OPEN);
  EXPECT_FALSE(exists(nowhere));
}

TEST(HighScoreFile, ShutdownSkipsAnUnwritableFileSilently) {
  TempFolder dir;
  InFolder here(dir.root);
  const std::vector<unsigned char> earlier(HIGH_SCORE_FILE_SIZE, 0x33);
  put_file(HIGH_SCORE_FILE, earlier);
  {
    FileSizeLimit limit(10);
    // Gives no result to check; what counts is that the old file survives and no temporary stays
    // beside it.
    write_high_scores();
  }
  EXPECT_EQ(file_bytes(HIGH_SCORE_FILE), earlier);
  EXPECT_EQ(folder_names(dir.root), std::vector<std::string>{HIGH_SCORE_FILE});
}

TEST(HighScoreFile, ReplacementKeepsTheFilePermissions) {
  TempFolder dir;
  const std::string path = dir.path("skarn25.hsc");
  put_file(path, {1, 2, 3});
  // A replacement made as a new file would take its mode from the umask, so 0640 survives only if
  // the write carries it over from the old file.
  chmod(path.c_str(), 0640);
  default_high_scores();
  ASSERT_EQ(write_high_scores_file(path.c_str()), RECORD_OK);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(st.st_size, 360);
}
