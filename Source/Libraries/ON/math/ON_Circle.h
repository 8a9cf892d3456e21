// ON_Circle, a circle in a plane, and ON_Arc, a part of one given by an angle interval.
#pragma once

#include "ON_Point.h"
#include "ON_Interval.h"
#include "ON_BoundingBox.h"
#include "ON_Plane.h"

// Declares a circle as a plane plus a radius, and an arc as a circle plus an interval of angles in
// radians. Evaluation is shared: the arc uses the circle's PointAt with angles from its interval
// to find its start, middle and end. Create methods report through their result whether the stored
// values form a valid shape, while constructors give no such signal. Data members are public, so
// IsValid is the check to make after changing them directly.
class ON_NurbsCurve;  // NURBS forms of conics are built by the curve code

// Angle 0 lies along plane.xaxis and a quarter turn along plane.yaxis, with plane.origin as
// center. Apart from the destructor its own methods are not virtual, so a call through an
// ON_Circle reference to an arc runs the circle's version of IsValid, Reverse or BoundingBox.
class ON_CLASS ON_Circle {
 public:
  ON_Plane plane;
  double radius = 1.0;

  ON_Circle() = default;
  ON_Circle(const ON_Plane& plane, double radius);
  ON_Circle(const ON_3dPoint& center, double radius);
  ON_Circle(const ON_Plane& plane, const ON_3dPoint& center, double radius);
  ON_Circle(const ON_2dPoint& P, const ON_2dPoint& Q, const ON_2dPoint& R);
  ON_Circle(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);
  virtual ~ON_Circle() = default;
  ON_Circle(const ON_Circle&) = default;
  ON_Circle& operator=(const ON_Circle&) = default;

  // Stores its arguments even when they turn out invalid, so a false result leaves an invalid
  // circle behind.
  bool Create(const ON_Plane& plane, double radius);
  bool Create(const ON_3dPoint& center, double radius);
  bool Create(const ON_Plane& plane, const ON_3dPoint& center, double radius);
  bool Create(const ON_2dPoint& P, const ON_2dPoint& Q, const ON_2dPoint& R);
  // The circle is oriented so that increasing angle passes P, Q and R in that order, with P at
  // angle 0.
  bool Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);
  // Circle through P with tangent Pdir at P and passing through Q.
  bool Create(const ON_2dPoint& P, const ON_2dVector& Pdir, const ON_2dPoint& Q);
  bool Create(const ON_3dPoint& P, const ON_3dVector& Pdir, const ON_3dPoint& Q);

  bool IsValid() const;
  bool IsInPlane(const ON_Plane& plane, double tolerance = ON_ZERO_TOLERANCE) const;
  double Radius() const { return radius; }
  double Diameter() const { return 2.0 * radius; }
  double Circumference() const { return 2.0 * ON_PI * std::fabs(radius); }
  const ON_3dPoint& Center() const { return plane.origin; }
  const ON_3dVector& Normal() const { return plane.zaxis; }
  const ON_Plane& Plane() const { return plane; }
  ON_BoundingBox BoundingBox() const;
  bool GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox = false) const;
  // With a transform, bounds the transformed circle and leaves this one as it is.
  bool GetTightBoundingBox(ON_BoundingBox& tight_bbox, bool bGrowBox = false, const ON_Xform* xform = nullptr) const;
  ON_3dPoint PointAt(double t) const;
  ON_3dVector DerivativeAt(int order, double t) const;
  ON_3dVector TangentAt(double t) const;
  bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  double EquationAt(const ON_2dPoint& plane_point) const;
  ON_2dVector GradientAt(const ON_2dPoint& plane_point) const;
  // May change the circle and still return false, when the image is not a circle within tolerance.
  // Keep a copy if the old shape matters.
  bool Transform(const ON_Xform& xform);
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis);
  bool Rotate(double angle, const ON_3dVector& axis);
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Translate(const ON_3dVector& delta);
  bool Reverse();
  // Implemented with the curve classes.
  int GetNurbForm(ON_NurbsCurve& nurbs_curve) const;
};

// Inherits Transform, Rotate and Translate, which change the plane and radius and leave m_angle
// alone; the arc follows because its angles are measured from the plane's axes. Methods that
// depend on the interval are redeclared here and hide the circle's.
class ON_CLASS ON_Arc : public ON_Circle {
 public:
  // Counted in radians from plane.xaxis and increasing in a valid arc. It may start anywhere, so
  // an arc across angle 0 can run from 3pi/2 to 5pi/2. The default is a full circle.
  ON_Interval m_angle{0.0, 2.0 * ON_PI};

  ON_Arc() = default;
  ON_Arc(const ON_Circle& circle, double angle_in_radians);
  ON_Arc(const ON_Circle& circle, ON_Interval angle_interval_in_radians);
  ON_Arc(const ON_Plane& plane, double radius, double angle_in_radians);
  ON_Arc(const ON_3dPoint& center, double radius, double angle_in_radians);
  ON_Arc(const ON_Plane& plane, const ON_3dPoint& center, double radius, double angle_in_radians);
  ON_Arc(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);
  ON_Arc(const ON_3dPoint& P, const ON_3dVector& Pdir, const ON_3dPoint& Q);
  ON_Arc& operator=(const ON_Circle& circle);

  bool Create(const ON_Circle& circle, double angle_in_radians);
  // Keeps the circle's axes and takes the interval as given, whereas the overload with a single
  // angle starts at 0.
  bool Create(const ON_Circle& circle, ON_Interval angle_interval_in_radians);
  bool Create(const ON_Plane& plane, double radius, double angle_in_radians);
  bool Create(const ON_3dPoint& center, double radius, double angle_in_radians);
  bool Create(const ON_Plane& plane, const ON_3dPoint& center, double radius, double angle_in_radians);
  // Arc from P through Q to R.
  bool Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);
  // Arc from P with start tangent Pdir ending at Q.
  bool Create(const ON_3dPoint& P, const ON_3dVector& Pdir, const ON_3dPoint& Q);

  bool IsValid() const;
  bool IsCircle() const;
  double AngleRadians() const { return m_angle[1] - m_angle[0]; }
  double AngleDegrees() const { return AngleRadians() * ON_RADIANS_TO_DEGREES; }
  // The curve parameter is the angle itself, in radians, not a normalized 0 to 1 value.
  ON_Interval Domain() const { return m_angle; }
  ON_Interval DomainRadians() const { return m_angle; }
  ON_Interval DomainDegrees() const;
  // Keeps the start angle and changes the end; a negative value reverses the arc first.
  bool SetAngleRadians(double angle_in_radians);
  bool SetAngleDegrees(double angle_in_degrees);
  // Unlike Trim, this may extend the arc beyond its present interval, up to a full turn.
  bool SetAngleIntervalRadians(ON_Interval angle_in_radians);
  bool Trim(ON_Interval domain);
  ON_3dPoint StartPoint() const { return PointAt(m_angle[0]); }
  // Halving the angle also halves the arc length, because a circle is traversed at constant speed.
  ON_3dPoint MidPoint() const { return PointAt(m_angle.Mid()); }
  ON_3dPoint EndPoint() const { return PointAt(m_angle[1]); }
  double Length() const { return std::fabs(AngleRadians() * radius); }
  ON_BoundingBox BoundingBox() const;
  bool GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox = false) const;
  bool Reverse();
  // The result is kept within the arc's interval, falling back to an end point when the circle's
  // nearest point is off the arc.
  bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  int GetNurbForm(ON_NurbsCurve& nurbs_curve) const;
};
