// Screen checks for the play and menu tests: reads a screenshot (the game's
// own skarn25.pcx, or an X capture of the window mapped back to the game
// palette by x-shot) and answers what a player would see: is this text drawn
// here in this colour, is this button drawn at these edges, where is the
// ship, what does the status line say, which rocks, bullets and explosions
// are on the playfield. Everything is recomputed from the data files with
// Allegro's own drawing, not with the game's code.
//
// Pixels are compared by colour, not by index: the game palette holds a few
// equal colours under different indices, and an X capture cannot tell them
// apart.
#include <allegro.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "e2e_tool.h"
#include "shell/assets.h"
#include "shell/catalogue.h"

namespace {

constexpr int W = 640, H = 480;
constexpr int SHIP_CY = H - 42;   // the ship is drawn centred on this row
constexpr int FLAME_TOP = H - 24;
constexpr int STATUS_ROW = 1;

// A screenshot with each pixel reduced to the lowest palette index of its
// colour.
struct Shot {
  BITMAP *bmp = nullptr;
  PALETTE pal;
  int canon[256];
  std::vector<short> px;  // canonical colours, row by row

  Shot() = default;
  Shot(const Shot &) = delete;
  Shot &operator=(const Shot &) = delete;
  ~Shot() {
    if (bmp) destroy_bitmap(bmp);
  }

  int at(int x, int y) const {
    if (x < 0 || y < 0 || x >= W || y >= H) return -1;
    return px[y * W + x];
  }
  int same(int c) const { return canon[c & 255]; }
};

void make_canon(const RGB *pal, int canon[256]) {
  for (int i = 0; i < 256; i++) {
    canon[i] = i;
    for (int j = 0; j < i; j++) {
      if (pal[j].r == pal[i].r && pal[j].g == pal[i].g && pal[j].b == pal[i].b) {
        canon[i] = j;
        break;
      }
    }
  }
}

bool load_shot(const char *path, Shot &shot) {
  shot.bmp = load_pcx(path, shot.pal);
  if (!shot.bmp || shot.bmp->w != W || shot.bmp->h != H || bitmap_color_depth(shot.bmp) != 8) {
    printf("FAIL: %s is not a 640 x 480 8-bit PCX\n", path);
    return false;
  }
  make_canon(shot.pal, shot.canon);
  shot.px.resize(W * H);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) shot.px[y * W + x] = static_cast<short>(shot.canon[shot.bmp->line[y][x]]);
  return true;
}

// The files the commands read, kept for the rest of the process: `all` runs
// a screen's dozen checks on one capture with the same data file, and
// loading skarn2.dat again for each cost more than the check. A file is read
// again when it is no longer the one that was read (another inode, size or
// time), and x-shot forgets the PCX it writes.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long sec = 0, nsec = 0;
  bool operator==(const FileId &o) const {
    return dev == o.dev && ino == o.ino && size == o.size && sec == o.sec && nsec == o.nsec;
  }
};

bool file_id(const char *path, FileId &id) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.sec = static_cast<long>(st.st_mtim.tv_sec);
  id.nsec = st.st_mtim.tv_nsec;
  return true;
}

struct CachedShot {
  FileId id;
  std::unique_ptr<Shot> shot;
};
std::map<std::string, CachedShot> shots_read;

struct DatUnloader {
  void operator()(DATAFILE *df) const { unload_datafile(df); }
};
struct CachedDat {
  FileId id;
  std::unique_ptr<DATAFILE, DatUnloader> df;
};
std::map<std::string, CachedDat> dats_read;

// The screenshot at path, or null after a FAIL line.
const Shot *shot_of(const char *path) {
  FileId id;
  if (!file_id(path, id)) {
    printf("FAIL: %s is not a 640 x 480 8-bit PCX\n", path);
    return nullptr;
  }
  CachedShot &cached = shots_read[path];
  if (cached.shot && cached.id == id) return cached.shot.get();
  cached.id = id;
  cached.shot = std::make_unique<Shot>();
  if (!load_shot(path, *cached.shot)) {
    shots_read.erase(path);
    return nullptr;
  }
  return cached.shot.get();
}

// The data file at path, or null after a FAIL line.
DATAFILE *datafile_of(const char *path) {
  FileId id;
  DATAFILE *df = nullptr;
  if (file_id(path, id)) {
    CachedDat &cached = dats_read[path];
    if (cached.df && cached.id == id) return cached.df.get();
    cached.id = id;
    cached.df.reset(load_datafile(path));
    df = cached.df.get();
    if (!df) dats_read.erase(path);
  }
  if (!df) printf("FAIL: cannot load %s\n", path);
  return df;
}

// An 8-bit memory bitmap cleared to 0 (nothing drawn).
BITMAP *blank(int w, int h) {
  BITMAP *b = create_bitmap_ex(8, w, h);
  clear_bitmap(b);
  return b;
}

BITMAP *rle_to_bitmap(const RLE_SPRITE *r) {
  BITMAP *b = blank(r->w, r->h);
  draw_rle_sprite(b, r, 0, 0);
  return b;
}

// One sprite's ink, as offsets from its top-left corner, with a sample of a
// few spread-out pixels that lets a search skip most places at once.
struct Ink {
  int w = 0, h = 0;
  std::vector<int> xs, ys, cs;
  std::vector<int> sample;  // indices into xs/ys/cs
  bool own[256] = {};       // the colours the sprite is drawn in

  // Where the sprite should show colour c but the screen shows `seen`:
  // black, a star or another of the sprite's own colours means the sprite
  // is not there; anything else is something drawn over it (a rock or an
  // explosion over the ship), which tells nothing either way.
  bool hidden(int seen) const { return seen > 0 && (seen < 8 || seen > 15) && !own[seen]; }
};

Ink ink_of(BITMAP *b, const Shot &shot) {
  Ink ink;
  ink.w = b->w;
  ink.h = b->h;
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) {
      const int c = getpixel(b, x, y);
      if (c == 0) continue;
      ink.xs.push_back(x);
      ink.ys.push_back(y);
      ink.cs.push_back(shot.same(c));
      ink.own[shot.same(c)] = true;
    }
  const int n = static_cast<int>(ink.xs.size());
  for (int k = 0; k < 16 && n > 0; k++) ink.sample.push_back((k * 7919) % n);
  return ink;
}

// Pixels where something drawn later covers a sprite (the overlay, the
// ship over the flame) are left out of a match.
struct Cover {
  std::vector<unsigned char> mask = std::vector<unsigned char>(W * H, 0);
  bool covered(int x, int y) const { return x < 0 || y < 0 || x >= W || y >= H || mask[y * W + x]; }
  void add(BITMAP *b, int left, int top) {
    for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++)
        if (getpixel(b, x, y) != 0 && left + x >= 0 && left + x < W && top + y >= 0 && top + y < H)
          mask[(top + y) * W + left + x] = 1;
  }
};

struct Match {
  int seen = 0;     // ink pixels on the screen, neither covered nor hidden
  int matched = 0;  // of those, pixels of the sprite's colour
};

Match match_at(const Shot &shot, const Ink &ink, const Cover &cover, int left, int top) {
  Match m;
  for (size_t i = 0; i < ink.xs.size(); i++) {
    const int x = left + ink.xs[i], y = top + ink.ys[i];
    if (cover.covered(x, y)) continue;
    const int c = shot.at(x, y);
    if (c == ink.cs[i]) {
      m.matched++;
    } else if (ink.hidden(c)) {
      continue;
    }
    m.seen++;
  }
  return m;
}

// Most places hold none of the sprite's colours at its sample pixels.
bool sample_fits(const Shot &shot, const Ink &ink, const Cover &cover, int left, int top) {
  int miss = 0, seen = 0;
  for (int i : ink.sample) {
    const int x = left + ink.xs[i], y = top + ink.ys[i];
    if (cover.covered(x, y)) continue;
    const int c = shot.at(x, y);
    if (c != ink.cs[i] && ink.hidden(c)) continue;
    seen++;
    if (c != ink.cs[i] && ++miss > 3) return false;
  }
  return seen >= 6;
}

Cover overlay_cover(DATAFILE *df) {
  Cover cover;
  cover.add(bitmap_of(df, OVERLAY), 0, 0);
  return cover;
}

// ---- Text ------------------------------------------------------------------

// The ink of a text as Allegro draws it, placed as the game places it.
struct TextInk {
  int left = 0, top = 0;
  BITMAP *b = nullptr;
};

TextInk render_text(FONT *f, const char *str, bool centre, int x, int y) {
  TextInk t;
  const int w = text_length(f, str), h = text_height(f);
  t.left = centre ? x - w / 2 : x;
  t.top = y;
  t.b = blank(w > 0 ? w : 1, h);
  textout_ex(t.b, f, str, 0, 0, 1, -1);
  return t;
}

// Ink pixels of the text that show `colour`, out of all its ink pixels.
Match text_match(const Shot &shot, FONT *f, const char *str, bool centre, int x, int y, int colour) {
  TextInk t = render_text(f, str, centre, x, y);
  Match m;
  for (int yy = 0; yy < t.b->h; yy++)
    for (int xx = 0; xx < t.b->w; xx++) {
      if (getpixel(t.b, xx, yy) == 0) continue;
      m.seen++;
      if (shot.at(t.left + xx, t.top + yy) == shot.same(colour)) m.matched++;
    }
  destroy_bitmap(t.b);
  return m;
}

// Reads a number drawn in `colour` with its left end at x: glyph by glyph,
// the candidate whose ink is all there and that covers the most ink wins
// (so an "8" is not read as the "3" its ink contains).
std::string read_number(const Shot &shot, FONT *f, int x, int y, int colour) {
  std::string out;
  for (int guard = 0; guard < 12; guard++) {
    char best = 0;
    int best_ink = 0;
    for (const char *c = "-0123456789"; *c; c++) {
      const char glyph[2] = {*c, 0};
      Match m = text_match(shot, f, glyph, false, x, y, colour);
      if (m.seen > 0 && m.matched == m.seen && m.seen > best_ink) {
        best = *c;
        best_ink = m.seen;
      }
    }
    if (!best) break;
    const char glyph[2] = {best, 0};
    out += best;
    x += text_length(f, glyph);
  }
  return out;
}

bool parse_int(const char *s, int &out) {
  char *end = nullptr;
  const long v = strtol(s, &end, 10);
  if (!*s || *end) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int cmd_x_shot(int argc, char **argv) {
  if (argc != 3) return 2;
  FILE *f = fopen(argv[0], "rb");
  if (!f) {
    printf("FAIL: cannot open %s\n", argv[0]);
    return 1;
  }
  int w = 0, h = 0, maxval = 0;
  if (fscanf(f, "P6 %d %d %d", &w, &h, &maxval) != 3 || fgetc(f) == EOF || w != W || h != H ||
      (maxval != 255 && maxval != 65535)) {
    fclose(f);
    printf("FAIL: %s is not a 640 x 480 binary PPM\n", argv[0]);
    return 1;
  }
  const int bytes = maxval > 255 ? 2 : 1;
  std::vector<unsigned char> px(static_cast<size_t>(W) * H * 3 * bytes);
  const bool whole = fread(px.data(), 1, px.size(), f) == px.size();
  fclose(f);
  DATAFILE *df = datafile_of(argv[2]);
  if (!whole || !df) {
    if (!whole) printf("FAIL: %s is cut short\n", argv[0]);
    return 1;
  }
  const RGB *pal = palette_of(df, GAME_PALETTE);
  // The X server shows a 6-bit palette entry v as about v * 255 / 63.
  int rgb8[256][3];
  for (int i = 0; i < 256; i++) {
    rgb8[i][0] = pal[i].r * 255 / 63;
    rgb8[i][1] = pal[i].g * 255 / 63;
    rgb8[i][2] = pal[i].b * 255 / 63;
  }
  BITMAP *out = blank(W, H);
  int far = 0;
  // A screen holds a few dozen colours: each is matched against the palette
  // once, not once per pixel (that took a fifth of a second a capture).
  // Most pixels are the colour of the one before them: that one's answer is
  // kept at hand rather than looked up again.
  std::unordered_map<int, std::pair<int, int>> nearest;  // colour: index, distance
  auto found = nearest.end();
  int last = -1;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      int c[3];
      for (int k = 0; k < 3; k++)  // of two bytes, the high one comes first
        c[k] = px[((static_cast<size_t>(y) * W + x) * 3 + k) * bytes];
      const int colour = c[0] << 16 | c[1] << 8 | c[2];
      if (colour != last) found = nearest.find(colour);
      last = colour;
      if (found == nearest.end()) {
        int best = 0, best_d = 1 << 30;
        for (int i = 0; i < 256; i++) {
          const int dr = c[0] - rgb8[i][0], dg = c[1] - rgb8[i][1], db = c[2] - rgb8[i][2];
          const int d = dr * dr + dg * dg + db * db;
          if (d < best_d) {
            best_d = d;
            best = i;
          }
        }
        found = nearest.emplace(colour, std::make_pair(best, best_d)).first;
      }
      // Farther than the rounding of 6 bits allows: not the game palette
      // (a fade in progress, for one).
      if (found->second.second > 3 * 6 * 6) far++;
      out->line[y][x] = static_cast<unsigned char>(found->second.first);  // an 8-bit memory bitmap
    }
  shots_read.erase(argv[1]);
  save_pcx(argv[1], out, const_cast<RGB *>(pal));
  destroy_bitmap(out);
  if (far) {
    printf("x-shot: %d pixels are not colours of the game palette\n", far);
    return 1;
  }
  return 0;
}

int cmd_text(int argc, char **argv) {
  int font_index, x, y, colour;
  if (argc != 8 || !parse_int(argv[2], font_index) || !parse_int(argv[4], x) ||
      !parse_int(argv[5], y) || !parse_int(argv[6], colour))
    return 2;
  const bool centre = strcmp(argv[3], "centre") == 0;
  if (!centre && strcmp(argv[3], "left") != 0) return 2;
  DATAFILE *df = datafile_of(argv[1]);
  const Shot *shotp = df ? shot_of(argv[0]) : nullptr;
  if (!shotp) return 1;
  const Shot &shot = *shotp;
  Match m = text_match(shot, font_of(df, font_index), argv[7], centre, x, y, colour);
  printf("text \"%s\": %d of %d ink pixels in colour %d\n", argv[7], m.matched, m.seen, colour);
  return m.seen > 0 && m.matched == m.seen ? 0 : 1;
}

int cmd_button(int argc, char **argv) {
  int x1, y1, x2, y2;
  if (argc != 8 || !parse_int(argv[2], x1) || !parse_int(argv[3], y1) || !parse_int(argv[4], x2) ||
      !parse_int(argv[5], y2))
    return 2;
  const bool caption = strcmp(argv[6], "caption") == 0;
  int picture = -1;
  if (!caption && (strcmp(argv[6], "picture") != 0 || !parse_int(argv[7], picture))) return 2;
  DATAFILE *gfx = datafile_of(argv[1]);
  const Shot *shotp = gfx ? shot_of(argv[0]) : nullptr;
  if (!shotp) return 1;
  const Shot &shot = *shotp;

  // What a raised button looks like, drawn here the way the button draws
  // itself: the face, then two rings whose vertical edges go last.
  BITMAP *want = blank(W, H);
  const int light = COL_BUTTON_LIGHT, dark = 255;
  if (caption) {
    rectfill(want, x1, y1, x2, y2, COL_BUTTON_FACE);
  } else {
    blit(bitmap_of(gfx, picture), want, 0, 0, x1, y1, x2 - x1, y2 - y1);
  }
  for (int r = 0; r < 2; r++) {
    hline(want, x1 + r, y1 + r, x2 - r, light);
    hline(want, x1 + r, y2 - r, x2 - r, dark);
    vline(want, x1 + r, y1 + r, y2 - r, light);
    vline(want, x2 - r, y1 + r, y2 - r, dark);
  }
  if (caption) {
    FONT *f = font_of(gfx, GFX_FONT_CAPTION);
    const int ty = y1 + (y2 - y1 - text_height(f)) / 2;
    textout_centre_ex(want, f, argv[7], x1 + (x2 - x1) / 2, ty, light, -1);
  }
  int differ = 0, total = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) {
      total++;
      const int a = shot.at(x, y), b = shot.same(getpixel(want, x, y));
      if (a != b && differ++ < 3) printf("button pixel %d,%d: shot %d, want %d\n", x, y, a, b);
    }
  // Just outside the frame the page shows, not the button: the edges are
  // where they should be, not one pixel further out.
  int outside = 0;
  for (int x = x1; x <= x2; x++) {
    if (shot.at(x, y1 - 1) == shot.same(light)) outside++;
    if (shot.at(x, y2 + 1) == shot.same(dark)) outside++;
  }
  destroy_bitmap(want);
  printf("button %d,%d-%d,%d: %d of %d pixels differ, %d edge pixels outside\n", x1, y1, x2, y2,
         differ, total, outside);
  return differ == 0 && outside < (x2 - x1) / 2 ? 0 : 1;
}

int cmd_picture(int argc, char **argv) {
  int index, x, y, percent;
  if (argc != 7 || !parse_int(argv[2], index) || !parse_int(argv[3], x) || !parse_int(argv[4], y) ||
      !parse_int(argv[6], percent))
    return 2;
  const bool masked = strcmp(argv[5], "masked") == 0;
  DATAFILE *df = datafile_of(argv[1]);
  const Shot *shotp = df ? shot_of(argv[0]) : nullptr;
  if (!shotp) return 1;
  const Shot &shot = *shotp;
  BITMAP *b = bitmap_of(df, index);
  int seen = 0, matched = 0;
  for (int yy = 0; yy < b->h; yy++)
    for (int xx = 0; xx < b->w; xx++) {
      const int c = getpixel(b, xx, yy);
      if (masked && c == 0) continue;
      if (x + xx >= W || y + yy >= H) continue;
      seen++;
      if (shot.at(x + xx, y + yy) == shot.same(c)) matched++;
    }
  printf("picture %d: %d of %d pixels match\n", index, matched, seen);
  return seen > 0 && matched * 100 >= seen * percent ? 0 : 1;
}

int cmd_diff(int argc, char **argv) {
  int x1 = 0, y1 = 0, x2 = W - 1, y2 = H - 1;
  if (argc != 2 && !(argc == 6 && parse_int(argv[2], x1) && parse_int(argv[3], y1) &&
                     parse_int(argv[4], x2) && parse_int(argv[5], y2)))
    return 2;
  const Shot *pa = shot_of(argv[0]);
  const Shot *pb = pa ? shot_of(argv[1]) : nullptr;
  if (!pb) return 1;
  const Shot &a = *pa, &b = *pb;
  int differ = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) {
      const int ca = a.at(x, y), cb = b.at(x, y);
      // Equal colours under different indices are the same pixel.
      if (a.pal[ca].r != b.pal[cb].r || a.pal[ca].g != b.pal[cb].g || a.pal[ca].b != b.pal[cb].b)
        differ++;
    }
  printf("%d\n", differ);
  return 0;
}

namespace {

void describe_scene(const Shot &shot, DATAFILE *df) {
  FONT *status_font = font_of(df, FONT_STATUS);
  const Cover over = overlay_cover(df);

  // The status line: each label must be there before its number is read.
  struct Field {
    const char *label, *prefix;
    int x;
  } fields[] = {{"score", "Score : ", 7}, {"wave", "Wave : ", 270}, {"health", "Health : ", 510}};
  for (const Field &fd : fields) {
    Match m = text_match(shot, status_font, fd.prefix, false, fd.x, STATUS_ROW, COL_STATUS);
    if (m.seen == 0 || m.matched != m.seen) {
      printf("%s ?\n", fd.label);
      continue;
    }
    const std::string n = read_number(shot, status_font, fd.x + text_length(status_font, fd.prefix),
                                      STATUS_ROW, COL_STATUS);
    printf("%s %s\n", fd.label, n.empty() ? "?" : n.c_str());
  }

  // The ship: the best place along its row, if it is a good one.
  BITMAP *ship_b = rle_to_bitmap(sprite_of(df, SHIP));
  const Ink ship = ink_of(ship_b, shot);
  int ship_x = -1, best = 0;
  for (int cx = 0; cx < W; cx++) {
    Match m = match_at(shot, ship, over, cx - ship.w / 2, SHIP_CY - ship.h / 2);
    if (m.seen * 4 >= static_cast<int>(ship.xs.size()) && m.matched * 100 >= m.seen * 95 &&
        m.matched > best) {
      best = m.matched;
      ship_x = cx;
    }
  }
  if (ship_x < 0) {
    printf("ship none\n");
  } else {
    printf("ship %d\n", ship_x);
    // The flame hangs under the ship, which covers its top.
    Cover under = over;
    under.add(ship_b, ship_x - ship.w / 2, SHIP_CY - ship.h / 2);
    int flame = -1;
    for (int k = 0; k < FLAME_FRAMES && flame < 0; k++) {
      BITMAP *fb = rle_to_bitmap(sprite_of(df, FLAME_FIRST + k));
      const Ink fi = ink_of(fb, shot);
      Match m = match_at(shot, fi, under, ship_x - fi.w / 2, FLAME_TOP);
      if (m.seen * 4 >= static_cast<int>(fi.xs.size()) && m.matched * 100 >= m.seen * 95) flame = k;
      destroy_bitmap(fb);
    }
    if (flame < 0)
      printf("flame none\n");
    else
      printf("flame %d\n", flame);
  }
  destroy_bitmap(ship_b);

  // Bullets and intact rocks anywhere on the playfield, each by its centre.
  // A rock may fit in two neighbouring spin frames: the best fit speaks.
  struct Found {
    int index, cx, cy, permille;
  };
  // Drawn pixels summed over the screen, so that a place too empty to hold
  // the sprite is passed over at once: most of the playfield is black. The
  // overlay's pixels count as empty: nothing under them is ever seen.
  std::vector<int> sum((W + 1) * (H + 1), 0);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      sum[(y + 1) * (W + 1) + x + 1] = (shot.at(x, y) != 0 && !over.covered(x, y)) +
                                       sum[y * (W + 1) + x + 1] +
                                       sum[(y + 1) * (W + 1) + x] - sum[y * (W + 1) + x];
  auto drawn_in = [&](int left, int top, int w, int h) {
    const int x1 = left < 0 ? 0 : left, y1 = top < 0 ? 0 : top;
    const int x2 = left + w > W ? W : left + w, y2 = top + h > H ? H : top + h;
    return sum[y2 * (W + 1) + x2] - sum[y1 * (W + 1) + x2] - sum[y2 * (W + 1) + x1] +
           sum[y1 * (W + 1) + x1];
  };
  // Every sprite of one size shares the places worth a closer look: those
  // holding enough drawn pixels for the sprite with the least ink.
  std::vector<std::pair<int, int>> candidates;
  int candidates_w = -1, candidates_h = -1, candidates_least = 0;
  auto find_all = [&](const std::vector<int> &indices, int percent, std::vector<Found> &found) {
    std::vector<BITMAP *> bitmaps;
    std::vector<Ink> inks;
    for (int index : indices) {
      bitmaps.push_back(rle_to_bitmap(sprite_of(df, index)));
      inks.push_back(ink_of(bitmaps.back(), shot));
    }
    for (size_t k = 0; k < indices.size(); k++) {
      const Ink &ink = inks[k];
      // A sprite passes with 90% of a third of its ink seen, so a place with
      // less drawn than that cannot hold it.
      int least = static_cast<int>(ink.xs.size());
      for (const Ink &other : inks)
        if (other.w == ink.w && other.h == ink.h && static_cast<int>(other.xs.size()) < least)
          least = static_cast<int>(other.xs.size());
      least = least * 3 / 10;
      if (ink.w != candidates_w || ink.h != candidates_h || least != candidates_least) {
        candidates.clear();
        for (int top = -ink.h + 1; top < H; top++)
          for (int left = -ink.w + 1; left < W; left++)
            if (drawn_in(left, top, ink.w, ink.h) >= least) candidates.push_back({left, top});
        candidates_w = ink.w;
        candidates_h = ink.h;
        candidates_least = least;
      }
      for (const auto &at : candidates) {
        const int left = at.first, top = at.second;
        if (!sample_fits(shot, ink, over, left, top)) continue;
        Match m = match_at(shot, ink, over, left, top);
        // Enough of it on the screen to be sure, and nearly all of it right
        // (another rock or the bullet may cover a little).
        if (m.seen * 3 >= static_cast<int>(ink.xs.size()) && m.matched * 100 >= m.seen * percent)
          found.push_back({indices[k], left + ink.w / 2, top + ink.h / 2, m.matched * 1000 / m.seen});
      }
    }
    for (BITMAP *b : bitmaps) destroy_bitmap(b);
  };
  std::vector<Found> bullets, rocks;
  find_all({BULLET}, 100, bullets);
  for (const Found &f : bullets) printf("bullet %d %d\n", f.cx, f.cy);
  std::vector<int> rock_frames;
  for (int i = ROCK_FIRST; i < ROCK_FIRST + ROCK_KINDS * ROCK_FRAMES; i++) rock_frames.push_back(i);
  find_all(rock_frames, 90, rocks);
  std::vector<Found> kept;
  while (!rocks.empty()) {
    size_t top = 0;
    for (size_t i = 1; i < rocks.size(); i++)
      if (rocks[i].permille > rocks[top].permille) top = i;
    const Found f = rocks[top];
    kept.push_back(f);
    std::vector<Found> rest;
    for (const Found &g : rocks)
      if (abs(g.cx - f.cx) > 8 || abs(g.cy - f.cy) > 8) rest.push_back(g);
    rocks.swap(rest);
  }
  for (const Found &f : kept) printf("rock %d %d %d\n", f.index, f.cx, f.cy);

  // Explosions are made at start-up, not stored: their colour ramp, which
  // nothing else on the playfield uses, tells where they are.
  // The glow adds up how far up the ramp each pixel stands: a fresh, bright
  // explosion glows more than a fading one of the same size.
  int blast = 0, glow = 0;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      const int c = shot.at(x, y);
      if (c >= COL_EXPLOSION_FIRST && c <= COL_EXPLOSION_LAST && !over.covered(x, y)) {
        blast++;
        glow += c - COL_EXPLOSION_FIRST;
      }
    }
  printf("explosion %d\n", blast);
  printf("glow %d\n", glow);
}

}  // namespace

int cmd_scene(int argc, char **argv) {
  if (argc != 2) return 2;
  DATAFILE *df = datafile_of(argv[1]);
  const Shot *shotp = df ? shot_of(argv[0]) : nullptr;
  if (!shotp) return 1;
  const Shot &shot = *shotp;
  describe_scene(shot, df);
  return 0;
}

int cmd_scenes(int argc, char **argv) {
  if (argc < 1) return 2;
  DATAFILE *df = datafile_of(argv[0]);
  if (!df) return 1;
  int failed = 0;
  for (int i = 1; i < argc; i++) {
    printf("shot %s\n", argv[i]);
    const Shot *shot = shot_of(argv[i]);
    if (!shot) {
      failed = 1;
      continue;
    }
    describe_scene(*shot, df);
    shots_read.erase(argv[i]);  // each shot once: a whole game's worth need not stay
  }
  return failed;
}

void forget_read_files() {
  shots_read.clear();
  dats_read.clear();
}
