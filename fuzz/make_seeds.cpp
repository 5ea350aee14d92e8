// skarn_fuzz_seeds RUN_DIR OUT_DIR: writes the seed corpora of the four
// harnesses into OUT_DIR/<harness>/. The data files and the theme come from
// the generator's output in RUN_DIR; beside them stand small hand-made
// fixtures (a default and a damaged table, saved games of odd lengths and
// values, tiny data files that pass each catalogue, a packed one, tiny
// modules of two formats), which the fuzzer mutates much faster than the
// full files. The build runs it once the data files are generated.
#include <allegro.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/datafile_writer.h"
#include "formats/xm_writer.h"
#include "game/game.h"
#include "records/records.h"
#include "shell/catalogue.h"

namespace {

std::string out_dir;
// Failed reads and writes are counted here and the run goes on, so one bad seed does not cost the
// others; main turns a count above zero into exit status 1.
int failures = 0;

// The result of mkdir is not looked at, since the folder usually exists from the seed before; a
// folder that really cannot be made shows up when fopen fails. Only the last level is created, so
// main makes out_dir first.
void put(const std::string &harness, const std::string &name, const std::vector<uint8_t> &bytes) {
  const std::string dir = out_dir + "/" + harness;
  mkdir(dir.c_str(), 0755);
  const std::string path = dir + "/" + name;
  FILE *f = fopen(path.c_str(), "wb");
  if (!f || (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())) {
    fprintf(stderr, "skarn_fuzz_seeds: cannot write %s\n", path.c_str());
    failures++;
  }
  if (f) fclose(f);
}

// Reads through Allegro's packfile layer, so "file#object" opens a single object inside a data
// file, which theme_seeds needs. A file that cannot be opened gives no bytes and counts as a
// failure.
std::vector<uint8_t> read_whole(const std::string &path) {
  std::vector<uint8_t> bytes;
  PACKFILE *f = pack_fopen(path.c_str(), F_READ);
  if (!f) {
    fprintf(stderr, "skarn_fuzz_seeds: cannot read %s\n", path.c_str());
    failures++;
    return bytes;
  }
  int c;
  while ((c = pack_getc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  pack_fclose(f);
  return bytes;
}

// Encodes the global HighScores as it stands, so callers set up the table first.
std::vector<uint8_t> table_image() {
  std::vector<uint8_t> image(HIGH_SCORE_FILE_SIZE);
  encode_high_scores(image.data());
  return image;
}

void high_score_seeds() {
  default_high_scores();
  put("highscore", "default.hsc", table_image());
  for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
    // Row 0 gets 2000000 and wave 201, row 14 gets 600000 and wave 61.
    HighScores[i].score = 2000000 - 100000 * i;
    HighScores[i].wave = HighScores[i].score / 10000 + 1;
    snprintf(HighScores[i].name, NAME_FIELD, "Fourteen chars");
  }
  HighScores[3].score = HighScores[4].score;  // equal scores
  HighScores[14].score = INT_MIN;
  std::vector<uint8_t> damaged = table_image();
  // Rows are 24 bytes with the name 8 bytes in, so row 5's name begins at byte 128. The image is
  // altered rather than the table because snprintf always ends the name with a NUL.
  for (int i = 0; i < NAME_FIELD; i++) damaged[24 * 5 + 8 + i] = 'N';  // a name without its NUL
  put("highscore", "varied.hsc", damaged);
  // 100 bytes hold four whole rows (96 bytes) and the first 4 bytes of the fifth.
  put("highscore", "short.hsc", std::vector<uint8_t>(damaged.begin(), damaged.begin() + 100));
  damaged.insert(damaged.end(), 40, 0x7F);
  put("highscore", "long.hsc", damaged);
  put("highscore", "empty.hsc", {});
}

void saved_game_seeds() {
  std::vector<uint8_t> image(SAVED_GAME_SIZE);
  encode_saved_game(Player{0, 100, 1}, image.data());
  put("savegame", "start.svg", image);
  encode_saved_game(Player{INT_MIN, -5, 199}, image.data());
  put("savegame", "extremes.svg", image);
  // 12 bytes are the shortest file the harness expects to load; the 11 of the next seed must be
  // refused.
  put("savegame", "record-only.svg", std::vector<uint8_t>(image.begin(), image.begin() + 12));
  put("savegame", "cut.svg", std::vector<uint8_t>(image.begin(), image.begin() + 11));
  encode_saved_game(Player{1234567, 3, 124}, image.data());
  // The savegame harness takes whatever follows the 12-byte record as the path handed to
  // take_game_name, so the text goes directly after it.
  std::vector<uint8_t> with_path(image.begin(), image.begin() + 12);
  const std::string path = "/home/player/saves/a-name-longer-than-the-field.svg";
  with_path.insert(with_path.end(), path.begin(), path.end());
  put("savegame", "long-name.svg", with_path);
}

// ---- Tiny data files that pass the catalogue ---------------------------------

Image8 checker(int w, int h) {
  // Every third pixel on a diagonal is 0, the transparent colour of 8-bit sprites, so sprites get
  // both gaps and solid runs. The first row of a 5-wide image is 0, 16, 17, 0, 19.
  Image8 img(w, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) img.at(x, y) = static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 15 + x % 7);
  return img;
}

GenFont tiny_font(int glyphs, int height) {
  GenFont f;
  f.height = height;
  for (int g = 0; g < glyphs; g++) {
    GenFont::Glyph glyph;
    glyph.w = 1 + g % 5;
    glyph.ink.assign(glyph.w * height, 0);
    // Even glyphs start with ink and odd ones with a gap; widths run from 1 to 5.
    for (size_t i = g % 2; i < glyph.ink.size(); i += 2) glyph.ink[i] = 1;
    f.glyphs.push_back(glyph);
  }
  return f;
}

GenSample tiny_sample(int n) {
  GenSample s;
  s.freq = 11025;
  // A ramp of eight steps from -12000 to 9000, well inside 16 bits.
  for (int i = 0; i < n; i++) s.pcm.push_back(static_cast<int16_t>((i % 8 - 4) * 3000));
  return s;
}

// Both writers work on a path, so the objects go through a temporary file that is read back and
// removed.
std::vector<uint8_t> written(const std::vector<GenObject> &objects, bool packed = false) {
  const std::string tmp = out_dir + "/.writing.dat";
  if (!packed) {
    if (!write_datafile(tmp, objects)) failures++;
  } else {
    // The same layout through the library's compressing writer.
    PACKFILE *f = pack_fopen(tmp.c_str(), F_WRITE_PACKED);
    if (!f) {
      failures++;
      return {};
    }
    // Opening in packed mode has already written the packfile's own magic, so the data begins with
    // DAT_MAGIC.
    pack_mputl(DAT_MAGIC, f);
    pack_mputl(static_cast<long>(objects.size()), f);
    for (const GenObject &o : objects) {
      pack_mputl(o.type, f);
      // A chunk is a packfile of its own, and closing it writes its size and hands back the
      // parent, so f must be taken anew both times.
      f = pack_fopen_chunk(f, FALSE);
      if (!o.bytes.empty()) pack_fwrite(o.bytes.data(), static_cast<long>(o.bytes.size()), f);
      f = pack_fclose_chunk(f);
    }
    pack_fclose(f);
  }
  std::vector<uint8_t> bytes;
  // Plain stdio returns the bytes as they lie on disk, so a packed file stays packed.
  FILE *f = fopen(tmp.c_str(), "rb");
  if (f) {
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
  }
  remove(tmp.c_str());
  return bytes;
}

// Builds one object per catalogue entry in index order, since the checks compare object i with
// entry i. Bitmaps take the entry's minimum size, or 5 by 3 where it sets none; the other sizes
// vary with the index.
std::vector<GenObject> objects_for(const CatalogueFile &file, CatalogueEntry (*entry)(int)) {
  std::vector<GenObject> objects;
  for (int i = 0; i < file.count; i++) {
    const CatalogueEntry want = entry(i);
    const std::string name = "OBJ" + std::to_string(i);
    switch (want.kind) {
      case OBJ_BITMAP: objects.push_back(bitmap_object(name, checker(want.min_w ? want.min_w : 5, want.min_h ? want.min_h : 3))); break;
      case OBJ_RLE_SPRITE: objects.push_back(rle_sprite_object(name, checker(4 + i % 3, 3))); break;
      case OBJ_FONT: objects.push_back(font_object(name, tiny_font(i % 2 ? 95 : 3, 6))); break;
      case OBJ_PALETTE: objects.push_back(palette_object(name)); break;
      case OBJ_SAMPLE: objects.push_back(sample_object(name, tiny_sample(16 + i))); break;
      default: objects.push_back(data_object(name, {static_cast<uint8_t>(i)})); break;
    }
  }
  return objects;
}

XmSong tiny_song() {
  XmSong song;
  song.name = "seed";
  song.channels = 2;
  song.order = {0, 0};
  XmPattern p;
  p.rows = 8;
  p.cells.resize(p.rows * song.channels);
  p.cells[0] = XmCell{XM_NOTE_C4, 1, 0x50, 0, 0};
  p.cells[5] = XmCell{XM_NOTE_C4 + 7, 1, 0, 0x0C, 0x20};
  p.cells[12] = XmCell{XM_KEY_OFF, 0, 0, 0, 0};
  song.patterns.push_back(p);
  XmInstrument ins;
  ins.name = "square";
  // One cycle of a square wave; the loop covers all 64 frames, so the note sounds on while the
  // envelope fades it to nothing.
  for (int i = 0; i < 64; i++) ins.pcm.push_back(i < 32 ? 8000 : -8000);
  ins.loop_length = 64;
  ins.envelope.points = {{0, 64}, {10, 32}, {20, 0}};
  xm_tune(ins, 8363, 261.63);
  song.instruments.push_back(ins);
  return song;
}

// A four-channel module of the oldest tracker layout: 31 sample headers, an
// order list, the "M.K." tag, one pattern and one short sample.
std::vector<uint8_t> tiny_mod() {
  // 20 bytes of title, 930 of sample headers, 2 single bytes and 128 of order list put the tag at
  // byte 1080, where players look for it.
  std::vector<uint8_t> m(20, 0);
  for (int s = 0; s < 31; s++) {
    std::vector<uint8_t> head(30, 0);
    if (s == 0) {
      head[22] = 0; head[23] = 16;  // 32 bytes, in words
      head[25] = 64;                // volume
      head[29] = 1;                 // loop length 1 word: no loop
    }
    m.insert(m.end(), head.begin(), head.end());
  }
  m.push_back(1);    // song length
  m.push_back(127);  // restart byte
  // The list always has 128 entries; with a song length of 1 only the first is played.
  std::vector<uint8_t> order(128, 0);
  m.insert(m.end(), order.begin(), order.end());
  m.insert(m.end(), {'M', '.', 'K', '.'});
  std::vector<uint8_t> pattern(64 * 4 * 4, 0);
  pattern[0] = 0x01; pattern[1] = 0xAC; pattern[2] = 0x10;  // sample 1 at period 428
  // A row is 4 channels of 4 bytes, so 16 * 16 is the first channel of row 16.
  pattern[16 * 16 + 2] = 0x0F; pattern[16 * 16 + 3] = 0x03;       // speed 3
  m.insert(m.end(), pattern.begin(), pattern.end());
  // Samples are signed bytes: 16 at 64, then 16 at -64, matching the 32 bytes in the first header.
  for (int i = 0; i < 32; i++) m.push_back(static_cast<uint8_t>(i < 16 ? 0x40 : 0xC0));
  return m;
}

void data_file_seeds(const std::string &run_dir) {
  for (const char *name : {"skarn2.dat", "graphics.dat", "sounds.dat"})
    put("datafile", std::string("generated-") + name, read_whole(run_dir + "/" + name));
  const std::vector<GenObject> g = objects_for(CATALOGUE_GRAPHICS, catalogue_graphics);
  std::vector<GenObject> snd = objects_for(CATALOGUE_SOUNDS, catalogue_sounds);
  // The theme goes after the catalogued objects, leaving their indexes unchanged.
  snd.push_back(data_object(THEME_OBJECT_NAME, write_xm(tiny_song())));
  put("datafile", "tiny-graphics.dat", written(g));
  put("datafile", "tiny-sounds.dat", written(snd));
  put("datafile", "tiny-sounds-packed.dat", written(snd, true));
  std::vector<GenObject> swapped = g;
  // Both objects remain well formed; only their places differ, which matters because the catalogue
  // goes by index.
  std::swap(swapped[GFX_FONT_CAPTION], swapped[GFX_TILE]);
  put("datafile", "tiny-graphics-swapped.dat", written(swapped));
  put("datafile", "tiny-graphics-short.dat",
      written(std::vector<GenObject>(g.begin(), g.begin() + GFX_MENU_PICTURE)));
}

// These are bare module bytes, because the theme harness wraps each input in a data file itself.
void theme_seeds(const std::string &run_dir) {
  put("theme", "generated-theme.xm", read_whole(run_dir + "/sounds.dat#" THEME_OBJECT_NAME));
  put("theme", "tiny.xm", write_xm(tiny_song()));
  put("theme", "tiny.mod", tiny_mod());
  const std::string words = "not a module at all, just some words\n";
  put("theme", "text.txt", std::vector<uint8_t>(words.begin(), words.end()));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: skarn_fuzz_seeds RUN_DIR OUT_DIR\n");
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
  set_color_depth(8);
  // Must be set before any seeds are made, as put and written build their paths from it.
  out_dir = argv[2];
  mkdir(out_dir.c_str(), 0755);
  high_score_seeds();
  saved_game_seeds();
  data_file_seeds(argv[1]);
  theme_seeds(argv[1]);
  return failures == 0 ? 0 : 1;
}
END_OF_MAIN()
