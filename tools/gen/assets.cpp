// Fills the catalogue: for each position of each file, in order, the object
// that belongs there, named for `dat -l`. The positions come only from the
// names in catalogue.h; every object's type is checked against the
// catalogue before anything is written, so a mismatch stops the build here
// rather than at the game's start-up.
#include "assets.h"

#include <allegro.h>

#include <cstdio>

#include "art/art.h"
#include "gen.h"
#include "shell/catalogue.h"

namespace {

std::string numbered(const char *prefix, int n) {
  char buf[48];
  snprintf(buf, sizeof buf, "%s%02d", prefix, n);
  return buf;
}

// A position the game never reads still needs an object so that the ones
// after it keep their numbers: a few bytes of data that say so.
GenObject spare(const char *file_tag, int index) {
  char name[48];
  snprintf(name, sizeof name, "SPARE_%s_%02d", file_tag, index);
  const std::string note = "unused position";
  return data_object(name, std::vector<uint8_t>(note.begin(), note.end()));
}

// The five data-file fonts: faces and pixel sizes picked so that the
// one-bit glyphs stay crisp and fit their places (the status line in rows
// 1..13, captions centred in 25-30 pixel buttons, table rows 20 apart).
struct FontSet {
  GenFont pause, status, title, caption, table;
};

FontSet make_fonts(FontSource &fonts) {
  FontSet set;
  set.pause = fonts.mono_font("DejaVuSans-Bold.ttf", 40, false, 1);
  set.status = fonts.mono_font("DejaVuSans-Bold.ttf", 11, false);
  set.title = fonts.mono_font("DejaVuSerif-Bold.ttf", 30, false, 1);
  set.caption = fonts.mono_font("DejaVuSans-Bold.ttf", 14, false);
  // Monospaced: the credits line up their colons by character position and
  // the high-score table stands in columns.
  set.table = fonts.mono_font("DejaVuSansMono-Bold.ttf", 15, true);
  return set;
}

struct Maker {
  FontSource &fonts;
  FontSet set;
};

GenObject data_at(int i, Maker &m) {
  if (i >= ROCK_FIRST && i < ROCK_FIRST + ROCK_KINDS * ROCK_FRAMES) {
    const int kind = (i - ROCK_FIRST) / ROCK_FRAMES, frame = (i - ROCK_FIRST) % ROCK_FRAMES;
    char name[32];
    snprintf(name, sizeof name, "ROCK_%d_%02d", kind, frame);
    return rle_sprite_object(name, make_rock_frame(kind, frame));
  }
  if (i >= FLAME_FIRST && i < FLAME_FIRST + FLAME_FRAMES)
    return rle_sprite_object(numbered("FLAME_", i - FLAME_FIRST), make_flame(i - FLAME_FIRST));
  switch (i) {
    case SND_ROCK_HIT: return sample_object("SND_ROCK_HIT", make_rock_hit_sample());
    case CREDITS_PICTURE: return bitmap_object("CREDITS_PICTURE", make_credits_picture());
    case GAME_PALETTE: return palette_object("GAME_PALETTE");
    case OVERLAY: return bitmap_object("OVERLAY", make_overlay());
    case FONT_PAUSE: return font_object("FONT_PAUSE", m.set.pause);
    case SHIP: return rle_sprite_object("SHIP", make_ship());
    case BULLET: return rle_sprite_object("BULLET", make_bullet());
    case SND_SHOT: return sample_object("SND_SHOT", make_shot_sample());
    case FONT_STATUS: return font_object("FONT_STATUS", m.set.status);
    case TITLE_PICTURE: return bitmap_object("TITLE_PICTURE", make_title_picture(m.fonts));
    default: return spare("DATA", i);
  }
}

GenObject graphics_at(int i, Maker &m) {
  switch (i) {
    case GFX_BUTTON_FACE: return bitmap_object("BUTTON_FACE", make_button_face(240, 30));
    case GFX_ARROW_DOWN: return bitmap_object("ARROW_DOWN", make_arrow(false));
    case GFX_ARROW_UP: return bitmap_object("ARROW_UP", make_arrow(true));
    case GFX_TITLE_BUTTON_FACE: return bitmap_object("TITLE_BUTTON_FACE", make_button_face(140, 25));
    case GFX_FONT_TITLE: return font_object("FONT_TITLE", m.set.title);
    case GFX_FONT_CAPTION: return font_object("FONT_CAPTION", m.set.caption);
    case GFX_MENU_PICTURE: return bitmap_object("MENU_PICTURE", make_menu_picture(m.fonts));
    case GFX_FONT_TABLE: return font_object("FONT_TABLE", m.set.table);
    case GFX_TILE: return bitmap_object("TILE", make_tile());
    default: return spare("GFX", i);
  }
}

GenObject sounds_at(int i, Maker &) {
  switch (i) {
    case SND_CLICK: return sample_object("SND_CLICK", make_click_sample());
    case SND_HIGH_SCORE: return sample_object("SND_HIGH_SCORE", make_high_score_sample());
    case SND_TYPE: return sample_object("SND_TYPE", make_type_sample());
    default: return spare("SND", i);
  }
}

[[noreturn]] void mismatch(const CatalogueFile &file, int i) {
  fprintf(stderr, "skarngen: %s position %d does not match the catalogue\n", file.name, i);
  exit(1);
}

std::vector<GenObject> fill(const CatalogueFile &file, CatalogueEntry (*entry)(int),
                            GenObject (*make)(int, Maker &), Maker &m) {
  std::vector<GenObject> objects;
  for (int i = 0; i < file.count; i++) {
    GenObject o = make(i, m);
    const CatalogueEntry want = entry(i);
    if (want.kind != OBJ_ANY && o.type != catalogue_type_id(want.kind)) mismatch(file, i);
    objects.push_back(std::move(o));
  }
  return objects;
}

}  // namespace

AssetFiles build_assets(FontSource &fonts) {
  Maker m{fonts, make_fonts(fonts)};
  AssetFiles files;
  files.data = fill(CATALOGUE_DATA, catalogue_data, data_at, m);
  files.graphics = fill(CATALOGUE_GRAPHICS, catalogue_graphics, graphics_at, m);
  files.sounds = fill(CATALOGUE_SOUNDS, catalogue_sounds, sounds_at, m);
  // The game opens the theme by name, so its place after the numbered
  // samples does not matter.
  files.sounds.push_back(data_object(THEME_OBJECT_NAME, make_theme_module()));
  return files;
}

bool write_assets(const std::string &dir, FontSource &fonts) {
  const AssetFiles files = build_assets(fonts);
  const struct {
    const CatalogueFile &file;
    const std::vector<GenObject> &objects;
  } out[] = {{CATALOGUE_DATA, files.data}, {CATALOGUE_GRAPHICS, files.graphics},
             {CATALOGUE_SOUNDS, files.sounds}};
  for (const auto &o : out) {
    const std::string path = dir + "/" + o.file.name;
    if (!write_datafile(path, o.objects)) {
      fprintf(stderr, "skarngen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}
