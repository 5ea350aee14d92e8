// The generated data files as files: every catalogue position holds an
// object of the right type and size, every object carries a name, THEME is
// found by name and reads back as a stream, `dat -l` lists the files, and
// the generator writes the same bytes on every run; its preview saves the
// art as PNG files.
#include <gtest/gtest.h>

#include <allegro.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/testdata.h"

namespace {

// One generated data file, tied to the catalogue it is checked against. `df` is the address of the
// global rather than its value: FILES is set up before a test has run, so a copied pointer would
// be the one from before load_test_data().
struct FileCase {
  const char *label;
  DATAFILE **df;
  const CatalogueFile *file;
  CatalogueEntry (*entry)(int);
};

const FileCase FILES[] = {
    {"skarn2.dat", &data, &CATALOGUE_DATA, catalogue_data},
    {"graphics.dat", &graphics, &CATALOGUE_GRAPHICS, catalogue_graphics},
    {"sounds.dat", &sounds, &CATALOGUE_SOUNDS, catalogue_sounds},
};

// Counts up to the DAT_END entry that closes an Allegro datafile array. The closing entry is not
// counted, so an array holding nothing else gives 0.
int object_count(const DATAFILE *df) {
  int n = 0;
  while (df[n].type != DAT_END) n++;
  return n;
}

// A file that cannot be opened gives an empty vector, just as an empty file does. Check for
// emptiness before comparing two results, since two missing files would compare equal.
std::vector<char> file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// mkdtemp() writes the new name over the X's, so the template has to be a writable array, and the
// returned pointer leads into it; the conversion to std::string copies the name out before the
// array goes. Returns "" on failure. The caller removes the folder.
std::string make_temp_dir() {
  char tmpl[] = "/tmp/skarngen_test_XXXXXX";
  const char *dir = mkdtemp(tmpl);
  return dir ? dir : "";
}

}  // namespace

TEST(GeneratedFiles, EveryCataloguePositionHoldsItsTypeAndSize) {
  ASSERT_TRUE(load_test_data());
  for (const FileCase &c : FILES) {
    // Starts as an empty string so that it can be streamed below even if the check writes nothing.
    char why[200] = "";
    EXPECT_EQ(check_catalogued(*c.df, *c.file, c.entry, why, sizeof why), 0) << why;
  }
}

TEST(GeneratedFiles, EveryObjectHasAUniqueName) {
  ASSERT_TRUE(load_test_data());
  for (const FileCase &c : FILES) {
    // A fresh set per file: two files may share a name, two objects in one file may not.
    std::set<std::string> names;
    const int n = object_count(*c.df);
    for (int i = 0; i < n; i++) {
      const std::string name = get_datafile_property(&(*c.df)[i], DAT_NAME);
      EXPECT_FALSE(name.empty()) << c.label << " object " << i << " has no name";
      EXPECT_TRUE(names.insert(name).second) << c.label << " repeats the name " << name;
    }
  }
}

TEST(GeneratedFiles, ThemeIsFoundByNameAndReadsBackAsAStream) {
  ASSERT_TRUE(load_test_data());
  const DATAFILE *theme = find_datafile_object(sounds, THEME_OBJECT_NAME);
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->type, DAT_DATA);
  // The game's module player reads the object through a packfile path; a
  // compressed object would hand it junk after the module's bytes.
  const std::string path = std::string(run_path("sounds.dat")) + "#" THEME_OBJECT_NAME;
  PACKFILE *f = pack_fopen(path.c_str(), F_READ);
  ASSERT_NE(f, nullptr);
  std::vector<unsigned char> streamed;
  // An int, so that EOF stays distinct from a data byte of 0xFF.
  int ch;
  while ((ch = pack_getc(f)) != EOF) streamed.push_back(static_cast<unsigned char>(ch));
  pack_fclose(f);
  // Must stop the test on a mismatch: std::equal below takes as many bytes from the object as were
  // streamed, and a longer stream would read past its end.
  ASSERT_EQ(static_cast<long>(streamed.size()), theme->size);
  const unsigned char *bytes = static_cast<const unsigned char *>(theme->dat);
  EXPECT_TRUE(std::equal(streamed.begin(), streamed.end(), bytes));
}

TEST(GeneratedFiles, SamplesAreSixteenBitMonoCentredOnSilence) {
  ASSERT_TRUE(load_test_data());
  // Allegro plays 16-bit data as unsigned: silence is 32768. Signed data
  // stored as is would swing around 0 and 65535 and play as loud noise.
  const struct {
    const char *what;
    DATAFILE **df;
    int index;
  } cases[] = {{"rock hit", &data, SND_ROCK_HIT}, {"shot", &data, SND_SHOT},
               {"click", &sounds, SND_CLICK}, {"high score", &sounds, SND_HIGH_SCORE},
               {"typing", &sounds, SND_TYPE}};
  for (const auto &c : cases) {
    const SAMPLE *smp = sample_of(*c.df, c.index);
    EXPECT_EQ(smp->bits, 16) << c.what;
    EXPECT_EQ(smp->stereo, 0) << c.what;
    // Stops here on an empty sample, because the code below divides by the length and reads
    // pcm[0].
    ASSERT_GT(smp->len, 0u) << c.what;
    const uint16_t *pcm = static_cast<const uint16_t *>(smp->data);
    double swing = 0;
    // Sums the distance from silence; divided by the length it gives the mean swing. Quiet signed
    // data would fail: a 0 is 32768 away and a -1, read as 65535, is 32767 away, both far above
    // the limit of 20000.
    for (unsigned long i = 0; i < smp->len; i++) swing += std::abs(static_cast<int>(pcm[i]) - 32768);
    EXPECT_LT(swing / static_cast<double>(smp->len), 20000.0) << c.what;
    // The first value must lie between 28768 and 36768, as a jump away from silence at the start
    // is heard as a click.
    EXPECT_NEAR(pcm[0], 32768, 4000) << c.what << " starts with a click";
  }
}

TEST(GeneratedFiles, DatToolListsEveryObject) {
  if (access("/usr/bin/dat", X_OK) != 0) GTEST_SKIP() << "Allegro's dat tool is not installed";
  const struct {
    const char *name;
    int at_least;
  } cases[] = {{"skarn2.dat", DATA_COUNT}, {"graphics.dat", GRAPHICS_COUNT}, {"sounds.dat", SOUNDS_COUNT + 1}};
  for (const auto &c : cases) {
    // The quotes keep a path with blanks in one piece, and 2>&1 brings the tool's complaints into
    // the pipe instead of the test's output.
    const std::string cmd = std::string("/usr/bin/dat -l '") + run_path(c.name) + "' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512];
    int listed = 0;
    // Counts the lines that open with "- " and passes over whatever else the tool prints.
    while (fgets(line, sizeof line, p))
      if (line[0] == '-' && line[1] == ' ') listed++;
    pclose(p);
    EXPECT_GE(listed, c.at_least) << c.name;
  }
}

TEST(Generator, WritesTheSameBytesOnEveryRun) {
  const std::string gen = std::string(SKARN_RUN_DIR) + "/../skarngen";
  ASSERT_EQ(access(gen.c_str(), X_OK), 0) << gen;
  const std::string a = make_temp_dir(), b = make_temp_dir();
  ASSERT_FALSE(a.empty() || b.empty());
  ASSERT_EQ(system((gen + " " + a).c_str()), 0);
  ASSERT_EQ(system((gen + " " + b).c_str()), 0);
  for (const char *name : {"skarn2.dat", "graphics.dat", "sounds.dat"}) {
    const std::vector<char> first = file_bytes(a + "/" + name), second = file_bytes(b + "/" + name);
    // Without this, a file missing from both folders would pass the comparison below.
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_TRUE(first == second) << name << " differs between two runs";
  }
  EXPECT_EQ(system(("rm -rf '" + a + "' '" + b + "'").c_str()), 0);
}

TEST(Generator, RefusesAFolderItCannotWrite) {
  const std::string gen = std::string(SKARN_RUN_DIR) + "/../skarngen";
  // The complaint expected on stderr is thrown away to keep the test output readable.
  const int rc = system((gen + " /nonexistent/folder 2>/dev/null").c_str());
  EXPECT_NE(rc, 0);
}

TEST(Generator, PreviewSavesEverySheetAndPictureAsPng) {
  const std::string gen = std::string(SKARN_RUN_DIR) + "/../skarngen";
  const std::string dir = make_temp_dir();
  ASSERT_FALSE(dir.empty());
  ASSERT_EQ(system((gen + " --preview " + dir + " >/dev/null").c_str()), 0);
  // The sheets, then the pictures as the data files store them.
  const char *const sheets[] = {
      "sprites.png", "ship_zoom.png", "rocks_zoom.png", "fonts.png", "logo_zoom.png",
      "palette.png", "title_picture.png", "credits_picture.png", "overlay.png",
      "menu_picture.png", "button_face.png", "title_button_face.png", "arrow_down.png",
      "arrow_up.png", "tile.png"};
  // Eight bytes with no NUL among them, so building the string from a plain literal keeps them
  // all.
  const std::string signature = "\x89PNG\r\n\x1a\n";
  for (const char *name : sheets) {
    const std::vector<char> bytes = file_bytes(dir + "/" + name);
    // More than the signature alone, which also makes the eight-byte range taken below valid.
    ASSERT_GT(bytes.size(), signature.size()) << name;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), signature) << name;
  }
  EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}
