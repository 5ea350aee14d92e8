// gui-text: finds a line of the library's own dialogs (the file selector,
// the alert boxes) in a screenshot. Those draw with Allegro's built-in font
// at places the library works out itself, so the text is looked for rather
// than expected at one point: every ink pixel of the text must show the
// colour, and at least one pixel of the box around it must not (a solid
// block of that colour holds every text).
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "e2e_tool.h"

namespace {

bool same_rgb(const RGB &a, const RGB &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

int cmd_gui_text(int argc, char **argv) {
  if (argc != 3) return 2;
  const int colour = atoi(argv[1]);
  const char *str = argv[2];
  if (colour < 0 || colour > 255 || !*str) return 2;

  PALETTE pal;
  BITMAP *shot = load_pcx(argv[0], pal);
  if (!shot || bitmap_color_depth(shot) != 8) {
    printf("FAIL: %s is not an 8-bit PCX\n", argv[0]);
    return 1;
  }
  // Equal colours under different indices are the same on the screen.
  std::vector<char> is_colour(256);
  for (int i = 0; i < 256; i++) is_colour[i] = same_rgb(pal[i], pal[colour]);

  const int w = text_length(font, str), h = text_height(font);
  BITMAP *ink = create_bitmap_ex(8, w, h);
  clear_bitmap(ink);
  textout_ex(ink, font, str, 0, 0, 1, -1);
  std::vector<int> xs, ys;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (getpixel(ink, x, y)) {
        xs.push_back(x);
        ys.push_back(y);
      }
  destroy_bitmap(ink);

  int found = 0, fx = 0, fy = 0;
  for (int top = 0; top + h <= shot->h; top++) {
    for (int left = 0; left + w <= shot->w; left++) {
      size_t k = 0;
      while (k < xs.size() && is_colour[shot->line[top + ys[k]][left + xs[k]]]) k++;
      if (k < xs.size()) continue;
      bool background = false;
      for (int y = 0; y < h && !background; y++)
        for (int x = 0; x < w && !background; x++)
          background = !is_colour[shot->line[top + y][left + x]];
      if (!background) continue;
      if (found++ == 0) {
        fx = left;
        fy = top;
      }
    }
  }
  destroy_bitmap(shot);
  if (!found) {
    printf("gui-text \"%s\": not found in colour %d\n", str, colour);
    return 1;
  }
  printf("gui-text \"%s\": at %d,%d\n", str, fx, fy);
  return 0;
}
