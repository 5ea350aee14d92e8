// The measures behind theme_measures.h. Loudness follows the usual
// K-weighting (a high shelf near 1.7 kHz, a high-pass near 38 Hz) with
// 400 ms gating blocks; the key profile is Krumhansl and Kessler's minor
// profile turned to D.
#include "theme_measures.h"

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace theme_measures {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Returns the EffectKind of one effect command, or -1 for one that is not counted. Type 0 with
// parameter 0 is an empty effect column, not an arpeggio. For type 0x0e the high nibble of the
// parameter picks the sub-command and the low nibble is its value: 0xd3 is a note delay of 3,
// while 0xd0 delays nothing and gives -1.
int kind_of(int fxt, int fxp) {
  switch (fxt) {
    case 0x00: return fxp ? FX_ARPEGGIO : -1;
    case 0x01: case 0x02: case 0x03: case 0x05: return FX_PORTAMENTO;
    case 0x04: case 0x06: return FX_VIBRATO;
    case 0x07: return FX_TREMOLO;
    case 0x0a: return FX_VOLUME_SLIDE;
    case 0x0e:
      switch (fxp >> 4) {
        case 0x1: case 0x2: return FX_PORTAMENTO;
        case 0xa: case 0xb: return FX_VOLUME_SLIDE;
        case 0xd: return (fxp & 15) ? FX_NOTE_DELAY : -1;
        default: return -1;
      }
    default: return -1;
  }
}

void note_effect(Render &r, int fxt, int fxp, int ms) {
  const int kind = kind_of(fxt, fxp);
  // Only an unset slot is written. Rows arrive in playing order, so the first time stored is the
  // earliest.
  if (kind >= 0 && r.first_effect_ms[kind] < 0) r.first_effect_ms[kind] = ms;
  // The two combined effects also slide the volume.
  if ((fxt == 0x05 || fxt == 0x06) && r.first_effect_ms[FX_VOLUME_SLIDE] < 0)
    r.first_effect_ms[FX_VOLUME_SLIDE] = ms;
}

// Instrument numbers in events start at 1, and 0 means none yet, hence the range check before
// indexing with ins - 1. Only the first sub-instrument's sample is consulted; a looped sample is
// taken as a sustained, pitched sound.
bool looped_instrument(const xmp_module *mod, int ins) {
  if (ins < 1 || ins > mod->ins || mod->xxi[ins - 1].nsm < 1) return false;
  const int sid = mod->xxi[ins - 1].sub[0].sid;
  return sid >= 0 && sid < mod->smp && (mod->xxs[sid].flg & XMP_SAMPLE_LOOP);
}

// A second-order filter section whose coefficients are already divided by a0. It remembers the
// last two inputs and outputs, so each channel and stage needs its own instance, fed samples in
// order.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1; x1 = x; y2 = y1; y1 = y;
    return y;
  }
};

// The two K-weighting stages for kRate, from their analogue prototypes.
void k_filters(Biquad &shelf, Biquad &highpass) {
  {
    const double gain_db = 3.99984385397, q = 0.7071752369554193, fc = 1681.9744509555319;
    // Dividing by 40 rather than 20 makes a the square root of the shelf's gain: 4 dB gives about
    // 1.259, and its square, 1.585, is 4 dB again.
    const double a = std::pow(10.0, gain_db / 40.0), w0 = 2.0 * kPi * fc / kRate;
    const double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0), sa = 2.0 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + sa;
    shelf.b0 = a * ((a + 1) + (a - 1) * c + sa) / a0;
    shelf.b1 = -2 * a * ((a - 1) + (a + 1) * c) / a0;
    shelf.b2 = a * ((a + 1) + (a - 1) * c - sa) / a0;
    shelf.a1 = 2 * ((a - 1) - (a + 1) * c) / a0;
    shelf.a2 = ((a + 1) - (a - 1) * c - sa) / a0;
  }
  {
    const double q = 0.5003270373253953, fc = 38.13547087613982, w0 = 2.0 * kPi * fc / kRate;
    const double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0), a0 = 1 + alpha;
    // The three numerator terms add up to zero, so a constant offset in the signal is removed
    // entirely.
    highpass.b0 = (1 + c) / 2 / a0;
    highpass.b1 = -(1 + c) / a0;
    highpass.b2 = (1 + c) / 2 / a0;
    highpass.a1 = -2 * c / a0;
    highpass.a2 = (1 - alpha) / a0;
  }
}

// Per frame, the K-weighted power summed over both channels.
std::vector<double> k_power(const std::vector<int16_t> &pcm) {
  Biquad s[2], h[2];
  // Only the coefficients are set here; the history stays at the zeros the sections start with, as
  // after silence.
  for (int c = 0; c < 2; c++) k_filters(s[c], h[c]);
  std::vector<double> p(pcm.size() / 2);
  for (size_t i = 0; i < p.size(); i++) {
    double sum = 0;
    for (int c = 0; c < 2; c++) {
      const double z = h[c].step(s[c].step(pcm[2 * i + static_cast<size_t>(c)] / 32768.0));
      sum += z * z;
    }
    p[i] = sum;
  }
  return p;
}

// Zero power has no logarithm, so silence is reported as -200. A mean power of 0.01 gives -20.691.
double lufs(double mean_power) { return mean_power > 0 ? -0.691 + 10.0 * std::log10(mean_power) : -200.0; }

// In-place forward radix-2 transform; the length must be a power of two. The first loop puts the
// elements in bit-reversed order, so for 8 elements index 1 (001) trades places with 4 (100). The
// second merges ever longer sub-transforms, and works only on that order.
void fft(std::vector<std::complex<double>> &a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; i++) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // Each pair is met twice, once from either side; swapping only when i < j keeps the second
    // meeting from undoing the first.
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk(1.0, 0.0);
      for (size_t k = 0; k < len / 2; k++) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// Calls `bin(frequency, power)` for every bin of Hann-windowed blocks of
// both channels.
template <class F>
void each_bin(const std::vector<int16_t> &pcm, F bin) {
  // A power of two, as fft requires. At 44.1 kHz the bins are about 5.4 Hz apart. Blocks overlap
  // by half, and a tail too short for a block is left out, so a render under 8192 frames produces
  // no calls to bin at all.
  constexpr size_t kBlock = 8192;
  const size_t frames = pcm.size() / 2;
  std::vector<std::complex<double>> a(kBlock);
  for (size_t start = 0; start + kBlock <= frames; start += kBlock / 2) {
    for (int c = 0; c < 2; c++) {
      for (size_t i = 0; i < kBlock; i++) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / kBlock);
        a[i] = w * pcm[2 * (start + i) + static_cast<size_t>(c)] / 32768.0;
      }
      fft(a);
      // Bin 0, the constant offset, is skipped. The bins above the middle mirror those below it
      // for real input, so they would only count the same power twice.
      for (size_t k = 1; k < kBlock / 2; k++)
        bin(static_cast<double>(k) * kRate / kBlock, std::norm(a[k]));
    }
  }
}

}  // namespace

const char *effect_name(int kind) {
  // The order must match EffectKind, since the kind is used directly as the index.
  static const char *const kNames[FX_KINDS] = {"portamento", "vibrato", "arpeggio",
                                               "volume slide", "note delay", "tremolo"};
  return kind >= 0 && kind < FX_KINDS ? kNames[kind] : "?";
}

// Plays the module frame by frame, collecting the sound and the pattern events together. If
// loading or starting the player fails, the result comes back with loaded false and no samples.
// Each exit undoes just the steps that succeeded, in reverse order: end the player, release the
// module, free the context.
Render render(const std::vector<uint8_t> &module) {
  Render r;
  xmp_context ctx = xmp_create_context();
  if (xmp_load_module_from_memory(ctx, const_cast<uint8_t *>(module.data()), static_cast<long>(module.size())) != 0) {
    xmp_free_context(ctx);
    return r;
  }
  if (xmp_start_player(ctx, kRate, 0) != 0) {
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return r;
  }
  xmp_set_player(ctx, XMP_PLAYER_AMP, kGameAmplify);
  r.loaded = true;
  xmp_module_info info;
  xmp_get_module_info(ctx, &info);
  const xmp_module *mod = info.mod;
  // Being static, this buffer is shared by all calls, so two renders must not run at the same
  // time.
  static xmp_frame_info fi;  // large; one at a time is enough
  std::vector<int> sounding(static_cast<size_t>(mod->chn), -1), instrument(static_cast<size_t>(mod->chn), 0);
  int last_pos = -1;
  while (xmp_play_frame(ctx) == 0) {
    xmp_get_frame_info(ctx, &fi);
    // Tested before the samples are appended, so the first frame of the second pass does not end
    // up in the render.
    if (fi.loop_count > 0) break;
    if (r.total_time_ms == 0) r.total_time_ms = fi.total_time;
    const int frame0 = static_cast<int>(r.pcm.size() / 2);
    if (fi.pos != last_pos) {
      if (fi.pos < last_pos) break;  // jumped back: the song has looped
      while (static_cast<int>(r.order_start_frame.size()) <= fi.pos) r.order_start_frame.push_back(frame0);
      last_pos = fi.pos;
    }
    // A row lasts several frames, and its events are read only on the first, so every row counts
    // once whatever the speed.
    if (fi.frame == 0) {
      for (int c = 0; c < mod->chn; c++) {
        const xmp_channel_info &ci = fi.channel_info[c];
        const xmp_event &e = ci.event;
        const size_t ch = static_cast<size_t>(c);
        note_effect(r, e.fxt, e.fxp, fi.time);
        note_effect(r, e.f2t, e.f2p, fi.time);
        // A row may name a note without an instrument, so the channel's last instrument is kept
        // for later rows.
        if (e.ins) instrument[ch] = e.ins;
        // Event notes start at 1, with 0 for no note. Note 61 is stored as 60, and 60 % 12 = 0 is
        // C. The note stays in sounding until a key-off, a cut or another note.
        if (e.note >= 1 && e.note <= 120) sounding[ch] = e.note - 1;
        else if (e.note == XMP_KEY_OFF || e.note == XMP_KEY_CUT) sounding[ch] = -1;
        if (sounding[ch] >= 0 && looped_instrument(mod, instrument[ch])) {
          // Added on every row the note is held, unlike the onset count: four rows at volume 32
          // add 128 here but only 1 there.
          r.pitch_classes[static_cast<size_t>(sounding[ch] % 12)] += ci.volume;
          if (e.note >= 1 && e.note <= 120) r.onset_classes[static_cast<size_t>(sounding[ch] % 12)] += 1.0;
        }
      }
    }
    const int16_t *b = static_cast<const int16_t *>(fi.buffer);
    // buffer_size is in bytes, so half of it is the number of 16-bit values. They are copied
    // because libxmp reuses its buffer for the next frame.
    r.pcm.insert(r.pcm.end(), b, b + fi.buffer_size / 2);
  }
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return r;
}

// Identical channels give 0, and sound in one channel only gives 1. A mid sum of zero, as in
// silence, returns 0 instead of dividing.
double side_mid_ratio(const std::vector<int16_t> &pcm) {
  double side = 0, mid = 0;
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    const double l = pcm[i], r = pcm[i + 1];
    side += (l - r) * (l - r);
    mid += (l + r) * (l + r);
  }
  return mid > 0 ? side / mid : 0.0;
}

double energy_share_below(const std::vector<int16_t> &pcm, double hz) {
  double low = 0, all = 0;
  each_bin(pcm, [&](double f, double p) {
    all += p;
    if (f < hz) low += p;
  });
  // The total covers only the bins each_bin delivers, so a render shorter than one block gives 0.
  return all > 0 ? low / all : 0.0;
}

double peak_dbfs(const std::vector<int16_t> &pcm) {
  int top = 0;
  // Widened to int first, because the magnitude of -32768 does not fit in 16 bits. That value is
  // exactly 0 dBFS; 16384 is about -6.02.
  for (int16_t v : pcm) top = std::max(top, std::abs(static_cast<int>(v)));
  return top ? 20.0 * std::log10(top / 32768.0) : -200.0;
}

long clipped_samples(const std::vector<int16_t> &pcm) {
  long n = 0;
  for (int16_t v : pcm) n += (v >= 32767 || v <= -32768);
  return n;
}

double loudness(const std::vector<int16_t> &pcm, size_t from_frame, size_t to_frame) {
  // Filtering starts at the beginning of the render, even for a later range, so the filter history
  // at from_frame is the one left by the preceding sound.
  const std::vector<double> p = k_power(pcm);
  to_frame = std::min(to_frame, p.size());
  if (from_frame >= to_frame) return -200.0;
  double sum = 0;
  for (size_t i = from_frame; i < to_frame; i++) sum += p[i];
  return lufs(sum / static_cast<double>(to_frame - from_frame));
}

double integrated_loudness(const std::vector<int16_t> &pcm) {
  const std::vector<double> p = k_power(pcm);
  // A block is 17640 frames (400 ms) and the hop 4410 (100 ms), so neighbouring blocks overlap by
  // three quarters.
  const size_t block = kRate * 4 / 10, hop = block / 4;
  std::vector<double> blocks;
  for (size_t s = 0; s + block <= p.size(); s += hop) {
    double sum = 0;
    for (size_t i = s; i < s + block; i++) sum += p[i];
    blocks.push_back(sum / static_cast<double>(block));
  }
  // Averages the power, not the decibels, of the blocks louder than the gate. If none pass it
  // returns 0, which lufs turns into -200.
  auto gated_mean = [&](double gate) {
    double sum = 0;
    size_t n = 0;
    for (double b : blocks)
      if (lufs(b) > gate) { sum += b; n++; }
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  // Gating takes two passes. The first drops near-silence below -70 and averages the rest; the
  // second averages again over blocks less than 10 LU below that mean. If the first pass gives
  // -20, blocks at or below -30 no longer pull the result down.
  return lufs(gated_mean(lufs(gated_mean(-70.0)) - 10.0));
}

std::vector<double> window_loudness(const std::vector<int16_t> &pcm, double skip, double seconds) {
  const std::vector<double> p = k_power(pcm);
  const size_t len = static_cast<size_t>(seconds * kRate);
  std::vector<double> out;
  // Stepping by the full length keeps windows from overlapping: with 15 s skipped and 7.5 s
  // windows, they start at frames 661500, 992250 and so on.
  for (size_t s = static_cast<size_t>(skip * kRate); s + len <= p.size(); s += len) {
    double sum = 0;
    for (size_t i = s; i < s + len; i++) sum += p[i];
    out.push_back(lufs(sum / static_cast<double>(len)));
  }
  return out;
}

// Pearson correlation, from -1 to 1. It ignores scale and offset, so row weights, note counts and
// spectral power can all be compared with the same profile. A flat or empty profile has no
// variance and returns 0.
double d_minor_fit(const double profile[12]) {
  static const double kMinor[12] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
  double key[12];
  // The table starts at the tonic, so it is turned by two semitones: class 2 (D) reads entry 0,
  // 6.33, and class 0 (C) reads entry 10, 3.34.
  for (int pc = 0; pc < 12; pc++) key[pc] = kMinor[(pc - 2 + 12) % 12];  // tonic on D
  double mx = 0, my = 0;
  for (int i = 0; i < 12; i++) { mx += profile[i]; my += key[i]; }
  mx /= 12; my /= 12;
  double sxy = 0, sxx = 0, syy = 0;
  for (int i = 0; i < 12; i++) {
    sxy += (profile[i] - mx) * (key[i] - my);
    sxx += (profile[i] - mx) * (profile[i] - mx);
    syy += (key[i] - my) * (key[i] - my);
  }
  return sxx > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

void spectrum_pitch_classes(const std::vector<int16_t> &pcm, double out[12]) {
  std::fill(out, out + 12, 0.0);
  each_bin(pcm, [&](double f, double p) {
    if (f < 55.0 || f > 2000.0) return;
    // Counts semitones from A at 440 Hz, then adds 9 so that C is 0. 440 Hz gives 9. 55 Hz gives
    // -36 + 9 = -27, whose remainder in C++ is -3, and the added 12 below brings it to 9, again A.
    const int semis = static_cast<int>(std::lround(12.0 * std::log2(f / 440.0))) + 9;  // from C
    out[((semis % 12) + 12) % 12] += p;
  });
}

bool write_wav(const std::string &path, const std::vector<int16_t> &pcm) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
  // Writing byte by byte, lowest first, gives the little-endian order WAV needs on any host.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) fputc((v >> (8 * i)) & 0xff, f); };
  auto u16 = [&](uint32_t v) { fputc(v & 0xff, f); fputc((v >> 8) & 0xff, f); };
  // The RIFF size counts everything after itself: 36 more header bytes plus the data. One second
  // has 176400 data bytes, so it is 176436.
  fputs("RIFF", f); u32(36 + data); fputs("WAVEfmt ", f);
  // The format fields in order: chunk length, 1 for PCM, channels, frame rate, bytes per second,
  // bytes per frame and bits per sample. A change of channels or sample width must be carried
  // through all of them.
  u32(16); u16(1); u16(2); u32(kRate); u32(kRate * 4); u16(4); u16(16);
  fputs("data", f); u32(data);
  for (int16_t v : pcm) u16(static_cast<uint16_t>(v));
  // Buffered data may reach the disk only at closing, so fclose's result decides the return value.
  return fclose(f) == 0;
}

}  // namespace theme_measures
