// Audio: the four settings, the menu sound effects, the theme and the
// module-player adapter (libxmp mixed into an Allegro audio stream).
#pragma once

#include <allegro.h>

extern int sound_on;      // -1 on, 0 off
extern int music_on;      // -1 on, 0 off
extern int sound_volume;  // 0..250, menu effects and the overall digital volume
extern int music_volume;  // 0..250, what the options' music arrows apply

struct Module;            // a loaded module (the player's own handle)
extern Module *XM;        // the most recently loaded theme

// ---- How the sound effects play ------------------------------------------
// On play_sample's scales: volume and pan 0..255 (pan 128 the centre), pitch
// 1000 the sample as recorded. Every effect the game starts takes its figures
// from here.
constexpr int NORMAL_PITCH = 1000;
constexpr int MENU_SOUND_PAN = 125;  // the menu sounds sit a touch left of centre
// The in-game effects sound where the bullet is across the screen: pan
// x * IN_GAME_PAN_SPAN / SCREEN_W, 0 at the left edge.
constexpr int IN_GAME_PAN_SPAN = 256;
// Fixed volumes: the in-game effects do not follow the menu volume setting.
constexpr int SHOT_VOLUME = 100;
constexpr int ROCK_HIT_VOLUME = 255;
// The theme's stream voice plays at full volume, centred; the module's own
// volume (set_mod_volume) sets how loud the music is.
constexpr int STREAM_VOICE_VOLUME = 255;
constexpr int STREAM_VOICE_PAN = 128;

// Plays sounds[n] at sound_volume, pan MENU_SOUND_PAN, when sound effects are on.
void PlaySoundA(int n);

// Starts (load, volume 50, play looped) or stops the theme by music_on.
void PlayTheme();
constexpr int THEME_START_VOLUME = 50;  // module volume every theme start sets

// ---- The module player: five operations --------------------------------
// Starts the background stream (one voice; `voices` is not needed, as
// libxmp mixes the module's channels itself). Returns >= 0: without a sound
// device, or a voice for the stream, playback is silent, never fatal.
int install_mod(int voices);
// Loads a module from a path "file#object" or "file" (trailing blanks of the
// file part are dropped); null when it cannot be read or is not a module.
// A module is played through once (in a child process with a time limit)
// before it is taken; load_mod waits for that trial.
Module *load_mod(const char *path);
// As load_mod, but returns as soon as the file is read, while the trial runs
// on: play_mod then starts it once the trial has passed (mod_render waits for
// the verdict); a refused module stays silent. Null when it cannot be read.
Module *load_mod_tried_later(const char *path);
// 0..255 (clamped), applies at once and to later starts.
void set_mod_volume(int volume);
// Starts from the beginning (stopping any other); loop non-zero loops for ever.
// A null handle stops what plays and starts nothing.
void play_mod(Module *mod, int loop);
// Silences the playing module at once; the module stays loaded.
void stop_mod();

// Frees a module; one that is playing is stopped first.
void destroy_mod(Module *mod);
// Renders the next `frames` stereo frames (MOD_RATE a second) of the playing
// module into `out` (unsigned 16-bit, interleaved), as the stream would;
// silence when nothing plays. For tests and tools; the game itself never calls it.
void mod_render(unsigned short *out, int frames);
constexpr int MOD_RATE = 44100;  // frames per second the player renders

// Stops the background stream and its refill thread (the module player
// stays usable, silently, until install_mod starts them again). Runs by
// itself when Allegro shuts down; tests call it before remove_sound.
void remove_mod();
// The path load_mod opens: "sounds.dat #THEME" becomes "sounds.dat#THEME"
// (trailing blanks of the part before the '#' dropped). Returns 0, or -1 when
// `out` (of `size` bytes) is too small.
int module_path(const char *path, char *out, int size);
