// Replacing a file whole on Windows: the high-score file at shutdown and
// every saved game. The bytes go to a temporary made exclusively in the same
// folder, are flushed to the disk, and the temporary is then moved over the
// file in one step (MoveFileExW, replacing, written through). A crash, a
// full disk or a failed write never leaves a cut-off file and never costs
// the player the previous one; a file that is read-only, or held open by
// another program without sharing, and a folder that takes no new file, are
// refused before anything is written, and the file stays as it was. Names
// are the library's text (UTF-8) and go to Windows in their wide form.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/windows/wide_path.h"
#include "records/records.h"

namespace {

constexpr int NAME_MAX_BYTES = 255;  // NTFS's longest name, in UTF-16 units
constexpr int TEMPORARY_TRIES = 100;

size_t last_separator(const std::string &path) { return path.find_last_of("/\\"); }

bool write_all(HANDLE file, const unsigned char *bytes, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD wrote = 0;
    if (!WriteFile(file, bytes, chunk, &wrote, nullptr) || wrote == 0) return false;
    bytes += wrote;
    size -= wrote;
  }
  return true;
}

// An ordinary open for writing would refuse it: read-only, not a file, or
// held open by a program that shares it with no one.
bool refused_for_writing(const std::wstring &target, DWORD attrs) {
  if (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY)) return true;
  const HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return true;
  CloseHandle(h);
  return false;
}

// Makes the temporary: the pattern's six X replaced until a name is new.
HANDLE create_temporary(const char *pattern, std::wstring *made) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = pattern;
  const size_t x = name.size() - 6;
  unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 20);
  for (int attempt = 0; attempt < TEMPORARY_TRIES; attempt++) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    for (size_t i = 0; i < 6; i++) name[x + i] = letters[(seed >> (10 + 5 * i)) % 36];
    if (!widen(name.c_str(), made)) return INVALID_HANDLE_VALUE;
    const HANDLE h = CreateFileW(made->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool temporary_pattern(char *out, size_t size, const char *path) {
  const std::string p = path;
  const size_t cut = last_separator(p);
  const std::string folder = cut == std::string::npos ? "" : p.substr(0, cut + 1);
  const std::string name = (cut == std::string::npos ? p : p.substr(cut + 1)).substr(0, NAME_MAX_BYTES - 16);
  const int n = snprintf(out, size, "%s.%s.XXXXXX", folder.c_str(), name.c_str());
  return n > 0 && static_cast<size_t>(n) < size;
}

int replace_file(const char *path, const unsigned char *bytes, size_t size) {
  std::wstring target;
  if (!widen(path, &target)) return RECORD_CANNOT_OPEN;
  const DWORD attrs = GetFileAttributesW(target.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES && refused_for_writing(target, attrs)) return RECORD_CANNOT_OPEN;

  char pattern[MAX_PATH * 4 + 16];
  if (!temporary_pattern(pattern, sizeof pattern, path)) return RECORD_CANNOT_OPEN;
  std::wstring tmp;
  const HANDLE file = create_temporary(pattern, &tmp);
  if (file == INVALID_HANDLE_VALUE) return RECORD_CANNOT_OPEN;

  bool ok = write_all(file, bytes, size);
  ok = FlushFileBuffers(file) && ok;
  ok = CloseHandle(file) && ok;
  if (ok && !MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    ok = false;
  if (!ok) {
    DeleteFileW(tmp.c_str());  // ours: made new above
    return RECORD_WRITE_FAILED;
  }
  return RECORD_OK;
}
