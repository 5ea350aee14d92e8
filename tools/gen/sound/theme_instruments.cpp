// The theme's instruments (see theme_instruments.h). Panning sits in each
// sample, so the patterns only move it where one instrument plays on
// several sides (the pad's three voices): the lead left of centre, its echo
// and the plucked arpeggio right, the drums near the middle.
#include "theme_instruments.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sound_synth.h"

using namespace synth;

namespace theme {

namespace {

constexpr int RATE = 22050;
constexpr int CYCLE = 128;  // samples in one period of a tonal wave

XmInstrument drum(const char *name, std::vector<double> signal, int id, int panning) {
  XmInstrument ins;
  ins.name = name;
  ins.pcm = finish_pcm(std::move(signal), RATE, 0.5, 8.0, -1.0);
  ins.volume = level(id);
  ins.panning = panning;
  xm_tune(ins, RATE, 261.6255653);  // C-4 plays the drum as recorded
  return ins;
}

std::vector<double> drum_buffer(double seconds) {
  return std::vector<double>(static_cast<size_t>(seconds * RATE), 0.0);
}

XmInstrument make_kick() {
  std::vector<double> x = drum_buffer(0.35);
  Rng rng(0x4b1c);
  double phase = 0.0;
  for (size_t i = 0; i < x.size(); i++) {
    const double t = static_cast<double>(i) / RATE;
    phase += 2.0 * PI * (45.0 + 115.0 * decay(t, 0.03)) / RATE;
    x[i] = std::sin(phase) * decay(t, 0.12) + 0.3 * rng.noise() * decay(t, 0.002);
  }
  return drum("kick", std::move(x), INS_KICK, 128);
}

XmInstrument make_snare() {
  std::vector<double> x = drum_buffer(0.25);
  Rng rng(0x5a4e);
  OnePole hp;
  for (size_t i = 0; i < x.size(); i++) {
    const double t = static_cast<double>(i) / RATE;
    const double tone = (std::sin(2.0 * PI * 185.0 * t) + 0.5 * std::sin(2.0 * PI * 330.0 * t)) *
                        decay(t, 0.04);
    x[i] = 0.8 * tone + hp.high(rng.noise(), 1200.0, RATE) * decay(t, 0.07);
  }
  return drum("snare", std::move(x), INS_SNARE, 112);
}

std::vector<double> metal_noise(double seconds, double tau, uint32_t seed) {
  std::vector<double> x = drum_buffer(seconds);
  Rng rng(seed);
  OnePole hp1, hp2;
  for (size_t i = 0; i < x.size(); i++) {
    const double t = static_cast<double>(i) / RATE;
    x[i] = hp2.high(hp1.high(rng.noise(), 6000.0, RATE), 6000.0, RATE) * decay(t, tau);
  }
  return x;
}

// ---- Tonal instruments ------------------------------------------------------
// The sample opens with `attack` whole periods whose harmonics glide from
// `bright` to `steady` (a struck or blown start) with a burst of noise over
// the first few, then loops one steady period. Every period is CYCLE
// samples, so the pitch is the same in the attack and the loop.
struct Voice {
  std::vector<double> steady, bright;
  int attack = 0;         // periods before the loop
  double glide = 4.0;     // periods for the brightness to fall by 1/e
  double noise = 0.0;     // noise level at the start, relative to the wave
  double noise_tau = 2.0; // periods for the noise to fall by 1/e
  uint32_t seed = 1;
};

std::vector<double> voiced_wave(const Voice &v) {
  const size_t harmonics = std::max(v.steady.size(), v.bright.size());
  auto amp = [&](const std::vector<double> &a, size_t h) { return h < a.size() ? a[h] : 0.0; };
  std::vector<double> x(static_cast<size_t>((v.attack + 1) * CYCLE), 0.0);
  Rng rng(v.seed);
  for (int p = 0; p <= v.attack; p++) {
    const double b = p < v.attack ? std::exp(-p / v.glide) : 0.0;
    std::vector<double> amps(harmonics);
    for (size_t h = 0; h < harmonics; h++) amps[h] = amp(v.steady, h) + b * (amp(v.bright, h) - amp(v.steady, h));
    const std::vector<double> cycle = additive_cycle(CYCLE, amps);
    for (int i = 0; i < CYCLE; i++) {
      const double t = p + static_cast<double>(i) / CYCLE;  // in periods
      const double n = p < v.attack ? v.noise * std::exp(-t / v.noise_tau) * rng.noise() : 0.0;
      x[static_cast<size_t>(p * CYCLE + i)] = cycle[static_cast<size_t>(i)] + n;
    }
  }
  return x;
}

XmInstrument tonal(const char *name, const Voice &v, int id, int panning) {
  XmInstrument ins;
  ins.name = name;
  std::vector<double> wave = voiced_wave(v);
  ins.pcm = finish_pcm(std::move(wave), RATE, 0.0, 0.0, -1.0);
  ins.loop_start = v.attack * CYCLE;
  ins.loop_length = CYCLE;
  ins.volume = level(id);
  ins.panning = panning;
  xm_tune(ins, RATE, static_cast<double>(RATE) / CYCLE);
  return ins;
}

XmInstrument make_bass() {
  Voice v;
  v.steady.resize(32);
  v.bright.resize(32);
  for (int h = 1; h <= 32; h++) {
    v.steady[h - 1] = (1.0 / h) / (1.0 + (h / 8.0) * (h / 8.0));
    v.bright[h - 1] = (1.0 / h) / (1.0 + (h / 24.0) * (h / 24.0));
  }
  v.steady[0] += 0.3;  // extra fundamental for weight
  v.bright[0] += 0.3;
  v.attack = 24;
  v.glide = 5.0;
  v.noise = 0.25;
  v.noise_tau = 1.0;
  v.seed = 0xba55;
  XmInstrument ins = tonal("bass", v, INS_BASS, 128);
  ins.envelope.points = {{0, 64}, {3, 56}, {12, 46}, {40, 42}};
  ins.envelope.sustain = 3;
  ins.fadeout = 3000;
  return ins;
}

// A 25 % pulse, softened at the top so the high notes do not whistle.
std::vector<double> lead_harmonics(double softness) {
  std::vector<double> amps(24);
  for (int h = 1; h <= 24; h++) amps[h - 1] = std::sin(PI * h * 0.25) / h / (1.0 + h / softness);
  return amps;
}

XmInstrument make_lead() {
  Voice v;
  v.steady = lead_harmonics(12.0);
  v.bright = lead_harmonics(40.0);
  v.attack = 16;
  v.glide = 4.0;
  v.noise = 0.35;  // a breath before the tone
  v.noise_tau = 2.5;
  v.seed = 0x1ead;
  XmInstrument ins = tonal("lead", v, INS_LEAD, 64);
  ins.envelope.points = {{0, 0}, {2, 64}, {10, 52}};
  ins.envelope.sustain = 2;
  ins.fadeout = 1200;
  ins.vibrato_sweep = 60;
  ins.vibrato_depth = 2;
  ins.vibrato_rate = 20;
  return ins;
}

// The lead's echo: the same voice, darker and without the breath, as a
// repeat from the far wall sounds.
XmInstrument make_echo() {
  Voice v;
  v.steady = lead_harmonics(5.0);
  XmInstrument ins = tonal("echo", v, INS_ECHO, 208);
  ins.envelope.points = {{0, 0}, {4, 64}, {14, 48}};
  ins.envelope.sustain = 2;
  ins.fadeout = 900;
  return ins;
}

XmInstrument make_pluck() {
  Voice v;
  v.steady = {1.0, 0.3, 0.15, 0.08};
  v.bright = {1.0, 0.7, 0.5, 0.4, 0.3, 0.25, 0.2, 0.15, 0.1, 0.08, 0.06, 0.05};
  v.attack = 32;
  v.glide = 6.0;
  v.noise = 0.5;  // the pick on the string
  v.noise_tau = 1.5;
  v.seed = 0x9105;
  XmInstrument ins = tonal("pluck", v, INS_PLUCK, 196);
  ins.envelope.points = {{0, 64}, {4, 40}, {14, 18}, {40, 0}};
  ins.fadeout = 1500;
  return ins;
}

XmInstrument make_pad() {
  // Four saws a few cents apart (a chorus), each a whole number of periods
  // in one long loop, so the slow beating between them loops without a seam.
  constexpr int PERIODS = 128;
  constexpr int LENGTH = CYCLE * PERIODS;
  std::vector<double> wave(LENGTH, 0.0);
  const int cycles[4] = {PERIODS, PERIODS + 1, PERIODS - 1, PERIODS + 2};
  const double phases[4] = {0.0, 2.1, 4.2, 1.3};
  const double weights[4] = {1.0, 0.9, 0.9, 0.5};
  for (int o = 0; o < 4; o++) {
    for (int h = 1; h <= 10; h++) {
      const double amp = weights[o] * (1.0 / h) / (1.0 + (h / 4.0) * (h / 4.0));
      const double k = 2.0 * PI * h * cycles[o] / LENGTH;
      for (int i = 0; i < LENGTH; i++) wave[i] += amp * std::sin(k * i + phases[o] * h);
    }
  }
  XmInstrument ins;
  ins.name = "pad";
  ins.pcm = finish_pcm(std::move(wave), RATE, 0.0, 0.0, -1.0);
  ins.loop_start = 0;
  ins.loop_length = LENGTH;
  ins.volume = level(INS_PAD);
  xm_tune(ins, RATE, static_cast<double>(RATE) / CYCLE);
  ins.envelope.points = {{0, 0}, {8, 48}, {20, 64}, {40, 56}};
  ins.envelope.sustain = 3;
  ins.fadeout = 800;
  return ins;
}

}  // namespace

int level(int ins) {
  switch (ins) {
    case INS_KICK: return 52;
    case INS_SNARE: return 43;
    case INS_HAT: return 30;
    case INS_OPEN_HAT: return 22;
    case INS_CRASH: return 24;
    case INS_BASS: return 48;
    case INS_PAD: return 26;
    case INS_LEAD: return 41;
    case INS_PLUCK: return 34;
    case INS_ECHO: return 41;
    default:
      fprintf(stderr, "theme: no level for instrument %d\n", ins);
      std::abort();
  }
}

std::vector<XmInstrument> make_instruments() {
  return {
      make_kick(),
      make_snare(),
      drum("hat", metal_noise(0.08, 0.015, 0x4a7), INS_HAT, 168),
      drum("open hat", metal_noise(0.35, 0.09, 0x09e), INS_OPEN_HAT, 168),
      drum("crash", metal_noise(1.6, 0.45, 0xc7a5), INS_CRASH, 88),
      make_bass(),
      make_pad(),
      make_lead(),
      make_pluck(),
      make_echo(),
  };
}

}  // namespace theme
