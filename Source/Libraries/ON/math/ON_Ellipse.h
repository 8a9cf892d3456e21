// ON_Ellipse: an ellipse in a plane, its axes along the plane's x and y axes.
#pragma once

#include "ON_Point.h"
#include "ON_BoundingBox.h"
#include "ON_Plane.h"

class ON_Circle;
class ON_NurbsCurve;  // NURBS forms of conics are built by the curve code

class ON_CLASS ON_Ellipse {
 public:
  ON_Plane plane;
  double radius[2] = {1.0, 1.0};

  ON_Ellipse() = default;
  ON_Ellipse(const ON_Plane& plane, double rx, double ry);
  explicit ON_Ellipse(const ON_Circle& circle);
  ON_Ellipse& operator=(const ON_Circle& circle);
  bool Create(const ON_Plane& plane, double rx, double ry);
  bool Create(const ON_Circle& circle);
  bool IsValid() const;
  bool IsCircle() const;
  double Radius(int i) const { return radius[(i <= 0) ? 0 : 1]; }
  const ON_3dPoint& Center() const { return plane.origin; }
  const ON_3dVector& Normal() const { return plane.zaxis; }
  const ON_Plane& Plane() const { return plane; }
  bool GetFoci(ON_3dPoint& F1, ON_3dPoint& F2) const;
  ON_3dPoint PointAt(double t) const;
  ON_3dVector DerivativeAt(int order, double t) const;
  ON_3dVector TangentAt(double t) const;
  ON_3dVector CurvatureAt(double t) const;
  // Parameter in [0, 2pi) of the point of the ellipse closest to point.
  bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  double EquationAt(const ON_2dPoint& plane_point) const;
  ON_2dVector GradientAt(const ON_2dPoint& plane_point) const;
  bool Transform(const ON_Xform& xform);  // similarities only
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis);
  bool Rotate(double angle, const ON_3dVector& axis);
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Translate(const ON_3dVector& delta);
  ON_BoundingBox BoundingBox() const;
  int GetNurbForm(ON_NurbsCurve& nurbs_curve) const;
};
