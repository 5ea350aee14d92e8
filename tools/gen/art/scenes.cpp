// The big pictures: the title screen (space, a ringed planet, rocks, the
// ship and the logo), the credits background (a second space scene behind a
// pale glass panel that carries the dark credits lines) and the start-game
// menu's logo picture. Painted in float colour, then reduced to the palette.
#include <cmath>

#include "art.h"
#include "mask_ops.h"
#include "noise.h"
#include "rng.h"
#include "vec3.h"

namespace {


struct SkyStyle {
  uint32_t seed;
  Colour top, bottom;         // background gradient
  Colour cloud_a, cloud_b;    // nebula colours
  double cloud_scale;
  double cloud_strength;
  int stars;
};

// Deep space: a gradient, two layers of domain-warped nebula and a star field
// (most stars faint, a few bright with a soft glow and four-point glints).
void paint_sky(ImageRGB &img, const SkyStyle &st) {
  for (int y = 0; y < img.h; y++)
    for (int x = 0; x < img.w; x++) {
      const double v = y / (img.h - 1.0);
      Colour c = mix(st.top, st.bottom, v);
      const double sx = x / st.cloud_scale, sy = y / st.cloud_scale;
      const double wx = fbm3(sx, sy, 0.3, st.seed + 1, 3), wy = fbm3(sx, sy, 5.7, st.seed + 2, 3);
      const double n1 = fbm3(sx + 1.4 * wx, sy + 1.4 * wy, 1.1, st.seed + 3, 5);
      const double n2 = fbm3(sx * 1.7 - wy, sy * 1.7 + wx, 7.3, st.seed + 4, 5);
      const double d1 = std::pow(smoothstep(-0.05, 0.6, n1), 1.6);
      const double d2 = std::pow(smoothstep(0.0, 0.65, n2), 1.8);
      // Dark dust lanes cut through the glow.
      const double dust = smoothstep(0.15, 0.45, fbm3(sx * 2.3, sy * 2.3, 3.3, st.seed + 5, 4));
      c = c + st.cloud_a * (d1 * st.cloud_strength) + st.cloud_b * (d2 * st.cloud_strength * 0.8);
      c = c * (1 - 0.55 * dust);
      img.at(x, y) = c;
    }
  Rng rng(st.seed);
  for (int i = 0; i < st.stars; i++) {
    const double x = rng.range(0, img.w), y = rng.range(0, img.h);
    const double b = std::pow(rng.unit(), 5.0);
    const double hue = rng.unit();
    const Colour tint = hue < 0.3 ? Colour{1.0, 0.85, 0.7} : (hue < 0.7 ? Colour{0.85, 0.9, 1.0} : Colour{1, 1, 1});
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    img.add(ix, iy, tint * (0.25 + 0.9 * b));
    if (b > 0.25) {
      const double glow = b * 0.35;
      for (int dy = -3; dy <= 3; dy++)
        for (int dx = -3; dx <= 3; dx++) {
          if (!dx && !dy) continue;
          const double d2 = dx * dx + dy * dy;
          img.add(ix + dx, iy + dy, tint * (glow * std::exp(-d2 / 2.0)));
        }
    }
    if (b > 0.6) {
      for (int k = 2; k < 12; k++) {
        const double f = b * 0.5 * std::exp(-k / 3.5);
        img.add(ix + k, iy, tint * f), img.add(ix - k, iy, tint * f);
        img.add(ix, iy + k, tint * f), img.add(ix, iy - k, tint * f);
      }
    }
  }
}

struct PlanetStyle {
  uint32_t seed;
  double cx, cy, r;
  Colour light, mid, dark;  // band colours
  Colour atmosphere;
  double band_freq;
  double tilt;              // radians, of the bands and rings
  bool rings;
};

// Ring brightness at radius `d` (in planet radii), 0 outside the rings.
double ring_density(double d) {
  if (d < 1.35 || d > 2.25) return 0;
  const double gap = std::exp(-std::pow((d - 1.82) / 0.035, 2));
  const double grain = 0.75 + 0.25 * std::sin(d * 90) * std::sin(d * 37);
  return smoothstep(1.35, 1.45, d) * smoothstep(2.25, 2.1, d) * (1 - 0.85 * gap) * grain;
}

// A banded planet lit by the fixed light, with an atmosphere glow on its
// limb and, if asked, rings seen at a slant (their far half behind it).
void paint_planet(ImageRGB &img, const PlanetStyle &p) {
  const Vec3 light = normalize(light_direction() + Vec3{0, 0, -0.35});
  const double ct = std::cos(p.tilt), st = std::sin(p.tilt);
  const double squash = 0.28;  // the rings' slant
  auto ring_at = [&](double dx, double dy, bool front) -> double {
    if (!p.rings) return 0;
    const double rx = (dx * ct + dy * st) / p.r, ry = (-dx * st + dy * ct) / p.r;
    const double d = std::sqrt(rx * rx + (ry / squash) * (ry / squash));
    if ((ry > 0) != front) return 0;
    return ring_density(d);
  };
  const int x0 = std::max(0, static_cast<int>(p.cx - p.r * 2.4)), x1 = std::min(img.w - 1, static_cast<int>(p.cx + p.r * 2.4));
  const int y0 = std::max(0, static_cast<int>(p.cy - p.r * 2.4)), y1 = std::min(img.h - 1, static_cast<int>(p.cy + p.r * 2.4));
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      const double dx = x + 0.5 - p.cx, dy = y + 0.5 - p.cy;
      const double d = std::sqrt(dx * dx + dy * dy) / p.r;
      Colour c = img.at(x, y);
      // Far half of the rings, behind the planet.
      const double back = ring_at(dx, dy, false);
      if (back > 0) c = mix(c, mix(p.dark, p.light, 0.7) * 0.8, back * 0.8);
      if (d < 1) {
        const Vec3 n{dx / p.r, dy / p.r, std::sqrt(std::max(0.0, 1 - d * d))};
        const double lat = n.x * -st + n.y * ct;
        // Turbulence stretched along the latitude keeps the bands banded.
        const double lon = n.x * ct + n.y * st;
        const double warp = fbm3(lon * 2.5, lat * 9, n.z * 2.5, p.seed, 4);
        const double band = 0.5 + 0.5 * std::sin(lat * p.band_freq + warp * 2.4);
        const double fine = fbm3(lon * 6, lat * 40, n.z * 6, p.seed + 1, 3);
        Colour surf = band < 0.5 ? mix(p.dark, p.mid, band * 2) : mix(p.mid, p.light, band * 2 - 1);
        surf = surf * (0.9 + 0.2 * fine);
        const double diffuse = std::max(0.0, dot(n, light));
        const double lit = 0.03 + 0.97 * std::pow(diffuse, 0.8);
        // Shadow of the rings across the disc.
        double shade = 1;
        if (p.rings) {
          const double sx = dx - light.x * p.r * 0.5, sy = dy - light.y * p.r * 0.5;
          shade = 1 - 0.5 * ring_at(sx, sy, true) - 0.5 * ring_at(sx, sy, false);
        }
        const double rim = std::pow(1 - n.z, 3) * std::max(0.0, diffuse + 0.2);
        c = surf * (lit * shade) + p.atmosphere * (0.8 * rim);
        // Soft edge.
        c = mix(img.at(x, y), c, clamp01((1 - d) * p.r));
      } else {
        // Atmosphere glow just outside the limb, on the lit side.
        const double facing = std::max(0.0, (dx * light.x + dy * light.y) / (d * p.r));
        c = c + p.atmosphere * (0.7 * std::exp(-(d - 1) * p.r / 5.0) * (0.25 + facing));
      }
      const double front = ring_at(dx, dy, true);
      if (front > 0) {
        const double along = (dx * ct + dy * st) / p.r;
        const double lit = 0.55 + 0.45 * clamp01(-along * 0.6 + 0.5);
        c = mix(c, mix(p.dark, p.light, 0.75) * lit, front * 0.85);
      }
      img.at(x, y) = c;
    }
}

// Pastes a painted layer with its own coverage.
void paint_layer(ImageRGB &img, const ImageRGB &layer, int x0, int y0) {
  for (int y = 0; y < layer.h; y++)
    for (int x = 0; x < layer.w; x++) img.blend(x0 + x, y0 + y, layer.at(x, y), layer.cover(x, y));
}

// A soft dark halo under a layer, so the logo stands off a busy sky.
void paint_halo(ImageRGB &img, const ImageRGB &layer, int x0, int y0, int radius, double strength) {
  Mask m(layer.w + 4 * radius, layer.h + 4 * radius);
  for (int y = 0; y < layer.h; y++)
    for (int x = 0; x < layer.w; x++) m.at(x + 2 * radius, y + 2 * radius) = layer.cover(x, y);
  const Mask halo = blur(m, radius);
  for (int y = 0; y < halo.h; y++)
    for (int x = 0; x < halo.w; x++) {
      const int ix = x0 + x - 2 * radius, iy = y0 + y - 2 * radius;
      if (img.inside(ix, iy)) img.at(ix, iy) = img.at(ix, iy) * (1 - strength * clamp01(halo.at(x, y) * 1.6));
    }
}

void paint_rock(ImageRGB &img, int kind, double angle, double radius, double cx, double cy, double brightness) {
  const Shaded s = render_rock(kind, angle, radius, 3);
  paint_shaded(img, s, static_cast<int>(cx - s.w / 2.0), static_cast<int>(cy - s.h / 2.0), brightness);
}

}  // namespace

Image8 make_title_picture(FontSource &fonts) {
  ImageRGB img(640, 480);
  paint_sky(img, {0x7171Eu, rgb63(0, 0, 3), rgb63(2, 2, 9), rgb63(16, 6, 28), rgb63(30, 5, 20), 170.0, 1.1, 900});
  paint_planet(img, {0x91A7u, 575, 470, 165, rgb63(44, 58, 56), rgb63(14, 34, 40), rgb63(3, 8, 16),
                     rgb63(20, 44, 60), 11.0, -0.3, false});
  // Rocks drifting through the scene; sizes suggest depth.
  paint_rock(img, 1, 40, 16, 585, 150, 0.75);
  paint_rock(img, 3, 200, 12, 70, 170, 0.7);
  paint_rock(img, 4, 120, 34, 282, 232, 1.0);
  paint_rock(img, 0, 300, 62, 95, 390, 1.0);
  paint_rock(img, 2, 80, 24, 440, 205, 0.9);
  // The ship climbs from the bottom, its bolt on the way to the rock above.
  const int ship_x = 285;
  const Shaded ship = render_ship(2.0, 3);
  paint_shaded(img, ship, ship_x - ship.w / 2, 430 - ship.h / 2);
  for (int y = 285; y < 385; y++)
    for (int x = ship_x - 5; x < ship_x + 5; x++) {
      const double fade = (y - 285) / 100.0, across = clamp01(1 - std::fabs(x + 0.5 - ship_x) / 3.5);
      img.add(x, y, rgb63(63, 52, 22) * (across * across * (1 - fade) * 1.2));
    }
  const ImageRGB logo = paint_logo(fonts, 610, 78);
  const int lx = (640 - logo.w) / 2, ly = 8 + (80 - logo.h) / 2;
  paint_halo(img, logo, lx, ly, 8, 0.75);
  paint_layer(img, logo, lx, ly);
  return quantise(img, Quantiser(Quantiser::span(0, 255), 1.0), false);
}

Image8 make_credits_picture() {
  ImageRGB img(640, 480);
  paint_sky(img, {0xC4ED17u, rgb63(0, 0, 4), rgb63(1, 1, 5), rgb63(4, 12, 26), rgb63(18, 6, 22), 150.0, 1.0, 1100});
  paint_planet(img, {0x3E7Au, 70, 330, 120, rgb63(56, 42, 30), rgb63(36, 20, 14), rgb63(8, 4, 6),
                     rgb63(50, 34, 24), 13.0, 0.25, true});
  paint_rock(img, 2, 10, 30, 560, 110, 0.9);
  paint_rock(img, 1, 250, 22, 590, 390, 0.85);
  // The glass panel the credits scroll on: the scene shows through faintly,
  // lightened so the dark lines (colour 255) read everywhere on it.
  const int left = 175, right = 465;
  for (int y = 0; y < img.h; y++)
    for (int x = left; x <= right; x++) {
      const double v = y / (img.h - 1.0);
      const Colour pane = mix(rgb63(46, 50, 58), rgb63(38, 42, 52), v);
      const double edge = std::min(x - left, right - x);
      Colour c = mix(img.at(x, y), pane, 0.86) + Colour{0.04, 0.04, 0.05} * std::exp(-edge / 3.0);
      img.at(x, y) = c;
    }
  for (int y = 0; y < img.h; y++) {
    img.at(left, y) = rgb63(58, 60, 63);
    img.at(right, y) = rgb63(58, 60, 63);
    img.at(left - 1, y) = img.at(left - 1, y) * 0.4;
    img.at(right + 1, y) = img.at(right + 1, y) * 0.4;
  }
  return quantise(img, Quantiser(Quantiser::span(0, 255), 1.0), false);
}

Image8 make_menu_picture(FontSource &fonts) {
  const int w = 370, h = 110;
  ImageRGB img(w, h, {}, 0.0);
  // An orbit swept around the name, with a small moon riding it.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const double ex = (x + 0.5 - w / 2.0) / 178.0, ey = (y + 0.5 - h / 2.0 - 4) / 40.0;
      const double d = std::fabs(std::sqrt(ex * ex + ey * ey) - 1) * 40.0;
      if (d < 1.6) {
        const double lit = 0.55 + 0.45 * clamp01(-ex);
        img.at(x, y) = mix(rgb63(10, 24, 40), rgb63(30, 56, 63), lit);
        img.cover(x, y) = clamp01(1.8 - d);
      }
    }
  const double mx = 300, my = 22, mr = 9;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const double dx = (x + 0.5 - mx) / mr, dy = (y + 0.5 - my) / mr;
      const double d2 = dx * dx + dy * dy;
      if (d2 >= 1) continue;
      const Vec3 n{dx, dy, std::sqrt(1 - d2)};
      const double lit = std::max(0.0, dot(n, light_direction()));
      img.at(x, y) = mix(rgb63(2, 6, 10), rgb63(44, 60, 58), lit);
      img.cover(x, y) = 1;
    }
  const ImageRGB logo = paint_logo(fonts, 356, 70);
  paint_layer(img, logo, (w - logo.w) / 2, (h - logo.h) / 2);
  return quantise(img, Quantiser(Quantiser::span(1, 255), 0.8), true);
}
