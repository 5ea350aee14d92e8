// skarngen --preview: writes the data files into a folder, loads them back
// through Allegro and composes mock-ups of the screens with the same drawing
// calls the game makes (fonts, masked sprites, pattern fills), saved as PNG.
// A tool for judging the art; nothing here is part of the game's files.
#include "preview.h"

#include <allegro.h>

#include <cstdio>
#include <string>
#include <vector>

#include "art/palette.h"
#include "assets.h"
#include "formats/png_writer.h"
#include "rng.h"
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

// ---- the game's drawing, as the screens do it ----

FONT *font_of(DATAFILE *df, int i) { return static_cast<FONT *>(df[i].dat); }
BITMAP *bmp_of(DATAFILE *df, int i) { return static_cast<BITMAP *>(df[i].dat); }
RLE_SPRITE *rle_of(DATAFILE *df, int i) { return static_cast<RLE_SPRITE *>(df[i].dat); }

void frame(BITMAP *b, int x1, int y1, int x2, int y2, int c1, int c2) {
  for (int k = 0; k < 2; k++) {
    hline(b, x1 + k, y1 + k, x2 - k, c1);
    hline(b, x1 + k, y2 - k, x2 - k, c2);
    vline(b, x1 + k, y1 + k, y2 - k, c1);
    vline(b, x2 - k, y1 + k, y2 - k, c2);
  }
}

void button(BITMAP *b, DATAFILE *gfx, const char *caption, int x1, int y1, int x2, int y2,
            bool pressed, BITMAP *picture = nullptr) {
  if (caption[0]) rectfill(b, x1, y1, x2, y2, COL_BUTTON_FACE);
  else blit(picture, b, 0, 0, x1, y1, x2 - x1, y2 - y1);
  const int light = pressed ? COL_BUTTON_DARK : COL_BUTTON_LIGHT;
  const int dark = pressed ? COL_BUTTON_LIGHT : COL_BUTTON_DARK;
  frame(b, x1, y1, x2, y2, light, dark);
  FONT *f = font_of(gfx, GFX_FONT_CAPTION);
  const int ty = y1 + (y2 - y1 - text_height(f)) / 2;
  textout_centre_ex(b, f, caption, x1 + (x2 - x1) / 2, ty, light, -1);
}

void tiled(BITMAP *b, DATAFILE *gfx) {
  drawing_mode(DRAW_MODE_COPY_PATTERN, bmp_of(gfx, GFX_TILE), 0, 0);
  rectfill(b, 0, 0, b->w, b->h, COL_BUTTON_FACE);
  solid_mode();
  rect(b, 0, 0, b->w - 1, b->h - 1, COL_BORDER);
}

void game_frame(BITMAP *b, DATAFILE *data, int tick) {
  clear_to_color(b, 0);
  Rng rng(42);
  for (int i = 0; i < 125; i++) {
    const int depth = rng.below(8);
    putpixel(b, rng.below(640), rng.below(480), 15 - depth);
  }
  const int rx[6] = {90, 200, 330, 460, 560, 300}, ry[6] = {120, 300, 180, 260, 80, 395};
  for (int j = 0; j < 6; j++) {
    const int f = (j + tick) % 15;
    RLE_SPRITE *r = rle_of(data, 18 * (j % 5) + ((j & 1) ? 17 - f : f));
    draw_rle_sprite(b, r, rx[j] - r->w / 2, ry[j] - r->h / 2);
  }
  const int ship_x = 330;
  RLE_SPRITE *fl = rle_of(data, FLAME_FIRST + tick % FLAME_FRAMES);
  draw_rle_sprite(b, fl, ship_x - fl->w / 2, 480 - 24);
  RLE_SPRITE *ship = rle_of(data, SHIP);
  draw_rle_sprite(b, ship, ship_x - ship->w / 2, 480 - 42 - ship->h / 2);
  RLE_SPRITE *bullet = rle_of(data, BULLET);
  draw_rle_sprite(b, bullet, ship_x - 2 - bullet->w / 2, 330 - bullet->h / 2);
  draw_sprite(b, bmp_of(data, OVERLAY), 0, 0);
  FONT *st = font_of(data, FONT_STATUS);
  textout_ex(b, st, "Score : 1230 ", 7, 1, COL_STATUS, -1);
  textout_ex(b, st, "Wave : 1    ", 270, 1, COL_STATUS, -1);
  textout_ex(b, st, "Health : 87   ", 510, 1, COL_STATUS, -1);
}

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
  BITMAP *b = create_bitmap_ex(8, 640, 480);
  bool ok = true;
  auto save = [&](const char *name, BITMAP *bmp, int zoom = 1) {
    ok = save_png(dir + "/" + name, bmp, pal, zoom) && ok;
  };

  game_frame(b, data, 3);
  save("game.png", b);
  BITMAP *corner = create_sub_bitmap(b, 0, 0, 300, 40);
  save("status_zoom.png", corner, 4);
  destroy_bitmap(corner);
  corner = create_sub_bitmap(b, 200, 380, 250, 100);
  save("playfield_zoom.png", corner, 4);
  destroy_bitmap(corner);
  textout_centre_ex(b, font_of(data, FONT_PAUSE), "Paused", 320, 240, COL_PAUSE, -1);
  textout_centre_ex(b, font_of(data, FONT_STATUS), "Press [C] to continue...", 320, 280, COL_PAUSE, -1);
  textout_ex(b, font_of(data, FONT_STATUS), "Are you sure you want to quit? (y/n)", 130, 140, COL_TEXT, -1);
  save("pause.png", b);

  blit(bmp_of(data, TITLE_PICTURE), b, 0, 0, 0, 0, 640, 480);
  button(b, gfx, "Play Game", 145, 90, 285, 115, false);
  button(b, gfx, "Exit", 365, 90, 505, 115, true);
  save("title.png", b);

  tiled(b, gfx);
  draw_sprite(b, bmp_of(gfx, GFX_MENU_PICTURE), 135, 25);
  button(b, gfx, "Start Game", 50, 140, 290, 170, false);
  button(b, gfx, "View High Scores", 350, 140, 590, 170, false);
  button(b, gfx, "Credits", 200, 200, 440, 230, true);
  button(b, gfx, "Game Options", 50, 260, 290, 290, false);
  button(b, gfx, "Previous Menu", 350, 260, 590, 290, false);
  textout_ex(b, font, "Version 2.5", 10, 460, COL_TEXT, -1);
  save("menu.png", b);
  BITMAP *menu_top = create_sub_bitmap(b, 120, 15, 400, 130);
  save("menu_zoom.png", menu_top, 3);
  destroy_bitmap(menu_top);

  tiled(b, gfx);
  textout_centre_ex(b, font_of(gfx, GFX_FONT_TITLE), "O P T I O N S", 320, 20, COL_TEXT, -1);
  textout_centre_ex(b, font_of(gfx, GFX_FONT_CAPTION), "Sound Volume", 195, 160, COL_TEXT, -1);
  textout_centre_ex(b, font_of(gfx, GFX_FONT_CAPTION), "Music Volume", 455, 160, COL_TEXT, -1);
  button(b, gfx, "E x i t", 215, 400, 425, 430, false);
  button(b, gfx, "Sound On", 80, 100, 290, 130, false);
  button(b, gfx, "Music Off", 350, 100, 560, 130, false);
  button(b, gfx, "", 80, 200, 110, 230, false, bmp_of(gfx, GFX_ARROW_DOWN));
  button(b, gfx, "200", 111, 200, 259, 230, false);
  button(b, gfx, "", 260, 200, 290, 230, false, bmp_of(gfx, GFX_ARROW_UP));
  button(b, gfx, "", 350, 200, 380, 230, true, bmp_of(gfx, GFX_ARROW_DOWN));
  button(b, gfx, "120", 381, 200, 529, 230, false);
  button(b, gfx, "", 530, 200, 560, 230, false, bmp_of(gfx, GFX_ARROW_UP));
  save("options.png", b);
  BITMAP *arrows = create_sub_bitmap(b, 70, 150, 230, 90);
  save("arrows_zoom.png", arrows, 4);
  destroy_bitmap(arrows);

  tiled(b, gfx);
  FONT *table = font_of(gfx, GFX_FONT_TABLE);
  textout_centre_ex(b, font_of(gfx, GFX_FONT_TITLE), "H I G H   S C O R E S", 320, 20, COL_TEXT, -1);
  textout_ex(b, table, "Name", 150, 60, COL_TEXT, -1);
  textout_ex(b, table, "Score", 380, 60, COL_TEXT, -1);
  textout_ex(b, table, "Wave", 450, 60, COL_TEXT, -1);
  for (int i = 0; i < 15; i++) {
    char row[64];
    snprintf(row, sizeof row, "%2d     %s", i + 1, i == 2 ? "Quennalbrix WW" : "Rock Crusher");
    textout_ex(b, table, row, 55, 80 + 20 * i, COL_TEXT, -1);
    snprintf(row, sizeof row, "%07d", 12000000 / (i + 1));
    textout_ex(b, table, row, 380, 80 + 20 * i, COL_TEXT, -1);
    snprintf(row, sizeof row, "%02d", 15 - i);
    textout_ex(b, table, row, 460, 80 + 20 * i, COL_TEXT, -1);
  }
  button(b, gfx, "E x i t", 100, 420, 300, 450, false);
  button(b, gfx, "R e s e t", 340, 420, 540, 450, false);
  save("scores.png", b);
  drawing_mode(DRAW_MODE_COPY_PATTERN, bmp_of(gfx, GFX_TILE), 0, 0);
  rectfill(b, 190, 150, 430, 280, COL_BUTTON_FACE);
  solid_mode();
  rect(b, 190, 150, 430, 280, COL_BOX_BORDER);
  textout_centre_ex(b, font_of(gfx, GFX_FONT_CAPTION), "You Got A High Score!", 310, 170, COL_NAME_BOX_TITLE, -1);
  rectfill(b, 240, 200, 380, 240, 0);
  rect(b, 240, 200, 380, 240, COL_BOX_BORDER);
  textout_ex(b, table, "Quennalbrix WW", 245, 212, COL_TEXT, -1);
  textout_ex(b, table, "_", 245 + text_length(table, "Quennalbrix WW"), 212, COL_TEXT, -1);
  save("name_entry.png", b);

  blit(bmp_of(data, CREDITS_PICTURE), b, 0, 0, 0, 0, 640, 480);
  const char *lines[] = {"Programming : Quennalbrix", "Graphics    : Quennalbrix",
                         "Music       : Quennalbrix", "Sounds      : Quennalbrix"};
  for (int k = 0; k < 4; k++) textout_centre_ex(b, table, lines[k], 320, 200 + 20 * k, COL_CREDITS, -1);
  save("credits.png", b);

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

  destroy_bitmap(b);
  unload_datafile(data);
  unload_datafile(gfx);
  return ok;
}
