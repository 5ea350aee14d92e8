// The player's ship, its thrust flame and its bullet. The ship is built as a
// height field from a few parts (hull, canopy, swept wings, wing-tip guns,
// tail fins, nozzle) and lit like the rocks; called by assets.cpp and, at a
// larger scale, by the title scene.
#include <cmath>

#include "art.h"
#include "noise.h"
#include "vec3.h"

namespace {

enum Material { NONE, HULL, DARK_HULL, GLASS, TRIM, NOZZLE };

struct Sample {
  Material mat = NONE;
  double height = -1;
  double albedo = 1;
};

// Distance from p to the segment a-b.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
  const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

// Inside test and distance to the border of a convex polygon given clockwise
// in screen coordinates; negative when outside.
double polygon_inset(double px, double py, const double (*pts)[2], int n) {
  double inset = 1e9;
  for (int i = 0; i < n; i++) {
    const double ax = pts[i][0], ay = pts[i][1];
    const double bx = pts[(i + 1) % n][0], by = pts[(i + 1) % n][1];
    const double ex = bx - ax, ey = by - ay, len = std::sqrt(ex * ex + ey * ey);
    // Inward normal of a clockwise edge (y down) is (-ey, ex).
    const double d = ((px - ax) * -ey + (py - ay) * ex) / len;
    inset = std::min(inset, d);
  }
  return inset;
}

void keep_higher(Sample &s, Material m, double h, double albedo) {
  if (h > s.height) s = {m, h, albedo};
}

// The hull half-width at row y: an ogive nose that widens to the body and
// narrows a little towards the nozzle.
double hull_half_width(double y) {
  if (y < -19 || y > 18) return 0;
  if (y < -4) return 6.2 * std::sqrt((y + 19) / 15.0);
  if (y < 12) return 6.2;
  return 6.2 - (y - 12) * 0.28;
}

// The ship in sprite pixels, centre (0, 0), nose up at y = -19.
Sample ship_at(double x, double y) {
  Sample s;
  const double ax = std::fabs(x);
  // Swept wings (mirrored): leading edge from the hull to the tip.
  static const double wing[5][2] = {{4, -3}, {26, 11}, {27, 16}, {21, 17.5}, {4, 14}};
  const double inset = polygon_inset(ax, y, wing, 5);
  if (inset > 0) {
    const double h = 1.0 + 2.2 * (1 - ax / 27) + std::min(inset, 1.5) * 0.6;
    // Darker wings than hull; a pale strip along the leading edge.
    double albedo = inset < 1.2 && y < 12 ? 0.95 : 0.62;
    // The hull's shadow falls on the right wing root.
    if (x > 0 && ax < hull_half_width(y) + 3.5) albedo *= 0.6;
    Material m = HULL;
    // A red band behind the leading edge, out on the wing.
    const double lead = segment_distance(ax, y, 4, -3, 26, 11);
    if (lead > 2.2 && lead < 4.0 && ax > 11 && ax < 23) m = TRIM, albedo = 0.95;
    // Panel seams.
    if (std::fabs(ax - 16) < 0.45 && y > 6) albedo *= 0.65;
    if (segment_distance(ax, y, 8, 12.5, 24, 15.5) < 0.4) albedo *= 0.7;
    keep_higher(s, m, h, albedo);
  }
  // Wing-tip guns.
  if (ax > 23.4 && ax < 26.6 && y > 1 && y < 17) {
    const double r = (ax - 25) / 1.6;
    const double h = 3.2 + 1.7 * std::sqrt(std::max(0.0, 1 - r * r));
    keep_higher(s, y < 3.5 ? DARK_HULL : HULL, h, y < 3.5 ? 0.5 : 0.9);
  }
  // Tail fins, canted outwards.
  if (segment_distance(ax, y, 5.0, 6, 9.0, 17.5) < 1.0) keep_higher(s, HULL, 9.5, 0.85);
  // Air intakes at the wing roots.
  const double ix = (ax - 6.4) / 1.3, iy = (y - 3) / 3.2;
  if (ix * ix + iy * iy < 1) keep_higher(s, DARK_HULL, 6.5, 0.3);
  // Hull.
  const double hw = hull_half_width(y);
  if (ax < hw) {
    const double r = ax / hw;
    const double h = 3.5 + 4.5 * std::sqrt(1 - r * r);
    double albedo = 0.95;
    if (std::fabs(y - 4) < 0.45 || std::fabs(y - 10.5) < 0.45) albedo = 0.7;  // seams
    Material m = HULL;
    if (y < -13.5 && ax < 2.2 * std::sqrt(std::max(0.0, (y + 19) / 5.5))) m = TRIM;  // nose tip
    keep_higher(s, m, h, albedo);
  }
  // Canopy, a glass bubble on the hull.
  const double cx = x / 3.1, cy = (y + 6.5) / 6.2;
  if (cx * cx + cy * cy < 1) keep_higher(s, GLASS, 7.6 + 2.2 * std::sqrt(1 - cx * cx - cy * cy), 1);
  // Nozzle at the tail, where the flame hangs.
  const double nx = x / 4.4, ny = (y - 17.2) / 2.1;
  if (nx * nx + ny * ny < 1) {
    const double inner = nx * nx + ny * ny;
    keep_higher(s, inner < 0.45 ? NOZZLE : DARK_HULL, 9, inner < 0.45 ? 1 : 0.55);
  }
  return s;
}

Ramp material_ramp(Material m) {
  switch (m) {
    case GLASS: return RAMP_GLASS;
    case TRIM: return RAMP_TRIM;
    case NOZZLE: return RAMP_ION;
    default: return RAMP_METAL;
  }
}

}  // namespace

Shaded render_ship(double scale, int supersample) {
  const int w = static_cast<int>(std::lround(56 * scale)), h = static_cast<int>(std::lround(40 * scale));
  Shaded out(w, h);
  const Vec3 light = light_direction();
  const Vec3 half = normalize(light + Vec3{0, 0, 1});
  const double e = 0.3;
  for (int py = 0; py < h; py++)
    for (int px = 0; px < w; px++) {
      int hits = 0;
      double tone = 0;
      int votes[6] = {0, 0, 0, 0, 0, 0};
      for (int sy = 0; sy < supersample; sy++)
        for (int sx = 0; sx < supersample; sx++) {
          const double x = (px + (sx + 0.5) / supersample) / scale - 28;
          const double y = (py + (sy + 0.5) / supersample) / scale - 20;
          const Sample s = ship_at(x, y);
          if (s.mat == NONE) continue;
          hits++;
          votes[s.mat]++;
          auto height = [&](double qx, double qy) {
            const Sample q = ship_at(qx, qy);
            return q.mat == NONE ? s.height - 2 : q.height;
          };
          const double dx = (height(x + e, y) - height(x - e, y)) / (2 * e);
          const double dy = (height(x, y + e) - height(x, y - e)) / (2 * e);
          const Vec3 n = normalize({-dx * 0.6, -dy * 0.6, 1});
          const double diffuse = std::max(0.0, dot(n, light));
          double t;
          if (s.mat == GLASS) {
            t = 0.25 + 0.35 * diffuse + 0.9 * std::pow(std::max(0.0, dot(n, half)), 30);
          } else if (s.mat == NOZZLE) {
            t = 0.55 + 0.3 * (1 - std::fabs(x) / 3);
          } else {
            const double shine = s.mat == TRIM ? 0.2 : 0.45;
            t = s.albedo * (0.16 + 0.72 * diffuse) + shine * std::pow(std::max(0.0, dot(n, half)), 18);
          }
          tone += t;
        }
      if (!hits) continue;
      const int i = py * w + px;
      out.cover[i] = static_cast<double>(hits) / (supersample * supersample);
      out.tone[i] = clamp01(tone / hits);
      int best = HULL;
      for (int m = HULL; m <= NOZZLE; m++)
        if (votes[m] > votes[best]) best = m;
      out.ramp[i] = material_ramp(static_cast<Material>(best));
    }
  return out;
}

Image8 make_ship() { return shaded_to_sprite(render_ship(1.0, 4), 0.3); }

Image8 make_flame(int frame) {
  // Seven lengths and a fresh turbulence per frame: cycling them at 17.5
  // frames a second reads as a flickering jet.
  static const double lengths[FLAME_FRAMES] = {20.5, 23.5, 19.0, 22.5, 21.0, 24.0, 19.5};
  const int w = 20, h = 24;
  Image8 img(w, h);
  const double len = lengths[frame];
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const double fy = (y + 0.5) / len;
      if (fy >= 1) continue;
      const double wobble = 0.9 * noise3(y * 0.35, frame * 1.7, 0.5, 0xF1A3u);
      const double half_width = 5.6 * std::pow(1 - fy, 0.55) + 0.6;
      const double dx = (x + 0.5 - w / 2.0 - wobble) / half_width;
      if (std::fabs(dx) >= 1) continue;
      const double turb = 0.22 * fbm3(x * 0.4, y * 0.3 - frame * 2.1, frame * 0.9, 0xF1A4u, 3);
      const double core = (1 - dx * dx) * std::pow(1 - fy, 0.7);
      const double heat = core * 1.15 + turb * (0.4 + fy);
      if (heat < 0.16) continue;
      img.at(x, y) = static_cast<uint8_t>(ramp_dither(RAMP_ION, clamp01(heat), x, y));
    }
  fill_holes(img, static_cast<uint8_t>(RAMP_ION.at(4)));
  return img;
}

Image8 make_bullet() {
  // A bolt of light, brightest at the head; tones along the gold ramp.
  static const int tones[10][4] = {{0, 15, 15, 0}, {11, 15, 15, 11}, {10, 15, 15, 10},
                                   {9, 14, 14, 9},  {8, 14, 14, 8},  {7, 13, 13, 7},
                                   {6, 12, 12, 6},  {0, 10, 10, 0},  {0, 8, 8, 0},
                                   {0, 6, 6, 0}};
  Image8 img(4, 10);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 4; x++)
      if (tones[y][x]) img.at(x, y) = static_cast<uint8_t>(RAMP_GOLD.at(tones[y][x]));
  return img;
}
