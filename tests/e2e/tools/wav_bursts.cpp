// wav-bursts: where the captured sound output is loud. The capture HOME of
// the end-to-end harness sends all the game plays to a WAV file; this lists
// its bursts of sound (runs of loud 10 ms windows, split by a quiet gap), so a
// script can count the clicks it expects. The data chunk is read to the end
// of the file: a capture cut short by the game's exit may carry a header
// whose length was never filled in.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "e2e_tool.h"

namespace {

int le16(const unsigned char *p) { return p[0] | p[1] << 8; }

}  // namespace

int cmd_wav_bursts(int argc, char **argv) {
  if (argc < 1 || argc > 3) return 2;
  const int gap_ms = argc > 1 ? atoi(argv[1]) : 300;
  const int level = argc > 2 ? atoi(argv[2]) : 1000;  // of 32767
  int channels = 0, rate = 0;
  FILE *f = wav_open_data(argv[0], &channels, &rate);
  if (!f) return 1;

  // Peak of each 10 ms window, over all channels.
  const int window = rate / 100;
  std::vector<int> peaks;
  std::vector<unsigned char> buf(static_cast<size_t>(window) * channels * 2);
  size_t got;
  while ((got = fread(buf.data(), 1, buf.size(), f)) > 0) {
    int peak = 0;
    for (size_t i = 0; i + 1 < got; i += 2) {
      const int v = static_cast<int16_t>(le16(&buf[i]));
      if (abs(v) > peak) peak = abs(v);
    }
    peaks.push_back(peak);
  }
  fclose(f);

  const int gap = gap_ms / 10;
  int count = 0;
  size_t i = 0;
  printf("length %.2f\n", static_cast<double>(peaks.size()) / 100.0);
  while (i < peaks.size()) {
    if (peaks[i] <= level) {
      i++;
      continue;
    }
    const size_t start = i;
    size_t end = i, quiet = 0;
    int peak = 0;
    for (; i < peaks.size() && quiet < static_cast<size_t>(gap); i++) {
      if (peaks[i] > level) {
        end = i;
        quiet = 0;
        if (peaks[i] > peak) peak = peaks[i];
      } else {
        quiet++;
      }
    }
    printf("burst %.2f %.2f %d\n", static_cast<double>(start) / 100.0,
           static_cast<double>(end + 1) / 100.0, peak);
    count++;
  }
  printf("bursts %d\n", count);
  return 0;
}
