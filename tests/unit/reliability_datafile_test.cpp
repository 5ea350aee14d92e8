// Start-up's loading of the three data files against hostile copies of the
// generated ones: each file cut at many points, and objects swapped in
// pairs. Every copy is refused with a message that names the file (and,
// for a swap, the first position that no longer holds its kind), or accepted
// only when both swapped objects are of the kind their new places want;
// nothing crashes (the sanitizer build runs this too).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

void put_be(std::vector<unsigned char> &b, int64_t v, int bytes) {
  for (int k = bytes - 1; k >= 0; k--) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

// One object as a file holds it: no properties, its type, one plain chunk.
// `stored`/`length` default to the payload's size.
std::vector<unsigned char> object_bytes(uint32_t type, const std::vector<unsigned char> &payload,
                                        int64_t stored = -1, int64_t length = -1) {
  std::vector<unsigned char> o;
  put_be(o, type, 4);
  put_be(o, stored < 0 && length < 0 ? int64_t(payload.size()) : stored, 4);
  put_be(o, stored < 0 && length < 0 ? int64_t(payload.size()) : length, 4);
  o.insert(o.end(), payload.begin(), payload.end());
  return o;
}

std::vector<unsigned char> appended(std::vector<unsigned char> b, const std::vector<unsigned char> &object) {
  const uint32_t count = be32(b, 8) + 1;
  for (int k = 0; k < 4; k++) b[8 + k] = static_cast<unsigned char>(count >> (24 - 8 * k));
  b.insert(b.end(), object.begin(), object.end());
  return b;
}

// Object `i` (its properties kept) made into `object`.
std::vector<unsigned char> replaced(const std::vector<unsigned char> &b, int i,
                                    const std::vector<unsigned char> &object) {
  const Layout l = layout_of(b);
  std::vector<unsigned char> out(b.begin(), b.begin() + l.type_at[i]);
  out.insert(out.end(), object.begin(), object.end());
  out.insert(out.end(), b.begin() + l.start[i + 1], b.end());
  return out;
}

std::vector<unsigned char> bitmap(int bits, int w, int h, size_t pixel_bytes) {
  std::vector<unsigned char> p;
  put_be(p, bits, 2);
  put_be(p, w, 2);
  put_be(p, h, 2);
  p.resize(p.size() + pixel_bytes, 0x5A);
  return p;
}

// A MIDI object: divisions, then 32 tracks of a length and that many bytes.
std::vector<unsigned char> midi(int32_t first_track_length, size_t first_track_bytes) {
  std::vector<unsigned char> p;
  put_be(p, 96, 2);
  put_be(p, first_track_length, 4);
  p.resize(p.size() + first_track_bytes, 0x90);
  for (int t = 1; t < 32; t++) put_be(p, 0, 4);
  return p;
}

std::vector<unsigned char> property(uint32_t id, int32_t length, size_t bytes) {
  std::vector<unsigned char> p;
  put_be(p, DAT_PROPERTY, 4);
  put_be(p, id, 4);
  put_be(p, length, 4);
  p.resize(p.size() + bytes, 'n');
  return p;
}

}  // namespace

// The game reads only the catalogued positions; objects past them, or where
// any object will do, are left alone whatever they are, as long as the
// loader can take them without reading past what the file holds.
TEST(HostileDataFiles, ObjectsTheGameNeverReadsAreLeftAloneIfSafeToLoad) {
  TempFolder dir;
  InFolder here(dir.root);
  const std::vector<unsigned char> plain = file_bytes(run_path("graphics.dat"));
  const int past = CATALOGUE_GRAPHICS.count;
  ASSERT_EQ(static_cast<int>(be32(plain, 8)), past) << "the generated file ends at the catalogue";
  ASSERT_EQ(catalogue_graphics(0).kind, OBJ_ANY);
  ASSERT_EQ(catalogue_graphics(GFX_ARROW_DOWN).kind, OBJ_BITMAP);
  const std::string at_past = "graphics.dat: object " + std::to_string(past);
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
    std::string message;
  };
  const Case cases[] = {
      {"a 16-bit picture and a MIDI piece past the catalogue",
       appended(appended(plain, object_bytes(DAT_BITMAP, bitmap(16, 8, 4, 64))), object_bytes(DAT_MIDI, midi(4, 4))),
       "ok"},
      {"pictures of 15, 24 and 32 bits past the catalogue",
       appended(appended(appended(plain, object_bytes(DAT_BITMAP, bitmap(15, 3, 3, 18))),
                         object_bytes(DAT_BITMAP, bitmap(24, 3, 3, 27))),
                object_bytes(DAT_BITMAP, bitmap(32, 3, 3, 36))),
       "ok"},
      {"a 16-bit picture where any object will do", replaced(plain, 0, object_bytes(DAT_BITMAP, bitmap(16, 2, 2, 8))),
       "ok"},
      {"a MIDI piece where any object will do", replaced(plain, 0, object_bytes(DAT_MIDI, midi(0, 0))), "ok"},
      {"a 16-bit picture where a picture is drawn",
       replaced(plain, GFX_ARROW_DOWN, object_bytes(DAT_BITMAP, bitmap(16, 30, 30, 1800))),
       "graphics.dat: object 2 is not an 8-bit picture"},
      {"a 16-bit picture past the catalogue short of its pixels",
       appended(plain, object_bytes(DAT_BITMAP, bitmap(16, 100, 100, 64))), at_past + " is cut short"},
      {"a picture of a depth the loader does not know",
       appended(plain, object_bytes(DAT_BITMAP, bitmap(12, 2, 2, 8))),
       at_past + " is a picture of a depth the game cannot check"},
      {"a MIDI track longer than the object", appended(plain, object_bytes(DAT_MIDI, midi(1 << 30, 4))),
       at_past + " is cut short"},
      {"a MIDI track of negative length", appended(plain, object_bytes(DAT_MIDI, midi(-3, 0))),
       at_past + " has an impossible track length"},
      {"a nested data file past the catalogue", appended(plain, object_bytes(DAT_FILE, {0, 0, 0, 0})),
       at_past + " is a kind of object the game does not read"},
      {"a negative length from damage", appended(plain, object_bytes(DAT_DATA, {1, 2, 3, 4}, 1 << 30, -4)),
       at_past + " has an impossible length (-4)"},
      {"the smallest length of all", appended(plain, object_bytes(DAT_DATA, {1, 2, 3, 4}, 4, INT32_MIN)),
       at_past + " has an impossible length (-2147483648)"},
      {"an object packed on its own", appended(plain, object_bytes(DAT_DATA, {1, 2, 3, 4}, 4, -40)),
       at_past + " is compressed on its own, which the game does not read"},
      {"a property of negative length",
       [&] {
         std::vector<unsigned char> o = property(DAT_NAME, -2, 0);
         const std::vector<unsigned char> rest = object_bytes(DAT_DATA, {1});
         o.insert(o.end(), rest.begin(), rest.end());
         return appended(plain, o);
       }(),
       at_past + " has a property of impossible length (-2)"},
      {"a property longer than the file", appended(plain, property(DAT_NAME, 1 << 20, 2)),
       "graphics.dat: the file is cut short at object " + std::to_string(past)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load_as(DATA_FILE_CATALOGUES[1], c.bytes), c.message);
  }
}

// A pipe where a data file should be would hold the first read until another
// process writes into it: it is refused by name at once.
TEST(HostileDataFiles, ADataFileThatIsNotARegularFileIsRefusedAtOnce) {
  TempFolder dir;
  InFolder here(dir.root);
  ASSERT_EQ(mkfifo("graphics.dat", 0644), 0);
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(5);
    char why[200] = "";
    const bool refused = load_catalogued(CATALOGUE_GRAPHICS, catalogue_graphics, why, sizeof why) == nullptr &&
                         strcmp(why, "graphics.dat: not a regular file") == 0;
    if (!refused) fprintf(stderr, "child: %s\n", why);
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << " (SIGALRM: it blocked)";
}
