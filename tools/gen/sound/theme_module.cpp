// The theme music: an XM module in D minor at 125 BPM, composed here as
// note data and played by the instruments of theme_instruments.cpp. The
// data-file writer stores the bytes as the THEME object of sounds.dat.
//
// Form, four bars to a pattern (7.68 s each), 122.9 s before the song
// returns to the first A:
//   intro (pads and the plucked arpeggio, then drums and bass)
//   A  (main tune, question and answer)   B (higher, syncopated, louder)
//   A' (the tune ornamented, then climbing to the dominant)
//   breakdown (the arpeggio alone, quiet; then a build and a snare roll)
//   A again   B' (B with the arpeggio running, the loudest part)
//   A' -> back to A
// Every section closes on A major, the dominant, so the return to D minor at
// the loop point lands like the next phrase, not a seam.
//
// The lead is played rather than sequenced: its velocities follow the
// phrase (downbeats and high notes lean in, bars arc over the phrase), it
// glides into some notes, held notes swell in, grow a vibrato and fade, and
// an echo of it answers from the other side three rows later. Hats and
// snare ghosts now and then land a tick or two late.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gen.h"
#include "theme_instruments.h"
#include "formats/xm_writer.h"

using namespace theme;

namespace {

constexpr int STEPS = 16;             // rows per bar: sixteenth notes
constexpr int BARS = 4;               // bars per pattern
constexpr int ROWS = STEPS * BARS;  // rows per pattern
constexpr int ECHO_ROWS = 3;           // how far the echo trails the lead

enum Channel { CH_KICK, CH_SNARE, CH_HAT, CH_CRASH, CH_BASS, CH_PAD1, CH_PAD2, CH_PAD3, CH_LEAD, CH_ARP, CH_ECHO, CH_COUNT };

// Effect numbers of the format.
constexpr uint8_t FX_TONE_PORTA = 0x3, FX_VIBRATO = 0x4, FX_VIBRATO_SLIDE = 0x6, FX_PAN = 0x8,
                  FX_VOLUME_SLIDE = 0xa, FX_EXTENDED = 0xe;
constexpr uint8_t EX_NOTE_DELAY = 0xd0;

[[noreturn]] void bad_score(const char *what, const char *where) {
  fprintf(stderr, "theme: %s in \"%s\"\n", what, where);
  std::abort();
}

// "C4" is middle C, "Bb1" and "C#5" as usual; returns the module's number.
int note(const char *name) {
  static const int SEMITONE[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name[0] < 'A' || name[0] > 'G') bad_score("bad note name", name);
  int semi = SEMITONE[name[0] - 'A'];
  const char *p = name + 1;
  if (*p == '#') { semi++; p++; }
  else if (*p == 'b') { semi--; p++; }
  if (*p < '0' || *p > '7' || p[1]) bad_score("bad octave", name);
  return XM_NOTE_C4 + (*p - '4') * 12 + semi;
}

uint8_t vol(int v) { return static_cast<uint8_t>(0x10 + (v < 0 ? 0 : v > 64 ? 64 : v)); }

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// ---- The harmony ----------------------------------------------------------
// Pad voicings move by step from chord to chord; the arpeggio takes four
// chord tones from low to high. Bb sits over a D pedal and Gm's pad takes
// the seventh for its root (the bass has it): both keep the tonic and its
// third sounding under the tune, so the piece stays in D minor to the ear.
struct Chord {
  const char *name;
  const char *bass;
  const char *fifth;  // named, as the bass note is not always the root
  const char *pad[3];
  const char *arp[4];
};

const Chord CHORDS[] = {
    {"Dm", "D2", "A2", {"A3", "D4", "F4"}, {"D4", "F4", "A4", "D5"}},
    {"Bb", "D2", "F2", {"Bb3", "D4", "F4"}, {"Bb3", "D4", "F4", "Bb4"}},
    {"F", "F2", "C3", {"A3", "C4", "F4"}, {"C4", "F4", "A4", "C5"}},
    {"C", "C2", "G2", {"G3", "C4", "E4"}, {"C4", "E4", "G4", "C5"}},
    {"Gm", "G1", "D2", {"F3", "Bb3", "D4"}, {"G3", "Bb3", "D4", "G4"}},
    {"A", "A1", "E2", {"A3", "C#4", "E4"}, {"A3", "C#4", "E4", "A4"}},
    {"Am", "A1", "E2", {"A3", "C4", "E4"}, {"A3", "C4", "E4", "A4"}},
};

const Chord &chord(const char *name) {
  for (const Chord &c : CHORDS)
    if (!strcmp(c.name, name)) return c;
  bad_score("unknown chord", name);
}

// ---- Drums: one line per drum, a step per character -----------------------
// 'X' accent, 'x' hit, 'g' ghost, 'l' a ghost two ticks late, 'o' open hat
// (hat line only), '.' nothing.
struct DrumBar {
  const char *kick, *snare, *hat;
};

const DrumBar NO_DRUMS{"................", "................", "................"};
const DrumBar HATS{"................", "................", "x.g.x.g.x.g.x.g."};
const DrumBar INTRO_BEAT{"X.......X.......", "................", "x.g.x.g.x.g.x.go"};
const DrumBar GROOVE{"X...x...X...x...", "....X.......X..l", "xgxgxgogxgxlxgog"};
const DrumBar GROOVE_BUSY{"X...x...X..x.x..", "....X.......X.gl", "xgxgogxgxgxlogxg"};
const DrumBar DRIVE{"X.....x...X..x..", "....X.......X..l", "x.x.x.x.x.xlx.o."};
const DrumBar FILL{"X...x...X...x...", "....X...X.x.XxXX", "xgxgxgxgx.x....."};
const DrumBar BREAK{"................", "................", "..x...x...x...x."};
const DrumBar BUILD{"X.......X.......", "........g...g.gl", "x.g.x.g.x.g.x.gl"};
const DrumBar ROLL{"X...............", "g.g.x.x.xxxxXXXX", "................"};

// ---- Bass: 'R' the chord's bass note, 'O' its octave, 'F' the chord's fifth,
// '-' release, '.' hold
const char *const BASS_NONE = "-...............";
const char *const BASS_LONG = "R...........R.O.";
const char *const BASS_EIGHTHS = "R-R-O-R-R-R-O-R-";
const char *const BASS_SYNC = "R..R..F.-.R.O.R-";
const char *const BASS_HOLD = "R...............";

// ---- Arpeggio: digits pick the chord's tones 0..3, low to high; '-' release
const char *const ARP_NONE = "-...............";
const char *const ARP_INTRO = "0.1.2.3.2.1.2.3.";
const char *const ARP_OFFBEAT = "..2...3...2...1.";
const char *const ARP_RUN = "0123123201231232";

// ---- The tune, bar by bar: sixteen steps of note, '.' hold, '-' release; --
// "~F5" glides into F5 from the note before.
const char *const REST = "- . . . . . . . . . . . . . . .";

// A: a question over Dm Bb F C, its answer over Dm Bb Gm A.
const char *const TUNE_A[8] = {
    "D5 . . . A4 . D5 . ~F5 . . . E5 . F5 .",
    "D5 . . . . . . . Bb4 . C5 . D5 . - .",
    "C5 . . . A4 . C5 . F5 . . . G5 . A5 .",
    "G5 . . . . . . . E5 . . . C5 . - .",
    "D5 . . . A4 . D5 . F5 . . . E5 . F5 .",
    "G5 . . . F5 . D5 . ~Bb5 . . . A5 . G5 .",
    "A5 . . . G5 . F5 . G5 . . . D5 . . .",
    "E5 . . . . . . . C#5 . . . A4 . - .",
};

// A': the question ornamented with passing notes and glides...
const char *const TUNE_A3[4] = {
    "D5 . . E5 F5 . D5 . ~A5 . . . G5 F5 E5 F5",
    "D5 . . . . . . . Bb4 . C5 . ~D5 . - .",
    "C5 . . D5 C5 . A4 . ~F5 . . . G5 . A5 .",
    "~G5 . . . . . . . E5 F5 E5 D5 C5 . - .",
};

// ...and an answer that climbs instead and hangs on the dominant.
const char *const TUNE_A2[4] = {
    "F5 . . . E5 . D5 . ~A5 . . . . . F5 .",
    "G5 . F5 . G5 . Bb5 . A5 . . . G5 . F5 .",
    "G5 . . . . . D5 . Bb4 . . . D5 . G5 .",
    "A5 . . . . . . . . . . . - . . .",
};

// B: long notes a step higher each bar over Bb C Am Dm | Bb C Gm A.
const char *const TUNE_B[8] = {
    "F5 . . . . . . . D5 . . . F5 . . .",
    "G5 . . . . . . . E5 . . . G5 . . .",
    "A5 . . . . . . . E5 . . . A5 . ~C6 .",
    "~D6 . . . . . . . . . . . A5 . F5 .",
    "F5 . . . . . D5 . F5 . . . ~Bb5 . . .",
    "G5 . . . . . E5 . G5 . . . ~C6 . . .",
    "Bb5 . . . A5 . . . G5 . . . F5 . D5 .",
    "E5 . . . . . . . C#5 . E5 . A5 . - .",
};

// The breakdown's last bar: a dominant-seventh pickup back into A.
const char *const PICKUP = "- . . . . . . . A4 . C#5 . E5 . G5 .";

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

// How a bar's pad moves: '.' holds, 's' swells in from soft, 'f' fades out
// over the bar's second half.
struct PatternDef {
  BarDef bars[BARS];
  int drive;          // drums and bass velocity, 0..64
  int lead_level;     // the lead's velocity before the phrase shapes it
  int pad_level;
  const char *pad_moves;  // one of ". s f" per bar
};

// ---- Building the patterns -------------------------------------------------

class PatternBuilder {
 public:
  PatternBuilder() { pattern_.cells.resize(ROWS * CH_COUNT); pattern_.rows = ROWS; }
  XmCell &at(int row, int ch) { return pattern_.cells[static_cast<size_t>(row * CH_COUNT + ch)]; }
  void hit(int row, int ch, int n, int ins, int v) {
    XmCell &c = at(row, ch);
    c.note = static_cast<uint8_t>(n);
    c.instrument = static_cast<uint8_t>(ins);
    c.volume = vol((v * level(ins) + 32) / 64);
  }
  void effect(int row, int ch, uint8_t fx, uint8_t param) {
    at(row, ch).effect = fx;
    at(row, ch).param = param;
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
    case 'g': case 'l': return 22;
    default: return 0;
  }
}

void drum_line(PatternBuilder &pb, int row0, int ch, const char *line, int ins, int drive) {
  if (strlen(line) != STEPS) bad_score("drum line is not 16 steps", line);
  for (int s = 0; s < STEPS; s++) {
    const char c = line[s];
    if (c == '.') continue;
    const int v = drum_volume(c);
    if (!v) bad_score("bad drum step", line);
    pb.hit(row0 + s, ch, XM_NOTE_C4, c == 'o' ? INS_OPEN_HAT : ins, v * drive / 64);
    if (c == 'l') pb.effect(row0 + s, ch, FX_EXTENDED, EX_NOTE_DELAY | 2);
  }
}

void bass_line(PatternBuilder &pb, int row0, const Chord &ch, const char *line, int drive) {
  if (strlen(line) != STEPS) bad_score("bass line is not 16 steps", line);
  const int root = note(ch.bass);
  for (int s = 0; s < STEPS; s++) {
    const int row = row0 + s;
    switch (line[s]) {
      case 'R': pb.hit(row, CH_BASS, root, INS_BASS, (s % 4 == 0 ? 64 : 54) * drive / 64); break;
      case 'O': pb.hit(row, CH_BASS, root + 12, INS_BASS, 50 * drive / 64); break;
      case 'F': pb.hit(row, CH_BASS, note(ch.fifth), INS_BASS, 50 * drive / 64); break;
      case '-': pb.release(row, CH_BASS); break;
      case '.': break;
      default: bad_score("bad bass step", line);
    }
  }
}

void arp_line(PatternBuilder &pb, int row0, const Chord &ch, const char *line, int v, int octave) {
  if (strlen(line) != STEPS) bad_score("arpeggio line is not 16 steps", line);
  for (int s = 0; s < STEPS; s++) {
    const char c = line[s];
    if (c >= '0' && c <= '3') {
      // Later notes of a run a touch softer than the one on the beat.
      pb.hit(row0 + s, CH_ARP, note(ch.arp[c - '0']) + 12 * octave, INS_PLUCK, v - (s % 4 ? 4 : 0));
    } else if (c == '-') {
      pb.release(row0 + s, CH_ARP);
    } else if (c != '.') {
      bad_score("bad arpeggio step", line);
    }
  }
}

// One lead step: a note (glided into or struck), a hold or a release.
struct LeadStep {
  enum { HOLD, NOTE, RELEASE } kind = HOLD;
  int note = 0;
  bool glide = false;
};

void read_lead_bar(const char *line, LeadStep *steps) {
  char token[8];
  const char *p = line;
  int s = 0;
  int used = 0;
  while (sscanf(p, "%7s%n", token, &used) == 1) {
    p += used;
    if (s >= STEPS) bad_score("tune bar longer than 16 steps", line);
    if (!strcmp(token, "-")) {
      steps[s].kind = LeadStep::RELEASE;
    } else if (strcmp(token, ".")) {
      steps[s].kind = LeadStep::NOTE;
      steps[s].glide = token[0] == '~';
      steps[s].note = note(token + (steps[s].glide ? 1 : 0));
    }
    s++;
  }
  if (s != STEPS) bad_score("tune bar shorter than 16 steps", line);
}

// The velocity a phrase gives its note at `step` of the pattern: downbeats
// and beats lean in, higher notes sing out, and the four bars arc (rise to
// the third, ease off in the last).
int phrase_velocity(int level, int step, int n) {
  static const int ARC[BARS] = {-2, 1, 3, -1};
  const int accent = step % STEPS == 0 ? 4 : step % 4 == 0 ? 2 : -3;
  const int contour = clamp((n - note("D5")) / 2, -4, 6);
  return clamp(level + accent + contour + ARC[step / STEPS], 8, 64);
}

void lead_lines(PatternBuilder &pb, const PatternDef &def) {
  LeadStep steps[ROWS];
  for (int b = 0; b < BARS; b++) read_lead_bar(def.bars[b].lead, steps + b * STEPS);
  int sounding = 0;  // the note a glide starts from, 0 after a release
  for (int s = 0; s < ROWS; s++) {
    const LeadStep &st = steps[s];
    if (st.kind == LeadStep::RELEASE) {
      pb.release(s, CH_LEAD);
      sounding = 0;
      continue;
    }
    if (st.kind != LeadStep::NOTE) continue;
    int length = 1;
    while (s + length < ROWS && steps[s + length].kind == LeadStep::HOLD) length++;
    const int v = phrase_velocity(def.lead_level, s, st.note);
    const bool long_note = length >= 6;
    // A long note starts under its level and swells up to it.
    pb.hit(s, CH_LEAD, st.note, INS_LEAD, long_note ? v - 10 : v);
    if (st.glide) {
      if (!sounding) bad_score("glide with no note before it", def.bars[s / STEPS].lead);
      // Fast enough to arrive within the row: a quarter of the way a tick.
      const int interval = std::abs(st.note - sounding);
      pb.at(s, CH_LEAD).instrument = 0;  // legato: the note slides, the voice goes on
      pb.effect(s, CH_LEAD, FX_TONE_PORTA, static_cast<uint8_t>(clamp(interval * 4, 4, 255)));
    }
    sounding = st.note;
    if (!long_note) continue;
    for (int h = 1; h < length; h++) {
      if (h <= 2) pb.effect(s + h, CH_LEAD, FX_VOLUME_SLIDE, 0x10);   // swell
      else if (length >= 8 && h >= length - 2) pb.effect(s + h, CH_LEAD, FX_VIBRATO_SLIDE, 0x01);  // fade
      else pb.effect(s + h, CH_LEAD, FX_VIBRATO, h <= 4 ? 0x62 : 0x63);  // vibrato grows in
    }
  }
}

// The echo: the lead's notes and glides a few rows later on the other side,
// softer and darker; its vibrato and swells stay with the lead.
void echo_line(PatternBuilder &pb) {
  for (int r = 0; r + ECHO_ROWS < ROWS; r++) {
    const XmCell src = pb.at(r, CH_LEAD);
    XmCell &dst = pb.at(r + ECHO_ROWS, CH_ECHO);
    if (src.note == XM_KEY_OFF) {
      dst.note = XM_KEY_OFF;
    } else if (src.note) {
      dst.note = src.note;
      dst.instrument = src.instrument ? static_cast<uint8_t>(INS_ECHO) : 0;
      dst.volume = vol((src.volume - 0x10) * 11 / 20);
      if (src.effect == FX_TONE_PORTA) {
        dst.effect = src.effect;
        dst.param = src.param;
      }
    }
  }
}

void pad_voices(PatternBuilder &pb, int row0, const Chord &ch, bool strike, char move, int velocity) {
  // Voices spread across the field: low left, middle centre, high right.
  static const uint8_t PAD_PAN[3] = {0x28, 0x80, 0xd8};
  for (int v = 0; v < 3; v++) {
    const int channel = CH_PAD1 + v;
    if (strike) {
      pb.hit(row0, channel, note(ch.pad[v]), INS_PAD, move == 's' ? velocity / 2 : velocity);
      pb.effect(row0, channel, FX_PAN, PAD_PAN[v]);
    }
    if (move == 's' && strike) {
      // Up 5 a row until it reaches the bar's level.
      const int rise = (velocity - velocity / 2) * level(INS_PAD) / 64;
      for (int r = 1; r <= clamp((rise + 4) / 5, 0, STEPS - 1); r++)
        pb.effect(row0 + r, channel, FX_VOLUME_SLIDE, 0x10);
    } else if (move == 'f') {
      for (int r = STEPS / 2; r < STEPS; r++) pb.effect(row0 + r, channel, FX_VOLUME_SLIDE, 0x01);
    } else if (move != '.' && move != 's') {
      const char where[2] = {move, 0};
      bad_score("bad pad move", where);
    }
  }
}

XmPattern build(const PatternDef &def) {
  if (strlen(def.pad_moves) != BARS) bad_score("pad moves are not one per bar", def.pad_moves);
  PatternBuilder pb;
  const Chord *previous = nullptr;
  for (int b = 0; b < BARS; b++) {
    const BarDef &bar = def.bars[b];
    const int row0 = b * STEPS;
    const Chord &ch = chord(bar.chord);
    drum_line(pb, row0, CH_KICK, bar.drums->kick, INS_KICK, def.drive);
    drum_line(pb, row0, CH_SNARE, bar.drums->snare, INS_SNARE, def.drive);
    drum_line(pb, row0, CH_HAT, bar.drums->hat, INS_HAT, def.drive);
    if (bar.crash) pb.hit(row0, CH_CRASH, XM_NOTE_C4, INS_CRASH, 44 * def.drive / 64);
    bass_line(pb, row0, ch, bar.bass, def.drive);
    // The pad holds through repeated chords and moves when the chord does;
    // every pattern strikes it afresh so it never depends on the order.
    pad_voices(pb, row0, ch, &ch != previous, def.pad_moves[b], def.pad_level);
    previous = &ch;
    arp_line(pb, row0, ch, bar.arp, bar.arp_volume, bar.arp_octave);
  }
  lead_lines(pb, def);
  echo_line(pb);
  return pb.take();
}

// ---- The song --------------------------------------------------------------

enum PatternId {
  P_INTRO1, P_INTRO2, P_A1, P_A2, P_A3, P_A2_ANSWER, P_B1, P_B2, P_B1_RUN, P_B2_RUN,
  P_BREAK, P_BUILD, P_COUNT
};

const PatternDef PATTERNS[P_COUNT] = {
    // P_INTRO1: pads under the arpeggio (heard from the first note, since the
    // game may stop the music within a second), swelling into the third bar
    // as the hats come in.
    {{{"Dm", &NO_DRUMS, BASS_NONE, ARP_INTRO, 54, 0, REST, false},
      {"Dm", &NO_DRUMS, BASS_NONE, ARP_INTRO, 50, 0, REST, false},
      {"Bb", &HATS, BASS_NONE, ARP_INTRO, 50, 0, REST, false},
      {"C", &HATS, BASS_NONE, ARP_INTRO, 52, 0, REST, false}},
     48, 0, 48, "..s."},
    // P_INTRO2: kick and bass join; a fill leads into A.
    {{{"Dm", &INTRO_BEAT, BASS_LONG, ARP_INTRO, 42, 0, REST, false},
      {"Dm", &INTRO_BEAT, BASS_LONG, ARP_INTRO, 42, 0, REST, false},
      {"Bb", &INTRO_BEAT, BASS_LONG, ARP_INTRO, 42, 0, REST, false},
      {"C", &FILL, BASS_EIGHTHS, ARP_INTRO, 44, 0, REST, false}},
     56, 0, 40, "...."},
    // P_A1
    {{{"Dm", &GROOVE, BASS_EIGHTHS, ARP_NONE, 0, 0, TUNE_A[0], true},
      {"Bb", &GROOVE, BASS_EIGHTHS, ARP_NONE, 0, 0, TUNE_A[1], false},
      {"F", &GROOVE, BASS_EIGHTHS, ARP_NONE, 0, 0, TUNE_A[2], false},
      {"C", &GROOVE, BASS_EIGHTHS, ARP_NONE, 0, 0, TUNE_A[3], false}},
     50, 46, 34, "...."},
    // P_A2
    {{{"Dm", &GROOVE, BASS_EIGHTHS, ARP_NONE, 0, 0, TUNE_A[4], false},
      {"Bb", &GROOVE, BASS_EIGHTHS, ARP_NONE, 0, 0, TUNE_A[5], false},
      {"Gm", &GROOVE, BASS_EIGHTHS, ARP_NONE, 0, 0, TUNE_A[6], false},
      {"A", &FILL, BASS_EIGHTHS, ARP_NONE, 0, 0, TUNE_A[7], false}},
     50, 46, 34, "...."},
    // P_A3: the ornamented question, the pluck answering on the off-beats.
    {{{"Dm", &GROOVE_BUSY, BASS_EIGHTHS, ARP_OFFBEAT, 30, 0, TUNE_A3[0], true},
      {"Bb", &GROOVE_BUSY, BASS_EIGHTHS, ARP_OFFBEAT, 30, 0, TUNE_A3[1], false},
      {"F", &GROOVE_BUSY, BASS_EIGHTHS, ARP_OFFBEAT, 30, 0, TUNE_A3[2], false},
      {"C", &GROOVE_BUSY, BASS_EIGHTHS, ARP_OFFBEAT, 30, 0, TUNE_A3[3], false}},
     52, 48, 34, "...."},
    // P_A2_ANSWER
    {{{"Dm", &GROOVE_BUSY, BASS_EIGHTHS, ARP_OFFBEAT, 30, 0, TUNE_A2[0], false},
      {"Bb", &GROOVE_BUSY, BASS_EIGHTHS, ARP_OFFBEAT, 30, 0, TUNE_A2[1], false},
      {"Gm", &GROOVE_BUSY, BASS_EIGHTHS, ARP_OFFBEAT, 30, 0, TUNE_A2[2], false},
      {"A", &FILL, BASS_EIGHTHS, ARP_OFFBEAT, 30, 0, TUNE_A2[3], false}},
     52, 48, 34, "...f"},
    // P_B1
    {{{"Bb", &DRIVE, BASS_SYNC, ARP_OFFBEAT, 34, 1, TUNE_B[0], true},
      {"C", &DRIVE, BASS_SYNC, ARP_OFFBEAT, 34, 1, TUNE_B[1], false},
      {"Am", &DRIVE, BASS_SYNC, ARP_OFFBEAT, 34, 1, TUNE_B[2], false},
      {"Dm", &DRIVE, BASS_SYNC, ARP_OFFBEAT, 34, 1, TUNE_B[3], false}},
     64, 62, 44, "...."},
    // P_B2
    {{{"Bb", &DRIVE, BASS_SYNC, ARP_OFFBEAT, 34, 1, TUNE_B[4], false},
      {"C", &DRIVE, BASS_SYNC, ARP_OFFBEAT, 34, 1, TUNE_B[5], false},
      {"Gm", &DRIVE, BASS_SYNC, ARP_OFFBEAT, 34, 1, TUNE_B[6], false},
      {"A", &FILL, BASS_SYNC, ARP_OFFBEAT, 34, 1, TUNE_B[7], false}},
     64, 62, 44, "...."},
    // P_B1_RUN: B again with the arpeggio running through it.
    {{{"Bb", &DRIVE, BASS_SYNC, ARP_RUN, 32, 1, TUNE_B[0], true},
      {"C", &DRIVE, BASS_SYNC, ARP_RUN, 32, 1, TUNE_B[1], false},
      {"Am", &DRIVE, BASS_SYNC, ARP_RUN, 32, 1, TUNE_B[2], false},
      {"Dm", &DRIVE, BASS_SYNC, ARP_RUN, 32, 1, TUNE_B[3], false}},
     62, 60, 44, "...."},
    // P_B2_RUN
    {{{"Bb", &DRIVE, BASS_SYNC, ARP_RUN, 32, 1, TUNE_B[4], false},
      {"C", &DRIVE, BASS_SYNC, ARP_RUN, 32, 1, TUNE_B[5], false},
      {"Gm", &DRIVE, BASS_SYNC, ARP_RUN, 32, 1, TUNE_B[6], false},
      {"A", &FILL, BASS_SYNC, ARP_RUN, 32, 1, TUNE_B[7], false}},
     62, 60, 44, "...."},
    // P_BREAK: the arpeggio alone over held bass, quiet, the pads fading.
    {{{"Dm", &BREAK, BASS_HOLD, ARP_RUN, 30, 1, REST, true},
      {"Bb", &BREAK, BASS_HOLD, ARP_RUN, 30, 1, REST, false},
      {"Dm", &BREAK, BASS_HOLD, ARP_RUN, 32, 1, REST, false},
      {"A", &BREAK, BASS_HOLD, ARP_RUN, 34, 1, REST, false}},
     34, 0, 26, "...f"},
    // P_BUILD: the pads swell back, drums gather, the roll and the pickup.
    {{{"Dm", &BREAK, BASS_HOLD, ARP_RUN, 34, 1, REST, false},
      {"Bb", &BUILD, BASS_HOLD, ARP_RUN, 38, 1, REST, false},
      {"Gm", &BUILD, BASS_LONG, ARP_RUN, 42, 1, REST, false},
      {"A", &ROLL, BASS_HOLD, ARP_RUN, 46, 1, PICKUP, false}},
     48, 50, 36, "ss.."},
};

const uint8_t ORDER[] = {P_INTRO1, P_INTRO2,
                          P_A1, P_A2, P_B1, P_B2,
                          P_A3, P_A2_ANSWER, P_BREAK, P_BUILD,
                          P_A1, P_A2, P_B1_RUN, P_B2_RUN,
                          P_A3, P_A2_ANSWER};
constexpr int RESTART = 2;  // the first P_A1

}  // namespace

std::vector<uint8_t> make_theme_module() {
  XmSong song;
  song.name = "Skarnovellarium";
  song.channels = CH_COUNT;
  song.speed = 6;
  song.bpm = 125;
  song.restart = RESTART;
  song.order.assign(ORDER, ORDER + sizeof ORDER);
  for (const PatternDef &def : PATTERNS) song.patterns.push_back(build(def));
  song.instruments = make_instruments();
  return write_xm(song);
}
