// The four audio settings every screen shares, and the menu sound effect.
// The options screen changes the settings; buttons, the high-score entry and
// the name entry play their sounds through PlaySoundA.
#include "audio/audio.h"
#include "shell/shell.h"

int sound_on = -1;
int music_on = -1;
int sound_volume = 200;
int music_volume = 120;

namespace {
constexpr int kMenuSoundPan = 125;  // the menu sounds sit a touch left of centre
constexpr int kNormalPitch = 1000;
}  // namespace

void PlaySoundA(int n) {
  if (sound_on != -1) return;
  play_sample(static_cast<SAMPLE *>(sounds[n].dat), sound_volume, kMenuSoundPan, kNormalPitch, 0);
}
