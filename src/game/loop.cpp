// The game loop: game start, the 10 ms tick counter, the catch-up of due
// ticks, the end of the game, the quit question, the pause and the F-keys.
// The start-game menu calls play_game; the library's timer thread calls
// game_timer.
#include <chrono>
#include <cstdio>

#include "game/game.h"
#include "records/records.h"
#include "shell/shell.h"

namespace {

// The quit question's place; held by number in QUIT_QUESTION of
// tests/e2e/menus_lib.sh.
constexpr int QUIT_X = 130;
constexpr int QUIT_Y = 240;

// A new frame at most once per display refresh (60 Hz): with a tick every
// 10 ms that is a frame every second tick, an even step, and it halves what
// the copy to the window costs the game and the X server. Every due tick
// still runs; a frame always shows all of them. Two passes are the
// exception and draw whatever the age of the frame before: the one that
// ends the game (its frame is the game's last), and one whose ticks read a
// control going down or up, so the player sees the answer to a press at
// once rather than a tick later.
using FrameClock = std::chrono::steady_clock;
constexpr long TICK_WAIT_NS = 20000000;  // two ticks
constexpr FrameClock::duration FRAME_PERIOD = std::chrono::microseconds(1000000 / 60);
FrameClock::time_point last_frame;

// Sleeps until a tick is due (or the program is to close): the timer
// callback posts when a tick falls due, so a pass with nothing to do sleeps
// until then instead of waking every millisecond to look. Each wait is
// bounded, so a missed post costs at most one short wait.
void wait_for_tick() {
  while (game_time.load() <= 0 && !quit_requested()) wait_tick_due(TICK_WAIT_NS);
}

// Waits for a key in the buffer without burning a core, then reads it; 0
// when the program is to close instead.
int wait_for_key() {
  while (!keypressed()) {
    if (quit_requested()) return 0;
    poll_keys();
    poll_rest();
  }
  return readkey();
}

// The frame's age counts from when its drawing began. It goes to the
// display at once, not on the library thread's next turn.
void draw_frame_now() {
  last_frame = FrameClock::now();
  draw_screen();
  send_frame();
}

void draw_pause_texts() {
  textout_centre_ex(screen, font_of(data, FONT_PAUSE), pausetxt, SCREEN_W / 2, SCREEN_H / 2,
                    COL_PAUSE, -1);
  textout_centre_ex(screen, font_of(data, FONT_STATUS), pausetxt2, SCREEN_W / 2, SCREEN_H / 2 + 40,
                    COL_PAUSE, -1);
}

}  // namespace

void game_timer() {
  game_time++;
  post_tick_due();
}

void run_due_ticks() {
  // No upper bound and no look at health: every due tick runs before the
  // next frame, also after health has run out within the burst.
  while (game_time.load() > 0) {
    move_etc();
    game_time--;
    player.wave = player.score / 10000 + 1;
  }
}

void drop_due_ticks() {
  // The timer keeps counting while the game stands still (pause, question,
  // dialogs, high-score entry). Running those ticks on return would make the
  // rocks jump and cost a paused player health, so they are forgotten.
  game_time = 0;
}

// Only health ends a game; the wave, whatever it reads, never does.
int game_is_over() { return player.health <= 0 ? -1 : 0; }

void pause_game() {
  snprintf(pausetxt, sizeof pausetxt, "%s", TXT_PAUSED);
  snprintf(pausetxt2, sizeof pausetxt2, "%s", TXT_PAUSE_HINT);
  draw_pause_texts();
  clear_keybuf();
  wait_for_key();
  // C ends the pause at once when it broke the wait; after any other key the
  // pause holds until C is down.
  while (!key[KEY_C] && !quit_requested()) {
    draw_pause_texts();
    poll_keys();
    poll_rest();
  }
  drop_due_ticks();
  // Leaving the window during the pause does not pause again after it.
  forget_focus_loss();
}

int ask_quit() {
  textout_ex(screen, font_of(data, FONT_STATUS), TXT_QUIT_QUESTION, QUIT_X, QUIT_Y, COL_TEXT, -1);
  clear_keybuf();
  const int answer = wait_for_key() >> 8;
  drop_due_ticks();
  return answer == KEY_Y || quit_requested() ? -1 : 0;
}

int game_pass() {
  // Closing the program ends the game as a confirmed quit does.
  if (quit_requested()) return 0;
  // With no tick due the frame would be the one already on the screen:
  // drawing and presenting it again only cost the game and the X server a
  // core, so the pass waits for the timer instead.
  wait_for_tick();
  // The keys that arrived while the pass waited count in this tick, not
  // only once the library's thread has read them (up to 10 ms later).
  read_window_input();
  poll_keys();
  poll_pad();
  run_due_ticks();
  const bool answer_now = take_control_change();
  if (game_is_over()) {
    // The name box opens over the frame that shows how the game ended, the
    // health at 0 or below, not over the one before the last ticks.
    draw_frame_now();
    GotHighScore();
    drop_due_ticks();
  }
  if (key[KEY_ESC] && ask_quit()) return 0;
  // One of these per pass, in this order of precedence. The window losing
  // the focus pauses as P does: nobody is there to play.
  if (key[KEY_P] || take_focus_loss()) {
    pause_game();
  } else if (key[KEY_F10]) {
    screenshot();
  } else if (key[KEY_F5]) {
    SaveGame();
    drop_due_ticks();
  } else if (key[KEY_F6]) {
    LoadGame();
    drop_due_ticks();
  }
  // The last frame of a game (also one a loaded game with no health left
  // ends) and the answer to a control are drawn whatever the age of the
  // one before.
  if (game_is_over() || answer_now || FrameClock::now() - last_frame >= FRAME_PERIOD)
    draw_frame_now();
  return -1;
}

void play_game() {
  reset_game();
  prepare_frame();
  // A pad plugged in on the way here plays from the first tick.
  look_for_pad();
  // Re-installing only sets the period again when an earlier game left the
  // callback running.
  install_int(game_timer, 6400 / SCREEN_W);
  game_time = 0;
  last_frame = FrameClock::time_point();  // the first pass draws
  // The focus left on a menu is no reason to pause.
  forget_focus_loss();
  show_mouse(nullptr);
  while (!game_is_over()) {
    if (!game_pass()) break;  // quit confirmed: no high-score check, no frame
  }
  clear_bitmap(s);
  show_mouse(screen);
}
