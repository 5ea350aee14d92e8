// The PNG writer behind png.h: signature, IHDR, one IDAT holding a zlib
// stream of stored blocks (each at most 65535 bytes, the format's limit),
// IEND. Every row starts with filter byte 0 (none).
#include "png.h"

#include <algorithm>
#include <cstdio>

namespace {

// The lookup table is filled on the first call and reused, so each input byte then costs one
// lookup instead of eight shifts.
uint32_t crc32_of(const uint8_t *p, size_t n) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  // Starting from all ones makes leading zero bytes count; with the final inversion, empty input
  // gives 0.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Most significant byte first, as PNG fields and zlib's checksum need: 13 becomes 0, 0, 0, 13.
void put32(std::vector<uint8_t> &v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

// Length, type, body, and the CRC that covers type and body.
void put_chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &body) {
  put32(out, static_cast<uint32_t>(body.size()));
  // Taken after the length is written, so the CRC leaves the length out.
  const size_t typed_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  put32(out, crc32_of(out.data() + typed_at, out.size() - typed_at));
}

std::vector<uint8_t> zlib_stored(const std::vector<uint8_t> &raw) {
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  // Runs at least once, because even empty input needs a final block. 70000 bytes give blocks of
  // 65535 and 4465.
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n == raw.size();
    // Bit 0 marks the last block; the zero type bits mean stored.
    z.push_back(last ? 1 : 0);
    z.push_back(n & 0xFF), z.push_back((n >> 8) & 0xFF);
    // The length's complement follows it, both low byte first, unlike put32.
    z.push_back(~n & 0xFF), z.push_back((~n >> 8) & 0xFF);
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 over the raw bytes, without the block headers; a single byte 1 gives a = 2, b = 2.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  put32(z, (b << 16) | a);
  return z;
}

}  // namespace

std::vector<uint8_t> encode_png(int w, int h, int channels, const std::vector<uint8_t> &pixels) {
  // The exact size match keeps the row copies below inside `pixels`.
  if (w <= 0 || h <= 0 || (channels != 3 && channels != 4) ||
      pixels.size() != static_cast<size_t>(w) * h * channels)
    return {};
  const size_t row = static_cast<size_t>(w) * channels;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * h);
  for (int y = 0; y < h; y++) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels.begin() + y * row, pixels.begin() + (y + 1) * row);
  }
  std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<uint8_t> ihdr;
  put32(ihdr, static_cast<uint32_t>(w)), put32(ihdr, static_cast<uint32_t>(h));
  // Bit depth 8; colour type 2 (RGB) or 6 (RGBA); deflate; no filters; no interlace.
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
  put_chunk(out, "IHDR", ihdr);
  put_chunk(out, "IDAT", zlib_stored(raw));
  put_chunk(out, "IEND", {});
  return out;
}

bool write_png(const std::string &path, int w, int h, int channels, const std::vector<uint8_t> &pixels) {
  const std::vector<uint8_t> file = encode_png(w, h, channels, pixels);
  // Tested before fopen, so refused input leaves an existing file untouched.
  if (file.empty()) return false;
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool wrote = fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose comes first so it runs even after a short write; it can also report a failed flush.
  return (fclose(f) == 0) && wrote;
}
