// The high-score screen (opened from the start-game menu and after a game
// that made the table) and the entry of a finished game's score, which the
// game loop calls at game over.
#include <allegro.h>

#include "audio/audio.h"
#include "game/game.h"
#include "records/records.h"
#include "shell/shell.h"
#include "ui/ui.h"

namespace {

constexpr int FIRST_ROW_Y = 80;
constexpr int ROW_STEP = 20;

}  // namespace

void DrawHighScores() {
  show_mouse(nullptr);
  clear_to_color(screen, 0);
  draw_tiled_page();

  FONT *f = font_of(graphics, GFX_FONT_TABLE);
  textout_centre_ex(screen, font_of(graphics, GFX_FONT_TITLE),
                    TXT_HIGH_SCORES_TITLE, SCREEN_W / 2, 20, COL_TEXT, -1);
  textout_ex(screen, f, TXT_HEAD_NAME, 150, 60, COL_TEXT, -1);
  textout_ex(screen, f, TXT_HEAD_SCORE, 380, 60, COL_TEXT, -1);
  textout_ex(screen, f, TXT_HEAD_WAVE, 450, 60, COL_TEXT, -1);

  for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
    const int y = FIRST_ROW_Y + ROW_STEP * i;
    format_rank_and_name(text, sizeof text, i + 1, HighScores[i]);
    textout_ex(screen, f, text, 55, y, COL_TEXT, -1);
    format_score(text, sizeof text, HighScores[i].score);
    textout_ex(screen, f, text, 380, y, COL_TEXT, -1);
    // Ten pixels right of the head: two digits sit under its middle.
    format_wave(text, sizeof text, HighScores[i].wave);
    textout_ex(screen, f, text, 460, y, COL_TEXT, -1);
  }
  show_mouse(screen);
}

void ViewHighScores() {
  BITMAP *face = bitmap_of(graphics, GFX_BUTTON_FACE);
  Button exit_button(TXT_BTN_EXIT, 100, 420, 300, 450, COL_BUTTON_DARK, COL_BUTTON_LIGHT, face);
  Button reset_button(TXT_BTN_RESET, 340, 420, 540, 450, COL_BUTTON_DARK, COL_BUTTON_LIGHT, face);

  DrawHighScores();
  exit_button.DrawButton();
  reset_button.DrawButton();
  for (;;) {
    if (quit_requested() || exit_button.Clicked()) return;
    if (reset_button.Clicked()) {
      // No question asked. The file follows at once, so a run that ends
      // without its shutdown does not bring the old table back.
      default_high_scores();
      write_high_scores();
      DrawHighScores();
      exit_button.DrawButton();
      reset_button.DrawButton();
    }
    // Leaves while Esc is still down; the caller may see it held.
    if (key[KEY_ESC]) return;
    poll_rest();
  }
}

void GotHighScore() {
  if (high_score_place(player.score) < 0) return;
  PlaySoundA(SND_HIGH_SCORE);
  const int place = make_room_for_high_score(player.score, player.wave);
  GetHighScore();
  set_high_score_name(place, text);
  // Written as soon as the entry has its name: a run killed or crashing
  // later still keeps it. Shutdown writes the table again as before.
  write_high_scores();
  ViewHighScores();
}
