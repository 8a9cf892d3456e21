// ON_Plane, a plane with an orthonormal frame, and ON_PlaneEquation, its implicit equation.
#pragma once

#include "ON_Point.h"
#include "ON_BoundingBox.h"
#include "ON_Line.h"

// Represents a plane twice: as an origin with three axes, used for coordinates and distances, and
// as an implicit equation for testing points. The frame is the source and the equation is derived
// from it. The Create methods, moves and SetOrigin refresh the equation through UpdateEquation,
// but the fields are public, so code that writes origin or zaxis directly must call it too.
// Otherwise ValueAt keeps answering for the old plane.
class ON_CLASS ON_PlaneEquation : public ON_3dVector {
 public:
  double d = 0.0;
  ON_PlaneEquation() = default;
  constexpr ON_PlaneEquation(double xx, double yy, double zz, double dd) : ON_3dVector(xx, yy, zz), d(dd) {}
  bool Create(const ON_3dPoint& P, const ON_3dVector& N);
  // This is a signed distance when x, y, z has unit length, as Create leaves it; otherwise it is
  // scaled by that length. (0, 0, 1, -3) gives 2 at height 5.
  double ValueAt(const ON_3dPoint& P) const { return x * P.x + y * P.y + z * P.z + d; }
  bool IsValid() const { return ON_3dVector::IsValid() && ON_IsValid(d) && !IsZero(); }
};

// PointAt and DistanceTo rely on unit, mutually perpendicular axes for their values to be true
// lengths. The Create methods build such a frame from usable input, and IsValid checks it.
class ON_CLASS ON_Plane {
 public:
  ON_3dPoint origin{0.0, 0.0, 0.0};
  ON_3dVector xaxis{1.0, 0.0, 0.0};
  ON_3dVector yaxis{0.0, 1.0, 0.0};
  ON_3dVector zaxis{0.0, 0.0, 1.0};
  ON_PlaneEquation plane_equation{0.0, 0.0, 1.0, 0.0};

  ON_Plane() = default;  // the world xy plane
  // All fields given (no normalisation); lets library constants be constant-initialized.
  constexpr ON_Plane(const ON_3dPoint& o, const ON_3dVector& x, const ON_3dVector& y, const ON_3dVector& z,
                     const ON_PlaneEquation& e)
      : origin(o), xaxis(x), yaxis(y), zaxis(z), plane_equation(e) {}
  // This and the next three constructors drop the success flag of the Create method they call, so
  // use IsValid afterwards if the input may be degenerate.
  ON_Plane(const ON_3dPoint& origin, const ON_3dVector& normal);
  ON_Plane(const ON_3dPoint& origin, const ON_3dVector& x_dir, const ON_3dVector& y_dir);
  ON_Plane(const ON_3dPoint& origin, const ON_3dPoint& x_point, const ON_3dPoint& plane_point);
  explicit ON_Plane(const double equation[4]);
  // Compares origin and axes exactly and leaves out the equation. Two frames lying in the same
  // geometric plane are unequal if their origins or axes differ.
  bool operator==(const ON_Plane& p) const;
  bool operator!=(const ON_Plane& p) const { return !(*this == p); }

  bool CreateFromNormal(const ON_3dPoint& origin, const ON_3dVector& normal);
  bool CreateFromFrame(const ON_3dPoint& origin, const ON_3dVector& x_dir, const ON_3dVector& y_dir);
  bool CreateFromPoints(const ON_3dPoint& origin, const ON_3dPoint& point_on_x, const ON_3dPoint& point_on);
  bool CreateFromEquation(const double equation[4]);
  // Returns false, leaving the old equation in place, when zaxis cannot be made a unit vector.
  bool UpdateEquation();
  bool IsValid() const;
  const ON_3dPoint& Origin() const { return origin; }
  const ON_3dVector& Xaxis() const { return xaxis; }
  const ON_3dVector& Yaxis() const { return yaxis; }
  const ON_3dVector& Zaxis() const { return zaxis; }
  const ON_3dVector& Normal() const { return zaxis; }
  void SetOrigin(const ON_3dPoint& origin);
  ON_3dPoint PointAt(double s, double t) const { return origin + s * xaxis + t * yaxis; }
  ON_3dPoint PointAt(double s, double t, double c) const { return origin + s * xaxis + t * yaxis + c * zaxis; }
  ON_Line IsoLine(int dir, double c) const;
  double DistanceTo(const ON_3dPoint& point) const;  // signed
  bool GetDistanceToBoundingBox(const ON_BoundingBox& bbox, double* min, double* max) const;
  // Parameters of the closest point in plane coordinates.
  bool ClosestPointTo(ON_3dPoint point, double* s, double* t) const;
  ON_3dPoint ClosestPointTo(ON_3dPoint point) const;
  bool Transform(const ON_Xform& xform);
  bool SwapCoordinates(int i, int j);
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis);
  bool Rotate(double angle, const ON_3dVector& axis);
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Translate(const ON_3dVector& delta);
  bool Flip();  // swaps x and y axes and reverses z
};

ON_EXTERN_DECL const ON_Plane ON_xy_plane;
ON_EXTERN_DECL const ON_Plane ON_yz_plane;
ON_EXTERN_DECL const ON_Plane ON_zx_plane;
