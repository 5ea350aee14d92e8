// The theme music: starting it (at start-up, and when the options screen
// switches music on) and stopping it, by the music_on setting.
#include "audio/audio.h"
#include "shell/catalogue.h"

Module *XM = nullptr;

void PlayTheme() {
  if (music_on == -1) {
    // Every start loads a fresh copy and plays it from the top. The copy it
    // replaces has stopped once play_mod returns, so it can go then. The
    // module's trial runs on while the title fades in; the music starts
    // when it has passed.
    Module *previous = XM;
    XM = load_mod_tried_later(THEME_PATH);
    set_mod_volume(THEME_START_VOLUME);
    play_mod(XM, -1);
    destroy_mod(previous);
  } else if (music_on == 0) {
    stop_mod();
  }
}
