// A small 3D vector for the rock and ship renderers.
#pragma once

#include <cmath>

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalize(Vec3 a) {
  const double l = length(a);
  return l > 0 ? a * (1.0 / l) : Vec3{0, 0, 1};
}

// The light every sprite and scene object is shaded with, in screen space
// (x right, y down, z towards the viewer): from the upper left, in front.
inline Vec3 light_direction() { return normalize({-0.55, -0.7, 0.55}); }

// Rotation by `angle` radians about the unit vector `axis`, as a matrix.
struct Mat3 {
  double m[3][3];
  Vec3 apply(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Mat3 transposed() const {
    Mat3 t{};
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) t.m[i][j] = m[j][i];
    return t;
  }
};

inline Mat3 rotation(Vec3 axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  return Mat3{{{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
               {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
               {z * x * k - y * s, z * y * k + x * s, c + z * z * k}}};
}
