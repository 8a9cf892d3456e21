// Small vector helpers for the view and the renderer.
#pragma once

#include <cmath>

#include "Document3D.h"

namespace doc3d {

inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec3 Unit(const Vec3& a) {
  double len = std::sqrt(Dot(a, a));
  return len > 0 ? Vec3{a[0] / len, a[1] / len, a[2] / len} : Vec3{0, 0, 0};
}
// The part of `v` orthogonal to the unit vector `axis`.
inline Vec3 Reject(const Vec3& v, const Vec3& axis) {
  double d = Dot(v, axis);
  return {v[0] - d * axis[0], v[1] - d * axis[1], v[2] - d * axis[2]};
}

}  // namespace doc3d
