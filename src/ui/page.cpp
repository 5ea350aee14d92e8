// The background every menu page shares: the pattern tile over the whole
// screen inside a thin border. The start-game menu and the options draw it.
#include "shell/shell.h"
#include "ui/ui_internal.h"

void draw_tiled_page() {
  // In the copy-pattern mode rectfill's colour is ignored: the tile, anchored
  // at (0, 0), repeats over the area.
  drawing_mode(DRAW_MODE_COPY_PATTERN, static_cast<BITMAP *>(graphics[GFX_TILE].dat), 0, 0);
  rectfill(screen, 0, 0, SCREEN_W, SCREEN_H, 0);
  solid_mode();
  rect(screen, 0, 0, SCREEN_W - 1, SCREEN_H - 1, COL_BORDER);
}
