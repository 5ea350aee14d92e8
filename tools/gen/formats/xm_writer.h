// A writer for the tracker-module format the theme is stored in (XM,
// version 1.04): a song in memory becomes the bytes of a whole module file.
// theme_module.cpp fills an XmSong with the theme's notes and instruments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Note numbers as the format counts them: 1 is C-0, 49 is C-4, 97 releases.
constexpr int XM_NOTE_C4 = 49;
constexpr int XM_KEY_OFF = 97;

// One row of one channel. Zero in a field means "nothing there"; the
// volume column holds 0x10 + 0..64 to set a volume.
struct XmCell {
  uint8_t note = 0;
  uint8_t instrument = 0;
  uint8_t volume = 0;
  uint8_t effect = 0;
  uint8_t param = 0;
};

struct XmPattern {
  int rows = 64;
  std::vector<XmCell> cells;  // rows x channels, row by row
};

// A volume envelope: points of (tick, level 0..64), up to 12 of them.
struct XmEnvelope {
  std::vector<std::pair<int, int>> points;
  int sustain = -1;  // index of the point held until the key is released
};

// One instrument with one 16-bit sample over the whole keyboard.
struct XmInstrument {
  std::string name;
  std::vector<int16_t> pcm;
  int loop_start = 0;   // in samples
  int loop_length = 0;  // 0: plays once
  int volume = 64;
  int panning = 128;
  int relative_note = 0;  // semitones, with finetune (1/128 semitone) the tuning
  int finetune = 0;
  XmEnvelope envelope;  // empty: full volume until the next note
  int fadeout = 0;      // how fast a released note fades, 0..4095
  int vibrato_sweep = 0, vibrato_depth = 0, vibrato_rate = 0;  // sine auto-vibrato
};

struct XmSong {
  std::string name;
  int channels = 4;
  int speed = 6;  // ticks per row
  int bpm = 125;
  int restart = 0;  // order position the song goes on from after its end
  std::vector<uint8_t> order;
  std::vector<XmPattern> patterns;
  std::vector<XmInstrument> instruments;  // instrument 1 is instruments[0]
};

// Sets relative_note and finetune so that note C-4 plays a sample recorded
// at `rate` Hz whose pitch there is `pitch_hz` at middle C (261.63 Hz).
// Drums use pitch_hz == 261.63..: C-4 then plays them at their own rate.
void xm_tune(XmInstrument &ins, double rate, double pitch_hz);

std::vector<uint8_t> write_xm(const XmSong &song);
