// The title screen and the start-game menu. Start-up creates the two title
// buttons and runs the title loop (src/shell/main.cpp), redrawing the title
// with title() each time the start-game menu returns; the menu is the hub
// that opens a game, the options, the high scores and the credits.
#include "audio/audio.h"
#include "game/game.h"
#include "records/records.h"
#include "shell/shell.h"
#include "ui/ui_internal.h"

Button *btn_new_game, *btn_exit;
Button *btn_start_game, *btn_high_scores, *btn_credits, *btn_options, *btn_prev_menu;

void create_title_buttons() {
  btn_new_game = new Button(TXT_PLAY_GAME, 145, 90, 285, 115, COL_BUTTON_DARK, COL_BUTTON_LIGHT,
                            bitmap_of(graphics, GFX_TITLE_BUTTON_FACE));
  btn_exit = new Button(TXT_EXIT, 365, 90, 505, 115, COL_BUTTON_DARK, COL_BUTTON_LIGHT,
                        bitmap_of(graphics, GFX_TITLE_BUTTON_FACE));
}

void title() {
  show_mouse(nullptr);
  fade_out(255);
  blit(bitmap_of(data, TITLE_PICTURE), screen, 0, 0, 0, 0, 640, 480);
  btn_new_game->DrawButton();
  btn_exit->DrawButton();
  // DrawButton leaves the pointer shown; keep it off while the palette fades.
  show_mouse(nullptr);
  fade_in(palette_of(data, GAME_PALETTE), 5);
  show_mouse(screen);
}

// The banner sits centred near the bottom edge, below the lowest buttons
// (y 290) and clear of the one-pixel border.
static constexpr int BANNER_Y = 440;
static constexpr int NOTICE_Y = 454;

void DrawStartGameMenu() {
  show_mouse(nullptr);
  draw_tiled_page();
  textout_centre_ex(screen, font, TXT_VERSION_BANNER, SCREEN_W / 2, BANNER_Y, COL_TEXT, -1);
  textout_centre_ex(screen, font, TXT_VERSION_NOTICE, SCREEN_W / 2, NOTICE_Y, COL_TEXT, -1);
  draw_sprite(screen, bitmap_of(graphics, GFX_MENU_PICTURE), 135, 25);
  show_mouse(screen);
  btn_start_game->DrawButton();
  btn_prev_menu->DrawButton();
  btn_high_scores->DrawButton();
  btn_credits->DrawButton();
  btn_options->DrawButton();
}

static Button *menu_button(const char *caption, int x1, int y1, int x2, int y2) {
  return new Button(caption, x1, y1, x2, y2, COL_BUTTON_DARK, COL_BUTTON_LIGHT,
                    bitmap_of(graphics, GFX_BUTTON_FACE));
}

void StartGameMenu() {
  btn_start_game = menu_button(TXT_START_GAME, 50, 140, 290, 170);
  btn_options = menu_button(TXT_GAME_OPTIONS, 50, 260, 290, 290);
  btn_high_scores = menu_button(TXT_HIGH_SCORES, 350, 140, 590, 170);
  btn_credits = menu_button(TXT_CREDITS, 200, 200, 440, 230);
  btn_prev_menu = menu_button(TXT_PREV_MENU, 350, 260, 590, 290);

  show_mouse(nullptr);
  fade_out(10);
  DrawStartGameMenu();
  show_mouse(nullptr);
  fade_in(palette_of(data, GAME_PALETTE), 3);
  show_mouse(screen);

  // The first control that fires is acted on and the pass starts over; a
  // request to close comes before them all and leaves as Previous Menu. The
  // options and the credits come back faded to black, so the palette is set
  // again at once after them; a game and the high scores keep it in place.
  for (;;) {
    if (quit_requested()) {
      break;
    } else if (btn_start_game->Clicked()) {
      play_game();
      DrawStartGameMenu();
    } else if (btn_prev_menu->Clicked()) {
      break;
    } else if (btn_high_scores->Clicked()) {
      ViewHighScores();
      DrawStartGameMenu();
    } else if (btn_credits->Clicked()) {
      ViewCredits();
      DrawStartGameMenu();
      set_palette(palette_of(data, GAME_PALETTE));
    } else if (btn_options->Clicked()) {
      Options();
      DrawStartGameMenu();
      set_palette(palette_of(data, GAME_PALETTE));
    } else if (key[KEY_ESC]) {
      break;
    } else {
      poll_rest();
    }
  }

  // No fade here: the title's redraw fades out at once and in again.
  delete btn_start_game;
  delete btn_prev_menu;
  delete btn_high_scores;
  delete btn_credits;
  delete btn_options;
  btn_start_game = btn_prev_menu = btn_high_scores = btn_credits = btn_options = nullptr;
}
