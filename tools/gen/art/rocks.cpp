// The five rock kinds: each a lumpy star-shaped body with craters and a
// surface pattern of its own, rendered by ray marching in 18 steps of one
// full turn about a tilted axis, lit by the fixed light of vec3.h. Called by
// assets.cpp for the sprites and by the scene painters for big rocks.
#include <cmath>
#include <memory>
#include <vector>

#include "art.h"
#include "noise.h"
#include "rng.h"
#include "vec3.h"

namespace {

constexpr double PI = 3.14159265358979323846;

struct RockStyle {
  uint32_t seed;
  Vec3 axes;           // ellipsoid semi-axes before normalising
  double lumps;        // amplitude of the large bumps
  double lump_freq;
  double detail;       // amplitude of the fine relief
  double detail_freq;
  bool ridged;         // sharp crests instead of rounded relief
  int facets;          // > 0: a cut polyhedron (crystal-like chunk)
  double cut_min, cut_max;  // how deep the facets cut (1 = not at all)
  double waist;        // > 0: pinched in the middle (two lobes)
  int craters;
  double crater_min, crater_max;  // angular radii
  double mottle;       // albedo noise
  double specular;     // shine (ice)
  Vec3 axis;           // spin axis in screen space
};

const RockStyle STYLES[ROCK_KINDS] = {
    // Grey stone: round, heavily cratered, mottled.
    {0x51A7u, {1.0, 0.94, 0.9}, 0.07, 1.6, 0.035, 6.0, false, 0, 1, 1, 0, 16, 0.16, 0.46, 0.22, 0.0,
     {0.35, 0.45, 1.0}},
    // Rusted iron: an elongated potato with few large craters and streaks.
    {0x2B0Cu, {1.3, 0.9, 0.92}, 0.10, 1.3, 0.025, 7.0, false, 0, 1, 1, 0, 6, 0.25, 0.55, 0.30, 0.05,
     {-0.3, 0.8, 0.9}},
    // Ice: a faceted chunk with cracks and a glint.
    {0x1CE5u, {1.05, 1.0, 0.95}, 0.02, 1.5, 0.012, 8.0, false, 13, 0.78, 0.95, 0, 3, 0.15, 0.3, 0.10, 0.55,
     {0.6, -0.3, 1.0}},
    // Sulphur: two lobes peppered with small pits and spots.
    {0x5A1Fu, {1.28, 0.9, 0.92}, 0.09, 2.2, 0.03, 9.0, false, 0, 1, 1, 0.16, 28, 0.08, 0.2, 0.35, 0.0,
     {0.2, 1.0, 0.7}},
    // Violet basalt: jagged ridges, bright veins, a couple of deep pits.
    {0xBA5Au, {1.25, 0.9, 1.0}, 0.1, 1.9, 0.05, 3.0, true, 9, 0.58, 0.9, 0, 4, 0.2, 0.35, 0.25, 0.12,
     {-0.5, -0.4, 1.0}},
};

struct Crater {
  Vec3 centre;
  double radius;  // angular
};

// Depth profile of a crater at t = angle / radius: a bowl with a raised rim.
double crater_relief(double t, double radius) {
  const double rim = 0.11 * radius * std::exp(-((t - 1) * (t - 1)) / 0.09);
  if (t < 1) return 0.32 * radius * (t * t - 1) + rim;
  return rim;
}

Vec3 direction(double lon, double lat) {
  return {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
}

// A rock body: radius and surface brightness for every direction, baked into
// longitude-latitude tables so that the ray marcher can sample them cheaply.
class RockBody {
 public:
  static constexpr int W = 512, H = 256;

  explicit RockBody(int kind) : style_(STYLES[kind]), kind_(kind) {
    Rng rng(style_.seed);
    for (int i = 0; i < style_.craters; i++) {
      const double z = rng.range(-1, 1), a = rng.range(0, 2 * PI), r = std::sqrt(1 - z * z);
      craters_.push_back({{r * std::cos(a), r * std::sin(a), z},
                          rng.range(style_.crater_min, style_.crater_max)});
    }
    for (int i = 0; i < style_.facets; i++) {
      const double z = rng.range(-1, 1), a = rng.range(0, 2 * PI), r = std::sqrt(1 - z * z);
      planes_.push_back({{r * std::cos(a), r * std::sin(a), z}, rng.range(style_.cut_min, style_.cut_max)});
    }
    radius_.resize(W * H);
    albedo_.resize(W * H);
    double biggest = 0;
    for (int j = 0; j < H; j++)
      for (int i = 0; i < W; i++) {
        const Vec3 d = direction(2 * PI * (i + 0.5) / W, PI * ((j + 0.5) / H - 0.5));
        double a = 1;
        radius_[j * W + i] = raw_radius(d, a);
        albedo_[j * W + i] = a;
        biggest = std::max(biggest, radius_[j * W + i]);
      }
    for (double &r : radius_) r /= biggest;  // the body just fits the unit sphere
  }

  double radius(Vec3 d) const { return sample(radius_, d); }
  double albedo(Vec3 d) const { return sample(albedo_, d); }
  const RockStyle &style() const { return style_; }
  int kind() const { return kind_; }

 private:
  struct Plane {
    Vec3 normal;
    double offset;
  };

  double raw_radius(Vec3 d, double &albedo) const {
    const RockStyle &st = style_;
    const uint32_t seed = st.seed;
    double e = 1.0 / std::sqrt(d.x * d.x / (st.axes.x * st.axes.x) + d.y * d.y / (st.axes.y * st.axes.y) +
                               d.z * d.z / (st.axes.z * st.axes.z));
    for (const Plane &p : planes_) {
      const double c = dot(d, p.normal);
      if (c > 1e-3) e = std::min(e, p.offset / c);
    }
    if (st.waist > 0) e *= 1 - st.waist * std::exp(-d.x * d.x / 0.08);
    const Vec3 q = d * st.lump_freq;
    double rel = st.lumps * fbm3(q.x + 11.3, q.y, q.z, seed, 3);
    const Vec3 f = d * st.detail_freq;
    rel += st.detail * (st.ridged ? ridged3(f.x, f.y, f.z, seed + 1, 4) : fbm3(f.x, f.y, f.z, seed + 1, 4));
    albedo = 1 + st.mottle * fbm3(d.x * 4.5, d.y * 4.5 + 3.1, d.z * 4.5, seed + 2, 3);
    for (const Crater &c : craters_) {
      const double ang = std::acos(std::max(-1.0, std::min(1.0, dot(d, c.centre))));
      const double t = ang / c.radius;
      if (t > 2) continue;
      rel += crater_relief(t, c.radius);
      if (t < 1) albedo *= 1 - 0.22 * (1 - t * t);
      albedo *= 1 + 0.18 * std::exp(-((t - 1) * (t - 1)) / 0.05);
    }
    albedo *= surface_pattern(d);
    return e * (1 + rel);
  }

  // What makes each kind's surface its own beyond the relief.
  double surface_pattern(Vec3 d) const {
    const uint32_t seed = style_.seed + 5;
    switch (kind_) {
      case 1: {  // streaks of rust along the long axis
        const double w = fbm3(d.x * 2, d.y * 2, d.z * 2, seed, 3);
        return 1 + 0.22 * std::sin(d.y * 14 + d.z * 6 + 4 * w);
      }
      case 2: {  // cracks in the ice
        const double r = 1 - std::fabs(noise3(d.x * 3.5, d.y * 3.5, d.z * 3.5, seed));
        return 1 - 0.45 * std::pow(r, 14);
      }
      case 3: {  // pale and dark spots
        const double n = fbm3(d.x * 6, d.y * 6, d.z * 6, seed, 2);
        return 1 + 0.35 * smoothstep(0.15, 0.35, n) - 0.25 * smoothstep(0.2, 0.45, -n);
      }
      case 4: {  // bright mineral veins
        const double r = 1 - std::fabs(noise3(d.x * 2.6, d.y * 2.6, d.z * 2.6, seed));
        return 0.85 + 0.9 * std::pow(r, 18);
      }
      default:
        return 1;
    }
  }

  double sample(const std::vector<double> &table, Vec3 d) const {
    const double lon = std::atan2(d.z, d.x);
    const double lat = std::asin(std::max(-1.0, std::min(1.0, d.y)));
    double u = lon / (2 * PI) * W - 0.5;
    if (u < 0) u += W;
    const double v = std::max(0.0, std::min(H - 1.0, (lat / PI + 0.5) * H - 0.5));
    const int i0 = static_cast<int>(u), j0 = static_cast<int>(v);
    const double fu = u - i0, fv = v - j0;
    const int i1 = (i0 + 1) % W, j1 = std::min(H - 1, j0 + 1);
    const int i0w = i0 % W;
    const double a = table[j0 * W + i0w] + (table[j0 * W + i1] - table[j0 * W + i0w]) * fu;
    const double b = table[j1 * W + i0w] + (table[j1 * W + i1] - table[j1 * W + i0w]) * fu;
    return a + (b - a) * fv;
  }

  RockStyle style_;
  int kind_;
  std::vector<Crater> craters_;
  std::vector<Plane> planes_;
  std::vector<double> radius_, albedo_;
};

const RockBody &rock_body(int kind) {
  static std::unique_ptr<RockBody> bodies[ROCK_KINDS];
  if (!bodies[kind]) bodies[kind] = std::make_unique<RockBody>(kind);
  return *bodies[kind];
}

// Signed distance-like test: negative inside the body (body coordinates).
double body_field(const RockBody &body, Vec3 p) {
  const double r = length(p);
  if (r < 1e-9) return -1;
  return r - body.radius(p * (1.0 / r));
}

struct Hit {
  bool hit = false;
  double tone = 0;
};

Hit trace(const RockBody &body, const Mat3 &to_body, double u, double v) {
  Hit h;
  const double rr = u * u + v * v;
  if (rr >= 1) return h;
  const double zmax = std::sqrt(1 - rr);
  const double step = 0.025;
  double z = zmax, prev = zmax;
  bool found = false;
  for (; z > -zmax; z -= step) {
    if (body_field(body, to_body.apply({u, v, z})) < 0) { found = true; break; }
    prev = z;
  }
  if (!found) return h;
  double hi = prev, lo = z;  // hi outside, lo inside
  for (int i = 0; i < 8; i++) {
    const double mid = (hi + lo) / 2;
    if (body_field(body, to_body.apply({u, v, mid})) < 0) lo = mid; else hi = mid;
  }
  const Vec3 p{u, v, (hi + lo) / 2};
  const double e = 0.006;
  auto f = [&](Vec3 q) { return body_field(body, to_body.apply(q)); };
  const Vec3 n = normalize({f(p + Vec3{e, 0, 0}) - f(p - Vec3{e, 0, 0}),
                            f(p + Vec3{0, e, 0}) - f(p - Vec3{0, e, 0}),
                            f(p + Vec3{0, 0, e}) - f(p - Vec3{0, 0, e})});
  const Vec3 bp = to_body.apply(p);
  const double albedo = body.albedo(bp * (1.0 / length(bp)));
  const Vec3 l = light_direction();
  const double diffuse = std::max(0.0, dot(n, l));
  // A faint bounce from the lower right keeps the shadow side from going flat.
  const double fill = 0.10 * std::max(0.0, dot(n, normalize({0.6, 0.5, 0.4})));
  const Vec3 half = normalize(l + Vec3{0, 0, 1});
  const double highlight = body.style().specular * std::pow(std::max(0.0, dot(n, half)), 24);
  h.hit = true;
  h.tone = albedo * (0.06 + 0.88 * diffuse + fill) + highlight;
  return h;
}

}  // namespace

Shaded render_rock(int kind, double angle_degrees, double radius_px, int supersample) {
  const RockBody &body = rock_body(kind);
  const RockStyle &st = body.style();
  const Mat3 to_body = rotation(normalize(st.axis), angle_degrees * PI / 180).transposed();
  const int size = 2 * static_cast<int>(std::ceil(radius_px)) + 2;
  Shaded out(size, size);
  const double centre = size / 2.0;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      int hits = 0;
      double tone = 0;
      for (int sy = 0; sy < supersample; sy++)
        for (int sx = 0; sx < supersample; sx++) {
          const double u = (x + (sx + 0.5) / supersample - centre) / radius_px;
          const double v = (y + (sy + 0.5) / supersample - centre) / radius_px;
          const Hit h = trace(body, to_body, u, v);
          if (h.hit) hits++, tone += h.tone;
        }
      const int i = y * size + x;
      out.ramp[i] = RAMP_ROCK[kind];
      if (!hits) continue;
      out.cover[i] = static_cast<double>(hits) / (supersample * supersample);
      out.tone[i] = std::pow(clamp01(tone / hits), 0.8);
    }
  return out;
}

Image8 make_rock_frame(int kind, int frame) {
  return shaded_to_sprite(render_rock(kind, frame * 360.0 / ROCK_FRAMES, ROCK_RADIUS, 2), 0.3);
}
