// Opening the game's files on Windows: wide-character names, binary mode,
// the handle kept from the game's child processes, and only a regular file
// taken (a folder or a device such as CON stands under its name).
#include <allegro.h>
#include <winalleg.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/windows/wide_path.h"

bool widen(const char *path, std::wstring *out) {
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (n <= 0) return false;
  out->assign(static_cast<size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, &(*out)[0], n) != n) return false;
  out->resize(static_cast<size_t>(n - 1));
  return true;
}

int open_regular_file(const char *name, int access_mode) {
  std::wstring wide;
  if (!widen(name, &wide)) {
    errno = EINVAL;
    return -1;
  }
  // Without O_BINARY the C library would turn every 10 into 13 10.
  const int fd = _wopen(wide.c_str(), access_mode | O_BINARY | O_NOINHERIT);
  if (fd < 0) return -1;
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    _close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

FILE *open_regular_for_reading(const char *name) {
  const int fd = open_regular_file(name, O_RDONLY);
  if (fd < 0) return nullptr;
  FILE *f = _fdopen(fd, "rb");
  if (!f) _close(fd);
  return f;
}

int exists_but_not_regular(const char *name) {
  std::wstring wide;
  if (!widen(name, &wide)) return 0;
  const DWORD attrs = GetFileAttributesW(wide.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return 0;
  return attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE) ? -1 : 0;
}
