// The theme music: an XM module in D minor at 125 BPM, composed here as
// note data and written out with instruments synthesised on the spot. The
// data-file writer stores the bytes as the THEME object of sounds.dat.
//
// Form, four bars to a pattern (7.68 s each), 84.5 s before the song
// returns to the A section:
//   intro (pad and plucked arpeggio, then drums and bass come in)
//   A  (main tune)  A' (its answer)  B (higher, syncopated)
//   breakdown (arpeggio alone, snare roll)  A again -> back to A
// A, A', B and the breakdown all close on A major, the dominant, so the
// return to D minor at the loop point lands like the next phrase, not a seam.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gen.h"
#include "sound_synth.h"
#include "xm_writer.h"

using namespace synth;

namespace {

constexpr int kSteps = 16;             // rows per bar: sixteenth notes
constexpr int kBars = 4;               // bars per pattern
constexpr int kRows = kSteps * kBars;  // rows per pattern
constexpr int kDrumRate = 22050;
constexpr int kCycle = 128;            // samples in one period of a tonal wave

enum Channel { CH_KICK, CH_SNARE, CH_HAT, CH_CRASH, CH_BASS, CH_PAD1, CH_PAD2, CH_PAD3, CH_LEAD, CH_ARP, CH_COUNT };
enum Instrument { INS_KICK = 1, INS_SNARE, INS_HAT, INS_OPEN_HAT, INS_CRASH, INS_BASS, INS_PAD, INS_LEAD, INS_PLUCK };

[[noreturn]] void bad_score(const char *what, const char *where) {
  fprintf(stderr, "theme: %s in \"%s\"\n", what, where);
  std::abort();
}

// "C4" is middle C, "Bb1" and "C#5" as usual; returns the module's number.
int note(const char *name) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name[0] < 'A' || name[0] > 'G') bad_score("bad note name", name);
  int semi = kSemitone[name[0] - 'A'];
  const char *p = name + 1;
  if (*p == '#') { semi++; p++; }
  else if (*p == 'b') { semi--; p++; }
  if (*p < '0' || *p > '7' || p[1]) bad_score("bad octave", name);
  return XM_NOTE_C4 + (*p - '4') * 12 + semi;
}

uint8_t vol(int v) { return static_cast<uint8_t>(0x10 + v); }

// ---- The harmony ----------------------------------------------------------
// Pad voicings move by step from chord to chord; the arpeggio takes four
// chord tones from low to high.
struct Chord {
  const char *name;
  const char *bass;
  const char *pad[3];
  const char *arp[4];
};

const Chord kChords[] = {
    {"Dm", "D2", {"A3", "D4", "F4"}, {"D4", "F4", "A4", "D5"}},
    {"Bb", "Bb1", {"Bb3", "D4", "F4"}, {"Bb3", "D4", "F4", "Bb4"}},
    {"F", "F2", {"A3", "C4", "F4"}, {"C4", "F4", "A4", "C5"}},
    {"C", "C2", {"G3", "C4", "E4"}, {"C4", "E4", "G4", "C5"}},
    {"Gm", "G1", {"G3", "Bb3", "D4"}, {"G3", "Bb3", "D4", "G4"}},
    {"A", "A1", {"A3", "C#4", "E4"}, {"A3", "C#4", "E4", "A4"}},
    {"Am", "A1", {"A3", "C4", "E4"}, {"A3", "C4", "E4", "A4"}},
};

const Chord &chord(const char *name) {
  for (const Chord &c : kChords)
    if (!strcmp(c.name, name)) return c;
  bad_score("unknown chord", name);
}

// ---- Drums: one line per drum, a step per character -----------------------
// 'X' accent, 'x' hit, 'g' ghost, 'o' open hat (hat line only), '.' nothing.
struct DrumBar {
  const char *kick, *snare, *hat;
};

const DrumBar kNoDrums{"................", "................", "................"};
const DrumBar kHats{"................", "................", "x.g.x.g.x.g.x.g."};
const DrumBar kIntroBeat{"X.......X.......", "................", "x.g.x.g.x.g.x.go"};
const DrumBar kGroove{"X...x...X...x...", "....X.......X...", "xgxgxgogxgxgxgog"};
const DrumBar kDrive{"X.....x...X..x..", "....X.......X..g", "x.x.x.x.x.x.x.o."};
const DrumBar kFill{"X...x...X...x...", "....X...X.x.XxXX", "xgxgxgxgx.x....."};
const DrumBar kBreak{"................", "................", "..x...x...x...x."};
const DrumBar kRoll{"X...............", "g.g.x.x.xxxxXXXX", "................"};

// ---- Bass: 'R' root, 'O' its octave, 'F' its fifth, '-' release, '.' hold --
const char *const kBassNone = "-...............";
const char *const kBassLong = "R...........R.O.";
const char *const kBassEighths = "R-R-O-R-R-R-O-R-";
const char *const kBassSync = "R..R..F.-.R.O.R-";
const char *const kBassHold = "R...............";

// ---- Arpeggio: digits pick the chord's tones 0..3, low to high; '-' release
const char *const kArpNone = "-...............";
const char *const kArpIntro = "0.1.2.3.2.1.2.3.";
const char *const kArpOffbeat = "..2...3...2...1.";
const char *const kArpRun = "0123123201231232";

// ---- The tune, bar by bar: sixteen steps of note, '.' hold, '-' release ---
const char *const kRest = "- . . . . . . . . . . . . . . .";

// A: a question over Dm Bb F C, its answer over Dm Bb Gm A.
const char *const kTuneA[8] = {
    "D5 . . . A4 . D5 . F5 . . . E5 . F5 .",
    "D5 . . . . . . . Bb4 . C5 . D5 . - .",
    "C5 . . . A4 . C5 . F5 . . . G5 . A5 .",
    "G5 . . . . . . . E5 . . . C5 . - .",
    "D5 . . . A4 . D5 . F5 . . . E5 . F5 .",
    "G5 . . . F5 . D5 . Bb5 . . . A5 . G5 .",
    "A5 . . . G5 . F5 . G5 . . . D5 . . .",
    "E5 . . . . . . . C#5 . . . A4 . - .",
};

// A': the answer climbs instead and hangs on the dominant.
const char *const kTuneA2[4] = {
    "F5 . . . E5 . D5 . A5 . . . . . F5 .",
    "G5 . F5 . G5 . Bb5 . A5 . . . G5 . F5 .",
    "G5 . . . . . D5 . Bb4 . . . D5 . G5 .",
    "A5 . . . . . . . . . . . - . . .",
};

// B: long notes a step higher each bar over Bb C Am Dm | Bb C Gm A.
const char *const kTuneB[8] = {
    "F5 . . . . . . . D5 . . . F5 . . .",
    "G5 . . . . . . . E5 . . . G5 . . .",
    "A5 . . . . . . . E5 . . . A5 . C6 .",
    "D6 . . . . . . . . . . . A5 . F5 .",
    "F5 . . . . . D5 . F5 . . . Bb5 . . .",
    "G5 . . . . . E5 . G5 . . . C6 . . .",
    "Bb5 . . . A5 . . . G5 . . . F5 . D5 .",
    "E5 . . . . . . . C#5 . E5 . A5 . - .",
};

// The breakdown's last bar: a dominant-seventh pickup back into A.
const char *const kPickup = "- . . . . . . . A4 . C#5 . E5 . G5 .";

struct BarDef {
  const char *chord;
  const DrumBar *drums;
  const char *bass;
  const char *arp;
  int arp_volume;
  int arp_octave;  // added to the arpeggio's chord tones
  const char *lead;
  bool crash;
};

struct PatternDef {
  BarDef bars[kBars];
};

// ---- Building the patterns -------------------------------------------------

// The mix: each instrument's level (0..64). A note's volume column is its
// velocity scaled by this, since a volume column overrides the sample's own.
int level(int ins) {
  switch (ins) {
    case INS_KICK: return 50;
    case INS_SNARE: return 50;
    case INS_HAT: return 39;
    case INS_OPEN_HAT: return 28;
    case INS_CRASH: return 31;
    case INS_BASS: return 28;
    case INS_PAD: return 30;
    case INS_LEAD: return 50;
    case INS_PLUCK: return 41;
    default: bad_score("unknown instrument", "level");
  }
}

class PatternBuilder {
 public:
  PatternBuilder() { pattern_.cells.resize(kRows * CH_COUNT); pattern_.rows = kRows; }
  XmCell &at(int row, int ch) { return pattern_.cells[row * CH_COUNT + ch]; }
  void hit(int row, int ch, int n, int ins, int v) {
    XmCell &c = at(row, ch);
    c.note = static_cast<uint8_t>(n);
    c.instrument = static_cast<uint8_t>(ins);
    c.volume = vol((v * level(ins) + 32) / 64);
  }
  void release(int row, int ch) { at(row, ch).note = XM_KEY_OFF; }
  XmPattern take() { return std::move(pattern_); }

 private:
  XmPattern pattern_;
};

int drum_volume(char step) {
  switch (step) {
    case 'X': return 64;
    case 'x': return 46;
    case 'o': return 40;
    case 'g': return 22;
    default: return 0;
  }
}

void drum_line(PatternBuilder &pb, int row0, int ch, const char *line, int ins) {
  if (strlen(line) != kSteps) bad_score("drum line is not 16 steps", line);
  for (int s = 0; s < kSteps; s++) {
    const char c = line[s];
    if (c == '.') continue;
    const int v = drum_volume(c);
    if (!v) bad_score("bad drum step", line);
    pb.hit(row0 + s, ch, XM_NOTE_C4, c == 'o' ? INS_OPEN_HAT : ins, v);
  }
}

void bass_line(PatternBuilder &pb, int row0, const Chord &ch, const char *line) {
  if (strlen(line) != kSteps) bad_score("bass line is not 16 steps", line);
  const int root = note(ch.bass);
  for (int s = 0; s < kSteps; s++) {
    switch (line[s]) {
      case 'R': pb.hit(row0 + s, CH_BASS, root, INS_BASS, s % 4 == 0 ? 64 : 54); break;
      case 'O': pb.hit(row0 + s, CH_BASS, root + 12, INS_BASS, 50); break;
      case 'F': pb.hit(row0 + s, CH_BASS, root + 7, INS_BASS, 50); break;
      case '-': pb.release(row0 + s, CH_BASS); break;
      case '.': break;
      default: bad_score("bad bass step", line);
    }
  }
}

void arp_line(PatternBuilder &pb, int row0, const Chord &ch, const char *line, int v, int octave) {
  if (strlen(line) != kSteps) bad_score("arpeggio line is not 16 steps", line);
  for (int s = 0; s < kSteps; s++) {
    const char c = line[s];
    if (c >= '0' && c <= '3') {
      pb.hit(row0 + s, CH_ARP, note(ch.arp[c - '0']) + 12 * octave, INS_PLUCK, v);
      // Set the pluck a little to the left, away from the lead.
      pb.at(row0 + s, CH_ARP).effect = 0x08;
      pb.at(row0 + s, CH_ARP).param = 0x58;
    } else if (c == '-') {
      pb.release(row0 + s, CH_ARP);
    } else if (c != '.') {
      bad_score("bad arpeggio step", line);
    }
  }
}

void lead_line(PatternBuilder &pb, int row0, const char *line) {
  char token[8];
  const char *p = line;
  int s = 0;
  int used = 0;
  while (sscanf(p, "%7s%n", token, &used) == 1) {
    p += used;
    if (s >= kSteps) bad_score("tune bar longer than 16 steps", line);
    if (!strcmp(token, "-")) pb.release(row0 + s, CH_LEAD);
    else if (strcmp(token, ".")) pb.hit(row0 + s, CH_LEAD, note(token), INS_LEAD, 64);
    s++;
  }
  if (s != kSteps) bad_score("tune bar shorter than 16 steps", line);
}

XmPattern build(const PatternDef &def) {
  PatternBuilder pb;
  const Chord *previous = nullptr;
  for (int b = 0; b < kBars; b++) {
    const BarDef &bar = def.bars[b];
    const int row0 = b * kSteps;
    const Chord &ch = chord(bar.chord);
    drum_line(pb, row0, CH_KICK, bar.drums->kick, INS_KICK);
    drum_line(pb, row0, CH_SNARE, bar.drums->snare, INS_SNARE);
    drum_line(pb, row0, CH_HAT, bar.drums->hat, INS_HAT);
    if (bar.crash) pb.hit(row0, CH_CRASH, XM_NOTE_C4, INS_CRASH, 44);
    bass_line(pb, row0, ch, bar.bass);
    // The pad holds through repeated chords and moves when the chord does;
    // every pattern strikes it afresh so it never depends on the order.
    if (&ch != previous) {
      static const uint8_t kPadPan[3] = {0x50, 0x80, 0xb0};
      for (int v = 0; v < 3; v++) {
        pb.hit(row0, CH_PAD1 + v, note(ch.pad[v]), INS_PAD, 40);
        pb.at(row0, CH_PAD1 + v).effect = 0x08;
        pb.at(row0, CH_PAD1 + v).param = kPadPan[v];
      }
    }
    previous = &ch;
    arp_line(pb, row0, ch, bar.arp, bar.arp_volume, bar.arp_octave);
    lead_line(pb, row0, bar.lead);
  }
  return pb.take();
}

// ---- The song --------------------------------------------------------------

enum PatternId { P_INTRO1, P_INTRO2, P_A1, P_A2, P_A2_ANSWER, P_B1, P_B2, P_BREAK, P_COUNT };

const PatternDef kPatterns[P_COUNT] = {
    // P_INTRO1: pad and arpeggio, the hats come in halfway.
    {{{"Dm", &kNoDrums, kBassNone, kArpIntro, 34, 0, kRest, false},
      {"Dm", &kNoDrums, kBassNone, kArpIntro, 38, 0, kRest, false},
      {"Bb", &kHats, kBassNone, kArpIntro, 40, 0, kRest, false},
      {"C", &kHats, kBassNone, kArpIntro, 42, 0, kRest, false}}},
    // P_INTRO2: kick and bass join; a fill leads into A.
    {{{"Dm", &kIntroBeat, kBassLong, kArpIntro, 42, 0, kRest, false},
      {"Dm", &kIntroBeat, kBassLong, kArpIntro, 42, 0, kRest, false},
      {"Bb", &kIntroBeat, kBassLong, kArpIntro, 42, 0, kRest, false},
      {"C", &kFill, kBassEighths, kArpIntro, 42, 0, kRest, false}}},
    // P_A1
    {{{"Dm", &kGroove, kBassEighths, kArpNone, 0, 0, kTuneA[0], true},
      {"Bb", &kGroove, kBassEighths, kArpNone, 0, 0, kTuneA[1], false},
      {"F", &kGroove, kBassEighths, kArpNone, 0, 0, kTuneA[2], false},
      {"C", &kGroove, kBassEighths, kArpNone, 0, 0, kTuneA[3], false}}},
    // P_A2
    {{{"Dm", &kGroove, kBassEighths, kArpNone, 0, 0, kTuneA[4], false},
      {"Bb", &kGroove, kBassEighths, kArpNone, 0, 0, kTuneA[5], false},
      {"Gm", &kGroove, kBassEighths, kArpNone, 0, 0, kTuneA[6], false},
      {"A", &kFill, kBassEighths, kArpNone, 0, 0, kTuneA[7], false}}},
    // P_A2_ANSWER
    {{{"Dm", &kGroove, kBassEighths, kArpNone, 0, 0, kTuneA2[0], false},
      {"Bb", &kGroove, kBassEighths, kArpNone, 0, 0, kTuneA2[1], false},
      {"Gm", &kGroove, kBassEighths, kArpNone, 0, 0, kTuneA2[2], false},
      {"A", &kFill, kBassEighths, kArpNone, 0, 0, kTuneA2[3], false}}},
    // P_B1
    {{{"Bb", &kDrive, kBassSync, kArpOffbeat, 30, 1, kTuneB[0], true},
      {"C", &kDrive, kBassSync, kArpOffbeat, 30, 1, kTuneB[1], false},
      {"Am", &kDrive, kBassSync, kArpOffbeat, 30, 1, kTuneB[2], false},
      {"Dm", &kDrive, kBassSync, kArpOffbeat, 30, 1, kTuneB[3], false}}},
    // P_B2
    {{{"Bb", &kDrive, kBassSync, kArpOffbeat, 30, 1, kTuneB[4], false},
      {"C", &kDrive, kBassSync, kArpOffbeat, 30, 1, kTuneB[5], false},
      {"Gm", &kDrive, kBassSync, kArpOffbeat, 30, 1, kTuneB[6], false},
      {"A", &kFill, kBassSync, kArpOffbeat, 30, 1, kTuneB[7], false}}},
    // P_BREAK: the arpeggio alone over held bass, then the roll and pickup.
    {{{"Dm", &kBreak, kBassHold, kArpRun, 40, 1, kRest, true},
      {"Bb", &kBreak, kBassHold, kArpRun, 40, 1, kRest, false},
      {"Gm", &kBreak, kBassHold, kArpRun, 44, 1, kRest, false},
      {"A", &kRoll, kBassHold, kArpRun, 48, 1, kPickup, false}}},
};

// Intro once, then A A' B, the breakdown and A again, round and round.
const uint8_t kOrder[] = {P_INTRO1, P_INTRO2, P_A1, P_A2, P_A1, P_A2_ANSWER,
                          P_B1, P_B2, P_BREAK, P_A1, P_A2};
constexpr int kRestart = 2;  // the first P_A1

// ---- The instruments --------------------------------------------------------

XmInstrument drum(const char *name, std::vector<double> signal, int id, int panning) {
  XmInstrument ins;
  ins.name = name;
  ins.pcm = finish_pcm(std::move(signal), kDrumRate, 0.5, 8.0, -1.0);
  ins.volume = level(id);
  ins.panning = panning;
  xm_tune(ins, kDrumRate, 261.6255653);  // C-4 plays the drum as recorded
  return ins;
}

std::vector<double> drum_buffer(double seconds) {
  return std::vector<double>(static_cast<size_t>(seconds * kDrumRate), 0.0);
}

XmInstrument make_kick() {
  std::vector<double> x = drum_buffer(0.35);
  Rng rng(0x4b1c);
  double phase = 0.0;
  for (size_t i = 0; i < x.size(); i++) {
    const double t = static_cast<double>(i) / kDrumRate;
    phase += 2.0 * kPi * (45.0 + 115.0 * decay(t, 0.03)) / kDrumRate;
    x[i] = std::sin(phase) * decay(t, 0.12) + 0.3 * rng.noise() * decay(t, 0.002);
  }
  return drum("kick", std::move(x), INS_KICK, 128);
}

XmInstrument make_snare() {
  std::vector<double> x = drum_buffer(0.25);
  Rng rng(0x5a4e);
  OnePole hp;
  for (size_t i = 0; i < x.size(); i++) {
    const double t = static_cast<double>(i) / kDrumRate;
    const double tone = (std::sin(2.0 * kPi * 185.0 * t) + 0.5 * std::sin(2.0 * kPi * 330.0 * t)) *
                        decay(t, 0.04);
    x[i] = 0.8 * tone + hp.high(rng.noise(), 1200.0, kDrumRate) * decay(t, 0.07);
  }
  return drum("snare", std::move(x), INS_SNARE, 120);
}

std::vector<double> metal_noise(double seconds, double tau, uint32_t seed) {
  std::vector<double> x = drum_buffer(seconds);
  Rng rng(seed);
  OnePole hp1, hp2;
  for (size_t i = 0; i < x.size(); i++) {
    const double t = static_cast<double>(i) / kDrumRate;
    x[i] = hp2.high(hp1.high(rng.noise(), 6000.0, kDrumRate), 6000.0, kDrumRate) * decay(t, tau);
  }
  return x;
}

// ---- Tonal instruments: band-limited waves one period long, looped ----------

XmInstrument tonal(const char *name, std::vector<double> wave, int id) {
  XmInstrument ins;
  ins.name = name;
  const int n = static_cast<int>(wave.size());
  ins.pcm = finish_pcm(std::move(wave), kDrumRate, 0.0, 0.0, -1.0);
  ins.loop_start = 0;
  ins.loop_length = n;
  ins.volume = level(id);
  // Whatever the loop's length, it holds a whole number of kCycle periods.
  xm_tune(ins, kDrumRate, static_cast<double>(kDrumRate) / kCycle);
  return ins;
}

XmInstrument make_bass() {
  std::vector<double> amps(32);
  for (int h = 1; h <= 32; h++) amps[h - 1] = (1.0 / h) / (1.0 + (h / 10.0) * (h / 10.0));
  amps[0] += 0.5;  // a little extra fundamental for weight
  XmInstrument ins = tonal("bass", additive_cycle(kCycle, amps), INS_BASS);
  ins.envelope.points = {{0, 64}, {3, 56}, {12, 44}, {40, 40}};
  ins.envelope.sustain = 3;
  ins.fadeout = 3000;
  return ins;
}

XmInstrument make_lead() {
  // A 25 % pulse, softened at the top so the high notes do not whistle.
  std::vector<double> amps(24);
  for (int h = 1; h <= 24; h++) amps[h - 1] = std::sin(kPi * h * 0.25) / h / (1.0 + h / 12.0);
  XmInstrument ins = tonal("lead", additive_cycle(kCycle, amps), INS_LEAD);
  ins.envelope.points = {{0, 0}, {2, 64}, {10, 52}};
  ins.envelope.sustain = 2;
  ins.fadeout = 1200;
  ins.vibrato_sweep = 40;
  ins.vibrato_depth = 3;
  ins.vibrato_rate = 20;
  return ins;
}

XmInstrument make_pluck() {
  XmInstrument ins = tonal("pluck", additive_cycle(kCycle, {1.0, 0.3, 0.15, 0.08}), INS_PLUCK);
  ins.envelope.points = {{0, 64}, {4, 40}, {14, 18}, {40, 0}};
  ins.fadeout = 1500;
  return ins;
}

XmInstrument make_pad() {
  // Three saws a few cents apart, each a whole number of periods in one
  // long loop, so the slow beating between them loops without a seam.
  constexpr int kPeriods = 128;
  constexpr int kLength = kCycle * kPeriods;
  std::vector<double> wave(kLength, 0.0);
  const int cycles[3] = {kPeriods, kPeriods + 1, kPeriods - 1};
  const double phases[3] = {0.0, 2.1, 4.2};
  for (int o = 0; o < 3; o++) {
    for (int h = 1; h <= 10; h++) {
      const double amp = (1.0 / h) / (1.0 + (h / 4.0) * (h / 4.0));
      const double k = 2.0 * kPi * h * cycles[o] / kLength;
      for (int i = 0; i < kLength; i++) wave[i] += amp * std::sin(k * i + phases[o] * h);
    }
  }
  XmInstrument ins = tonal("pad", std::move(wave), INS_PAD);
  ins.envelope.points = {{0, 0}, {8, 48}, {20, 64}, {40, 56}};
  ins.envelope.sustain = 3;
  ins.fadeout = 800;
  return ins;
}

}  // namespace

std::vector<uint8_t> make_theme_module() {
  XmSong song;
  song.name = "Skarnovellarium";
  song.channels = CH_COUNT;
  song.speed = 6;
  song.bpm = 125;
  song.restart = kRestart;
  song.order.assign(kOrder, kOrder + sizeof kOrder);
  for (const PatternDef &def : kPatterns) song.patterns.push_back(build(def));
  song.instruments = {
      make_kick(),
      make_snare(),
      drum("hat", metal_noise(0.08, 0.015, 0x4a7), INS_HAT, 150),
      drum("open hat", metal_noise(0.35, 0.09, 0x09e), INS_OPEN_HAT, 150),
      drum("crash", metal_noise(1.6, 0.45, 0xc7a5), INS_CRASH, 100),
      make_bass(),
      make_pad(),
      make_lead(),
      make_pluck(),
  };
  return write_xm(song);
}
