// Saved games on disk: the 45-byte image, what a load takes from files of
// every length, the name the next save offers, and saves that fail without
// harming the file they were meant to replace.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "records/records.h"
#include "support/records_files.h"

namespace {

// The length is given so that the closing NUL is kept: 32 characters and the NUL make 33, and with
// the 12 bytes of the player the file comes to 45.
const std::string TRAILER("Skarnovellarium v2.5 for Windows\0", 33);

// Encodes a player as a vector, so that it compares directly with what file_bytes() reads.
std::vector<unsigned char> image_of(const Player &p) {
  unsigned char image[SAVED_GAME_SIZE];
  encode_saved_game(p, image);
  return std::vector<unsigned char>(image, image + sizeof image);
}

}  // namespace

TEST(SavedGameFile, ImageIsThePlayerThenTheTrailer) {
  const std::vector<unsigned char> image = image_of(Player{0x01020304, -1, 7});
  // Score, health and wave, 4 bytes each with the lowest first; the -1 becomes four bytes of FF.
  const std::vector<unsigned char> head = {0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00};
  ASSERT_EQ(image.size(), 45u);
  EXPECT_EQ(std::vector<unsigned char>(image.begin(), image.begin() + 12), head);
  EXPECT_EQ(std::string(image.begin() + 12, image.end()), TRAILER);
}

TEST(SavedGameFile, EverySaveIsFortyFiveBytesWithTheSameTrailer) {
  TempFolder dir;
  const Player players[] = {{0, 100, 1}, {1234567, -5, 124}, {INT32_MIN, INT32_MAX, 0}};
  for (const Player &p : players) {
    // The same name each time round, so the second and third saves replace an existing file.
    const std::string path = dir.path("game.svg");
    ASSERT_EQ(save_game_file(path.c_str(), p), RECORD_OK);
    const std::vector<unsigned char> bytes = file_bytes(path);
    ASSERT_EQ(bytes.size(), 45u);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.end()), TRAILER);
    EXPECT_FALSE(exists(path + ".tmp"));

    // No player above holds a 9, so a load that stored nothing would be noticed.
    Player back{9, 9, 9};
    ASSERT_EQ(load_saved_game_file(path.c_str(), &back), RECORD_OK);
    EXPECT_EQ(back.score, p.score);
    EXPECT_EQ(back.health, p.health);
    EXPECT_EQ(back.wave, p.wave);
  }
}

TEST(SavedGameFile, LoadTakesTheFirstTwelveBytesOrNothing) {
  TempFolder dir;
  // 0x10 0x27 reads as 0x2710, which is 10000.
  const std::vector<unsigned char> head = {0x10, 0x27, 0, 0, 42, 0, 0, 0, 2, 0, 0, 0};  // 10000, 42, 2
  auto with_tail = [&](std::vector<unsigned char> tail) {
    // Reserved first: growing a copy of `head` by insert makes GCC 12 at -O3
    // warn of a copy out of bounds that is not there.
    std::vector<unsigned char> bytes;
    bytes.reserve(head.size() + tail.size());
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
    int result;
    // Whether the player is taken from the file. It never is in part: with 11 bytes the score and
    // health are complete, yet all three fields must stay as they were.
    bool loads;
  };
  const Case cases[] = {
      {"a proper save", with_tail(std::vector<unsigned char>(TRAILER.begin(), TRAILER.end())),
       RECORD_OK, true},
      {"another trailer", with_tail(std::vector<unsigned char>(33, 'x')), RECORD_OK, true},
      {"longer than 45 bytes", with_tail(std::vector<unsigned char>(500, 1)), RECORD_OK, true},
      {"exactly the 12 bytes", head, RECORD_OK, true},
      {"11 bytes", std::vector<unsigned char>(head.begin(), head.begin() + 11), RECORD_TOO_SHORT, false},
      {"4 bytes", std::vector<unsigned char>(head.begin(), head.begin() + 4), RECORD_TOO_SHORT, false},
      {"empty", {}, RECORD_TOO_SHORT, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.path("load.svg");
    put_file(path, c.bytes);
    // Values that appear in none of the files, to show whether a load touched the player.
    Player p{-7, -8, -9};
    EXPECT_EQ(load_saved_game_file(path.c_str(), &p), c.result);
    if (c.loads) {
      EXPECT_EQ(p.score, 10000);
      EXPECT_EQ(p.health, 42);
      EXPECT_EQ(p.wave, 2);
    } else {
      EXPECT_EQ(p.score, -7);
      EXPECT_EQ(p.health, -8);
      EXPECT_EQ(p.wave, -9);
    }
  }

  Player p{-7, -8, -9};
  EXPECT_EQ(load_saved_game_file(dir.path("missing.svg").c_str(), &p), RECORD_CANNOT_OPEN);
  // Linux lets a folder be opened for reading and fails at the read, yet the result must be the
  // same as for a missing file.
  EXPECT_EQ(load_saved_game_file(dir.root.c_str(), &p), RECORD_CANNOT_OPEN);  // a folder
  EXPECT_EQ(p.score, -7);
  EXPECT_EQ(p.health, -8);
  EXPECT_EQ(p.wave, -9);
}

TEST(SavedGameFile, FailedSaveKeepsTheEarlierFile) {
  TempFolder dir;
  const std::string path = dir.path("keep.svg");
  const std::vector<unsigned char> earlier = image_of(Player{555, 66, 1});
  put_file(path, earlier);
  const Player now{999999, 1, 100};

  {
    // The limit falls inside the trailer, after the 12 bytes a load needs. A cut file left at this
    // path would therefore load as a proper save, with the new values in place of the earlier
    // game.
    FileSizeLimit limit(20);  // disk full after 20 bytes
    EXPECT_EQ(save_game_file(path.c_str(), now), RECORD_WRITE_FAILED);
  }
  EXPECT_EQ(file_bytes(path), earlier);
  EXPECT_EQ(folder_names(dir.root), std::vector<std::string>{"keep.svg"});  // no temporary left

  {
    NoFreeDescriptors none;  // the temporary cannot be made
    EXPECT_EQ(save_game_file(path.c_str(), now), RECORD_CANNOT_OPEN);
  }
  EXPECT_EQ(file_bytes(path), earlier);

  // A folder at the chosen path is never replaced by a file.
  const std::string folder = dir.path("folder.svg");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // Which error comes back is left open; what matters is that the save fails and the folder stays.
  EXPECT_NE(save_game_file(folder.c_str(), now), RECORD_OK);
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Also shows that no temporary was left behind. The outer parentheses keep the macro from
  // splitting its arguments at the comma in the braces.
  EXPECT_EQ(folder_names(dir.root), (std::vector<std::string>{"folder.svg", "keep.svg"}));

  // With the limits lifted, the same save to the same path goes through, so the failures above
  // left nothing in its way.
  ASSERT_EQ(save_game_file(path.c_str(), now), RECORD_OK);
  EXPECT_EQ(file_bytes(path), image_of(now));
}

TEST(SavedGameName, NextSaveOffersTheWholeFileName) {
  // Holds only while nothing in this process has called take_game_name() before, which is why the
  // test puts the name back at its end.
  EXPECT_STREQ(current_game_name, "untitled.svg");  // nothing saved or loaded yet
  // With its NUL this needs 256 bytes, so a smaller buffer for the name would fail the last case.
  const std::string longest(255, 'n');  // the most the selector's buffer returns
  struct Case {
    std::string path, name;
  };
  const Case cases[] = {
      {"game.svg", "game.svg"},
      {"/home/pat/saves/deep/run1.svg", "run1.svg"},
      {"../other/a.svg", "a.svg"},
      {"exactly-19-chars.sv", "exactly-19-chars.sv"},
      {"/x/a-name-of-twenty-five.svg", "a-name-of-twenty-five.svg"},
      {"abcdefghijklmnopqrstuvwxyz.svg", "abcdefghijklmnopqrstuvwxyz.svg"},
      {"/x/yy/zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz.svg",
       "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz.svg"},
      {longest, longest},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    take_game_name(c.path.c_str());
    EXPECT_EQ(current_game_name, c.name);
    // The NUL must lie inside the array, so the longest name has to fit with its end.
    EXPECT_LT(strlen(current_game_name), sizeof current_game_name);
  }
  take_game_name("untitled.svg");
}
