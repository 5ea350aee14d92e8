// Start-up's loading of the three data files against hostile copies of the
// generated ones: each file cut at many points, and objects swapped in
// pairs. Every copy is refused with a message that names the file (and,
// for a swap, the first position that no longer holds its kind), or accepted
// only when both swapped objects are of the kind their new places want;
// nothing crashes (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/records_files.h"
#include "shell/shell.h"
#include "support/testdata.h"

namespace {

// Loads `bytes` under the catalogue's own name in the working folder (the
// tests' private one): "ok", or the message start-up would print.
std::string load_as(const DataFileCatalogue &cat, const std::vector<unsigned char> &bytes) {
  put_file(cat.file->name, bytes);
  char why[200] = "";
  DATAFILE *df = load_catalogued(*cat.file, cat.entry, why, sizeof why);
  if (!df) return why;
  unload_datafile(df);
  return "ok";
}

uint32_t be32(const std::vector<unsigned char> &b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The generated files are uncompressed: the packfile magic, the data-file
// magic and the count, then per object its properties, its type and its one
// chunk. `start[i]` is where object i begins; `start[count]` the end.
struct Layout {
  std::vector<size_t> start;
  std::vector<uint32_t> type;
  std::vector<size_t> type_at;  // where each object's type id stands
};

Layout layout_of(const std::vector<unsigned char> &b) {
  Layout l;
  const uint32_t count = be32(b, 8);
  size_t at = 12;
  for (uint32_t i = 0; i < count; i++) {
    l.start.push_back(at);
    while (be32(b, at) == DAT_PROPERTY) at += 12 + be32(b, at + 8);
    l.type.push_back(be32(b, at));
    l.type_at.push_back(at);
    at += 12 + be32(b, at + 4);
  }
  l.start.push_back(at);
  return l;
}

std::vector<unsigned char> swapped(const std::vector<unsigned char> &b, const Layout &l, int p, int q) {
  std::vector<unsigned char> out(b.begin(), b.begin() + l.start[p]);
  out.insert(out.end(), b.begin() + l.start[q], b.begin() + l.start[q + 1]);
  out.insert(out.end(), b.begin() + l.start[p + 1], b.begin() + l.start[q]);
  out.insert(out.end(), b.begin() + l.start[p], b.begin() + l.start[p + 1]);
  out.insert(out.end(), b.begin() + l.start[q + 1], b.end());
  return out;
}

// Whether the object of type `type` may stand where `want` is asked for.
bool fits(const CatalogueEntry &want, uint32_t type) {
  return want.kind == OBJ_ANY || static_cast<int>(type) == catalogue_type_id(want.kind);
}

}  // namespace

TEST(HostileDataFiles, EveryFileCutAtManyPointsIsRefusedByName) {
  TempFolder dir;
  InFolder here(dir.root);
  for (const DataFileCatalogue &cat : DATA_FILE_CATALOGUES) {
    const std::vector<unsigned char> whole = file_bytes(run_path(cat.file->name));
    ASSERT_GT(whole.size(), 1000u) << cat.file->name;
    const Layout l = layout_of(whole);
    // The head byte by byte, each object's start and the bytes around it,
    // and 150 cuts spread evenly through the rest.
    std::vector<size_t> cuts;
    for (size_t n = 0; n < 64; n++) cuts.push_back(n);
    for (size_t at : l.start)
      for (size_t n : {at - 1, at, at + 5})
        if (n < whole.size()) cuts.push_back(n);
    for (size_t k = 1; k <= 150; k++) cuts.push_back(whole.size() * k / 151);
    const std::string prefix = std::string(cat.file->name) + ": ";
    for (size_t n : cuts) {
      const std::string why = load_as(cat, std::vector<unsigned char>(whole.begin(), whole.begin() + n));
      EXPECT_EQ(why.compare(0, prefix.size(), prefix), 0) << cat.file->name << " cut at " << n << ": " << why;
    }
  }
}

TEST(HostileDataFiles, SwappedObjectsAreRefusedAtTheFirstPositionThatNoLongerFits) {
  TempFolder dir;
  InFolder here(dir.root);
  for (const DataFileCatalogue &cat : DATA_FILE_CATALOGUES) {
    const std::vector<unsigned char> whole = file_bytes(run_path(cat.file->name));
    const Layout l = layout_of(whole);
    const int n = static_cast<int>(l.type.size());
    for (int p = 0; p < cat.file->count; p++) {
      if (cat.entry(p).kind == OBJ_ANY) continue;
      // With its neighbour, and with an object far away in the file.
      for (int q : {p + 1, (p + n / 2) % n}) {
        if (q == p || q >= n) continue;
        const int a = p < q ? p : q, b = p < q ? q : p;
        const bool a_fits = a >= cat.file->count || fits(cat.entry(a), l.type[b]);
        const bool b_fits = b >= cat.file->count || fits(cat.entry(b), l.type[a]);
        const std::string why = load_as(cat, swapped(whole, l, a, b));
        SCOPED_TRACE(std::string(cat.file->name) + " objects " + std::to_string(a) + " and " + std::to_string(b));
        if (a_fits && b_fits) {
          // Same kinds: only a bitmap too small for its place can refuse it.
          if (why != "ok") {
            EXPECT_NE(why.find("smaller than"), std::string::npos) << why;
          }
          continue;
        }
        const int first_bad = a_fits ? b : a;
        const std::string expect = std::string(cat.file->name) + ": object " + std::to_string(first_bad) + " ";
        EXPECT_EQ(why.compare(0, expect.size(), expect), 0) << why;
      }
    }
  }
}

// Allegro's decompressor starts from a ring buffer whose last bytes are left
// as the allocator hands them over, and a compressed stream may copy from
// there: the same file can then read differently each time it is opened, so
// what the layout scan checked need not be what the loader loads (the fuzzer
// found a file the scan read as holding no objects, which the loader read as
// holding 0x97000000). Compressed files are refused before either reads them.
TEST(HostileDataFiles, ACompressedFileIsRefusedByName) {
  TempFolder dir;
  InFolder here(dir.root);
  const std::vector<unsigned char> plain = file_bytes(run_path("sounds.dat"));
  ASSERT_GT(plain.size(), 8u);
  PACKFILE *f = pack_fopen("sounds.dat", F_WRITE_PACKED);
  ASSERT_NE(f, nullptr);
  // The stream after the packfile magic, which the packing writer adds itself.
  pack_fwrite(plain.data() + 4, static_cast<long>(plain.size() - 4), f);
  ASSERT_EQ(pack_fclose(f), 0);
  ASSERT_EQ(memcmp(file_bytes("sounds.dat").data(), "slh!", 4), 0) << "not a compressed file";
  char why[200] = "";
  EXPECT_EQ(load_catalogued(CATALOGUE_SOUNDS, catalogue_sounds, why, sizeof why), nullptr);
  EXPECT_STREQ(why, "sounds.dat: the file is compressed, which the game does not read");
}

// The library marks the end of a loaded file's object list with the type id
// 0xFFFFFFFF, and its loader has no function for that id: an object of that
// type in the file made it call a null function (found by the data-file
// fuzzer). Such an object is refused, at a position the game never reads too.
TEST(HostileDataFiles, AnObjectTypedAsTheEndMarkerIsRefused) {
  TempFolder dir;
  InFolder here(dir.root);
  std::vector<unsigned char> bytes = file_bytes(run_path("sounds.dat"));
  const Layout l = layout_of(bytes);
  ASSERT_EQ(catalogue_sounds(1).kind, OBJ_ANY);
  for (int k = 0; k < 4; k++) bytes[l.type_at[1] + k] = 0xFF;
  put_file("sounds.dat", bytes);
  char why[200] = "";
  EXPECT_EQ(load_catalogued(CATALOGUE_SOUNDS, catalogue_sounds, why, sizeof why), nullptr);
  EXPECT_STREQ(why, "sounds.dat: object 1 is a kind of object the game does not read");
}
