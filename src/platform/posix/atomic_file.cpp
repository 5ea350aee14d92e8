// Replacing a file whole: the high-score file at shutdown and every saved game
// go through replace_file, so a crash, a full disk or a failed write never
// leaves a cut-off file and never costs the player the previous one. The
// writer touches nothing but its target and a temporary it made itself: a
// player's own "X.tmp" or a link planted under some fixed name is never
// written through or removed.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "records/records.h"
#include "shell/shell.h"

namespace {

constexpr int MAX_LINK_HOPS = 40;  // as the kernel allows before ELOOP

std::string folder_of(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
void sync_folder_of(const std::string &path) {
  const int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A new file gets what an ordinary open would give it: 0666 less the umask.
mode_t new_file_mode() {
  const mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

// Where the file really is: a player who keeps the table as a link to a
// shared file wants that file updated and the link kept.
bool final_target(const char *path, std::string *out) {
  std::string at = path;
  for (int hop = 0; hop < MAX_LINK_HOPS; hop++) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *out = at;
      return true;
    }
    char link[PATH_MAX];
    const ssize_t n = readlink(at.c_str(), link, sizeof link - 1);
    if (n < 0) return false;
    link[n] = '\0';
    at = link[0] == '/' ? std::string(link) : folder_of(at) + "/" + link;
  }
  return false;
}

// The designed plain write, for a folder that takes no new file while the
// file itself may be written (a shared score file): the old bytes are
// overwritten from the start and the rest cut off, so a file of the same
// length needs no new room on the disk.
int write_in_place(const std::string &target, const unsigned char *bytes, size_t size) {
  const int fd = open_regular_file(target.c_str(), O_WRONLY);
  if (fd < 0) return RECORD_CANNOT_OPEN;
  bool ok = write_all(fd, bytes, size);
  ok = ok && ftruncate(fd, static_cast<off_t>(size)) == 0;
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  return ok ? RECORD_OK : RECORD_WRITE_FAILED;
}

// Only root may give a file away; anyone else keeps at least the group where
// they belong to it, and otherwise the file becomes theirs, as any save would.
void keep_owner(int fd, const struct stat &old) {
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return;
}

}  // namespace

bool temporary_pattern(char *out, size_t size, const char *path) {
  const std::string p = path;
  const std::string folder = p.find('/') == std::string::npos ? "" : folder_of(p) + "/";
  // A name near the file system's limit of 255 bytes leaves no room for the
  // dot and the suffix; a shortened one is as good, mkstemp keeps it unique.
  const std::string name = name_of(p).substr(0, NAME_MAX - 16);
  const int n = snprintf(out, size, "%s.%s.XXXXXX", folder.c_str(), name.c_str());
  return n > 0 && static_cast<size_t>(n) < size;
}

int replace_file(const char *path, const unsigned char *bytes, size_t size) {
  std::string target;
  if (!final_target(path, &target)) return RECORD_CANNOT_OPEN;

  // An existing file keeps its owner, group and permissions, and one that an
  // ordinary open for writing would refuse (read-only) is refused here too,
  // rather than being replaced behind the player's back by the rename. Only
  // a regular file is ever replaced: a folder, a pipe or a device stays.
  struct stat old;
  const bool existed = stat(target.c_str(), &old) == 0;
  if (existed && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0)) return RECORD_CANNOT_OPEN;

  char tmp[PATH_MAX + 16];
  if (!temporary_pattern(tmp, sizeof tmp, target.c_str())) return RECORD_CANNOT_OPEN;
  // mkstemp creates the name exclusively: it can never be a file or a link
  // that was there before, so writing it harms nothing.
  const int fd = mkostemp(tmp, O_CLOEXEC);
  if (fd < 0) {
    if (existed && (errno == EACCES || errno == EPERM)) return write_in_place(target, bytes, size);
    return RECORD_CANNOT_OPEN;
  }
  if (existed) {
    keep_owner(fd, old);
    fchmod(fd, old.st_mode & 07777);  // after the owner: a change of owner drops set-id bits
  } else {
    fchmod(fd, new_file_mode());
  }

  bool ok = write_all(fd, bytes, size);
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok && rename(tmp, target.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(tmp);  // ours: made by mkstemp above
    return RECORD_WRITE_FAILED;
  }
  sync_folder_of(target);
  return RECORD_OK;
}
