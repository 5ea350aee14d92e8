// Serialises an XmSong into XM 1.04 bytes: the header with the order list,
// the packed patterns, then each instrument with its envelope, its sample
// header and its delta-coded 16-bit sample data. All numbers little-endian.
#include "xm_writer.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace {

constexpr double MIDDLE_C = 261.6255653;
constexpr double XM_C4_RATE = 8363.0;  // what C-4 plays at with no tuning

class Bytes {
 public:
  explicit Bytes(std::vector<uint8_t> &out) : out_(out) {}
  void u8(int v) { out_.push_back(static_cast<uint8_t>(v)); }
  void u16(int v) { u8(v & 0xff); u8((v >> 8) & 0xff); }
  void u32(uint32_t v) { u16(v & 0xffff); u16(v >> 16); }
  // A text field padded with zeros (or cut) to exactly `width` bytes.
  void text(const std::string &s, size_t width) {
    for (size_t i = 0; i < width; i++) u8(i < s.size() ? s[i] : 0);
  }
  void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  size_t size() const { return out_.size(); }
  void patch_u16(size_t at, int v) {
    out_[at] = static_cast<uint8_t>(v & 0xff);
    out_[at + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
  }

 private:
  std::vector<uint8_t> &out_;
};

[[noreturn]] void fail(const char *what) {
  fprintf(stderr, "xm_writer: %s\n", what);
  std::abort();
}

void write_pattern(Bytes &b, const XmPattern &p, int channels) {
  if (p.rows < 1 || p.rows > 256) fail("pattern rows out of range");
  if (static_cast<int>(p.cells.size()) != p.rows * channels) fail("pattern cell count");
  b.u32(9);  // header length
  b.u8(0);   // packing type
  b.u16(p.rows);
  const size_t size_at = b.size();
  b.u16(0);  // packed size, patched below
  const size_t start = b.size();
  for (const XmCell &c : p.cells) {
    // Packed form: a flag byte says which of the five fields follow.
    int flags = 0x80;
    if (c.note) flags |= 1;
    if (c.instrument) flags |= 2;
    if (c.volume) flags |= 4;
    if (c.effect) flags |= 8;
    if (c.param) flags |= 16;
    b.u8(flags);
    if (c.note) b.u8(c.note);
    if (c.instrument) b.u8(c.instrument);
    if (c.volume) b.u8(c.volume);
    if (c.effect) b.u8(c.effect);
    if (c.param) b.u8(c.param);
  }
  const size_t packed = b.size() - start;
  if (packed > 0xffff) fail("pattern too large");
  b.patch_u16(size_at, static_cast<int>(packed));
}

void write_instrument(Bytes &b, const XmInstrument &ins) {
  if (ins.envelope.points.size() > 12) fail("envelope has more than 12 points");
  b.u32(263);  // instrument header size, as the classic tracker writes it
  b.text(ins.name, 22);
  b.u8(0);     // type
  b.u16(1);    // one sample
  b.u32(40);   // sample header size
  b.zeros(96); // every key maps to sample 0
  for (size_t i = 0; i < 12; i++) {
    const bool used = i < ins.envelope.points.size();
    b.u16(used ? ins.envelope.points[i].first : 0);
    b.u16(used ? ins.envelope.points[i].second : 0);
  }
  b.zeros(48);  // panning envelope, unused
  const int npoints = static_cast<int>(ins.envelope.points.size());
  b.u8(npoints);
  b.u8(0);
  b.u8(ins.envelope.sustain >= 0 ? ins.envelope.sustain : 0);
  b.u8(0);  // volume loop start
  b.u8(0);  // volume loop end
  b.u8(0);  // panning sustain, loop start, loop end
  b.u8(0);
  b.u8(0);
  b.u8((npoints > 0 ? 1 : 0) | (ins.envelope.sustain >= 0 ? 2 : 0));
  b.u8(0);  // panning envelope off
  b.u8(0);  // vibrato type: sine
  b.u8(ins.vibrato_sweep);
  b.u8(ins.vibrato_depth);
  b.u8(ins.vibrato_rate);
  b.u16(ins.fadeout);
  b.zeros(22);  // reserved

  // Sample header: lengths count bytes, two per 16-bit sample.
  const uint32_t bytes = static_cast<uint32_t>(ins.pcm.size() * 2);
  b.u32(bytes);
  b.u32(static_cast<uint32_t>(ins.loop_start * 2));
  b.u32(static_cast<uint32_t>(ins.loop_length * 2));
  b.u8(ins.volume);
  b.u8(ins.finetune & 0xff);
  b.u8((ins.loop_length > 0 ? 1 : 0) | 0x10);  // forward loop, 16-bit
  b.u8(ins.panning);
  b.u8(ins.relative_note & 0xff);
  b.u8(0);
  b.text(ins.name, 22);

  // Sample data as differences from the previous sample (wrapping).
  int16_t prev = 0;
  for (int16_t v : ins.pcm) {
    b.u16(static_cast<uint16_t>(v - prev));
    prev = v;
  }
}

}  // namespace

void xm_tune(XmInstrument &ins, double rate, double pitch_hz) {
  const double semis = 12.0 * std::log2(rate * MIDDLE_C / (pitch_hz * XM_C4_RATE));
  int rel = static_cast<int>(std::lround(semis));
  int fine = static_cast<int>(std::lround((semis - rel) * 128.0));
  if (fine > 127) { rel++; fine -= 128; }
  if (fine < -128) { rel--; fine += 128; }
  ins.relative_note = rel;
  ins.finetune = fine;
}

std::vector<uint8_t> write_xm(const XmSong &song) {
  if (song.order.empty() || song.order.size() > 256) fail("order list length");
  if (song.channels < 1 || song.channels > 32) fail("channel count");
  if (song.restart < 0 || song.restart >= static_cast<int>(song.order.size())) fail("restart position");
  for (uint8_t p : song.order)
    if (p >= song.patterns.size()) fail("order names a missing pattern");

  std::vector<uint8_t> out;
  Bytes b(out);
  b.text("Extended Module: ", 17);
  b.text(song.name, 20);
  b.u8(0x1a);
  b.text("skarngen", 20);
  b.u16(0x0104);
  b.u32(276);  // header size from this field on
  b.u16(static_cast<int>(song.order.size()));
  b.u16(song.restart);
  b.u16(song.channels);
  b.u16(static_cast<int>(song.patterns.size()));
  b.u16(static_cast<int>(song.instruments.size()));
  b.u16(1);  // linear frequency table
  b.u16(song.speed);
  b.u16(song.bpm);
  for (size_t i = 0; i < 256; i++) b.u8(i < song.order.size() ? song.order[i] : 0);

  for (const XmPattern &p : song.patterns) write_pattern(b, p, song.channels);
  for (const XmInstrument &ins : song.instruments) write_instrument(b, ins);
  return out;
}
