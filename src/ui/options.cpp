// The options screen, opened from the start-game menu: sound effects and
// music on or off and their volumes, all applied at once and kept for the
// rest of the run (nothing is written to disk).
#include <cstdio>

#include "audio/audio.h"
#include "shell/shell.h"
#include "ui/ui_internal.h"

// From the starting volumes (200 and 120) this keeps both multiples of 10
// between 0 and 250.
int volume_step(int value, int delta) {
  if (delta > 0 && value <= 249) return value + 10;
  if (delta < 0 && value > 0) return value - 10;
  return value;
}

static void show_value(Button &readout, int value) {
  snprintf(text, sizeof text, "%d", value);
  readout.ChangeName(text);
  readout.DrawButton();
}

// Switching sound off or on neither stops nor plays a sample: the switch's
// own click has already sounded when the press began.
void options_toggle_sound(Button &sound_switch) {
  if (sound_on) {
    sound_on = 0;
    sound_switch.ChangeName(TXT_SOUND_OFF);
  } else {
    sound_on = -1;
    sound_switch.ChangeName(TXT_SOUND_ON);
  }
  sound_switch.DrawButton();
}

// Music on restarts the theme from its beginning at module volume 50, as
// start-up does, whatever the music read-out shows.
void options_toggle_music(Button &music_switch) {
  if (music_on) {
    music_on = 0;
    stop_mod();
    music_switch.ChangeName(TXT_MUSIC_OFF);
  } else {
    music_on = -1;
    PlayTheme();
    music_switch.ChangeName(TXT_MUSIC_ON);
  }
  music_switch.DrawButton();
}

void options_sound_volume(Button &readout, int delta) {
  int v = volume_step(sound_volume, delta);
  if (v == sound_volume) return;
  sound_volume = v;
  show_value(readout, sound_volume);
  set_volume(sound_volume, music_volume);
}

void options_music_volume(Button &readout, int delta) {
  int v = volume_step(music_volume, delta);
  if (v == music_volume) return;
  music_volume = v;
  set_mod_volume(music_volume);
  show_value(readout, music_volume);
}

static void draw_options_page() {
  show_mouse(nullptr);
  clear_bitmap(screen);
  draw_tiled_page();
  FONT *title_font = font_of(graphics, GFX_FONT_TITLE);
  FONT *label_font = font_of(graphics, GFX_FONT_CAPTION);
  textout_centre_ex(screen, title_font, TXT_OPTIONS_TITLE, SCREEN_W / 2, 20, COL_TEXT, -1);
  textout_centre_ex(screen, label_font, TXT_SOUND_VOLUME, 195, 160, COL_TEXT, -1);
  textout_centre_ex(screen, label_font, TXT_MUSIC_VOLUME, 455, 160, COL_TEXT, -1);
}

void Options() {
  fade_out(10);

  BITMAP *face = bitmap_of(graphics, GFX_BUTTON_FACE);
  BITMAP *down = bitmap_of(graphics, GFX_ARROW_DOWN);
  BITMAP *up = bitmap_of(graphics, GFX_ARROW_UP);
  const int c1 = COL_BUTTON_DARK, c2 = COL_BUTTON_LIGHT;
  Button exit_button(TXT_OPTIONS_EXIT, OPTIONS_EXIT, c1, c2, face);
  Button sound_switch(sound_on ? TXT_SOUND_ON : TXT_SOUND_OFF, OPTIONS_SOUND_SWITCH, c1, c2, face);
  Button music_switch(music_on ? TXT_MUSIC_ON : TXT_MUSIC_OFF, OPTIONS_MUSIC_SWITCH, c1, c2, face);
  Button sound_down(nullptr, OPTIONS_SOUND_DOWN, c1, c2, down);
  Button sound_up(nullptr, OPTIONS_SOUND_UP, c1, c2, up);
  Button music_down(nullptr, OPTIONS_MUSIC_DOWN, c1, c2, down);
  Button music_up(nullptr, OPTIONS_MUSIC_UP, c1, c2, up);
  snprintf(text, sizeof text, "%d", sound_volume);
  Button sound_readout(text, OPTIONS_SOUND_READOUT, c1, c2, face);
  snprintf(text, sizeof text, "%d", music_volume);
  Button music_readout(text, OPTIONS_MUSIC_READOUT, c1, c2, face);

  draw_options_page();
  show_mouse(screen);
  exit_button.DrawButton();
  sound_switch.DrawButton();
  music_switch.DrawButton();
  sound_down.DrawButton();
  sound_up.DrawButton();
  music_down.DrawButton();
  music_up.DrawButton();
  music_readout.DrawButton();
  sound_readout.DrawButton();

  show_mouse(nullptr);
  fade_in(palette_of(data, GAME_PALETTE), 5);
  show_mouse(screen);

  // The read-outs are drawn as buttons but never polled: pressing on them
  // does nothing, not even a sunken look.
  for (;;) {
    if (quit_requested() || exit_button.Clicked()) {
      break;
    } else if (sound_switch.Clicked()) {
      options_toggle_sound(sound_switch);
    } else if (music_switch.Clicked()) {
      options_toggle_music(music_switch);
    } else if (sound_up.Clicked()) {
      options_sound_volume(sound_readout, +10);
    } else if (sound_down.Clicked()) {
      options_sound_volume(sound_readout, -10);
    } else if (music_up.Clicked()) {
      options_music_volume(music_readout, +10);
    } else if (music_down.Clicked()) {
      options_music_volume(music_readout, -10);
    } else if (key[KEY_ESC]) {
      break;
    } else {
      poll_rest();
    }
  }

  // The program is closing: the fade would only hold it up.
  if (!quit_requested()) fade_out(10);
}
