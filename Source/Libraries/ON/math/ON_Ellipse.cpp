// ON_Ellipse: construction, evaluation, closest points (to full precision), transforms.
#include "ON_Ellipse.h"
#include "ON_Circle.h"
#include "ON_Xform.h"
#include "ON_MathInternal.h"

#include <algorithm>

// Builds ellipses from a plane and two radii, and evaluates, transforms and measures them. Points
// are parameterized as in a circle, with a separate radius applied along each plane axis; either
// radius may be the larger. The closest-point search projects into the plane, folds the problem
// into the first quadrant with the major axis first, solves it by bisection, then undoes the
// folding and refines the parameter. The result of Create is dropped by the constructors and by
// assignment from a circle, so validity has to be tested separately there.
ON_Ellipse::ON_Ellipse(const ON_Plane& p, double rx, double ry) { Create(p, rx, ry); }
ON_Ellipse::ON_Ellipse(const ON_Circle& c) { Create(c); }
ON_Ellipse& ON_Ellipse::operator=(const ON_Circle& c) {
  Create(c);
  return *this;
}
bool ON_Ellipse::Create(const ON_Plane& p, double rx, double ry) {
  plane = p;
  radius[0] = rx;
  radius[1] = ry;
  return IsValid();
}
bool ON_Ellipse::Create(const ON_Circle& c) { return Create(c.plane, c.radius, c.radius); }
bool ON_Ellipse::IsValid() const {
  return plane.IsValid() && ON_IsValid(radius[0]) && ON_IsValid(radius[1]) && radius[0] > ON_ZERO_TOLERANCE &&
         radius[1] > ON_ZERO_TOLERANCE;
}
bool ON_Ellipse::IsCircle() const {
  // The tolerance is relative to the larger radius, so large ellipses may differ by more in
  // absolute terms.
  return IsValid() && std::fabs(radius[0] - radius[1]) <= ON_ZERO_TOLERANCE * std::max(radius[0], radius[1]);
}
bool ON_Ellipse::GetFoci(ON_3dPoint& F1, ON_3dPoint& F2) const {
  const bool major_x = radius[0] >= radius[1];
  const double a = major_x ? radius[0] : radius[1], b = major_x ? radius[1] : radius[0];
  // The foci lie on the major axis at sqrt(a*a - b*b) from the center: radii 5 and 3 give 4. Equal
  // radii put both at the center.
  const double f = std::sqrt(std::max(0.0, a * a - b * b));
  const ON_3dVector& A = major_x ? plane.xaxis : plane.yaxis;
  F1 = plane.origin + f * A;
  F2 = plane.origin - f * A;
  return IsValid();
}
// The parameter is not the polar angle of the point. With radii 2 and 1, t = pi/4 gives about
// (1.414, 0.707), which lies at roughly 27 degrees.
ON_3dPoint ON_Ellipse::PointAt(double t) const {
  return plane.origin + radius[0] * std::cos(t) * plane.xaxis + radius[1] * std::sin(t) * plane.yaxis;
}
ON_3dVector ON_Ellipse::DerivativeAt(int order, double t) const {
  const double c = std::cos(t), s = std::sin(t);
  double a, b;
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
  return radius[0] * a * plane.xaxis + radius[1] * b * plane.yaxis;
}
ON_3dVector ON_Ellipse::TangentAt(double t) const { return DerivativeAt(1, t).UnitVector(); }
ON_3dVector ON_Ellipse::CurvatureAt(double t) const {
  const ON_3dVector D1 = DerivativeAt(1, t), D2 = DerivativeAt(2, t);
  const double d1 = D1 * D1;
  if (!(d1 > 0.0)) return ON_3dVector(0.0, 0.0, 0.0);
  const ON_3dVector T = D1 / std::sqrt(d1);
  // Removes the part of the second derivative along the tangent, then divides by the squared
  // speed. With radii 2 and 1 at t = 0, D1 is (0,1) and D2 is (-2,0), giving curvature 2 towards
  // the center.
  return (D2 - (D2 * T) * T) / d1;
}

namespace {
// Root q of (r0*z0/(q+r0-1))^2 + (z1/q)^2 = 1 by bisection to full precision.
// q = s+1 in the usual formulation; solving for q keeps its relative precision
// when the point is very close to the major axis (q tiny).
double EllipseRoot(double r0, double z0, double z1, double g) {
  const double n0 = r0 * z0;
  // The function is not negative here, since z1/q is 1, which makes this the lower end of the
  // bracket.
  double q0 = z1;
  // The upper end, where the function is not positive. Inside the ellipse q = 1 gives g itself;
  // outside, the hypotenuse bounds the sum of squares by 1 because r0 is at least 1.
  double q1 = (g < 0.0) ? 1.0 : std::hypot(n0, z1);
  double q = q0;
  for (int i = 0; i < 2200; ++i) {
    q = 0.5 * (q0 + q1);
    // The midpoint has rounded onto an end, so no double lies between them and the bisection is
    // finished. The loop count is just a cap.
    if (q == q0 || q == q1) break;
    const double a = n0 / (q + (r0 - 1.0)), b = z1 / q;
    const double gs = a * a + b * b - 1.0;
    // The function falls as q grows, so a positive value means the root lies above q.
    if (gs > 0.0)
      q0 = q;
    else if (gs < 0.0)
      q1 = q;
    else
      break;
  }
  return q;
}

// Closest point (x0, x1) on the ellipse (x/e0)^2 + (x/e1)^2 = 1 with e0 >= e1 > 0
// to (y0, y1) in the first quadrant.
void ClosestOnEllipseQuadrant(double e0, double e1, double y0, double y1, double& x0, double& x1) {
  if (y1 > 0.0) {
    if (y0 > 0.0) {
      const double z0 = y0 / e0, z1 = y1 / e1;
      const double g = z0 * z0 + z1 * z1 - 1.0;
      if (g != 0.0) {
        const double r0 = (e0 / e1) * (e0 / e1);
        const double q = EllipseRoot(r0, z0, z1, g);
        x0 = r0 * y0 / (q + (r0 - 1.0));
        x1 = y1 / q;
      } else {
        x0 = y0;
        x1 = y1;
      }
    } else {
      // On the minor axis the nearest point is the end of that axis, as e1 is the smaller radius.
      x0 = 0.0;
      x1 = e1;
    }
  } else {
    const double numer0 = e0 * y0, denom0 = e0 * e0 - e1 * e1;
    // On the major axis a point near the center is closest to a point off the axis. With radii 5
    // and 3, y0 = 1.6 gives 8 < 16, so q = 0.5 and the answer is about (2.5, 2.6); y0 = 4 gives 20
    // and the vertex (5, 0). A circle has denom0 = 0 and so never reaches the division.
    if (numer0 < denom0) {
      const double q = numer0 / denom0;
      x0 = e0 * q;
      x1 = e1 * std::sqrt(std::max(0.0, 1.0 - q * q));
    } else {
      x0 = e0;
      x1 = 0.0;
    }
  }
}
}  // namespace

bool ON_Ellipse::ClosestPointTo(const ON_3dPoint& point, double* t) const {
  if (!IsValid()) return false;
  double u = 0.0, v = 0.0;
  if (!plane.ClosestPointTo(point, &u, &v)) return false;
  const double a = radius[0], b = radius[1];
  const bool swap = a < b;  // work with the major axis first
  const double e0 = swap ? b : a, e1 = swap ? a : b;
  const double y0 = swap ? v : u, y1 = swap ? u : v;
  double x0 = 0.0, x1 = 0.0;
  // The ellipse is symmetric about both axes, so absolute values are solved and the signs put back
  // afterwards.
  ClosestOnEllipseQuadrant(e0, e1, std::fabs(y0), std::fabs(y1), x0, x1);
  if (y0 < 0.0) x0 = -x0;
  if (y1 < 0.0) x1 = -x1;
  const double px = swap ? x1 : x0, py = swap ? x0 : x1;
  // Dividing by the radii turns the point into the ellipse parameter; atan2 of the raw coordinates
  // would give the polar angle.
  double s = on_math_internal::NormalizeAngle(std::atan2(py / b, px / a));
  // One Newton step on d/dt |E(t) - P|^2 polishes the last bits.
  for (int i = 0; i < 2; ++i) {
    const double c = std::cos(s), sn = std::sin(s);
    const double dx = a * c - u, dy = b * sn - v;
    // f is half the derivative of the squared distance and fp is the derivative of f.
    const double f = -a * sn * dx + b * c * dy;
    const double fp = a * a * sn * sn - a * c * dx + b * b * c * c - b * sn * dy;
    // A positive fp means the step heads for a minimum, not a maximum. Steps of 1e-3 or more are
    // dropped, so the refinement cannot leave the solution found by bisection.
    if (fp > 0.0) {
      const double step = f / fp;
      if (std::fabs(step) < 1.0e-3) s -= step;
    }
  }
  if (t) *t = on_math_internal::NormalizeAngle(s);
  return true;
}
ON_3dPoint ON_Ellipse::ClosestPointTo(const ON_3dPoint& point) const {
  // Remains in use when the search fails, so an invalid ellipse yields its point at parameter 0.
  double t = 0.0;
  ClosestPointTo(point, &t);
  return PointAt(t);
}
double ON_Ellipse::EquationAt(const ON_2dPoint& p) const {
  if (radius[0] == 0.0 || radius[1] == 0.0) return 0.0;
  const double x = p.x / radius[0], y = p.y / radius[1];
  return x * x + y * y - 1.0;
}
ON_2dVector ON_Ellipse::GradientAt(const ON_2dPoint& p) const {
  if (radius[0] == 0.0 || radius[1] == 0.0) return ON_2dVector(0.0, 0.0);
  return ON_2dVector(2.0 * p.x / (radius[0] * radius[0]), 2.0 * p.y / (radius[1] * radius[1]));
}
// Unequal lengths are kept as the two radii, so scaling along the axes still succeeds. A shear
// that leaves the axis images far from perpendicular returns false, with the plane and radii
// already replaced.
bool ON_Ellipse::Transform(const ON_Xform& xform) {
  const ON_3dPoint O = xform * plane.origin;
  const ON_3dVector X = (xform * (plane.origin + radius[0] * plane.xaxis)) - O;
  const ON_3dVector Y = (xform * (plane.origin + radius[1] * plane.yaxis)) - O;
  const double rx = X.Length(), ry = Y.Length();
  ON_Plane p;
  if (!on_math_internal::MakeFrame(p, O, X, Y)) return false;
  plane = p;
  radius[0] = rx;
  radius[1] = ry;
  return std::fabs(X * Y) <= ON_SQRT_EPSILON * rx * ry;
}
bool ON_Ellipse::Rotate(double s, double c, const ON_3dVector& axis) { return plane.Rotate(s, c, axis); }
bool ON_Ellipse::Rotate(double a, const ON_3dVector& axis) { return plane.Rotate(a, axis); }
bool ON_Ellipse::Rotate(double s, double c, const ON_3dVector& axis, const ON_3dPoint& center) {
  return plane.Rotate(s, c, axis, center);
}
bool ON_Ellipse::Rotate(double a, const ON_3dVector& axis, const ON_3dPoint& center) {
  return plane.Rotate(a, axis, center);
}
bool ON_Ellipse::Translate(const ON_3dVector& delta) { return plane.Translate(delta); }
ON_BoundingBox ON_Ellipse::BoundingBox() const {
  ON_BoundingBox b;
  for (int i = 0; i < 3; ++i) {
    // The largest value of A*cos(t) + B*sin(t) is hypot(A, B). Radii 3 and 4 with both axes at 45
    // degrees to a world axis reach about 3.54 along it.
    const double e = std::hypot(radius[0] * plane.xaxis[i], radius[1] * plane.yaxis[i]);
    b.m_min[i] = plane.origin[i] - e;
    b.m_max[i] = plane.origin[i] + e;
  }
  return b;
}
