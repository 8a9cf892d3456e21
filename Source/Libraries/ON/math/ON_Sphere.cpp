// ON_Sphere: construction, evaluation, closest points, transforms.
#include "ON_Sphere.h"
#include "ON_Circle.h"
#include "ON_MathInternal.h"

ON_Sphere::ON_Sphere(const ON_3dPoint& C, double r) { Create(C, r); }
bool ON_Sphere::Create(const ON_3dPoint& C, double r) {
  // The frame is reset to the world axes, so longitude 0 points along world x and the north pole
  // along world z, whatever the sphere held before.
  plane = ON_xy_plane;
  plane.origin = C;
  // The plane stores its equation separately from its origin, so it must be refreshed after the
  // origin moves.
  plane.UpdateEquation();
  radius = r;
  // The values are stored even when they are rejected: a radius of 0 returns false but stays in
  // place.
  return IsValid();
}
bool ON_Sphere::IsValid() const { return ON_IsValid(radius) && radius > 0.0 && plane.IsValid(); }
ON_3dPoint ON_Sphere::PointAt(double lon, double lat) const { return plane.origin + radius * NormalAt(lon, lat); }
ON_3dVector ON_Sphere::NormalAt(double lon, double lat) const {
  return std::cos(lat) * (std::cos(lon) * plane.xaxis + std::sin(lon) * plane.yaxis) + std::sin(lat) * plane.zaxis;
}
// The extent is the radius along each world axis however the frame is turned, so only the origin
// matters.
ON_BoundingBox ON_Sphere::BoundingBox() const {
  const ON_3dVector r(radius, radius, radius);
  return ON_BoundingBox(plane.origin - r, plane.origin + r);
}
bool ON_Sphere::ClosestPointTo(ON_3dPoint point, double* lon, double* lat) const {
  const ON_3dVector v = point - plane.origin;
  const double x = v * plane.xaxis, y = v * plane.yaxis, z = v * plane.zaxis;
  // On the polar axis any longitude fits, so 0 is chosen.
  if (lon) *lon = (x == 0.0 && y == 0.0) ? 0.0 : on_math_internal::NormalizeAngle(std::atan2(y, x));
  if (lat) {
    const double h = std::hypot(x, y);
    *lat = (h == 0.0 && z == 0.0) ? 0.0 : std::atan2(z, h);
  }
  return true;
}
// Goes through the angles, so the sphere's center yields longitude and latitude 0, which is the
// point at radius along xaxis.
ON_3dPoint ON_Sphere::ClosestPointTo(ON_3dPoint point) const {
  double lon = 0.0, lat = 0.0;
  ClosestPointTo(point, &lon, &lat);
  return PointAt(lon, lat);
}
bool ON_Sphere::Transform(const ON_Xform& xform) {
  ON_Circle c(plane, radius);
  const bool rc = c.Transform(xform);
  plane = c.plane;
  radius = c.radius;
  return rc;
}
bool ON_Sphere::Translate(const ON_3dVector& delta) { return plane.Translate(delta); }
