// The credits screen, opened from the start-game menu: the role lines scroll
// up over their picture, again and again, until a key is pressed. The theme
// music is left alone.
#include "shell/shell.h"
#include "ui/ui_internal.h"

// Padded so that every colon stands in the same column of the monospaced
// font; the two blank lines belong to the block and delay its return.
const char *const credits_text[CREDITS_LINES] = {
    "Programming : Quennalbrix",
    "Graphics    : Quennalbrix",
    "Music       : Quennalbrix",
    "Sounds      : Quennalbrix",
    " ",
    " ",
};

int credits_next_y(int y) {
  y -= 2;
  if (y + CREDITS_LINES * CREDITS_LINE_HEIGHT < 0) y = SCREEN_H;
  return y;
}

void ViewCredits() {
  BITMAP *picture = bitmap_of(data, CREDITS_PICTURE);
  FONT *f = font_of(graphics, GFX_FONT_TABLE);
  int y = SCREEN_H;  // the block starts just below the bottom edge

  show_mouse(nullptr);
  fade_out(255);
  blit(picture, screen, 0, 0, 0, 0, 640, 480);
  fade_in(palette_of(data, GAME_PALETTE), 5);
  // Keys pressed before or during the fade-in must not end the screen.
  clear_keybuf();

  // Each frame is composed whole in s and shown after the retrace wait, so
  // the moving text does not flicker. The key that ends the screen stays in
  // the buffer for whoever reads it next.
  for (;;) {
    blit(picture, s, 0, 0, 0, 0, 640, 480);
    for (int k = 0; k < CREDITS_LINES; k++)
      textout_centre_ex(s, f, credits_text[k], SCREEN_W / 2, y + CREDITS_LINE_HEIGHT * k,
                        COL_CREDITS, -1);
    vsync();
    vsync();
    blit(s, screen, 0, 0, 0, 0, 640, 480);
    y = credits_next_y(y);
    watch_pad();
    if (keypressed() || quit_requested()) break;
  }

  if (!quit_requested()) fade_out(2);
  clear_bitmap(screen);
}
