// The background every menu page shares: the pattern tile over the whole
// screen inside a thin border. The start-game menu, the options and the
// high-score screen draw it; the name-entry box tiles its own rectangle.
#include "shell/shell.h"
#include "ui/ui_internal.h"

void fill_with_tile(int x1, int y1, int x2, int y2) {
  // In the copy-pattern mode rectfill's colour is ignored: the tile, anchored
  // at (0, 0), repeats over the area, so every screen's pattern lines up.
  drawing_mode(DRAW_MODE_COPY_PATTERN, bitmap_of(graphics, GFX_TILE), 0, 0);
  rectfill(screen, x1, y1, x2, y2, 0);
  solid_mode();
}

void draw_tiled_page() {
  fill_with_tile(0, 0, SCREEN_W, SCREEN_H);
  rect(screen, 0, 0, SCREEN_W - 1, SCREEN_H - 1, COL_BORDER);
}
