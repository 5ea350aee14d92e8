// theme_report: renders the THEME object of a sounds.dat the way the game
// plays it and prints what it sounds like in numbers, so that two builds'
// themes can be set side by side:
//   theme_report sounds.dat [render.wav]
// The optional WAV (16-bit stereo, 44.1 kHz) is one pass of the song up to
// its loop; write it into the build tree, not the sources.
#include <allegro.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "shell/catalogue.h"
#include "theme_measures.h"

using namespace theme_measures;

// Runs in one pass: read the object into memory, render it, print each measure, and only then
// write the WAV. A failed WAV write therefore still leaves the full report on stdout. The exit
// status is 2 for wrong arguments, 1 for a failure to start, read, load or write, and 0 otherwise.
int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: %s sounds.dat [render.wav]\n", argv[0]);
    return 2;
  }
  // SYSTEM_NONE starts Allegro without a display or input driver, so the tool can run from a plain
  // console. It must precede the file calls below.
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  char path[1024];
  // Allegro's packfile calls take "file#object" as the path of one object inside a datafile.
  snprintf(path, sizeof path, "%s#%s", argv[1], THEME_OBJECT_NAME);
  const uint64_t size = file_size_ex(path);
  // A size of 0 counts as unreadable, so an absent or empty object never reaches the renderer.
  PACKFILE *f = size ? pack_fopen(path, F_READ) : nullptr;
  if (!f) {
    fprintf(stderr, "%s: cannot read %s\n", argv[0], path);
    return 1;
  }
  std::vector<uint8_t> bytes(size);
  const long got = pack_fread(bytes.data(), static_cast<long>(size), f);
  pack_fclose(f);
  if (got != static_cast<long>(size)) return 1;

  const Render r = render(bytes);
  if (!r.loaded) {
    fprintf(stderr, "%s: libxmp does not load the theme\n", argv[0]);
    return 1;
  }
  // The samples are interleaved, so two values make one frame: 88200 values are 44100 frames, or
  // 1.0 s.
  const double seconds = static_cast<double>(r.pcm.size() / 2) / kRate;
  printf("module bytes            %zu\n", bytes.size());
  printf("song before loop        %.1f s (libxmp total time), rendered %.1f s\n",
         r.total_time_ms / 1000.0, seconds);
  printf("side/mid energy         %.3f\n", side_mid_ratio(r.pcm));
  printf("energy below 250 Hz     %.3f\n", energy_share_below(r.pcm, 250.0));
  // 2 channels * 60 s * 44100 gives 5292000 values. The min keeps a shorter render from being read
  // past its end; it is then copied whole.
  const std::vector<int16_t> minute(r.pcm.begin(), r.pcm.begin() + std::min<long>(static_cast<long>(r.pcm.size()), 2L * 60 * kRate));
  printf("  first 60 s only       side/mid %.3f, below 250 Hz %.3f\n", side_mid_ratio(minute),
         energy_share_below(minute, 250.0));
  // Both shares have the same total below the line, so their difference is the share of the band
  // between: 0.90 - 0.30 = 0.60.
  printf("energy 250 Hz - 4 kHz   %.3f\n", energy_share_below(r.pcm, 4000.0) - energy_share_below(r.pcm, 250.0));
  printf("integrated loudness     %.1f LUFS, peak %.2f dBFS, clipped samples %ld\n",
         integrated_loudness(r.pcm), peak_dbfs(r.pcm), clipped_samples(r.pcm));
  // A linear gain of 50/255 is about -14.1 dB, which is added to the result instead of rendering
  // again.
  printf("  at module volume 50   %.1f LUFS\n", integrated_loudness(r.pcm) + 20.0 * std::log10(50.0 / 255.0));
  const std::vector<double> w = window_loudness(r.pcm, 15.0, 7.5);
  double lo = 1e9, hi = -1e9;
  printf("7.5-s windows from 15 s (LUFS):");
  for (double v : w) {
    printf(" %.1f", v);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  printf("\n  spread                %.1f LU\n", w.empty() ? 0.0 : hi - lo);
  printf("per order position: LUFS, side/mid, share below 250 Hz\n");
  for (size_t i = 0; i < r.order_start_frame.size(); i++) {
    const size_t from = static_cast<size_t>(r.order_start_frame[i]);
    // A position lasts until the next one starts, and the last until the render ends. A position
    // the song skipped has the same start as its successor, so its part is empty and its loudness
    // prints as -200.
    const size_t end = i + 1 < r.order_start_frame.size() ? static_cast<size_t>(r.order_start_frame[i + 1]) : r.pcm.size() / 2;
    const std::vector<int16_t> part(r.pcm.begin() + static_cast<long>(2 * from), r.pcm.begin() + static_cast<long>(2 * end));
    // loudness gets the whole render plus a range, not the cut part, so its filters arrive at the
    // position already settled.
    printf("  %2zu at %5.1f s  %6.1f  %.3f  %.2f\n", i, static_cast<double>(from) / kRate,
           loudness(r.pcm, from, end), side_mid_ratio(part), energy_share_below(part, 250.0));
  }
  printf("expressive effects, first heard at:\n");
  int early = 0;
  for (int k = 0; k < FX_KINDS; k++) {
    // -1 means never heard, so it has to be excluded before the comparison with 60000 ms.
    if (r.first_effect_ms[k] >= 0 && r.first_effect_ms[k] < 60000) early++;
    if (r.first_effect_ms[k] >= 0) printf("  %-13s %.2f s\n", effect_name(k), r.first_effect_ms[k] / 1000.0);
    else printf("  %-13s never\n", effect_name(k));
  }
  printf("  kinds in the first 60 s: %d\n", early);
  double spectral[12];
  spectrum_pitch_classes(r.pcm, spectral);
  printf("key fit (D minor)       %.3f from sounding notes, %.3f from note onsets, %.3f from the spectrum\n",
         d_minor_fit(r.pitch_classes), d_minor_fit(r.onset_classes), d_minor_fit(spectral));
  static const char *const kNames[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
  double total = 0;
  for (double v : r.pitch_classes) total += v;
  printf("pitch classes (sounding):");
  for (int pc = 0; pc < 12; pc++) printf(" %s %.0f%%", kNames[pc], total > 0 ? 100.0 * r.pitch_classes[pc] / total : 0.0);
  printf("\n");
  // The total is reused, so it must be cleared before the spectrum's classes are summed.
  total = 0;
  for (double v : spectral) total += v;
  printf("pitch classes (spectrum):");
  for (int pc = 0; pc < 12; pc++) printf(" %s %.0f%%", kNames[pc], total > 0 ? 100.0 * spectral[pc] / total : 0.0);
  printf("\n");
  if (argc == 3) {
    if (!write_wav(argv[2], r.pcm)) {
      fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
      return 1;
    }
    printf("wrote %s\n", argv[2]);
  }
  return 0;
}
