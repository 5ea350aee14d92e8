// skarngen --preview: writes the data files into a folder, loads them back
// through Allegro and saves the art as PNG: the stored pictures one by one
// and sheets of the sprites, fonts, logo and palette. A tool for judging the
// art; nothing here is part of the game's files. The screens themselves are
// seen in the real game (tests/e2e/readme_shots.sh takes the README's
// screenshots).
#include "preview.h"

#include <allegro.h>

#include <cstdio>
#include <string>
#include <vector>

#include "art/palette.h"
#include "assets.h"
#include "formats/png_writer.h"
#include "shell/catalogue.h"

namespace {

// The bitmap through the palette, each pixel repeated `zoom` times each way.
bool save_png(const std::string &path, BITMAP *bmp, const RGB *pal, int zoom = 1) {
  const int w = bmp->w * zoom, h = bmp->h * zoom;
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const RGB &c = pal[bmp->line[y / zoom][x / zoom]];
      rgb.push_back(static_cast<uint8_t>(c.r * 255 / 63));
      rgb.push_back(static_cast<uint8_t>(c.g * 255 / 63));
      rgb.push_back(static_cast<uint8_t>(c.b * 255 / 63));
    }
  return write_png(path, w, h, 3, rgb);
}

FONT *font_of(DATAFILE *df, int i) { return static_cast<FONT *>(df[i].dat); }
BITMAP *bmp_of(DATAFILE *df, int i) { return static_cast<BITMAP *>(df[i].dat); }
RLE_SPRITE *rle_of(DATAFILE *df, int i) { return static_cast<RLE_SPRITE *>(df[i].dat); }

}  // namespace

bool write_previews(const std::string &dir, FontSource &fonts) {
  if (!write_assets(dir, fonts)) return false;
  DATAFILE *data = load_datafile((dir + "/skarn2.dat").c_str());
  DATAFILE *gfx = load_datafile((dir + "/graphics.dat").c_str());
  if (!data || !gfx) {
    fprintf(stderr, "skarngen: cannot read back the data files in %s\n", dir.c_str());
    return false;
  }
  const RGB *pal = static_cast<RGB *>(data[GAME_PALETTE].dat);
  bool ok = true;
  auto save = [&](const char *name, BITMAP *bmp, int zoom = 1) {
    ok = save_png(dir + "/" + name, bmp, pal, zoom) && ok;
  };

  // The pictures as they are stored, the small faces enlarged.
  struct Picture {
    const char *file;
    DATAFILE *from;
    int index;
    int zoom;
  };
  const Picture pictures[] = {
      {"title_picture.png", data, TITLE_PICTURE, 1},   {"credits_picture.png", data, CREDITS_PICTURE, 1},
      {"overlay.png", data, OVERLAY, 1},               {"menu_picture.png", gfx, GFX_MENU_PICTURE, 2},
      {"button_face.png", gfx, GFX_BUTTON_FACE, 2},    {"title_button_face.png", gfx, GFX_TITLE_BUTTON_FACE, 2},
      {"arrow_down.png", gfx, GFX_ARROW_DOWN, 4},      {"arrow_up.png", gfx, GFX_ARROW_UP, 4},
      {"tile.png", gfx, GFX_TILE, 4},
  };
  for (const Picture &p : pictures) save(p.file, bmp_of(p.from, p.index), p.zoom);

  // Sprite sheet: the five kinds' 18 frames, the ship, flames and bullet.
  BITMAP *sheet = create_bitmap_ex(8, 18 * 50 + 10, 5 * 50 + 80);
  clear_to_color(sheet, RAMP_SPACE.at(2));
  for (int k = 0; k < ROCK_KINDS; k++)
    for (int f = 0; f < ROCK_FRAMES; f++) {
      RLE_SPRITE *r = rle_of(data, ROCK_FIRST + k * ROCK_FRAMES + f);
      draw_rle_sprite(sheet, r, 10 + f * 50 + (48 - r->w) / 2, 5 + k * 50 + (48 - r->h) / 2);
    }
  RLE_SPRITE *ship = rle_of(data, SHIP);
  for (int f = 0; f < FLAME_FRAMES; f++) {
    const int cx = 40 + f * 70;
    RLE_SPRITE *fl = rle_of(data, FLAME_FIRST + f);
    const int cy = 5 * 50 + 30;  // the ship's centre; the flame hangs 18 below it
    draw_rle_sprite(sheet, fl, cx - fl->w / 2, cy + 18);
    draw_rle_sprite(sheet, ship, cx - ship->w / 2, cy - ship->h / 2);
  }
  RLE_SPRITE *bullet = rle_of(data, BULLET);
  draw_rle_sprite(sheet, bullet, 560, 5 * 50 + 20);
  save("sprites.png", sheet, 2);
  BITMAP *close_up = create_sub_bitmap(sheet, 0, 5 * 50 + 5, 500, 75);
  save("ship_zoom.png", close_up, 5);
  destroy_bitmap(close_up);
  BITMAP *rocks_close = create_sub_bitmap(sheet, 0, 0, 310, 255);
  save("rocks_zoom.png", rocks_close, 4);
  destroy_bitmap(rocks_close);
  destroy_bitmap(sheet);

  FONT *table = font_of(gfx, GFX_FONT_TABLE);
  BITMAP *specimen = create_bitmap_ex(8, 330, 200);
  clear_to_color(specimen, RAMP_PANEL.at(1));
  textout_ex(specimen, font_of(data, FONT_PAUSE), "Paused", 4, 2, COL_PAUSE, -1);
  textout_ex(specimen, font_of(gfx, GFX_FONT_TITLE), "O P T I O N S", 150, 6, COL_TEXT, -1);
  textout_ex(specimen, font_of(gfx, GFX_FONT_CAPTION), "View High Scores  Sound Volume", 4, 56, COL_BUTTON_LIGHT, -1);
  textout_ex(specimen, font_of(data, FONT_STATUS), "Score : 1230   Wave : 1   Health : 87", 4, 80, COL_STATUS, -1);
  textout_ex(specimen, table, "Programming : Quennalbrix", 4, 100, COL_TEXT, -1);
  textout_ex(specimen, table, "Graphics    : 0123456789", 4, 120, COL_TEXT, -1);
  textout_ex(specimen, table, "{[(|@#$%&*)]} ijlW mgqy", 4, 140, COL_TEXT, -1);
  textout_ex(specimen, font_of(gfx, GFX_FONT_CAPTION), "You Got A High Score!", 4, 165, COL_NAME_BOX_TITLE, -1);
  save("fonts.png", specimen, 3);
  destroy_bitmap(specimen);
  BITMAP *logo_close = create_sub_bitmap(bmp_of(data, TITLE_PICTURE), 0, 0, 320, 130);
  save("logo_zoom.png", logo_close, 3);
  destroy_bitmap(logo_close);

  BITMAP *swatch = create_bitmap_ex(8, 16 * 12, 16 * 12);
  for (int i = 0; i < 256; i++) rectfill(swatch, (i % 16) * 12, (i / 16) * 12, (i % 16) * 12 + 11, (i / 16) * 12 + 11, i);
  save("palette.png", swatch, 2);
  destroy_bitmap(swatch);

  unload_datafile(data);
  unload_datafile(gfx);
  return ok;
}
