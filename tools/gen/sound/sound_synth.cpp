// The shared synthesis steps behind sound_synth.h.
#include "sound_synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

double OnePole::low(double x, double cutoff, int rate) {
  // The part of the gap to x closed per sample: about 0.025 for 90 Hz at 22050 Hz.
  const double a = 1.0 - std::exp(-2.0 * PI * cutoff / rate);
  y_ += a * (x - y_);
  return y_;
}

double decay(double t, double tau) { return std::exp(-t / tau); }

std::vector<int16_t> finish_pcm(std::vector<double> signal, int rate, double in_ms, double out_ms,
                                double peak_db) {
  const size_t n = signal.size();
  if (n == 0) return {};
  double mean = 0.0;
  for (double v : signal) mean += v;
  mean /= static_cast<double>(n);
  // Done before the fades, as a shift after them would move the ends off zero.
  for (double &v : signal) v -= mean;

  // Raised-cosine edges: the sample starts and ends at rest, so neither the
  // start nor a cut-off at the end clicks.
  const size_t fade_in = std::min(n / 2, static_cast<size_t>(in_ms * rate / 1000.0));
  // Capped at half the signal so the two fades never overlap; 0 ms skips them, keeping a looped
  // wave's seam intact.
  const size_t fade_out = std::min(n / 2, static_cast<size_t>(out_ms * rate / 1000.0));
  for (size_t i = 0; i < fade_in; i++)
    signal[i] *= 0.5 - 0.5 * std::cos(PI * static_cast<double>(i) / static_cast<double>(fade_in));
  for (size_t i = 0; i < fade_out; i++)
    signal[n - 1 - i] *= 0.5 - 0.5 * std::cos(PI * static_cast<double>(i) / static_cast<double>(fade_out));

  double peak = 0.0;
  for (double v : signal) peak = std::max(peak, std::fabs(v));
  // A peak_db of -1 gives 32767 * 0.891, about 29204.
  const double target = 32767.0 * std::pow(10.0, peak_db / 20.0);
  // Silence gets gain 0 instead of a division by zero.
  const double gain = peak > 0.0 ? target / peak : 0.0;
  std::vector<int16_t> pcm(n);
  for (size_t i = 0; i < n; i++) pcm[i] = static_cast<int16_t>(std::lround(signal[i] * gain));
  return pcm;
}

std::vector<double> additive_cycle(int period, const std::vector<double> &amps) {
  std::vector<double> cycle(period, 0.0);
  for (size_t h = 0; h < amps.size(); h++) {
    if (amps[h] == 0.0) continue;
    // Harmonic h + 1 makes that many whole turns per period, so the cycle repeats without a seam;
    // above period / 2 it would alias.
    const double k = 2.0 * PI * static_cast<double>(h + 1) / period;
    for (int i = 0; i < period; i++) cycle[i] += amps[h] * std::sin(k * i);
  }
  return cycle;
}

}  // namespace synth
