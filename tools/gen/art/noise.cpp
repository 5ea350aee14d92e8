// Gradient noise on an integer lattice hashed by rng.h's hash4. Used by every
// art module of the generator.
#include "noise.h"

#include <cmath>

#include "rng.h"

namespace {

// The slope and curvature of this quintic are zero at t = 0 and t = 1, so neighbouring lattice
// cells join without visible creases.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }

// One of twelve edge directions of a cube, chosen by the lattice hash.
double grad3(uint32_t h, double x, double y, double z) {
  switch (h % 12) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x + z;
    case 5: return -x + z;
    case 6: return x - z;
    case 7: return -x - z;
    case 8: return y + z;
    case 9: return -y + z;
    case 10: return y - z;
    default: return -y - z;
  }
}

// The low three hash bits pick one of four diagonals or four axis directions; the result is that
// gradient's dot product with the offset.
double grad2(uint32_t h, double x, double y) {
  switch (h & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

// The % operator keeps the sign of v, so -1 with period 4 gives -1 and is moved up to 3. The
// period must be positive.
int wrap(int v, int period) {
  const int m = v % period;
  return m < 0 ? m + period : m;
}

}  // namespace

double noise3(double x, double y, double z, uint32_t seed) {
  // floor rather than a plain cast keeps offsets in 0..1 for negative input: -0.3 lies in cell -1
  // at offset 0.7.
  const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  const double dx = x - fx, dy = y - fy, dz = z - fz;
  const double u = fade(dx), v = fade(dy), w = fade(dz);
  double c[2][2][2];
  for (int a = 0; a < 2; a++)
    for (int b = 0; b < 2; b++)
      for (int k = 0; k < 2; k++)
        c[a][b][k] = grad3(hash4(ix + a, iy + b, iz + k, seed), dx - a, dy - b, dz - k);
  // Blends along x first; the digits in each name are the corner's y and z index.
  const double x00 = lerp(c[0][0][0], c[1][0][0], u), x10 = lerp(c[0][1][0], c[1][1][0], u);
  const double x01 = lerp(c[0][0][1], c[1][0][1], u), x11 = lerp(c[0][1][1], c[1][1][1], u);
  return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

double fbm3(double x, double y, double z, uint32_t seed, int octaves, double gain) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; o++) {
    // A different seed per octave keeps the layers from repeating the same pattern.
    sum += amp * noise3(x, y, z, seed + 7919u * o);
    norm += amp;
    amp *= gain;
    // A factor slightly off 2 keeps the octaves' lattice points, where the noise is zero, from
    // lining up away from the origin.
    x *= 2.03; y *= 2.03; z *= 2.03;
  }
  // Dividing by the summed amplitudes keeps the range independent of the octave count, which must
  // be at least 1.
  return sum / norm;
}

double ridged3(double x, double y, double z, uint32_t seed, int octaves) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; o++) {
    // Zero crossings of the noise become crests of height 1, and squaring narrows them.
    const double n = 1.0 - std::fabs(noise3(x, y, z, seed + 104729u * o));
    sum += amp * n * n;
    norm += amp;
    amp *= 0.5;
    x *= 2.1; y *= 2.1; z *= 2.1;
  }
  return sum / norm * 2.0 - 1.0;
}

double noise2_periodic(double x, double y, int period, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double dx = x - fx, dy = y - fy;
  const double u = fade(dx), v = fade(dy);
  double c[2][2];
  // Only the hashed coordinates wrap, not the offsets: with period 4, x = 3.5 and x = -0.5 both
  // use columns 3 and 0.
  for (int a = 0; a < 2; a++)
    for (int b = 0; b < 2; b++)
      c[a][b] = grad2(hash4(wrap(ix + a, period), wrap(iy + b, period), 0, seed), dx - a, dy - b);
  return lerp(lerp(c[0][0], c[1][0], u), lerp(c[0][1], c[1][1], u), v);
}

double fbm2_periodic(double x, double y, int period, uint32_t seed, int octaves) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; o++) {
    sum += amp * noise2_periodic(x, y, period, seed + 7919u * o);
    norm += amp;
    amp *= 0.5;
    // The period must double along with the frequency, and the factor must stay exactly 2, or the
    // finer octaves would not meet at the tile's edge.
    x *= 2; y *= 2; period *= 2;
  }
  return sum / norm;
}
