// The theme heard in a capture of the game's sound, walked against libxmp's
// own rendering of the module: where the music starts (from its top), where
// its level changes (a volume change), where it stops, and anything else
// (music played again, skipped, or a stretch like no music at all). Shared
// by the captured-sound tests and skarn_e2e_tool's wav-levels.
#pragma once

#include <cstdint>
#include <vector>

namespace music_walk {

constexpr int RATE = 44100;

// Stereo frames as interleaved signed samples.
using Pcm = std::vector<int16_t>;

// The module in `bytes` as the game plays it (looped, at the game's
// amplification, full volume), `frames` long; false when libxmp cannot.
bool render(std::vector<unsigned char> &bytes, long frames, Pcm &out);

struct Event {
  enum Kind { START, LEVEL, STOP, REPEAT, DROP, GARBLED } kind;
  long frame;         // where in the capture
  double from, to;    // LEVEL: the level before and after (capture / rendering)
  long frames_moved;  // REPEAT, DROP: how much music; GARBLED: how long
};

const char *kind_name(Event::Kind k);

// Whether `frames` frames of the capture from frame c are the rendering's
// from frame r times `level`: within 1 % of their energy (the mixer's
// rounding stays far below) and a few units of noise a sample.
bool matches(const Pcm &cap, long c, const Pcm &ref, long r, long frames, double level);

// Walks `cap` against `ref` (a rendering from the top, longer than the
// capture's music). Every start is expected from the module's top.
std::vector<Event> walk(const Pcm &cap, const Pcm &ref);

}  // namespace music_walk
