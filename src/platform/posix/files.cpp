// Opening the game's files on a POSIX system: a FIFO or a device standing
// under a file's name never makes the game wait.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

int open_regular_file(const char *name, int access_mode) {
  // Without O_NONBLOCK a FIFO holds open() until someone opens its other end.
  const int fd = open(name, access_mode | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  // Reads and writes of a regular file never wait anyway; drop the flag so
  // the descriptor behaves as an ordinary one.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

FILE *open_regular_for_reading(const char *name) {
  const int fd = open_regular_file(name, O_RDONLY);
  if (fd < 0) return nullptr;
  FILE *f = fdopen(fd, "rb");
  if (!f) close(fd);
  return f;
}

int exists_but_not_regular(const char *name) {
  struct stat st;
  return stat(name, &st) == 0 && !S_ISREG(st.st_mode) ? -1 : 0;
}
