// ON_Circle and ON_Arc: construction, evaluation, closest points, bounding boxes, transforms.
#include "ON_Circle.h"
#include "ON_Xform.h"
#include "ON_MathInternal.h"

#include <algorithm>

// Builds circles and arcs from planes, centers, points or tangents, and evaluates, measures and
// transforms them. The constructors forward to Create and drop its result, so callers who need to
// know of a failure use Create or IsValid. Points are parameterized by an angle from the plane's x
// axis towards its y axis, and the point and tangent constructions place their first point at
// angle 0. The arc constructions depend on that, reading the end angle straight from the circle's
// closest-point search. Reversal flips the plane and the angle interval together so that the arc
// keeps its points.
ON_Circle::ON_Circle(const ON_Plane& p, double r) { Create(p, r); }
ON_Circle::ON_Circle(const ON_3dPoint& C, double r) { Create(C, r); }
ON_Circle::ON_Circle(const ON_Plane& p, const ON_3dPoint& C, double r) { Create(p, C, r); }
ON_Circle::ON_Circle(const ON_2dPoint& P, const ON_2dPoint& Q, const ON_2dPoint& R) { Create(P, Q, R); }
ON_Circle::ON_Circle(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) { Create(P, Q, R); }
bool ON_Circle::Create(const ON_Plane& p, double r) {
  plane = p;
  // A plane that arrives invalid gets its equation recomputed from its other members; if that does
  // not help, IsValid below reports it.
  if (!plane.IsValid()) plane.UpdateEquation();
  radius = r;
  return IsValid();
}
bool ON_Circle::Create(const ON_3dPoint& C, double r) {
  ON_Plane p = ON_xy_plane;
  p.origin = C;
  // Moving the origin makes the stored plane equation stale, so it is recomputed before use.
  p.UpdateEquation();
  return Create(p, r);
}
bool ON_Circle::Create(const ON_Plane& p, const ON_3dPoint& C, double r) {
  ON_Plane q = p;
  q.origin = C;
  q.UpdateEquation();
  return Create(q, r);
}
bool ON_Circle::Create(const ON_2dPoint& P, const ON_2dPoint& Q, const ON_2dPoint& R) {
  return Create(ON_3dPoint(P), ON_3dPoint(Q), ON_3dPoint(R));
}
bool ON_Circle::Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  // Circumcenter: P + (|b|^2 (c x n) ... ) with a = Q-P, b = R-P.
  const ON_3dVector a = Q - P, b = R - P;
  const ON_3dVector n = ON_CrossProduct(a, b);
  const double nn = n * n;
  // The cross product vanishes for collinear or coincident points, which have no circle. The
  // negated comparison also rejects NaN.
  if (!(nn > 0.0)) return false;
  // For P = (0,0,0), Q = (2,0,0), R = (0,2,0), n is (0,0,4) and nn is 16, so c = (32,32,0)/32 =
  // (1,1,0) and the radius is about 1.414.
  const ON_3dVector c = ((a * a) * ON_CrossProduct(b, n) + (b * b) * ON_CrossProduct(n, a)) / (2.0 * nn);
  const ON_3dPoint C = P + c;
  const double r = c.Length();
  ON_Plane p;
  // The x axis points at P, giving it angle 0, and the y axis is chosen so the normal follows n;
  // increasing angle then runs from P through Q to R. The frame goes into a local plane, so
  // failure leaves the circle unchanged.
  if (!on_math_internal::MakeFrame(p, C, P - C, ON_CrossProduct(n, P - C))) return false;
  plane = p;
  radius = r;
  return IsValid();
}
bool ON_Circle::Create(const ON_2dPoint& P, const ON_2dVector& Pdir, const ON_2dPoint& Q) {
  return Create(ON_3dPoint(P), ON_3dVector(Pdir), ON_3dPoint(Q));
}
// The center lies on the line through P perpendicular to the tangent, in the plane of the tangent
// and Q. If Q coincides with P or lies on the tangent line, the cross product vanishes and the
// call fails.
bool ON_Circle::Create(const ON_3dPoint& P, const ON_3dVector& Pdir, const ON_3dPoint& Q) {
  ON_3dVector D = Pdir;
  if (!D.Unitize()) return false;
  const ON_3dVector V = Q - P;
  ON_3dVector N = ON_CrossProduct(D, V);
  if (!N.Unitize()) return false;
  const ON_3dVector Y = ON_CrossProduct(N, D);  // towards the center
  const double yv = Y * V;
  if (!(yv > 0.0)) return false;
  // Setting |V - r*Y| = r gives V*V = 2*r*(Y*V). With P at the origin, tangent (1,0,0) and Q =
  // (1,1,0), Y is (0,1,0) and r = 2/2 = 1.
  const double r = (V * V) / (2.0 * yv);
  const ON_3dPoint C = P + r * Y;
  ON_Plane p;
  p.origin = C;
  // With -Y as x axis P sits at angle 0, and with D as y axis the direction of travel there is the
  // requested tangent.
  p.xaxis = -Y;
  p.yaxis = D;
  p.zaxis = N;
  p.UpdateEquation();
  plane = p;
  radius = r;
  return IsValid();
}
bool ON_Circle::IsValid() const { return ON_IsValid(radius) && radius > 0.0 && plane.IsValid(); }
// Checks the points at 0, 90, 180 and 270 degrees rather than comparing plane equations, so the
// tolerance is a distance.
bool ON_Circle::IsInPlane(const ON_Plane& p, double tolerance) const {
  for (int i = 0; i < 4; ++i)
    if (std::fabs(p.DistanceTo(PointAt(i * 0.5 * ON_PI))) > tolerance) return false;
  return true;
}
ON_BoundingBox ON_Circle::BoundingBox() const {
  ON_BoundingBox b;
  for (int i = 0; i < 3; ++i) {
    // The reach along a world axis is the radius times the sine of the angle between that axis and
    // the normal. A circle with normal (0,0,1) reaches r in x and y and 0 in z. The max keeps
    // rounding from producing a negative square root argument.
    const double e = radius * std::sqrt(std::max(0.0, 1.0 - plane.zaxis[i] * plane.zaxis[i]));
    b.m_min[i] = plane.origin[i] - e;
    b.m_max[i] = plane.origin[i] + e;
  }
  return b;
}
bool ON_Circle::GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox) const {
  if (bGrowBox && bbox.IsValid()) return bbox.Union(BoundingBox());
  bbox = BoundingBox();
  return bbox.IsValid();
}
bool ON_Circle::GetTightBoundingBox(ON_BoundingBox& bbox, bool bGrowBox, const ON_Xform* xform) const {
  if (xform == nullptr) return GetBoundingBox(bbox, bGrowBox);
  ON_Circle c(*this);
  // Works on a copy, and gives up without touching bbox when the image is not a circle within
  // tolerance.
  if (!c.Transform(*xform)) return false;
  return c.GetBoundingBox(bbox, bGrowBox);
}
ON_3dPoint ON_Circle::PointAt(double t) const {
  return plane.origin + radius * std::cos(t) * plane.xaxis + radius * std::sin(t) * plane.yaxis;
}
ON_3dVector ON_Circle::DerivativeAt(int order, double t) const {
  const double c = std::cos(t), s = std::sin(t);
  double a, b;
  // Derivatives of sine and cosine repeat every four orders, so order 5 acts as 1. Adding 4 before
  // the second remainder keeps a negative order in 0 to 3. Order 0 gives the vector from center to
  // point, not the point.
  switch (((order % 4) + 4) % 4) {
    case 0:
      a = c;
      b = s;
      break;
    case 1:
      a = -s;
      b = c;
      break;
    case 2:
      a = -c;
      b = -s;
      break;
    default:
      a = s;
      b = -c;
      break;
  }
  return radius * (a * plane.xaxis + b * plane.yaxis);
}
ON_3dVector ON_Circle::TangentAt(double t) const {
  return (-std::sin(t) * plane.xaxis + std::cos(t) * plane.yaxis).UnitVector();
}
bool ON_Circle::ClosestPointTo(const ON_3dPoint& point, double* t) const {
  double u = 0.0, v = 0.0;
  if (!plane.ClosestPointTo(point, &u, &v)) return false;
  // A point projecting onto the center is equally far from the whole circle, so angle 0 is chosen.
  if (t) *t = (u == 0.0 && v == 0.0) ? 0.0 : on_math_internal::NormalizeAngle(std::atan2(v, u));
  return true;
}
ON_3dPoint ON_Circle::ClosestPointTo(const ON_3dPoint& point) const {
  // Serves as the answer when the projection fails: the result is then the point at angle 0.
  double t = 0.0;
  ClosestPointTo(point, &t);
  return PointAt(t);
}
// Takes plane coordinates relative to the center. The value is 0 on the circle, negative inside
// and positive outside; for radius 2 the point (4,0) gives 3.
double ON_Circle::EquationAt(const ON_2dPoint& p) const {
  if (!(radius != 0.0)) return 0.0;
  const double x = p.x / radius, y = p.y / radius;
  return x * x + y * y - 1.0;
}
ON_2dVector ON_Circle::GradientAt(const ON_2dPoint& p) const {
  if (!(radius != 0.0)) return ON_2dVector(0.0, 0.0);
  const double rr = 2.0 / (radius * radius);
  return ON_2dVector(rr * p.x, rr * p.y);
}
// Maps the center and the ends of the two axis radii, then rebuilds the frame from them. A
// transform that does not keep the shape still replaces the circle, with the mean radius, and
// returns false: scaling a unit circle by 2 along its x axis gives lengths 2 and 1, hence radius
// 1.5. If no frame can be built, the circle is unchanged.
bool ON_Circle::Transform(const ON_Xform& xform) {
  const ON_3dPoint O = xform * plane.origin;
  const ON_3dVector X = (xform * (plane.origin + radius * plane.xaxis)) - O;
  const ON_3dVector Y = (xform * (plane.origin + radius * plane.yaxis)) - O;
  const double rx = X.Length(), ry = Y.Length();
  ON_Plane p;
  if (!on_math_internal::MakeFrame(p, O, X, Y)) return false;
  plane = p;
  radius = 0.5 * (rx + ry);
  return std::fabs(rx - ry) <= ON_SQRT_EPSILON * std::max(rx, ry) && std::fabs(X * Y) <= ON_SQRT_EPSILON * rx * ry;
}
bool ON_Circle::Rotate(double s, double c, const ON_3dVector& axis) { return plane.Rotate(s, c, axis); }
bool ON_Circle::Rotate(double a, const ON_3dVector& axis) { return plane.Rotate(a, axis); }
bool ON_Circle::Rotate(double s, double c, const ON_3dVector& axis, const ON_3dPoint& center) {
  return plane.Rotate(s, c, axis, center);
}
bool ON_Circle::Rotate(double a, const ON_3dVector& axis, const ON_3dPoint& center) {
  return plane.Rotate(a, axis, center);
}
bool ON_Circle::Translate(const ON_3dVector& delta) { return plane.Translate(delta); }
// Flipping both y and z keeps the frame right-handed. The point formerly at angle t is now at -t,
// which is why ON_Arc::Reverse must reverse its interval as well.
bool ON_Circle::Reverse() {
  plane.yaxis.Reverse();
  plane.zaxis.Reverse();
  plane.UpdateEquation();
  return true;
}

// --------------------------------------------------------------------- ON_Arc
ON_Arc::ON_Arc(const ON_Circle& c, double a) { Create(c, a); }
ON_Arc::ON_Arc(const ON_Circle& c, ON_Interval a) { Create(c, a); }
ON_Arc::ON_Arc(const ON_Plane& p, double r, double a) { Create(p, r, a); }
ON_Arc::ON_Arc(const ON_3dPoint& C, double r, double a) { Create(C, r, a); }
ON_Arc::ON_Arc(const ON_Plane& p, const ON_3dPoint& C, double r, double a) { Create(p, C, r, a); }
ON_Arc::ON_Arc(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) { Create(P, Q, R); }
ON_Arc::ON_Arc(const ON_3dPoint& P, const ON_3dVector& Pdir, const ON_3dPoint& Q) { Create(P, Pdir, Q); }
ON_Arc& ON_Arc::operator=(const ON_Circle& c) {
  ON_Circle::operator=(c);
  // Assigning a circle discards any earlier angle interval and makes the arc a full turn.
  m_angle.Set(0.0, on_math_internal::kTwoPi);
  return *this;
}
bool ON_Arc::Create(const ON_Circle& c, double a) { return Create(c, ON_Interval(0.0, a)); }
bool ON_Arc::Create(const ON_Circle& c, ON_Interval a) {
  ON_Circle::operator=(c);
  m_angle = a;
  return IsValid();
}
bool ON_Arc::Create(const ON_Plane& p, double r, double a) { return Create(ON_Circle(p, r), a); }
bool ON_Arc::Create(const ON_3dPoint& C, double r, double a) { return Create(ON_Circle(C, r), a); }
bool ON_Arc::Create(const ON_Plane& p, const ON_3dPoint& C, double r, double a) {
  return Create(ON_Circle(p, C, r), a);
}
// P has angle 0 and the circle is oriented by the order of the points, so the angle of R is the
// sweep. For (1,0), (0,1), (-1,0) it is pi; swapping P and R traces the same half circle the other
// way.
bool ON_Arc::Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  ON_Circle c;
  if (!c.Create(P, Q, R)) return false;
  double t = 0.0;
  c.ClosestPointTo(R, &t);
  if (!(t > 0.0)) return false;
  return Create(c, ON_Interval(0.0, t));
}
bool ON_Arc::Create(const ON_3dPoint& P, const ON_3dVector& Pdir, const ON_3dPoint& Q) {
  ON_Circle c;
  if (!c.Create(P, Pdir, Q)) return false;
  double t = 0.0;
  c.ClosestPointTo(Q, &t);
  if (!(t > 0.0)) return false;
  return Create(c, ON_Interval(0.0, t));
}
// The angles themselves are unrestricted; it is their difference that must be positive and at most
// a full turn, within tolerance.
bool ON_Arc::IsValid() const {
  return ON_Circle::IsValid() && m_angle.IsValid() && AngleRadians() > ON_ZERO_TOLERANCE &&
         AngleRadians() <= on_math_internal::kTwoPi + ON_ZERO_TOLERANCE;
}
bool ON_Arc::IsCircle() const {
  return std::fabs(std::fabs(AngleRadians()) - on_math_internal::kTwoPi) <= ON_ZERO_TOLERANCE;
}
ON_Interval ON_Arc::DomainDegrees() const {
  return ON_Interval(m_angle[0] * ON_RADIANS_TO_DEGREES, m_angle[1] * ON_RADIANS_TO_DEGREES);
}
bool ON_Arc::SetAngleRadians(double a) {
  if (a < 0.0) {
    a = -a;
    // m_angle[0] is read after this, so a negative sweep is laid off from the start of the
    // reversed arc.
    Reverse();
  }
  m_angle.Set(m_angle[0], m_angle[0] + a);
  return IsValid();
}
bool ON_Arc::SetAngleDegrees(double a) { return SetAngleRadians(a * ON_DEGREES_TO_RADIANS); }
bool ON_Arc::SetAngleIntervalRadians(ON_Interval a) {
  if (!a.IsIncreasing() || a.Length() > on_math_internal::kTwoPi + ON_ZERO_TOLERANCE) return false;
  m_angle = a;
  return true;
}
// Accepts only a part of the present interval, apart from a small overshoot at either end, and
// leaves the arc unchanged when it refuses.
bool ON_Arc::Trim(ON_Interval domain) {
  if (!domain.IsIncreasing() || domain[0] < m_angle[0] - ON_ZERO_TOLERANCE ||
      domain[1] > m_angle[1] + ON_ZERO_TOLERANCE)
    return false;
  m_angle = domain;
  return true;
}
ON_BoundingBox ON_Arc::BoundingBox() const {
  if (IsCircle()) return ON_Circle::BoundingBox();
  ON_BoundingBox b;
  b.Set(StartPoint(), false);
  b.Set(EndPoint(), true);
  // Extremes where a coordinate's derivative vanishes inside the angle range.
  for (int i = 0; i < 3; ++i) {
    const double a = plane.xaxis[i], c = plane.yaxis[i];
    if (a == 0.0 && c == 0.0) continue;
    // Coordinate i varies as a*cos(t) + c*sin(t), with its extremes at atan2(c, a) and half turns
    // from there. For a half circle from 0 to pi in the xy plane, y has a = 0 and c = 1, so t0 is
    // pi/2 and the top is added.
    const double t0 = std::atan2(c, a);
    // Arc angles need not lie in 0 to 2 pi, so half turns on both sides are tried; these reach at
    // least from -3 pi to 3 pi.
    for (int k = -4; k <= 4; ++k) {
      const double t = t0 + k * ON_PI;
      if (t > m_angle[0] && t < m_angle[1]) b.Set(PointAt(t), true);
    }
  }
  return b;
}
bool ON_Arc::GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox) const {
  if (bGrowBox && bbox.IsValid()) return bbox.Union(BoundingBox());
  bbox = BoundingBox();
  return bbox.IsValid();
}
// Reversing the circle negates the angles, and reversing the interval matches that, so the arc
// covers the same points in the other direction.
bool ON_Arc::Reverse() {
  if (!m_angle.IsValid()) return false;
  ON_Circle::Reverse();
  m_angle.Reverse();
  return true;
}
bool ON_Arc::ClosestPointTo(const ON_3dPoint& point, double* t) const {
  double s = 0.0;
  if (!ON_Circle::ClosestPointTo(point, &s)) return false;
  // Bring s into [m_angle[0], m_angle[0] + 2pi).
  s = m_angle[0] + on_math_internal::NormalizeAngle(s - m_angle[0]);
  // The nearest circle point falls in the gap, so the nearer end point wins, with the start taking
  // ties.
  if (s > m_angle[1]) {
    const double d0 = point.DistanceTo(StartPoint()), d1 = point.DistanceTo(EndPoint());
    s = (d0 <= d1) ? m_angle[0] : m_angle[1];
  }
  if (t) *t = s;
  return true;
}
ON_3dPoint ON_Arc::ClosestPointTo(const ON_3dPoint& point) const {
  double t = m_angle[0];
  ClosestPointTo(point, &t);
  return PointAt(t);
}
