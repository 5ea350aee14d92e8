/*
 * Builds mkdtemp on _mkdir, whose failure on an existing name is the test for a free one.
 */
#include "support/windows/posix_shim.h"

#include <direct.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

char *mkdtemp(char *pattern) {
  const size_t n = strlen(pattern);
  if (n < 6 || strcmp(pattern + n - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The process id keeps programs started in the same tick apart.
  unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 24);
  for (int attempt = 0; attempt < 100; attempt++) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    for (int i = 0; i < 6; i++) pattern[n - 6 + i] = letters[(seed >> (16 + 5 * i)) % 36];
    if (_mkdir(pattern) == 0) return pattern;
    // Only a taken name earns another try; other errors return at once.
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}
