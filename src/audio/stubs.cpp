// Placeholder definitions until the audio subsystem lands.
#include "audio/audio.h"
// For both switches -1 means on; PlayTheme in theme.cpp stops the music at 0.
int sound_on = -1, music_on = -1, sound_volume = 200, music_volume = 120;
Module *XM = nullptr;
void PlaySoundA(int) {}
void PlayTheme() {}
int install_mod(int) { return 0; }
// The result is always null, which play_mod and destroy_mod below ignore.
Module *load_mod(const char *) { return nullptr; }
void set_mod_volume(int) {}
void play_mod(Module *, int) {}
void stop_mod() {}
void destroy_mod(Module *) {}
void mod_render(unsigned short *, int) {}
