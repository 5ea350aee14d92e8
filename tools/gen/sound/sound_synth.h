// Small building blocks shared by the generator's sound effects and the
// theme's instruments: a seeded noise source, one-pole filters and the step
// that turns a float signal into clean 16-bit PCM (no DC, soft edges, a peak
// just under full scale). Used by sound_effects.cpp and theme_module.cpp.
#pragma once

#include <cstdint>
#include <vector>

// In a namespace of its own: the picture side of the generator has its own
// Rng, and the two must not meet in one program under one name.
namespace synth {

constexpr double PI = 3.14159265358979323846;

// xorshift32: the same noise on every run and every machine, unlike rand().
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // White noise in [-1, 1).
  double noise() { return (next() >> 8) * (2.0 / 16777216.0) - 1.0; }

 private:
  uint32_t state_;
};

// A one-pole low-pass; `cutoff` in Hz may change from sample to sample.
class OnePole {
 public:
  double low(double x, double cutoff, int rate);
  // The signal minus its low part: a gentle high-pass.
  double high(double x, double cutoff, int rate) { return x - low(x, cutoff, rate); }

 private:
  double y_ = 0.0;
};

// Exponential decay with time constant `tau` seconds at time `t`.
double decay(double t, double tau);

// Removes the mean, fades the first `in_ms` and last `out_ms` in and out
// with a raised cosine, and scales so the largest sample sits at `peak_db`
// dBFS (below 0, so no sample reaches +-32767).
std::vector<int16_t> finish_pcm(std::vector<double> signal, int rate, double in_ms, double out_ms,
                                double peak_db);

// One period of `period` samples built from harmonics 1..amps.size(), the
// n-th at amplitude amps[n-1] (sine phase): band-limited single-cycle waves.
std::vector<double> additive_cycle(int period, const std::vector<double> &amps);

}  // namespace synth
