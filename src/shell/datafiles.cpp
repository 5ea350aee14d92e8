// Loading the three data files and checking each against the catalogue, so
// that a damaged or foreign file ends start-up with a message that names the
// file and the position instead of being used as something it is not.
#include <cstdio>

#include "shell/shell.h"

namespace {

const char *kind_name(CatalogueKind kind) {
  switch (kind) {
    case OBJ_BITMAP: return "a bitmap";
    case OBJ_RLE_SPRITE: return "an RLE sprite";
    case OBJ_FONT: return "a font";
    case OBJ_PALETTE: return "a palette";
    case OBJ_SAMPLE: return "a sample";
    default: return "an object";
  }
}

}  // namespace

// Returns 0, or -1 with `why` describing the first mismatch in position order. Objects past
// file.count are not looked at.
int check_catalogued(const DATAFILE *df, const CatalogueFile &file,
                     CatalogueEntry (*entry)(int), char *why, int why_size) {
  // Counting up to the end marker first keeps df[i] below inside the array. With 100 sound objects
  // in skarn2.dat, i = 100 is reported missing, since 109 are needed.
  int n = 0;
  while (df[n].type != DAT_END) n++;
  for (int i = 0; i < file.count; i++) {
    if (i >= n) {
      snprintf(why, why_size, "%s: object %d is missing (the file holds %d objects, %d are needed)",
               file.name, i, n, file.count);
      return -1;
    }
    const CatalogueEntry want = entry(i);
    if (want.kind == OBJ_ANY) continue;
    // The type must match before bitmap_of casts dat below.
    if (df[i].type != catalogue_type_id(want.kind) || !df[i].dat) {
      snprintf(why, why_size, "%s: object %d is not %s", file.name, i, kind_name(want.kind));
      return -1;
    }
    if (want.kind == OBJ_BITMAP) {
      const BITMAP *bmp = bitmap_of(df, i);
      // A least size of 0 x 0, as for OVERLAY, sets no limit; a title picture 639 wide is refused
      // against 640 x 480.
      if (bmp->w < want.min_w || bmp->h < want.min_h) {
        snprintf(why, why_size, "%s: object %d is %d x %d, smaller than %d x %d", file.name, i,
                 bmp->w, bmp->h, want.min_w, want.min_h);
        return -1;
      }
    }
  }
  return 0;
}

// The caller owns the result; on null, `why` holds the message.
DATAFILE *load_catalogued(const CatalogueFile &file, CatalogueEntry (*entry)(int), char *why,
                          int why_size) {
  // The scan has to pass before load_datafile parses the same file, and it fills `why` itself.
  if (scan_datafile(file.name, why, why_size, entry, file.count) != 0) return nullptr;
  DATAFILE *df = load_datafile(file.name);
  if (!df) {
    snprintf(why, why_size, "%s: not a readable data file", file.name);
    return nullptr;
  }
  if (check_catalogued(df, file, entry, why, why_size) != 0) {
    unload_datafile(df);
    return nullptr;
  }
  return df;
}

namespace {

DATAFILE *load_or_die(const CatalogueFile &file, CatalogueEntry (*entry)(int)) {
  char why[160];
  // Tested first so that an absent file gets its own message rather than the scan's "not a
  // readable data file".
  if (!FileExist(file.name)) {
    snprintf(why, sizeof why, MSG_NO_FILE_FMT, file.name);
    Error(why);
  }
  DATAFILE *df = load_catalogued(file, entry, why, sizeof why);
  // Relies on Error ending the program; callers store the result without a null check.
  if (!df) Error(why);
  return df;
}

}  // namespace

void load_data_files() {
  data = load_or_die(CATALOGUE_DATA, catalogue_data);
  graphics = load_or_die(CATALOGUE_GRAPHICS, catalogue_graphics);
  sounds = load_or_die(CATALOGUE_SOUNDS, catalogue_sounds);
}
