// Fuzzing the data-file checks: any bytes as a data file. The layout scan,
// the library's loader and the catalogue check run as at start-up, against
// each of the three catalogues; a message always names what is wrong, and a
// file that passes is then used the way the game uses it (sprites, pictures
// and fonts drawn, the tile filled as a pattern, palettes and samples read
// whole), so a check that lets a bad object through shows up here.
#include <allegro.h>

#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "shell/shell.h"

namespace {

BITMAP *canvas = nullptr;

void check_message(const char *why, int size) {
  if (memchr(why, '\0', size) == nullptr) fuzz_fail("a message without its end");
  if (why[0] == '\0') fuzz_fail("a refusal without a message");
}

// Every character the game's texts and typed names can hold.
const char *all_printable() {
  static char chars[96];
  for (int c = 32; c < 127; c++) chars[c - 32] = static_cast<char>(c);
  chars[95] = '\0';
  return chars;
}

volatile unsigned sink;

void use_object(const DATAFILE &obj, const CatalogueEntry &want, int index, const DataFileCatalogue &cat) {
  switch (want.kind) {
    case OBJ_BITMAP: {
      BITMAP *b = static_cast<BITMAP *>(obj.dat);
      blit(b, canvas, 0, 0, 0, 0, b->w, b->h);
      masked_blit(b, canvas, 0, 0, 135, 25, b->w, b->h);
      if (want.min_w > 0) blit(b, canvas, 0, 0, 0, 0, want.min_w, want.min_h);
      if (cat.file == &CATALOGUE_GRAPHICS && index == GFX_TILE) {
        drawing_mode(DRAW_MODE_COPY_PATTERN, b, 0, 0);
        rectfill(canvas, 0, 0, canvas->w - 1, canvas->h - 1, COL_BUTTON_FACE);
        solid_mode();
      }
      break;
    }
    case OBJ_RLE_SPRITE: {
      RLE_SPRITE *r = static_cast<RLE_SPRITE *>(obj.dat);
      // Centred on a point, as rocks, the ship, its flame and the bullet
      // are, also half off each edge.
      draw_rle_sprite(canvas, r, 320 - r->w / 2, 240 - r->h / 2);
      draw_rle_sprite(canvas, r, -r->w / 2, -r->h / 2);
      draw_rle_sprite(canvas, r, canvas->w - r->w / 2, canvas->h - r->h / 2);
      break;
    }
    case OBJ_FONT: {
      FONT *f = static_cast<FONT *>(obj.dat);
      textout_ex(canvas, f, all_printable(), 10, 10, COL_TEXT, -1);
      textout_centre_ex(canvas, f, "Score : 12345", canvas->w / 2, 200, COL_TEXT, -1);
      sink = text_length(f, all_printable()) + text_height(f);
      break;
    }
    case OBJ_PALETTE: {
      const RGB *pal = static_cast<const RGB *>(obj.dat);
      unsigned sum = 0;
      for (int i = 0; i < PAL_SIZE; i++) sum += pal[i].r + pal[i].g + pal[i].b;
      sink = sum;
      break;
    }
    case OBJ_SAMPLE: {
      const SAMPLE *smp = static_cast<const SAMPLE *>(obj.dat);
      const unsigned long bytes = smp->len * (smp->stereo ? 2 : 1) * (smp->bits / 8);
      const unsigned char *p = static_cast<const unsigned char *>(smp->data);
      unsigned sum = 0;
      for (unsigned long i = 0; i < bytes; i++) sum += p[i];
      sink = sum;
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_start_allegro();
  canvas = create_bitmap(640, 480);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  const char *path = fuzz_file(bytes, size);
  char why[200];
  memset(why, 'x', sizeof why);
  if (scan_datafile(path, why, sizeof why) != 0) {
    check_message(why, sizeof why);
    return 0;
  }
  DATAFILE *df = load_datafile(path);
  if (!df) return 0;  // refused by the loader itself: reported by name at start-up
  for (const DataFileCatalogue &cat : DATA_FILE_CATALOGUES) {
    // The pictures a catalogue draws must also pass as 8-bit, as at start-up.
    memset(why, 'x', sizeof why);
    if (scan_datafile(path, why, sizeof why, cat.entry, cat.file->count) != 0) {
      check_message(why, sizeof why);
      continue;
    }
    memset(why, 'x', sizeof why);
    if (check_catalogued(df, *cat.file, cat.entry, why, sizeof why) != 0) {
      check_message(why, sizeof why);
      continue;
    }
    for (int i = 0; i < cat.file->count; i++) use_object(df[i], cat.entry(i), i, cat);
  }
  unload_datafile(df);
  return 0;
}
