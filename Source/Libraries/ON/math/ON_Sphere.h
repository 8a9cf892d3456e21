// ON_Sphere: a sphere given by its center frame and radius.
#pragma once

#include "ON_Point.h"
#include "ON_BoundingBox.h"
#include "ON_Plane.h"

// Plane and radius are public and can be changed without a check, so call IsValid after writing
// them directly.
class ON_CLASS ON_Sphere {
 public:
  // The origin is the center. The axes fix where longitude and latitude start, not the shape.
  ON_Plane plane;
  double radius = 1.0;
  ON_Sphere() = default;
  ON_Sphere(const ON_3dPoint& center, double r);
  bool Create(const ON_3dPoint& center, double r);
  bool IsValid() const;
  const ON_3dPoint& Center() const { return plane.origin; }
  double Radius() const { return radius; }
  double Diameter() const { return 2.0 * radius; }
  // Computed through PointAt, so it follows zaxis of the frame, not world z, and carries ordinary
  // round-off.
  ON_3dPoint NorthPole() const { return PointAt(0.0, 0.5 * ON_PI); }
  ON_3dPoint SouthPole() const { return PointAt(0.0, -0.5 * ON_PI); }
  // longitude in [0, 2pi], latitude in [-pi/2, pi/2]
  ON_3dPoint PointAt(double longitude_radians, double latitude_radians) const;
  ON_3dVector NormalAt(double longitude_radians, double latitude_radians) const;
  ON_BoundingBox BoundingBox() const;
  // Either pointer may be null when that angle is not wanted.
  bool ClosestPointTo(ON_3dPoint point, double* longitude_radians, double* latitude_radians) const;
  ON_3dPoint ClosestPointTo(ON_3dPoint point) const;
  bool Transform(const ON_Xform& xform);
  bool Translate(const ON_3dVector& delta);
};
