// What the theme sounds like in numbers: renders a module with libxmp the
// way the game's module player does (44.1 kHz stereo, the player's default
// mix and interpolation, amplification x2) once through to where it would
// loop, and measures the render and the rows played. Shared by the
// theme_report program and the theme's unit tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace theme_measures {

constexpr int kRate = 44100;
constexpr int kGameAmplify = 2;  // as src/audio/modplayer.cpp sets it

// Kinds of expressive pattern effect a listener hears as playing, not
// sequencing.
enum EffectKind { FX_PORTAMENTO, FX_VIBRATO, FX_ARPEGGIO, FX_VOLUME_SLIDE, FX_NOTE_DELAY, FX_TREMOLO, FX_KINDS };
const char *effect_name(int kind);

struct Render {
  bool loaded = false;
  int total_time_ms = 0;              // libxmp's estimate of the song before it loops
  std::vector<int16_t> pcm;           // interleaved left/right, one pass of the song
  std::vector<int> order_start_frame; // frame at which each order position began
  // First time (ms) each effect kind was played, -1 if never.
  int first_effect_ms[FX_KINDS] = {-1, -1, -1, -1, -1, -1};
  // Rows each pitch class sounded on looped (tonal) instruments, weighted by
  // the note's volume: the piece's pitch-class profile.
  double pitch_classes[12] = {};
  double onset_classes[12] = {};  // the same counting each note once
};

// Renders `module` (any format libxmp reads) once through.
Render render(const std::vector<uint8_t> &module);

double side_mid_ratio(const std::vector<int16_t> &pcm);      // energy of (L-R) over (L+R)
double energy_share_below(const std::vector<int16_t> &pcm, double hz);
double peak_dbfs(const std::vector<int16_t> &pcm);
long clipped_samples(const std::vector<int16_t> &pcm);        // at either end of the 16-bit range
// K-weighted loudness (LUFS) of frames [from, to), ungated, and the gated
// integrated loudness of the whole render.
double loudness(const std::vector<int16_t> &pcm, size_t from_frame, size_t to_frame);
double integrated_loudness(const std::vector<int16_t> &pcm);
// Loudness of consecutive windows of `seconds`, starting at `skip` seconds;
// a window cut short by the end is left out.
std::vector<double> window_loudness(const std::vector<int16_t> &pcm, double skip, double seconds);
// Correlation of a pitch-class profile with the D minor key profile.
double d_minor_fit(const double profile[12]);
// The same from the render's spectrum (55 Hz to 2 kHz folded to 12 classes).
void spectrum_pitch_classes(const std::vector<int16_t> &pcm, double out[12]);

bool write_wav(const std::string &path, const std::vector<int16_t> &pcm);

}  // namespace theme_measures
