// The icon behind icon.h. Painted in float colour at each size rather than
// scaled from one picture, so the 32-pixel icon is as crisp as the
// 256-pixel one, then reduced to the game palette with a light dither.
#include "icon.h"

#include <cmath>
#include <cstdio>

#include "art.h"
#include "palette.h"
#include "formats/ico_writer.h"
#include "formats/png_writer.h"
#include "rng.h"

namespace {

// The patch of space: a disc, lighter at the top, a violet glow behind the
// rock and a pale rim so it stands on dark and light desktops alike.
void paint_badge(ImageRGB &img, double rock_x, double rock_y) {
  const int n = img.w;
  const double c = n / 2.0, r = n * 0.47;
  const double rim_width = std::max(1.2, n * 0.03);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      const double cover = clamp01(r - d + 0.5);
      if (cover <= 0) continue;
      Colour col = mix(rgb63(7, 6, 22), rgb63(1, 1, 6), (y + 0.5) / n);
      const double gx = (x + 0.5 - rock_x) / (n * 0.32), gy = (y + 0.5 - rock_y) / (n * 0.32);
      col = col + rgb63(16, 6, 26) * (0.7 * std::exp(-(gx * gx + gy * gy)));
      col = mix(col, rgb63(26, 36, 54), 0.85 * smoothstep(r - rim_width, r - 0.2, d));
      img.blend(x, y, col, cover);
    }
  // Fewer, relatively larger stars on the small sizes, where single pixels
  // would read as noise.
  Rng rng(0x1C0Au);
  const int stars = std::max(3, n * n / 900);
  for (int i = 0; i < stars; i++) {
    const double a = rng.range(0, 2 * 3.14159265358979), rr = r * 0.8 * std::sqrt(rng.unit());
    const int sx = static_cast<int>(c + rr * std::cos(a)), sy = static_cast<int>(c + rr * std::sin(a));
    const double b = 0.35 + 0.65 * std::pow(rng.unit(), 3.0);
    img.add(sx, sy, Colour{0.9, 0.92, 1.0} * b);
  }
}

// The bolt on its way up from the ship's nose, brightest at its head.
void paint_bolt(ImageRGB &img, double x, double top, double bottom) {
  const double half = std::max(0.8, img.w * 0.012);
  for (int y = static_cast<int>(top); y < static_cast<int>(bottom); y++)
    for (int ix = static_cast<int>(x - 3 * half); ix <= static_cast<int>(x + 3 * half); ix++) {
      const double across = std::fabs(ix + 0.5 - x) / half;
      const double head = 1 - (y - top) / (bottom - top);
      const double v = std::exp(-across * across) * (0.35 + 0.65 * head);
      img.add(ix, y, rgb63(63, 54, 24) * (1.3 * v));
    }
}

}  // namespace

Icon make_icon(int n) {
  ImageRGB img(n, n, {}, 0.0);
  const double rock_x = n * 0.63, rock_y = n * 0.31;
  paint_badge(img, rock_x, rock_y);
  // Small icons get bigger figures: at 32 pixels detail is gone anyway, and
  // the outline is what says "ship" and "rock".
  const double grow = n <= 32 ? 1.15 : (n <= 64 ? 1.07 : 1.0);
  const Shaded rock = render_rock(1, 40, n * 0.19 * grow, 3);
  paint_shaded(img, rock, static_cast<int>(rock_x - rock.w / 2.0), static_cast<int>(rock_y - rock.h / 2.0));
  const double ship_x = n * 0.5, ship_y = n * 0.71;
  const Shaded ship = render_ship(n * 0.46 * grow / 56.0, 4);
  paint_bolt(img, ship_x, n * 0.33, ship_y - ship.h * 0.45);
  paint_shaded(img, ship, static_cast<int>(ship_x - ship.w / 2.0), static_cast<int>(ship_y - ship.h / 2.0));

  // The painted colours carry their coverage (blended over black); divided
  // out, the edge pixels keep their true colour and the alpha does the rest.
  const Quantiser q(Quantiser::span(1, 255), 0.5);
  Icon icon{Image8(n, n), std::vector<uint8_t>(static_cast<size_t>(n) * n, 0)};
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      const double cover = clamp01(img.cover(x, y));
      if (cover <= 0) continue;
      icon.index.at(x, y) = static_cast<uint8_t>(q.dither(img.at(x, y) * (1 / cover), x, y));
      icon.alpha[y * n + x] = static_cast<uint8_t>(std::lround(cover * 255));
    }
  return icon;
}

std::vector<uint8_t> icon_rgba(const Icon &icon) {
  std::vector<uint8_t> out;
  out.reserve(icon.alpha.size() * 4);
  for (size_t i = 0; i < icon.alpha.size(); i++) {
    int r = 0, g = 0, b = 0;
    if (icon.alpha[i]) palette_entry63(icon.index.px[i], r, g, b);
    out.push_back(static_cast<uint8_t>(r * 255 / 63));
    out.push_back(static_cast<uint8_t>(g * 255 / 63));
    out.push_back(static_cast<uint8_t>(b * 255 / 63));
    out.push_back(icon.alpha[i]);
  }
  return out;
}

std::string icon_xpm_source(const Icon &icon, const char *name) {
  // Two characters a pixel: 64 x 64 codes cover the 255 palette entries, and
  // two spaces stay free for "None". No quote or backslash among them.
  static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+";
  const int w = icon.index.w, h = icon.index.h;
  bool used[256] = {};
  for (size_t i = 0; i < icon.alpha.size(); i++)
    if (icon.alpha[i] >= 128) used[icon.index.px[i]] = true;
  int colours = 1;
  for (bool u : used) colours += u;

  std::string s =
      "// The game's window icon as XPM data. Written by skarngen --icons at\n"
      "// build time from the same drawing as the desktop icons: do not edit.\n";
  char line[64];
  s += "const char *" + std::string(name) + "[] = {\n";
  snprintf(line, sizeof line, "\"%d %d %d 2\",\n", w, h, colours);
  s += line;
  s += "\"   c None\",\n";
  for (int i = 0; i < 256; i++) {
    if (!used[i]) continue;
    int r, g, b;
    palette_entry63(i, r, g, b);
    snprintf(line, sizeof line, "\"%c%c c #%02X%02X%02X\",\n", digits[i / 64], digits[i % 64],
             r * 255 / 63, g * 255 / 63, b * 255 / 63);
    s += line;
  }
  for (int y = 0; y < h; y++) {
    s += '"';
    for (int x = 0; x < w; x++) {
      const int i = icon.index.at(x, y);
      if (icon.alpha[y * w + x] >= 128) s += digits[i / 64], s += digits[i % 64];
      else s += "  ";
    }
    s += y + 1 < h ? "\",\n" : "\"\n";
  }
  s += "};\n";
  return s;
}

bool write_icons(const std::string &dir) {
  bool ok = true;
  for (int size : ICON_SIZES) {
    const Icon icon = make_icon(size);
    const std::string path = dir + "/skarn-" + std::to_string(size) + ".png";
    if (!write_png(path, size, size, 4, icon_rgba(icon))) {
      fprintf(stderr, "skarngen: cannot write %s\n", path.c_str());
      ok = false;
    }
    if (size != ICON_SIZES[sizeof ICON_SIZES / sizeof ICON_SIZES[0] - 1]) continue;
    const std::string source = icon_xpm_source(icon, "skarn_icon_xpm");
    const std::string xpm_path = dir + "/skarn_icon_xpm.cpp";
    FILE *f = fopen(xpm_path.c_str(), "wb");
    const bool wrote = f && fwrite(source.data(), 1, source.size(), f) == source.size();
    if (!(f && fclose(f) == 0 && wrote)) {
      fprintf(stderr, "skarngen: cannot write %s\n", xpm_path.c_str());
      ok = false;
    }
  }
  std::vector<IcoImage> ico;
  for (int size : ICO_SIZES) ico.push_back({size, icon_rgba(make_icon(size))});
  const std::string ico_path = dir + "/skarn.ico";
  if (!write_ico(ico_path, ico)) {
    fprintf(stderr, "skarngen: cannot write %s\n", ico_path.c_str());
    ok = false;
  }
  return ok;
}
