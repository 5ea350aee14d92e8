// Payload encodings of the object types the game loads, and the file writer.
// Big-endian words and longs as Allegro's datafile reader expects them.
#include "datafile_writer.h"

#include <allegro.h>

#include "art/palette.h"

namespace {

// High byte first, keeping the low 16 bits: 320 goes out as 01 40.
void put_w(std::vector<uint8_t> &b, int v) {
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  b.push_back(static_cast<uint8_t>(v & 0xFF));
}

void put_l(std::vector<uint8_t> &b, long v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
}

}  // namespace

GenObject bitmap_object(const std::string &name, const Image8 &img) {
  GenObject o{DAT_BITMAP, name, {}};
  put_w(o.bytes, 8);
  put_w(o.bytes, img.w);
  put_w(o.bytes, img.h);
  o.bytes.insert(o.bytes.end(), img.px.begin(), img.px.end());
  return o;
}

GenObject rle_sprite_object(const std::string &name, const Image8 &img) {
  GenObject o{DAT_RLE_SPRITE, name, {}};
  // The explicit depth of 8 makes each pixel one byte whatever colour depth is set, so the indices
  // go in unchanged.
  BITMAP *bmp = create_bitmap_ex(8, img.w, img.h);
  for (int y = 0; y < img.h; y++)
    for (int x = 0; x < img.w; x++) bmp->line[y][x] = img.at(x, y);
  RLE_SPRITE *rle = get_rle_sprite(bmp);
  put_w(o.bytes, 8);
  put_w(o.bytes, rle->w);
  put_w(o.bytes, rle->h);
  put_l(o.bytes, rle->size);
  const uint8_t *dat = reinterpret_cast<const uint8_t *>(rle->dat);
  o.bytes.insert(o.bytes.end(), dat, dat + rle->size);
  destroy_rle_sprite(rle);
  destroy_bitmap(bmp);
  return o;
}

GenObject font_object(const std::string &name, const GenFont &typeface) {
  GenObject o{DAT_FONT, name, {}};
  put_w(o.bytes, 0);  // the ranged format
  put_w(o.bytes, 1);  // one range
  o.bytes.push_back(1);  // one colour: the ink takes the drawing colour
  put_l(o.bytes, 32);
  // The end of the range is inclusive: 95 glyphs run from 32 to 126.
  put_l(o.bytes, 32 + static_cast<long>(typeface.glyphs.size()) - 1);
  for (const GenFont::Glyph &g : typeface.glyphs) {
    put_w(o.bytes, g.w);
    put_w(o.bytes, typeface.height);
    // Rows are padded to whole bytes, so a glyph 9 pixels wide takes 2 per row.
    const int stride = (g.w + 7) / 8;
    for (int y = 0; y < typeface.height; y++)
      for (int bx = 0; bx < stride; bx++) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; bit++) {
          const int x = bx * 8 + bit;
          // The leftmost pixel is the top bit; testing x first leaves the padding bits clear and
          // keeps the index within the row.
          if (x < g.w && g.ink[pixel_index(x, y, g.w)]) byte |= static_cast<uint8_t>(0x80 >> bit);
        }
        o.bytes.push_back(byte);
      }
  }
  return o;
}

GenObject palette_object(const std::string &name) {
  GenObject o{DAT_PALETTE, name, {}};
  for (int i = 0; i < 256; i++) {
    int r, g, b;
    palette_entry63(i, r, g, b);
    o.bytes.push_back(static_cast<uint8_t>(r));
    o.bytes.push_back(static_cast<uint8_t>(g));
    o.bytes.push_back(static_cast<uint8_t>(b));
    // Allegro's RGB entry has a fourth, filler byte, which makes the palette 1024 bytes.
    o.bytes.push_back(0);
  }
  return o;
}

GenObject sample_object(const std::string &name, const GenSample &sample) {
  GenObject o{DAT_SAMPLE, name, {}};
  put_w(o.bytes, 16);
  put_w(o.bytes, sample.freq);
  // The length counts samples, so twice as many bytes follow.
  put_l(o.bytes, static_cast<long>(sample.pcm.size()));
  for (int16_t v : sample.pcm) {
    // Allegro's samples are unsigned: -32768 becomes 0, silence 32768 and 32767 becomes 65535,
    // stored low byte first, unlike the header.
    const uint16_t u = static_cast<uint16_t>(static_cast<int>(v) + 32768);
    o.bytes.push_back(static_cast<uint8_t>(u & 0xFF));
    o.bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  return o;
}

GenObject data_object(const std::string &name, const std::vector<uint8_t> &bytes) {
  return GenObject{DAT_DATA, name, bytes};
}

bool write_datafile(const std::string &path, const std::vector<GenObject> &objects) {
  PACKFILE *f = pack_fopen(path.c_str(), F_WRITE_NOPACK);
  if (!f) return false;
  pack_mputl(DAT_MAGIC, f);
  pack_mputl(static_cast<long>(objects.size()), f);
  for (const GenObject &o : objects) {
    // Properties go ahead of the type because the reader collects them for the object that
    // follows.
    pack_mputl(DAT_PROPERTY, f);
    pack_mputl(DAT_NAME, f);
    pack_mputl(static_cast<long>(o.name.size()), f);
    pack_fwrite(o.name.data(), static_cast<long>(o.name.size()), f);
    pack_mputl(o.type, f);
    // Opening a chunk returns a new handle, and closing it writes the sizes and returns the
    // parent, so f must be reassigned both times. FALSE leaves the payload uncompressed.
    f = pack_fopen_chunk(f, FALSE);
    if (!o.bytes.empty()) pack_fwrite(o.bytes.data(), static_cast<long>(o.bytes.size()), f);
    f = pack_fclose_chunk(f);
  }
  const bool ok = pack_ferror(f) == 0;
  // The error flag has to be read before f is closed. The close stands first in the test so that
  // it runs even after a failed write, and its own failure counts too.
  return pack_fclose(f) == 0 && ok;
}
