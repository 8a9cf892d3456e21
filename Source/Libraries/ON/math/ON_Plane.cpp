// ON_PlaneEquation, ON_Plane and the world coordinate planes.
#include "ON_Plane.h"
#include "ON_Xform.h"

#include <algorithm>

// Spelled out so they do not depend on other files' constants being initialized first.
const ON_Plane ON_xy_plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1),
                           ON_PlaneEquation(0, 0, 1, 0));
// The axes follow the cycle x, y, z, x, so this plane uses world y, z, x and the next one z, x, y.
// That keeps each frame right-handed.
const ON_Plane ON_yz_plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1), ON_3dVector(1, 0, 0),
                           ON_PlaneEquation(1, 0, 0, 0));
const ON_Plane ON_zx_plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0),
                           ON_PlaneEquation(0, 1, 0, 0));

bool ON_PlaneEquation::Create(const ON_3dPoint& P, const ON_3dVector& N) {
  ON_3dVector u = N;
  // Failure returns before any field is written, so the previous equation survives.
  if (!u.Unitize()) return false;
  x = u.x;
  y = u.y;
  z = u.z;
  // This d makes the equation zero at P. For P = (0, 0, 3) and an upward normal it is -3.
  d = -(u.x * P.x + u.y * P.y + u.z * P.z);
  return true;
}

ON_Plane::ON_Plane(const ON_3dPoint& o, const ON_3dVector& normal) { CreateFromNormal(o, normal); }
ON_Plane::ON_Plane(const ON_3dPoint& o, const ON_3dVector& x_dir, const ON_3dVector& y_dir) {
  CreateFromFrame(o, x_dir, y_dir);
}
ON_Plane::ON_Plane(const ON_3dPoint& o, const ON_3dPoint& x_point, const ON_3dPoint& plane_point) {
  CreateFromPoints(o, x_point, plane_point);
}
ON_Plane::ON_Plane(const double e[4]) { CreateFromEquation(e); }
bool ON_Plane::operator==(const ON_Plane& p) const {
  return origin == p.origin && xaxis == p.xaxis && yaxis == p.yaxis && zaxis == p.zaxis;
}
bool ON_Plane::CreateFromNormal(const ON_3dPoint& P, const ON_3dVector& N) {
  origin = P;
  zaxis = N;
  // The flag is kept while the rest is still filled in: a normal of zero length reports false but
  // has already replaced the old plane.
  const bool b = zaxis.Unitize();
  xaxis.PerpendicularTo(zaxis);
  xaxis.Unitize();
  yaxis = ON_CrossProduct(zaxis, xaxis);
  yaxis.Unitize();
  UpdateEquation();
  return b;
}
bool ON_Plane::CreateFromFrame(const ON_3dPoint& P, const ON_3dVector& X, const ON_3dVector& Y) {
  origin = P;
  xaxis = X;
  xaxis.Unitize();
  // Removing the part of Y along the unit x axis leaves the perpendicular part: X = (1, 0, 0) and
  // Y = (1, 1, 0) give y = (0, 1, 0). xaxis must be unitized first, or the projection would be
  // scaled wrongly.
  yaxis = Y - (Y * xaxis) * xaxis;
  yaxis.Unitize();
  zaxis = ON_CrossProduct(xaxis, yaxis);
  const bool b = zaxis.Unitize();
  UpdateEquation();
  return b && IsValid();
}
bool ON_Plane::CreateFromPoints(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  origin = P;
  // The three points fix the normal, and Q only sets the x direction. y then comes from z and x,
  // so R need not lie on the y axis.
  const bool rc = zaxis.PerpendicularTo(P, Q, R);
  xaxis = Q - P;
  xaxis.Unitize();
  yaxis = ON_CrossProduct(zaxis, xaxis);
  yaxis.Unitize();
  UpdateEquation();
  return rc;
}
bool ON_Plane::CreateFromEquation(const double e[4]) {
  ON_3dVector N(e[0], e[1], e[2]);
  const double len = N.Length();
  if (!(len > 0.0)) return false;
  const double dd = e[3] / len;
  N /= len;
  // The origin becomes the plane's point nearest the world origin. For (0, 0, 2, -6), len is 2, dd
  // is -3 and N is (0, 0, 1), giving origin (0, 0, 3).
  return CreateFromNormal(ON_3dPoint(-dd * N.x, -dd * N.y, -dd * N.z), N);
}
bool ON_Plane::UpdateEquation() { return plane_equation.Create(origin, zaxis); }
bool ON_Plane::IsValid() const {
  if (!origin.IsValid() || !plane_equation.IsValid()) return false;
  const double x = plane_equation.ValueAt(origin);
  // Detects an equation that no longer matches the origin. The allowance grows with the origin's
  // coordinates because rounding in the equation does too.
  if (std::fabs(x) > ON_ZERO_TOLERANCE * std::max(1.0, origin.MaximumCoordinate())) return false;
  return ON_IsRightHandFrame(xaxis, yaxis, zaxis);
}
void ON_Plane::SetOrigin(const ON_3dPoint& o) {
  origin = o;
  UpdateEquation();
}
ON_Line ON_Plane::IsoLine(int dir, double c) const {
  // A nonzero dir fixes the first plane coordinate at c and runs along y; zero fixes the second
  // and runs along x.
  return dir ? ON_Line(PointAt(c, 0.0), PointAt(c, 1.0)) : ON_Line(PointAt(0.0, c), PointAt(1.0, c));
}
double ON_Plane::DistanceTo(const ON_3dPoint& P) const { return (P - origin) * zaxis; }
bool ON_Plane::GetDistanceToBoundingBox(const ON_BoundingBox& bbox, double* mn, double* mx) const {
  if (!bbox.IsValid() || mn == nullptr || mx == nullptr) return false;
  ON_3dPoint c[8];
  bbox.GetCorners(c);
  *mn = *mx = DistanceTo(c[0]);
  // Signed distance is linear in the point, so its extremes over a box occur at corners. A
  // negative minimum with a positive maximum means the plane cuts the box.
  for (int i = 1; i < 8; ++i) {
    const double d = DistanceTo(c[i]);
    *mn = std::min(*mn, d);
    *mx = std::max(*mx, d);
  }
  return true;
}
bool ON_Plane::ClosestPointTo(ON_3dPoint P, double* s, double* t) const {
  const ON_3dVector v = P - origin;
  // Solve the 2x2 Gram system so non-orthogonal axes also work.
  const double a = xaxis * xaxis, b = xaxis * yaxis, c = yaxis * yaxis;
  const double px = v * xaxis, py = v * yaxis;
  // For an orthonormal frame a = c = 1 and b = 0, so det is 1 and s and t reduce to px and py.
  const double det = a * c - b * b;
  if (!(std::fabs(det) > 0.0)) return false;
  if (s) *s = (c * px - b * py) / det;
  if (t) *t = (a * py - b * px) / det;
  return true;
}
ON_3dPoint ON_Plane::ClosestPointTo(ON_3dPoint P) const {
  double s = 0.0, t = 0.0;
  ClosestPointTo(P, &s, &t);
  return PointAt(s, t);
}
bool ON_Plane::Transform(const ON_Xform& xform) {
  const ON_3dPoint O = xform * origin;
  // Moving the axis tip as a point and subtracting the moved origin cancels the translation.
  // CreateFromFrame then restores unit, perpendicular axes after scaling or shear and derives z
  // from x and y, so z is not transformed itself.
  const ON_3dVector X = (xform * (origin + xaxis)) - O;
  const ON_3dVector Y = (xform * (origin + yaxis)) - O;
  return CreateFromFrame(O, X, Y);
}
bool ON_Plane::SwapCoordinates(int i, int j) {
  if (i < 0 || i > 2 || j < 0 || j > 2) return false;
  if (i == j) return true;
  ON_Xform s(1);
  // Turns the identity into a matrix that exchanges coordinates i and j. Equal indices returned
  // earlier, since these writes would then not describe an exchange.
  s.m_xform[i][i] = 0.0;
  s.m_xform[j][j] = 0.0;
  s.m_xform[i][j] = 1.0;
  s.m_xform[j][i] = 1.0;
  origin = s * origin;
  xaxis = s * xaxis;
  yaxis = s * yaxis;
  zaxis = s * zaxis;
  return UpdateEquation();
}
bool ON_Plane::Rotate(double s, double c, const ON_3dVector& axis) { return Rotate(s, c, axis, origin); }
bool ON_Plane::Rotate(double angle, const ON_3dVector& axis) {
  return Rotate(std::sin(angle), std::cos(angle), axis, origin);
}
bool ON_Plane::Rotate(double s, double c, const ON_3dVector& axis, const ON_3dPoint& center) {
  ON_Xform r;
  r.Rotation(s, c, axis, center);
  return Transform(r);
}
bool ON_Plane::Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center) {
  return Rotate(std::sin(angle), std::cos(angle), axis, center);
}
bool ON_Plane::Translate(const ON_3dVector& delta) {
  origin += delta;
  return UpdateEquation();
}
bool ON_Plane::Flip() {
  // Exchanging x and y reverses their cross product, so z must be reversed too for the frame to
  // stay right-handed.
  std::swap(xaxis, yaxis);
  zaxis.Reverse();
  return UpdateEquation();
}
