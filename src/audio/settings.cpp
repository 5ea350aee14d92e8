// The four audio settings every screen shares, and the menu sound effect.
// The options screen changes the settings; buttons, the high-score entry and
// the name entry play their sounds through PlaySoundA.
#include "audio/audio.h"
#include "shell/shell.h"

int sound_on = -1;
int music_on = -1;
int sound_volume = 200;
int music_volume = 120;

void PlaySoundA(int n) {
  if (sound_on != -1) return;
  play_sample(sample_of(sounds, n), sound_volume, MENU_SOUND_PAN, NORMAL_PITCH, 0);
}
