/*
 * Turns the extent of a triangle set into a camera that frames it: the box from BoundsOf gives
 * DefaultView a centre and a radius, and CameraToWorld derives the axes from eye, target and up on
 * each call.
 */
#include "Document3D.h"
#include "VectorMath.h"

#include <algorithm>
#include <cmath>

namespace doc3d {

// Walks the triangles, not the points, so a point no triangle uses cannot widen the box; `valid`
// stays as constructed if no usable corner is found.
Bounds BoundsOf(const TriangleSet& set) {
  Bounds b;
  for (const auto& tri : set.triangles) {
    for (uint32_t index : tri) {
      if (index >= set.points.size()) continue;
      const Vec3& p = set.points[index];
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
      if (!b.valid) {
        b.min = b.max = p;
        b.valid = true;
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        b.min[k] = std::min(b.min[k], p[k]);
        b.max[k] = std::max(b.max[k], p[k]);
      }
    }
  }
  return b;
}

double View::Distance() const { return std::sqrt(Dot(Sub(target, eye), Sub(target, eye))); }

std::array<double, 12> View::CameraToWorld() const {
  Vec3 z = Unit(Sub(target, eye));
  Vec3 y = Unit(Reject(up, z));
  // With z forward, this x is the opposite of the renderer's `right`, which is Cross(forward, up).
  Vec3 x = Cross(y, z);
  return {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2], eye[0], eye[1], eye[2]};
}

View DefaultView(const Bounds& bounds) {
  View view;
  Vec3 centre{0, 0, 0};
  double radius = 1.0;
  if (bounds.valid) {
    for (int k = 0; k < 3; ++k) centre[k] = 0.5 * (bounds.min[k] + bounds.max[k]);
    radius = 0.5 * std::sqrt(Dot(Sub(bounds.max, bounds.min), Sub(bounds.max, bounds.min)));
    // A single-point box has no diagonal.
    if (!(radius > 0)) radius = 1.0;
  }
  // From the front (-y), right (+x) and above (+z), slightly off the diagonal so
  // that the faces of a box do not show edge-on.
  const Vec3 towards_eye = Unit({0.62, -1.0, 0.72});
  const double half_fov = 0.5 * view.fov_degrees * M_PI / 180.0;
  // A sphere touches the view cone at radius / sin(half angle); a 30 degree half angle gives 2.16
  // radii, margin included.
  const double distance = 1.08 * radius / std::sin(half_fov);
  view.target = centre;
  view.eye = {centre[0] + distance * towards_eye[0], centre[1] + distance * towards_eye[1],
              centre[2] + distance * towards_eye[2]};
  Vec3 forward = Unit(Sub(view.target, view.eye));
  Vec3 world_up{0, 0, 1};
  view.up = Unit(Reject(world_up, forward));
  return view;
}

}  // namespace doc3d
