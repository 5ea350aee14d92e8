// The records' files on Windows: the writer's temporary and its one-step
// replacement in a player's folder whose name has letters outside ASCII,
// the binary bytes of the table and of a saved game, and the faults a
// Windows player meets (a read-only file, a file another program holds open
// without sharing, a folder that takes no new file): each refused with the
// game's error, the earlier file left whole and no temporary left behind.
#include <allegro.h>
#include <winalleg.h>

#include <aclapi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "records/records.h"

namespace {

std::wstring wide(const std::string &utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], n);
  w.resize(static_cast<size_t>(n - 1));
  return w;
}

std::string utf8(const std::wstring &w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
  s.resize(static_cast<size_t>(n - 1));
  return s;
}

std::vector<unsigned char> bytes_of(const std::string &path) {
  std::vector<unsigned char> bytes;
  FILE *f = _wfopen(wide(path).c_str(), L"rb");
  if (!f) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  fclose(f);
  return bytes;
}

void put(const std::string &path, const std::vector<unsigned char> &bytes) {
  FILE *f = _wfopen(wide(path).c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// A player's folder as Windows names it: C:\Users\Zoë\AppData\Roaming\漢.
class PlayerFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::wstring top = std::wstring(temp) + L"skarn-Zo\u00eb-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(top.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    folder_ = top + L"\\\u6f22";
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    top_ = top;
  }
  void TearDown() override {
    for (const std::wstring &name : names()) {
      SetFileAttributesW((folder_ + L"\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW((folder_ + L"\\" + name).c_str());
    }
    RemoveDirectoryW(folder_.c_str());
    RemoveDirectoryW(top_.c_str());
  }
  std::string path(const char *name) const { return utf8(folder_) + "\\" + name; }
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    const HANDLE h = FindFirstFileW((folder_ + L"\\*").c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) return found;
    do {
      const std::wstring n = entry.cFileName;
      if (n != L"." && n != L"..") found.push_back(n);
    } while (FindNextFileW(h, &entry));
    FindClose(h);
    return found;
  }
  std::wstring folder_, top_;
};

// Bytes a text-mode write or read would change: CR LF, a lone LF, Ctrl+Z.
const std::vector<unsigned char> OLD_BYTES = {'o', 10, 'l', 13, 10, 'd', 26, 0, 255};

TEST_F(PlayerFolder, ReplacesWholeWithTheExactBytesAndLeavesNoTemporary) {
  const std::string file = path("skarn25.hsc");
  ASSERT_EQ(replace_file(file.c_str(), OLD_BYTES.data(), OLD_BYTES.size()), RECORD_OK);
  EXPECT_EQ(bytes_of(file), OLD_BYTES);
  const std::vector<unsigned char> fresh(HIGH_SCORE_FILE_SIZE, 10);
  ASSERT_EQ(replace_file(file.c_str(), fresh.data(), fresh.size()), RECORD_OK);
  EXPECT_EQ(bytes_of(file), fresh);
  EXPECT_EQ(names(), std::vector<std::wstring>{L"skarn25.hsc"});
}

TEST_F(PlayerFolder, TableAndSavedGameRoundTripByteForByte) {
  default_high_scores();
  HighScores[0].score = 0x0A1A0D0A;  // LF, Ctrl+Z, CR, LF
  HighScores[0].wave = 26;
  snprintf(HighScores[0].name, sizeof HighScores[0].name, "Zo\xc3\xab\r\n");
  unsigned char image[HIGH_SCORE_FILE_SIZE];
  encode_high_scores(image);
  const std::string table = path("skarn25.hsc");
  ASSERT_EQ(write_high_scores_file(table.c_str()), RECORD_OK);
  EXPECT_EQ(bytes_of(table), std::vector<unsigned char>(image, image + sizeof image));
  default_high_scores();
  ASSERT_EQ(read_high_scores_file(table.c_str()), RECORD_OK);
  EXPECT_EQ(HighScores[0].score, 0x0A1A0D0A);
  EXPECT_STREQ(HighScores[0].name, "Zo\xc3\xab\r\n");

  Player saved{};
  saved.score = 0x0D0A1A0A;
  saved.health = 10;
  const std::string game = path("untitled.svg");
  ASSERT_EQ(save_game_file(game.c_str(), saved), RECORD_OK);
  EXPECT_EQ(bytes_of(game).size(), static_cast<size_t>(SAVED_GAME_SIZE));
  Player loaded{};
  ASSERT_EQ(load_saved_game_file(game.c_str(), &loaded), RECORD_OK);
  EXPECT_EQ(loaded.score, saved.score);
  EXPECT_EQ(loaded.health, saved.health);
}

// Each fault is set up on an existing file, the write is tried, and the
// fault is undone before the check.
struct Fault {
  const char *name;
  // Sets the fault up; false when this system cannot make it.
  bool (*make)(const std::wstring &folder, const std::wstring &file, HANDLE *held);
  void (*undo)(const std::wstring &folder, const std::wstring &file, HANDLE held);
};

bool make_read_only_file(const std::wstring &, const std::wstring &file, HANDLE *) {
  return SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}
void undo_read_only_file(const std::wstring &, const std::wstring &file, HANDLE) {
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

bool make_held_file(const std::wstring &, const std::wstring &file, HANDLE *held) {
  *held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
  return *held != INVALID_HANDLE_VALUE;
}
void undo_held_file(const std::wstring &, const std::wstring &, HANDLE held) { CloseHandle(held); }

// A folder whose access list refuses everyone a new file in it.
PACL original_acl = nullptr;
PSECURITY_DESCRIPTOR original_sd = nullptr;

bool make_read_only_folder(const std::wstring &folder, const std::wstring &, HANDLE *) {
  std::wstring f = folder;
  if (GetNamedSecurityInfoW(&f[0], SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            &original_acl, nullptr, &original_sd) != ERROR_SUCCESS)
    return false;
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sid_size = sizeof sid;
  if (!CreateWellKnownSid(WinWorldSid, nullptr, sid, &sid_size)) return false;
  EXPLICIT_ACCESSW deny = {};
  deny.grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
  deny.grfAccessMode = DENY_ACCESS;
  deny.grfInheritance = NO_INHERITANCE;
  deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  deny.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);
  PACL acl = nullptr;
  if (SetEntriesInAclW(1, &deny, original_acl, &acl) != ERROR_SUCCESS) return false;
  const bool set = SetNamedSecurityInfoW(&f[0], SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                         nullptr, acl, nullptr) == ERROR_SUCCESS;
  LocalFree(acl);
  if (!set) return false;
  // A system that keeps no access lists (Wine) takes a new file all the same.
  const std::wstring probe = folder + L"\\probe";
  const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return true;
  CloseHandle(h);
  DeleteFileW(probe.c_str());
  return false;
}
void undo_read_only_folder(const std::wstring &folder, const std::wstring &, HANDLE) {
  std::wstring f = folder;
  SetNamedSecurityInfoW(&f[0], SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        original_acl, nullptr);
  LocalFree(original_sd);
  original_sd = nullptr;
  original_acl = nullptr;
}

const Fault FAULTS[] = {
    {"a read-only file", make_read_only_file, undo_read_only_file},
    {"a file held open without sharing", make_held_file, undo_held_file},
    {"a folder that takes no new file", make_read_only_folder, undo_read_only_folder},
};

TEST_F(PlayerFolder, EachFaultIsRefusedAndTheEarlierFileStaysWhole) {
  const std::string file = path("skarn25.hsc");
  const std::vector<unsigned char> fresh(HIGH_SCORE_FILE_SIZE, 'n');
  for (const Fault &fault : FAULTS) {
    SCOPED_TRACE(fault.name);
    put(file, OLD_BYTES);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (!fault.make(folder_, wide(file), &held)) {
      // Wine keeps no access lists: said, not failed.
      std::printf("[ SKIPPED  ] %s: this system cannot make it\n", fault.name);
      continue;
    }
    const int table = replace_file(file.c_str(), fresh.data(), fresh.size());
    Player p{};
    const int game = save_game_file(file.c_str(), p);
    fault.undo(folder_, wide(file), held);
    // The game's error: the save's alert (any result but RECORD_OK), the
    // table's silent skip.
    EXPECT_EQ(table, RECORD_CANNOT_OPEN);
    EXPECT_NE(game, RECORD_OK);
    EXPECT_EQ(bytes_of(file), OLD_BYTES);
    EXPECT_EQ(names(), std::vector<std::wstring>{L"skarn25.hsc"});
  }
}

TEST(TemporaryPattern, SitsInTheSameFolderWithEitherSeparator) {
  char out[300];
  ASSERT_TRUE(temporary_pattern(out, sizeof out, "C:\\Users\\Zo\xc3\xab/saves\\a.svg"));
  EXPECT_STREQ(out, "C:\\Users\\Zo\xc3\xab/saves\\.a.svg.XXXXXX");
  ASSERT_TRUE(temporary_pattern(out, sizeof out, "skarn25.hsc"));
  EXPECT_STREQ(out, ".skarn25.hsc.XXXXXX");
}

}  // namespace
