// The records files as text and back, read and written byte by byte (24-byte
// high-score records, 45-byte saved games; integers little-endian) rather
// than through the game's code, so a change of format in the game shows up:
// hsc-dump and svg-dump print what a file holds, hsc-write lays down a table
// the game has never written.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "e2e_tool.h"

namespace {

// Written out here rather than taken from the game's headers.
const char trailer[] = "Skarnovellarium v2.5 for Windows";
static_assert(sizeof trailer == 33, "32 characters and the NUL");

int32_t le32(const unsigned char *p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void put_le32(unsigned char *p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; i++) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

bool read_bytes(const char *command, const char *path, std::vector<unsigned char> &bytes) {
  FILE *f = fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "%s: cannot open %s\n", command, path);
    return false;
  }
  unsigned char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);
  return true;
}

}  // namespace

int cmd_hsc_dump(int argc, char **argv) {
  if (argc != 1) return 2;
  std::vector<unsigned char> bytes;
  if (!read_bytes("hsc-dump", argv[0], bytes)) return 1;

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

int cmd_hsc_write(int argc, char **argv) {
  if (argc != 1) return 2;
  unsigned char image[15 * 24] = {};
  char line[256];
  int rows = 0;
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\n")] = '\0';
    long long score, wave;
    int name_at = 0;
    if (sscanf(line, "%lld %lld %n", &score, &wave, &name_at) != 2 || rows == 15 ||
        strlen(line + name_at) > 15) {
      fprintf(stderr, "hsc-write: bad row %d: %s\n", rows + 1, line);
      return 2;
    }
    unsigned char *rec = image + 24 * rows++;
    put_le32(rec, static_cast<int32_t>(score));
    put_le32(rec + 4, static_cast<int32_t>(wave));
    memcpy(rec + 8, line + name_at, strlen(line + name_at));  // the rest stays NUL
  }
  if (rows != 15) {
    fprintf(stderr, "hsc-write: %d rows, want 15\n", rows);
    return 2;
  }
  FILE *f = fopen(argv[0], "wb");
  if (!f) {
    fprintf(stderr, "hsc-write: cannot create %s\n", argv[0]);
    return 1;
  }
  const bool ok = fwrite(image, 1, sizeof image, f) == sizeof image;
  if (fclose(f) != 0 || !ok) {
    fprintf(stderr, "hsc-write: cannot write %s\n", argv[0]);
    return 1;
  }
  return 0;
}

int cmd_svg_dump(int argc, char **argv) {
  if (argc != 1) return 2;
  std::vector<unsigned char> bytes;
  if (!read_bytes("svg-dump", argv[0], bytes)) return 1;

  printf("size %zu\n", bytes.size());
  if (bytes.size() < 12) return 0;
  printf("score %d health %d wave %d\n", le32(&bytes[0]), le32(&bytes[4]), le32(&bytes[8]));
  const bool same = bytes.size() == 45 && memcmp(&bytes[12], trailer, sizeof trailer) == 0;
  printf("trailer %s\n", same ? "ok" : "differs");
  return 0;
}
