// pcx-title: checks a screenshot taken on the title screen against the data
// file it came from. The header is read byte by byte (so a 24-bit or odd-sized
// file is named as such), then the picture is loaded and compared with the
// title picture and the game palette of skarn2.dat.
#include <allegro.h>

#include <cstdio>
#include <cstring>

#include "e2e_tool.h"
#include "shell/assets.h"
#include "shell/catalogue.h"

namespace {

struct Rect {
  int x1, y1, x2, y2;  // inclusive
  bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The title's "Play Game" and "Exit" buttons: the only places where the
// screen may differ from the title picture.
const Rect title_buttons[] = {{145, 90, 285, 115}, {365, 90, 505, 115}};

bool in_a_button(int x, int y) {
  for (const Rect &r : title_buttons)
    if (r.holds(x, y)) return true;
  return false;
}

int u16le(const unsigned char *p) { return p[0] | p[1] << 8; }

// The PCX header as written on disk: 8 bits per pixel in one plane is what
// an 8-bit palette screen gives; anything else is a different picture kind.
bool check_header(const char *path) {
  FILE *f = fopen(path, "rb");
  if (!f) {
    printf("FAIL: cannot open %s\n", path);
    return false;
  }
  unsigned char h[128];
  size_t got = fread(h, 1, sizeof h, f);
  fclose(f);
  if (got != sizeof h || h[0] != 10) {
    printf("FAIL: %s is not a PCX file\n", path);
    return false;
  }
  const int w = u16le(h + 8) - u16le(h + 4) + 1;
  const int ht = u16le(h + 10) - u16le(h + 6) + 1;
  const int bits = h[3], planes = h[65];
  printf("pcx: %d x %d, %d bits x %d planes\n", w, ht, bits, planes);
  if (w != 640 || ht != 480 || bits != 8 || planes != 1) {
    printf("FAIL: want 640 x 480, 8 bits x 1 plane\n");
    return false;
  }
  return true;
}

}  // namespace

int cmd_pcx_title(int argc, char **argv) {
  if (argc != 2) return 2;
  if (!check_header(argv[0])) return 1;

  PALETTE shot_pal;
  BITMAP *shot = load_pcx(argv[0], shot_pal);
  DATAFILE *df = load_datafile(argv[1]);
  if (!shot || !df) {
    printf("FAIL: cannot load %s\n", !shot ? argv[0] : argv[1]);
    return 1;
  }
  const RGB *game_pal = palette_of(df, GAME_PALETTE);
  BITMAP *picture = bitmap_of(df, TITLE_PICTURE);
  int failures = 0;

  if (bitmap_color_depth(shot) != 8) {
    printf("FAIL: loaded at %d bits\n", bitmap_color_depth(shot));
    failures++;
  }

  int pal_diff = 0;
  for (int i = 0; i < 256; i++) {
    const RGB &a = shot_pal[i], &b = game_pal[i];
    if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
    if (pal_diff++ < 5)
      printf("palette %d: shot %d,%d,%d game %d,%d,%d\n", i, a.r, a.g, a.b, b.r, b.g, b.b);
  }
  if (pal_diff) {
    printf("FAIL: %d palette entries differ from the game palette\n", pal_diff);
    failures++;
  }

  // Outside the buttons the screen is the title picture, pixel for pixel.
  // Inside, the buttons must really have been drawn over it.
  int px_diff = 0;
  int button_px = 0, button_diff = 0;
  for (int y = 0; y < 480; y++) {
    for (int x = 0; x < 640; x++) {
      const int a = getpixel(shot, x, y), b = getpixel(picture, x, y);
      if (in_a_button(x, y)) {
        button_px++;
        if (a != b) button_diff++;
        continue;
      }
      if (a != b && px_diff++ < 5) printf("pixel %d,%d: shot %d title %d\n", x, y, a, b);
    }
  }
  if (px_diff) {
    printf("FAIL: %d pixels outside the buttons differ from the title picture\n", px_diff);
    failures++;
  }
  printf("buttons: %d of %d pixels differ from the title picture\n", button_diff, button_px);
  if (button_diff * 2 < button_px) {
    printf("FAIL: the title buttons are not drawn over the picture\n");
    failures++;
  }

  destroy_bitmap(shot);
  unload_datafile(df);
  if (failures == 0) printf("ok: the title screen in the game palette\n");
  return failures ? 1 : 0;
}
