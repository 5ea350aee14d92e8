// Opening a captured WAV file: the capture HOME of the end-to-end harness
// sends all the game plays to one. Shared by wav-bursts and wav-music.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "e2e_tool.h"

namespace {

// The top byte is widened to unsigned before its shift, since 128 or more shifted by 24 would not
// fit an int. Bytes 44 AC 00 00 (hex) give 44100.
uint32_t le32(const unsigned char *p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int le16(const unsigned char *p) { return p[0] | p[1] << 8; }

}  // namespace

// On success the caller owns the open file and must close it; on nullptr the reason is already
// printed and nothing is left open.
FILE *wav_open_data(const char *path, int *channels, int *rate) {
  FILE *f = fopen(path, "rb");
  if (!f) {
    printf("FAIL: cannot open %s\n", path);
    return nullptr;
  }
  unsigned char head[12];
  if (fread(head, 1, 12, f) != 12 || memcmp(head, "RIFF", 4) || memcmp(head + 8, "WAVE", 4)) {
    fclose(f);
    printf("FAIL: %s is not a WAV file\n", path);
    return nullptr;
  }
  int bits = 0;
  *channels = *rate = 0;
  unsigned char chunk[8];
  while (fread(chunk, 1, 8, f) == 8) {
    const uint32_t size = le32(chunk + 4);
    if (!memcmp(chunk, "fmt ", 4)) {
      unsigned char fmt[16];
      if (size < 16 || fread(fmt, 1, 16, f) != 16) break;
      *channels = le16(fmt + 2);
      *rate = static_cast<int>(le32(fmt + 4));
      bits = le16(fmt + 14);
      // The 16 bytes just read count towards size, so an 18-byte chunk leaves 2 to skip.
      fseek(f, static_cast<long>(size - 16), SEEK_CUR);
    } else if (!memcmp(chunk, "data", 4)) {
      // Stopping here leaves the file at the first sample byte.
      break;
    } else {
      fseek(f, static_cast<long>(size), SEEK_CUR);
    }
  }
  // A data chunk met before any "fmt " chunk also ends here, with all three values still 0.
  if (*channels < 1 || *rate < 1000 || bits != 16) {
    fclose(f);
    printf("FAIL: want 16-bit PCM, found %d bits, %d channels, %d Hz\n", bits, *channels, *rate);
    return nullptr;
  }
  return f;
}
