// Start-up's checks of a loaded data file against the catalogue: each kind
// of damage is refused with a message naming the file and the position.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace {

// A DATAFILE array built in memory: `n` objects that all match the
// catalogue of skarn2.dat, ended by the end marker. Tests then damage it.
struct FakeDataFile {
  // Handed to the check as a bare DATAFILE array, so the end marker must stay last whatever a test
  // erases.
  std::vector<DATAFILE> entries;
  // Index 0 is the 4 x 4 bitmap the tests use as an undersized or wrong object; index 1 is the 640
  // x 480 one.
  std::vector<BITMAP *> bitmaps;
  std::vector<RLE_SPRITE *> sprites;
  // Entries point straight into this member, so a copied or moved FakeDataFile would hold pointers
  // into the old one, and a copy would also free the Allegro objects twice.
  PALETTE pal{};
  SAMPLE *sample = nullptr;

  explicit FakeDataFile(int n) {
    BITMAP *tiny = create_bitmap(4, 4);
    // create_bitmap leaves the pixels undefined, and get_rle_sprite reads them all to build its
    // runs.
    clear_bitmap(tiny);
    bitmaps.push_back(tiny);
    RLE_SPRITE *rle = get_rle_sprite(tiny);
    sprites.push_back(rle);
    // The title picture must be at least 640 x 480, so this size just passes.
    BITMAP *big = create_bitmap(640, 480);
    bitmaps.push_back(big);
    sample = create_sample(16, 0, 11025, 16);
    // Entries of one kind share a single object. With n above DATA_COUNT, catalogue_data is also
    // asked about positions past the catalogue's end.
    for (int i = 0; i < n; i++) {
      DATAFILE d{};
      switch (catalogue_data(i).kind) {
        case OBJ_RLE_SPRITE: d.type = DAT_RLE_SPRITE; d.dat = rle; break;
        case OBJ_SAMPLE: d.type = DAT_SAMPLE; d.dat = sample; break;
        case OBJ_BITMAP: d.type = DAT_BITMAP; d.dat = big; break;
        case OBJ_PALETTE: d.type = DAT_PALETTE; d.dat = pal; break;
        // Allegro's built-in global font is borrowed, so the destructor leaves it alone.
        case OBJ_FONT: d.type = DAT_FONT; d.dat = font; break;
        default: d.type = DAT_DATA; d.dat = pal; break;
      }
      entries.push_back(d);
    }
    DATAFILE end{};
    end.type = DAT_END;
    entries.push_back(end);
  }
  // Frees through the owning members, not through entries, where one pointer appears many times
  // and a test may have replaced or erased it.
  ~FakeDataFile() {
    for (RLE_SPRITE *r : sprites) destroy_rle_sprite(r);
    for (BITMAP *b : bitmaps) destroy_bitmap(b);
    destroy_sample(sample);
  }
  std::string check() {
    char why[200] = "";
    int rc = check_catalogued(entries.data(), CATALOGUE_DATA, catalogue_data, why, sizeof why);
    return rc == 0 ? std::string("ok") : std::string(why);
  }
};

}  // namespace

TEST(DataFileCheck, AcceptsAFileThatMatchesTheCatalogue) {
  FakeDataFile f(DATA_COUNT);
  EXPECT_EQ(f.check(), "ok");
}

// The extra entries sit at positions 109 to 113, between the last catalogued object and the end
// marker.
TEST(DataFileCheck, ObjectsBeyondTheCatalogueAreIgnored) {
  FakeDataFile f(DATA_COUNT + 5);
  EXPECT_EQ(f.check(), "ok");
}

TEST(DataFileCheck, RefusesEachKindOfDamage) {
  struct Case {
    const char *what;
    void (*damage)(FakeDataFile &);
    const char *message;
  };
  // Erasing position 108 moves the end marker there, so 108 objects remain of 109. The swap spoils
  // two positions, and the message names the lower one, 0. The palette and font cases change only
  // the type and keep the data pointer, while the bullet keeps its type and loses its data, yet
  // gets the same message as a wrong type.
  const Case cases[] = {
      {"one object short",
       [](FakeDataFile &f) { f.entries.erase(f.entries.begin() + TITLE_PICTURE); },
       "skarn2.dat: object 108 is missing (the file holds 108 objects, 109 are needed)"},
      {"empty file", [](FakeDataFile &f) { f.entries.erase(f.entries.begin(), f.entries.end() - 1); },
       "skarn2.dat: object 0 is missing (the file holds 0 objects, 109 are needed)"},
      {"ship is a bitmap",
       [](FakeDataFile &f) { f.entries[SHIP].type = DAT_BITMAP; f.entries[SHIP].dat = f.bitmaps[0]; },
       "skarn2.dat: object 103 is not an RLE sprite"},
      {"palette is a sample", [](FakeDataFile &f) { f.entries[GAME_PALETTE].type = DAT_SAMPLE; },
       "skarn2.dat: object 100 is not a palette"},
      {"status font is raw data", [](FakeDataFile &f) { f.entries[FONT_STATUS].type = DAT_DATA; },
       "skarn2.dat: object 106 is not a font"},
      {"shot sample swapped with a rock",
       [](FakeDataFile &f) { std::swap(f.entries[SND_SHOT], f.entries[ROCK_FIRST]); },
       "skarn2.dat: object 0 is not an RLE sprite"},
      {"title picture too small",
       [](FakeDataFile &f) { f.entries[TITLE_PICTURE].dat = f.bitmaps[0]; },
       "skarn2.dat: object 108 is 4 x 4, smaller than 640 x 480"},
      {"object without data", [](FakeDataFile &f) { f.entries[BULLET].dat = nullptr; },
       "skarn2.dat: object 104 is not an RLE sprite"},
  };
  for (const Case &c : cases) {
    FakeDataFile f(DATA_COUNT);
    c.damage(f);
    EXPECT_EQ(f.check(), c.message) << c.what;
  }
}

// Positions 99 and 107 accept even a 4 x 4 bitmap and a font, where the fixture had put raw data.
TEST(DataFileCheck, UnusedPositionsMayHoldAnything) {
  FakeDataFile f(DATA_COUNT);
  f.entries[99].type = DAT_BITMAP;
  f.entries[99].dat = f.bitmaps[0];
  f.entries[107].type = DAT_FONT;
  f.entries[107].dat = font;
  EXPECT_EQ(f.check(), "ok");
}

TEST(DataFileCheck, ArrowFacesMustBeThirtyPixelsSquare) {
  // graphics.dat: the options screen shows the top-left 30 x 30 of each arrow.
  BITMAP *small = create_bitmap(30, 29);
  BITMAP *ok = create_bitmap(30, 30);
  // One entry more than the catalogue, for the end marker.
  std::vector<DATAFILE> entries(GRAPHICS_COUNT + 1);
  for (int i = 0; i < GRAPHICS_COUNT; i++) {
    const CatalogueEntry e = catalogue_graphics(i);
    entries[i].type = e.kind == OBJ_FONT ? DAT_FONT : e.kind == OBJ_BITMAP ? DAT_BITMAP : DAT_DATA;
    // The 30 x 30 bitmap stands in for everything but fonts, so the first check also shows that no
    // bitmap in this catalogue needs to be larger.
    entries[i].dat = e.kind == OBJ_FONT ? static_cast<void *>(font) : static_cast<void *>(ok);
  }
  entries[GRAPHICS_COUNT].type = DAT_END;
  char why[200] = "";
  EXPECT_EQ(check_catalogued(entries.data(), CATALOGUE_GRAPHICS, catalogue_graphics, why, sizeof why), 0)
      << why;
  // One row short is enough: 30 x 29 fails on height alone.
  entries[GFX_ARROW_UP].dat = small;
  EXPECT_NE(check_catalogued(entries.data(), CATALOGUE_GRAPHICS, catalogue_graphics, why, sizeof why), 0);
  EXPECT_STREQ(why, "graphics.dat: object 4 is 30 x 29, smaller than 30 x 30");
  destroy_bitmap(small);
  destroy_bitmap(ok);
}

TEST(DataFileLoad, AFileThatIsNotADataFileIsRefusedByName) {
  // load_catalogued opens the catalogue's own name in the working folder.
  char dir[] = "/tmp/skarn-dfXXXXXX";
  // mkdtemp writes the final name over the X's, so dir has to be a writable array.
  ASSERT_NE(mkdtemp(dir), nullptr);
  char old[512];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  FILE *f = fopen("sounds.dat", "wb");
  ASSERT_NE(f, nullptr);
  fputs("these bytes are no data file at all", f);
  fclose(f);
  char why[200] = "";
  EXPECT_EQ(load_catalogued(CATALOGUE_SOUNDS, catalogue_sounds, why, sizeof why), nullptr);
  EXPECT_STREQ(why, "sounds.dat: not a readable data file");
  // The name is relative, so the file goes before the working folder changes back, and rmdir needs
  // the folder empty.
  remove("sounds.dat");
  ASSERT_EQ(chdir(old), 0);
  rmdir(dir);
}
