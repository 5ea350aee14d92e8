// Replacing a file whole: the high-score file at shutdown and every saved game
// go through replace_file, so a crash, a full disk or a failed write never
// leaves a cut-off file and never costs the player the previous one.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "records/records.h"

bool temporary_name(char *out, size_t size, const char *path) {
  const int n = snprintf(out, size, "%s.tmp", path);
  return n > 0 && static_cast<size_t>(n) < size;
}

namespace {

bool write_all(int fd, const unsigned char *bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The rename is durable only once the folder's entry is on disk too; a
// failure here loses nothing, so it is not reported.
void sync_folder_of(const char *path) {
  std::string folder(path);
  const size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int replace_file(const char *path, const unsigned char *bytes, size_t size) {
  char tmp[4096 + 8];
  if (!temporary_name(tmp, sizeof tmp, path)) return RECORD_CANNOT_OPEN;

  // An existing file keeps its permissions, and one that an ordinary open for
  // writing would refuse (read-only) is refused here too, rather than being
  // replaced behind the player's back by the rename.
  struct stat old;
  const bool existed = stat(path, &old) == 0;
  if (existed && S_ISREG(old.st_mode) && access(path, W_OK) != 0) return RECORD_CANNOT_OPEN;

  const int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return RECORD_CANNOT_OPEN;
  if (existed && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);

  bool ok = write_all(fd, bytes, size);
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok && rename(tmp, path) != 0) ok = false;
  if (!ok) {
    unlink(tmp);
    return RECORD_WRITE_FAILED;
  }
  sync_folder_of(path);
  return RECORD_OK;
}
