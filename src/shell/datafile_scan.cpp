// A structural check of a data file before Allegro's loader sees it. The
// loader trusts every size and count in the file, so a cut or doctored file
// can make it read or draw past its buffers; this scan walks the same layout
// with every length bounded and refuses anything the game would not make
// itself, naming the file and the object.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "shell/shell.h"

namespace {

constexpr long MAX_STREAM = 64L << 20;  // more than any of our files holds
constexpr long MAX_OBJECTS = 1 << 16;
constexpr int MAX_SIDE = 16384;

class Reader {
 public:
  Reader(const unsigned char *p, long n) : p_(p), n_(n) {}
  bool has(long k) const { return k >= 0 && k <= n_ - at_; }
  long left() const { return n_ - at_; }
  long at() const { return at_; }
  int32_t l() {  // big-endian 32 bits; the caller has checked has(4)
    uint32_t v = (uint32_t(p_[at_]) << 24) | (uint32_t(p_[at_ + 1]) << 16) |
                 (uint32_t(p_[at_ + 2]) << 8) | uint32_t(p_[at_ + 3]);
    at_ += 4;
    return int32_t(v);
  }
  int16_t w() {
    uint16_t v = uint16_t((p_[at_] << 8) | p_[at_ + 1]);
    at_ += 2;
    return int16_t(v);
  }
  int c() { return p_[at_++]; }
  void skip(long k) { at_ += k; }
  const unsigned char *here() const { return p_ + at_; }

 private:
  const unsigned char *p_;
  long n_;
  long at_ = 0;
};

// Each check returns null when the payload is sound, else why it is not.
// A picture the game draws must be 8-bit like the screen; one it never reads
// (past the catalogue, or where any object will do) may have any depth the
// loader takes, as long as its pixels are all there.
const char *check_bitmap(Reader r, bool drawn) {
  if (!r.has(6)) return "is cut short";
  int bits = r.w(), w = r.w(), h = r.w();
  if (drawn && bits != 8) return "is not an 8-bit picture";
  long bytes_per_pixel = 0;
  switch (bits) {
    case 8: bytes_per_pixel = 1; break;
    case 15: case 16: bytes_per_pixel = 2; break;
    case 24: case 32: bytes_per_pixel = 3; break;  // at least: the loader reads no fewer
    default: return "is a picture of a depth the game cannot check";
  }
  if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return "has an impossible size";
  if (!r.has(long(w) * h * bytes_per_pixel)) return "is cut short";
  return nullptr;
}

// A MIDI object is never played, but the loader still reads its 32 tracks
// and makes room for each by the length the file gives.
const char *check_midi(Reader r) {
  constexpr int MIDI_TRACK_COUNT = 32;
  if (!r.has(2)) return "is cut short";
  r.w();  // divisions
  for (int t = 0; t < MIDI_TRACK_COUNT; t++) {
    if (!r.has(4)) return "is cut short";
    const int32_t len = r.l();
    if (len < 0) return "has an impossible track length";
    if (!r.has(len)) return "is cut short";
    r.skip(len);
  }
  return nullptr;
}

// 8-bit run-length data: per row, signed counts (n > 0: n pixels follow,
// n < 0: skip -n), ended by 0; no row may be wider than the sprite.
const char *check_rle(Reader r) {
  if (!r.has(10)) return "is cut short";
  int bits = r.w(), w = r.w(), h = r.w();
  int32_t size = r.l();
  if (bits != 8) return "is not an 8-bit RLE sprite";
  if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE || size < 0) return "has an impossible size";
  if (!r.has(size)) return "is cut short";
  Reader runs(r.here(), size);
  for (int row = 0; row < h; row++) {
    long width = 0;
    for (;;) {
      if (!runs.has(1)) return "has broken run-length data";
      int n = static_cast<signed char>(runs.c());
      if (n == 0) break;
      if (n > 0) {
        if (!runs.has(n)) return "has broken run-length data";
        runs.skip(n);
        width += n;
      } else {
        width -= n;
      }
      if (width > w) return "has broken run-length data";
    }
  }
  return nullptr;
}

const char *check_font(Reader r) {
  if (!r.has(4)) return "is cut short";
  if (r.w() != 0) return "is a font in a format the game does not read";
  int ranges = r.w();
  if (ranges <= 0) return "has no characters";
  for (int i = 0; i < ranges; i++) {
    if (!r.has(9)) return "is cut short";
    int depth = r.c();
    int32_t first = r.l(), last = r.l();
    if (depth != 1 && depth != 8) return "is a font in a format the game does not read";
    if (first < 0 || last < first || last - first > 0x10FFFF) return "has an impossible character range";
    for (int32_t g = first; g <= last; g++) {
      if (!r.has(4)) return "is cut short";
      int w = r.w(), h = r.w();
      if (w < 0 || h < 0 || w > 1024 || h > 1024) return "has an impossible glyph size";
      long bytes = depth == 1 ? long((w + 7) / 8) * h : long(w) * h;
      if (!r.has(bytes)) return "is cut short";
      r.skip(bytes);
    }
  }
  return nullptr;
}

const char *check_sample(Reader r) {
  if (!r.has(8)) return "is cut short";
  int bits = r.w();
  r.w();  // frequency: any value plays
  int32_t len = r.l();
  int channels = bits < 0 ? 2 : 1;
  if (bits < 0) bits = -bits;
  if ((bits != 8 && bits != 16) || len < 0) return "is not a sample the game can play";
  if (!r.has(long(len) * channels * (bits / 8))) return "is cut short";
  return nullptr;
}

const char *check_payload(int32_t type, Reader r, bool drawn) {
  switch (type) {
    case DAT_BITMAP: return check_bitmap(r, drawn);
    case DAT_RLE_SPRITE: return check_rle(r);
    case DAT_FONT: return check_font(r);
    case DAT_SAMPLE: return check_sample(r);
    case DAT_MIDI: return check_midi(r);
    case DAT_PALETTE: return nullptr;  // read with bounds by the loader itself
    // A nested data file and the compiled sprites are loaded by code this
    // scan cannot vouch for. DAT_END: the library's loader has no function
    // for its own end marker and would call a null one.
    case DAT_FILE: case DAT_C_SPRITE: case DAT_XC_SPRITE: case DAT_END:
      return "is a kind of object the game does not read";
    default: return nullptr;  // raw data, kept as bytes
  }
}

int fail(char *why, int why_size, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(why, why_size, fmt, ap);
  va_end(ap);
  return -1;
}

}  // namespace

int scan_datafile(const char *name, char *why, int why_size, CatalogueEntry (*entry)(int), int catalogued) {
  // A pipe or a device would hold the first read until someone writes.
  const int fd = open_regular_file(name, O_RDONLY);
  if (fd < 0)
    return fail(why, why_size, errno == EINVAL ? "%s: not a regular file" : "%s: not a readable data file", name);
  close(fd);
  // A compressed file is refused unread: Allegro's decompressor can copy
  // from the unset end of its ring buffer, so each reading of the same file
  // may give other bytes, and what this scan passed need not be what the
  // loader gets.
  if (PACKFILE *raw = pack_fopen(name, F_READ)) {
    const bool packed = pack_mgetl(raw) == F_PACK_MAGIC;
    pack_fclose(raw);
    if (packed) return fail(why, why_size, "%s: the file is compressed, which the game does not read", name);
  }
  // F_READ_PACKED is how the loader opens it: a file with neither magic
  // number is refused.
  PACKFILE *f = pack_fopen(name, F_READ_PACKED);
  if (!f) return fail(why, why_size, "%s: not a readable data file", name);
  std::vector<unsigned char> bytes;
  unsigned char block[65536];
  long got;
  while ((got = pack_fread(block, sizeof block, f)) > 0) {
    bytes.insert(bytes.end(), block, block + got);
    if (long(bytes.size()) > MAX_STREAM) {
      pack_fclose(f);
      return fail(why, why_size, "%s: not a readable data file (too large)", name);
    }
  }
  pack_fclose(f);

  Reader r(bytes.data(), long(bytes.size()));
  if (!r.has(8) || r.l() != DAT_MAGIC) return fail(why, why_size, "%s: not a readable data file", name);
  int32_t count = r.l();
  if (count < 0 || count > MAX_OBJECTS)
    return fail(why, why_size, "%s: not a readable data file (impossible object count)", name);
  for (int32_t i = 0; i < count; i++) {
    int32_t type;
    for (;;) {
      if (!r.has(4)) return fail(why, why_size, "%s: the file is cut short at object %d", name, i);
      type = r.l();
      if (type != DAT_PROPERTY) break;
      if (!r.has(8)) return fail(why, why_size, "%s: the file is cut short at object %d", name, i);
      r.l();
      int32_t size = r.l();
      if (size < 0)
        return fail(why, why_size, "%s: object %d has a property of impossible length (%ld)", name, i,
                    long(size));
      if (!r.has(size)) return fail(why, why_size, "%s: the file is cut short at object %d", name, i);
      r.skip(size);
    }
    if (!r.has(8)) return fail(why, why_size, "%s: the file is cut short at object %d", name, i);
    int32_t stored = r.l(), length = r.l();
    // An object packed on its own gives its unpacked length negated after a
    // stored length that fits in the file; any other negative is damage.
    if (length < 0 && length != INT32_MIN && stored > 0 && r.has(stored))
      return fail(why, why_size, "%s: object %d is compressed on its own, which the game does not read",
                  name, i);
    if (length < 0 || stored < 0)
      return fail(why, why_size, "%s: object %d has an impossible length (%ld)", name, i,
                  long(length < 0 ? length : stored));
    if (stored != length || !r.has(length))
      return fail(why, why_size, "%s: the file is cut short at object %d", name, i);
    const bool drawn = entry && i < catalogued && entry(i).kind == OBJ_BITMAP;
    if (const char *bad = check_payload(type, Reader(r.here(), length), drawn))
      return fail(why, why_size, "%s: object %d %s", name, i, bad);
    r.skip(length);
  }
  return 0;
}
