// The whole life of the program: start-up in its fixed order, the title
// loop, and shutdown in its fixed order.
#include <allegro.h>

#include "audio/audio.h"
#include "game/game.h"
#include "records/records.h"
#include "shell/shell.h"
#include "ui/ui.h"

namespace {

// The game plays no MIDI, but asks for it as it always has. A system with
// digital sound and no MIDI device (Windows without a patch set, where the
// library's own MIDI player wants one) keeps its digital sound: the request
// is made again without MIDI. The message, when digital sound fails too,
// names the first request's fault. False when there is no sound.
bool start_sound(const char *program) {
  if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, program) == 0) return true;
  char why[ALLEGRO_ERROR_SIZE];
  snprintf(why, sizeof why, "%s", allegro_error);
  if (install_sound(DIGI_AUTODETECT, MIDI_NONE, program) == 0) return true;
  allegro_message(MSG_SOUND, why);
  return false;
}

}  // namespace

int main(int argc, char *argv[]) {
  (void)argc;

  name_the_window();
  hold_quit_signals();
  // The library's background thread (input, sound mixing) wakes every
  // millisecond to see whether its 10-ms turn has come. It inherits the
  // timer slack it is made with, which lets the kernel gather those
  // wake-ups: a third as many, the same turns, nothing a player notices.
  // Threads made later (the timer's among them) keep the usual precision.
  int started;
  {
    const RelaxedWaits library_thread;
    started = allegro_init();
  }
  // Without a display the library does not come up, and the input drivers
  // would then crash; stop with a message instead.
  if (started != 0) {
    allegro_message(MSG_NO_LIBRARY, allegro_error);
    return 1;
  }
  take_quit_signals();
  install_keyboard();
  install_mouse();
  install_timer();
  reserve_voices(32, -1);

  if (set_gfx_mode(windowed_gfx_driver(), 640, 480, 0, 0) != 0) {
    allegro_message(MSG_GFX_MODE, allegro_error);
    return 1;
  }
  set_window_title("Skarnovellarium");
  watch_desktop();
  fit_window();

  if (install_joystick(JOY_TYPE_AUTODETECT) != 0) {
    allegro_message(MSG_JOYSTICK, allegro_error);
    install_joystick(JOY_TYPE_NONE);
  }
  if (!start_sound(argv[0])) {
    sound_on = 0;
    music_on = 0;
  }

  read_high_scores();
  load_data_files();
  if (install_mod(16) < 0) Error(MSG_MOD_VOICES);
  set_palette(palette_of(data, GAME_PALETTE));
  // The file selector and alerts draw with these indices; the library's
  // defaults (255 on 0) are dark on black in the game palette.
  gui_fg_color = COL_TEXT;
  gui_mg_color = COL_STAR_DIM;
  gui_bg_color = COL_BUTTON_FACE;
  generate_explosions();
  create_title_buttons();
  s = create_bitmap(SCREEN_W, SCREEN_H);
  clear_bitmap(s);
  if (music_on == -1) PlayTheme();
  // Asked to close during start-up: straight to the end, without the title.
  if (!quit_requested()) title();

  for (;;) {
    if (quit_requested()) break;
    if (key[KEY_F10]) screenshot();
    if (btn_new_game->Clicked()) {
      StartGameMenu();
      if (quit_requested()) break;
      title();
    }
    if (btn_exit->Clicked()) break;
    if (key[KEY_ESC]) break;
    poll_rest();
  }

  // A desktop closing the game waits for it: no fade then.
  if (!quit_requested()) fade_out(2);
  write_high_scores();
  session_end_settled();
  destroy_bitmap(s);
  stop_mod();
  destroy_explosions();
  release_frame();
  unfit_window();
  set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
  unload_datafile(data);
  unload_datafile(graphics);
  unload_datafile(sounds);
  allegro_exit();
  return 0;
}
END_OF_MAIN()
