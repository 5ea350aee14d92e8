// hsc-dump: the high-score file as text, one record a line, so a script can
// compare it with the table it expects. Reads the bytes itself (24-byte
// little-endian records) rather than through the game's loader.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "e2e_tool.h"

namespace {

int32_t le32(const unsigned char *p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

int cmd_hsc_dump(int argc, char **argv) {
  if (argc != 1) return 2;
  FILE *f = fopen(argv[0], "rb");
  if (!f) {
    fprintf(stderr, "hsc-dump: cannot open %s\n", argv[0]);
    return 1;
  }
  std::vector<unsigned char> bytes;
  unsigned char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);

  printf("size %zu\n", bytes.size());
  for (size_t r = 0; (r + 1) * 24 <= bytes.size(); r++) {
    const unsigned char *rec = &bytes[r * 24];
    const char *name = reinterpret_cast<const char *>(rec + 8);
    int len = 0;
    while (len < 16 && name[len] != '\0') len++;
    if (len == 16)
      printf("%zu %d %d <no NUL>\n", r + 1, le32(rec), le32(rec + 4));
    else
      printf("%zu %d %d %.*s\n", r + 1, le32(rec), le32(rec + 4), len, name);
  }
  return 0;
}
