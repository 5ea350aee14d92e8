// What each key does to the name typed into the high-score box: printable
// characters up to 14, backspace, the main Enter and nothing else ending it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/records.h"

namespace {

// The buffer and length that name_entry_key() works on. copy() adds no NUL; the zeroed array
// supplies it, so `start` must be shorter than 256 characters.
struct Typed {
  char name[256] = {};
  int length = 0;
  explicit Typed(const std::string &start) {
    start.copy(name, start.size());
    length = static_cast<int>(start.size());
  }
};

}  // namespace

TEST(NameEntryKey, EachKeyAddsRemovesEndsOrIsRefused) {
  const std::string full = "ABCDEFGHIJKLMN";  // 14: the limit
  struct Case {
    const char *what;
    std::string before;
    // `code` is the character the key gave; `backspace` and `enter` are the states of those two
    // keys, -1 while held and 0 while up. Both Enter keys give code 13, and the state is what
    // tells the main one from the keypad's. Neither is enough alone: 13 with the state at 0 is
    // refused, and a 't' with the state at -1 is added.
    int code, backspace, enter;
    NameKey result;
    std::string after;
  };
  const Case cases[] = {
      {"a letter is added", "", 'A', 0, 0, NAME_KEY_ADDED, "A"},
      {"a blank is accepted, also first", "", ' ', 0, 0, NAME_KEY_ADDED, " "},
      {"tilde is the last printable", "x", '~', 0, 0, NAME_KEY_ADDED, "x~"},
      {"the 14th character fits", full.substr(0, 13), 'N', 0, 0, NAME_KEY_ADDED, full},
      {"a 15th character is ignored", full, 'O', 0, 0, NAME_KEY_NONE, full},
      {"backspace removes the last", "AB", 8, -1, 0, NAME_KEY_REMOVED, "A"},
      {"backspace on a full name", full, 8, -1, 0, NAME_KEY_REMOVED, full.substr(0, 13)},
      {"backspace on nothing does nothing", "", 8, -1, 0, NAME_KEY_NONE, ""},
      {"Enter ends with the name", "Pat", 13, 0, -1, NAME_KEY_DONE, "Pat"},
      {"Enter on an empty name ends it", "", 13, 0, -1, NAME_KEY_DONE, ""},
      {"keypad Enter is not the main Enter", "Pat", 13, 0, 0, NAME_KEY_NONE, "Pat"},
      {"Esc does not cancel", "Pat", 27, 0, 0, NAME_KEY_NONE, "Pat"},
      {"DEL is not printable", "Pat", 127, 0, 0, NAME_KEY_NONE, "Pat"},
      {"control codes are refused", "Pat", 31, 0, 0, NAME_KEY_NONE, "Pat"},
      {"codes above 126 are refused", "Pat", 0xE9, 0, 0, NAME_KEY_NONE, "Pat"},
      // Whole characters, as the key reads them: cut to a byte, U+0430 would be '0'.
      {"a Cyrillic letter types nothing", "Pat", 0x430, 0, 0, NAME_KEY_NONE, "Pat"},
      {"the euro sign types nothing", "Pat", 0x20AC, 0, 0, NAME_KEY_NONE, "Pat"},
      {"a letter while Enter is down is still added", "Pa", 't', 0, -1, NAME_KEY_ADDED, "Pat"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Typed t(c.before);
    // The key changes the buffer and the length together, so both are checked afterwards, also for
    // refused keys, which must leave them as they were.
    EXPECT_EQ(name_entry_key(t.name, &t.length, c.code, c.backspace, c.enter), c.result);
    EXPECT_EQ(std::string(t.name), c.after);
    EXPECT_EQ(t.length, static_cast<int>(c.after.size()));
  }
}

TEST(NameEntryKey, LongTypingStopsAtFourteenAndStaysTerminated) {
  Typed t("");
  // With no zeroes waiting behind the name, the text stays terminated only if each added character
  // brings its own NUL.
  memset(t.name, '#', sizeof t.name);  // junk past the name must not show
  t.name[0] = '\0';
  for (char c : std::string("The quick brown fox jumps")) name_entry_key(t.name, &t.length, c, 0, 0);
  // Fourteen characters with the blanks; the remaining "n fox jumps" is refused one key at a time.
  EXPECT_EQ(std::string(t.name), "The quick brow");
  EXPECT_EQ(name_entry_key(t.name, &t.length, 13, 0, -1), NAME_KEY_DONE);
  EXPECT_EQ(std::string(t.name), "The quick brow");
}
