// The layout scan that runs before the library's loader: cut and doctored
// copies of the generated files are refused by name, never loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/testdata.h"

namespace {

std::vector<unsigned char> read_all(const char *path) {
  std::vector<unsigned char> bytes;
  FILE *f = fopen(path, "rb");
  if (!f) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  fclose(f);
  return bytes;
}

std::string scan_bytes(const std::vector<unsigned char> &bytes) {
  char path[] = "/tmp/skarn-scanXXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<ssize_t>(bytes.size()));
  close(fd);
  char why[200] = "";
  int rc = scan_datafile(path, why, sizeof why);
  unlink(path);
  std::string msg = why;
  // The temporary name varies; keep what follows it.
  size_t colon = msg.find(": ");
  return rc == 0 ? "ok" : msg.substr(colon == std::string::npos ? 0 : colon + 2);
}

void put_be16(std::vector<unsigned char> &b, size_t at, int v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}

// Offset of the payload of object 0 (its chunk's data) in a generated file:
// magic, "ALL.", count, then the NAME property, the type and the chunk sizes.
size_t first_payload(const std::vector<unsigned char> &b) {
  size_t at = 12;
  while (memcmp(&b[at], "prop", 4) == 0) {
    size_t len = (size_t(b[at + 8]) << 24) | (size_t(b[at + 9]) << 16) | (size_t(b[at + 10]) << 8) | b[at + 11];
    at += 12 + len;
  }
  return at + 4 + 8;
}

}  // namespace

TEST(DataFileScan, TheGeneratedFilesAreSound) {
  for (const char *name : {"skarn2.dat", "graphics.dat", "sounds.dat"}) {
    char why[200] = "";
    EXPECT_EQ(scan_datafile(run_path(name), why, sizeof why), 0) << why;
  }
}

TEST(DataFileScan, EveryCutOfTheFileIsRefused) {
  const std::vector<unsigned char> whole = read_all(run_path("graphics.dat"));
  ASSERT_GT(whole.size(), 1000u);
  // Cuts at every byte of the head and then at steps through the rest.
  for (size_t len = 0; len < whole.size(); len += (len < 600 ? 1 : 97)) {
    std::vector<unsigned char> cut(whole.begin(), whole.begin() + len);
    EXPECT_NE(scan_bytes(cut), "ok") << "cut at " << len;
  }
}

TEST(DataFileScan, DoctoredObjectsAreRefused) {
  const std::vector<unsigned char> whole = read_all(run_path("skarn2.dat"));
  const size_t p = first_payload(whole);  // object 0 is a rock sprite
  struct Case {
    const char *what;
    void (*doctor)(std::vector<unsigned char> &, size_t);
    const char *message;
  };
  const Case cases[] = {
      {"not a datafile", [](std::vector<unsigned char> &b, size_t) { b[5] = 'X'; },
       "not a readable data file"},
      {"16-bit sprite", [](std::vector<unsigned char> &b, size_t at) { put_be16(b, at, 16); },
       "object 0 is not an 8-bit RLE sprite"},
      {"sprite narrower than its runs", [](std::vector<unsigned char> &b, size_t at) { put_be16(b, at + 2, 3); },
       "object 0 has broken run-length data"},
      {"sprite of negative width", [](std::vector<unsigned char> &b, size_t at) { put_be16(b, at + 2, -5); },
       "object 0 has an impossible size"},
      {"run-length data longer than the chunk",
       [](std::vector<unsigned char> &b, size_t at) { b[at + 6] = 0x7f; }, "object 0 is cut short"},
      {"huge object count", [](std::vector<unsigned char> &b, size_t) { b[8] = 0x7f; },
       "not a readable data file (impossible object count)"},
  };
  for (const Case &c : cases) {
    std::vector<unsigned char> bytes = whole;
    c.doctor(bytes, p);
    EXPECT_EQ(scan_bytes(bytes), c.message) << c.what;
  }
}
