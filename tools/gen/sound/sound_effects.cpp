// The five sound effects, synthesised: the menu click, the high-score
// jingle, the typing blip (sounds.dat), the laser shot and the rock
// explosion (skarn2.dat). The data-file writer calls these; every one is
// 22050 Hz mono, peaks at -1 dBFS and starts and ends at rest.
#include <cmath>

#include "gen.h"
#include "sound_synth.h"

using namespace synth;

namespace {

constexpr int RATE = 22050;
constexpr double PEAK_DB = -1.0;

std::vector<double> silence(double seconds) {
  return std::vector<double>(static_cast<size_t>(seconds * RATE), 0.0);
}

GenSample finish(std::vector<double> signal, double in_ms, double out_ms) {
  GenSample s;
  s.freq = RATE;
  s.pcm = finish_pcm(std::move(signal), RATE, in_ms, out_ms, PEAK_DB);
  return s;
}

// A bell-like voice: the fundamental with a little octave and twelfth, so
// the jingle sounds bright without turning harsh.
double bell(double phase) {
  return std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.2 * std::sin(3.0 * phase);
}

}  // namespace

GenSample make_click_sample() {
  // A tick of noise over two short-lived tones: crisp, done in 45 ms.
  std::vector<double> x = silence(0.045);
  Rng rng(0xC11C);
  OnePole hp;
  for (size_t i = 0; i < x.size(); i++) {
    const double t = static_cast<double>(i) / RATE;
    const double tick = hp.high(rng.noise(), 2500.0, RATE) * decay(t, 0.0025);
    const double body = std::sin(2.0 * PI * 1900.0 * t) * decay(t, 0.007) +
                        0.6 * std::sin(2.0 * PI * 640.0 * t) * decay(t, 0.012);
    x[i] = 0.8 * tick + body;
  }
  return finish(std::move(x), 1.0, 6.0);
}

GenSample make_high_score_sample() {
  // A rising D major arpeggio, each note ringing on under the next, the top
  // note held with a gentle vibrato to close the second.
  static const double NOTES[] = {587.33, 739.99, 880.00, 1174.66, 1479.98, 1760.00};
  constexpr int COUNT = sizeof NOTES / sizeof NOTES[0];
  constexpr double STEP = 0.085;
  std::vector<double> x = silence(1.05);
  for (int n = 0; n < COUNT; n++) {
    const bool last = n == COUNT - 1;
    const double start = n * STEP;
    const double tau = last ? 0.30 : 0.16;
    double phase = 0.0;
    for (size_t i = static_cast<size_t>(start * RATE); i < x.size(); i++) {
      const double t = static_cast<double>(i) / RATE - start;
      const double vib = last ? 1.0 + 0.006 * std::sin(2.0 * PI * 6.0 * t) * (1.0 - decay(t, 0.1)) : 1.0;
      phase += 2.0 * PI * NOTES[n] * vib / RATE;
      const double attack = 1.0 - decay(t, 0.003);
      x[i] += (last ? 1.2 : 1.0) * bell(phase) * attack * decay(t, tau);
    }
  }
  return finish(std::move(x), 2.0, 40.0);
}

GenSample make_type_sample() {
  // A pure tone that slips down a little: soft, short enough for fast typing.
  std::vector<double> x = silence(0.040);
  double phase = 0.0;
  for (size_t i = 0; i < x.size(); i++) {
    const double t = static_cast<double>(i) / RATE;
    phase += 2.0 * PI * (1100.0 + 300.0 * decay(t, 0.010)) / RATE;
    x[i] = std::sin(phase) * decay(t, 0.012);
  }
  return finish(std::move(x), 3.0, 8.0);
}

GenSample make_shot_sample() {
  // An exponential sweep from 1.8 HZ down to 180 Hz through a soft
  // clipper, which adds the odd harmonics that make it buzz like a laser.
  constexpr double LENGTH = 0.25;
  std::vector<double> x = silence(LENGTH);
  double phase = 0.0;
  for (size_t i = 0; i < x.size(); i++) {
    const double t = static_cast<double>(i) / RATE;
    const double f = 1800.0 * std::pow(180.0 / 1800.0, t / LENGTH);
    phase += 2.0 * PI * f / RATE;
    const double env = std::pow(1.0 - t / LENGTH, 1.5);
    x[i] = std::tanh(3.0 * std::sin(phase)) * env;
  }
  return finish(std::move(x), 2.0, 12.0);
}

GenSample make_rock_hit_sample() {
  // Noise whose low-pass closes from bright to dark, a falling thump under
  // it, and a few crackles early on; the rumble dies away over a second.
  std::vector<double> x = silence(1.1);
  Rng rng(0xB00F);
  OnePole body, tail, crackle_hp;
  double thump_phase = 0.0;
  for (size_t i = 0; i < x.size(); i++) {
    const double t = static_cast<double>(i) / RATE;
    const double cutoff = 150.0 + 2800.0 * decay(t, 0.12);
    const double noise = rng.noise();
    const double roar = body.low(noise, cutoff, RATE) * 2.2 * decay(t, 0.30);
    const double rumble = tail.low(noise, 90.0, RATE) * 6.0 * decay(t, 0.45);
    thump_phase += 2.0 * PI * (35.0 + 45.0 * decay(t, 0.08)) / RATE;
    const double thump = std::sin(thump_phase) * 0.7 * decay(t, 0.18);
    double crackle = 0.0;
    if (t < 0.45 && (rng.next() & 1023) < 6) crackle = 0.5 * decay(t, 0.2);
    crackle = crackle_hp.high(crackle, 1500.0, RATE);
    x[i] = roar + rumble + thump + crackle;
  }
  return finish(std::move(x), 3.0, 60.0);
}
