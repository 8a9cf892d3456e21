// ON_Line and ON_Polyline: evaluation, closest points, transforms, polygons.
#include "ON_Line.h"
#include "ON_Plane.h"
#include "ON_Circle.h"
#include "ON_Xform.h"
#include "ON_MathInternal.h"

#include <algorithm>

// Evaluates and measures single segments, then builds the polyline operations on top of them. A
// line parameter runs from 0 at from to 1 at to; closest-point searches return it unclamped, as
// for an infinite line, and the distance methods restrict it to the segment. A polyline parameter
// adds the segment index to that value, so its evaluation and search split it, hand the rest to a
// temporary ON_Line, and join the two again.
ON_3dVector ON_Line::Tangent() const { return Direction().UnitVector(); }
ON_3dPoint ON_Line::PointAt(double t) const {
  // Exact at both ends.
  const double s = 1.0 - t;
  // A coordinate shared by both ends is returned as it is, so an axis-parallel line does not drift
  // through rounding in s * x + t * x, even for t outside [0, 1].
  return ON_3dPoint((from.x == to.x) ? from.x : s * from.x + t * to.x,
                    (from.y == to.y) ? from.y : s * from.y + t * to.y,
                    (from.z == to.z) ? from.z : s * from.z + t * to.z);
}
bool ON_Line::ClosestPointTo(const ON_3dPoint& point, double* t) const {
  if (t == nullptr) return false;
  const ON_3dVector D = Direction();
  const double dd = D * D;
  // The negated comparison also catches a NaN length. The caller then gets t = 0 with false, so
  // the point overload falls back to from.
  if (!(dd > 0.0)) {
    *t = 0.0;
    return false;
  }
  // Measure from the nearer end for accuracy.
  if ((point - from) * (point - from) <= (point - to) * (point - to))
    *t = ((point - from) * D) / dd;
  else
    *t = 1.0 + ((point - to) * D) / dd;
  return true;
}
ON_3dPoint ON_Line::ClosestPointTo(const ON_3dPoint& point) const {
  double t = 0.0;
  ClosestPointTo(point, &t);
  return PointAt(t);
}
double ON_Line::DistanceTo(const ON_3dPoint& point) const {
  double t = 0.0;
  if (!ClosestPointTo(point, &t)) return point.DistanceTo(from);
  // Clamping turns the infinite-line answer into the segment's: t = 1.4 becomes 1, and the
  // distance is measured to the end point.
  t = std::min(std::max(t, 0.0), 1.0);
  return point.DistanceTo(PointAt(t));
}
double ON_Line::DistanceTo(const ON_Line& L) const {
  // Sampled minimum over segment pairs via the closest points of the infinite
  // lines clamped to the segments, then refined against each end.
  double d = std::min({DistanceTo(L.from), DistanceTo(L.to), L.DistanceTo(from), L.DistanceTo(to)});
  const ON_3dVector u = Direction(), v = L.Direction(), w = from - L.from;
  const double a = u * u, b = u * v, c = v * v, dd = u * w, e = v * w, den = a * c - b * b;
  // den is a * c times the squared sine of the angle between the lines, so comparing it with a * c
  // makes the test independent of length. Parallel or zero-length segments skip the division; for
  // them the end distances already in d contain the minimum.
  if (den > ON_EPSILON * a * c) {
    double s = (b * e - c * dd) / den, t = (a * e - b * dd) / den;
    // The interior solution counts only when it lies on both segments. Otherwise the shortest
    // connection touches an end of one of them, which the four distances above cover.
    if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) d = std::min(d, PointAt(s).DistanceTo(L.PointAt(t)));
  }
  return d;
}
ON_BoundingBox ON_Line::BoundingBox() const {
  ON_BoundingBox b;
  b.Set(from, false);
  b.Set(to, true);
  return b;
}
bool ON_Line::GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox) const {
  // An invalid box has nothing to grow, so it is replaced even when growing was requested.
  if (bGrowBox && bbox.IsValid()) return bbox.Union(BoundingBox());
  bbox = BoundingBox();
  return bbox.IsValid();
}
bool ON_Line::Transform(const ON_Xform& xform) {
  from = xform * from;
  to = xform * to;
  return true;
}
bool ON_Line::Rotate(double s, double c, const ON_3dVector& axis, const ON_3dPoint& center) {
  ON_Xform r;
  r.Rotation(s, c, axis, center);
  return Transform(r);
}
bool ON_Line::Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center) {
  return Rotate(std::sin(angle), std::cos(angle), axis, center);
}
bool ON_Line::Translate(const ON_3dVector& delta) {
  from += delta;
  to += delta;
  return true;
}
void ON_Line::Reverse() { std::swap(from, to); }
bool ON_Line::InPlane(ON_Plane& plane, double tolerance) const {
  const ON_3dVector D = Direction();
  ON_3dVector N;
  N.PerpendicularTo(D);
  // With N perpendicular to D, the y direction N x D makes the plane's normal D x (N x D), which
  // points along N. The line becomes the x axis, starting at from; a zero-length line has no
  // direction and makes the frame fail.
  const bool rc = plane.CreateFromFrame(from, D, ON_CrossProduct(N, D));
  (void)tolerance;
  return rc;
}

// --------------------------------------------------------------- ON_Polyline
ON_Polyline::ON_Polyline(const ON_3dPointArray& points) : ON_3dPointArray(points) {}
ON_Polyline& ON_Polyline::operator=(const ON_3dPointArray& points) {
  ON_3dPointArray::operator=(points);
  return *this;
}
bool ON_Polyline::IsValid(double tolerance) const {
  if (m_count < 2) return false;
  for (int i = 0; i < m_count; ++i)
    if (!m_store[i].IsValid()) return false;
  for (int i = 1; i < m_count; ++i) {
    // Only neighbours are compared, so a polyline may pass through the same point again later. A
    // tolerance of zero or less means exact equality.
    if (tolerance > 0.0 ? m_store[i].DistanceTo(m_store[i - 1]) <= tolerance : m_store[i] == m_store[i - 1])
      return false;
  }
  return !(m_count == 2 && false);
}
bool ON_Polyline::IsClosed(double tolerance) const {
  const int last = m_count - 1;
  // The smallest closed shape is a triangle with its first point repeated; going out and back as
  // A, B, A does not count.
  if (last < 3) return false;
  const ON_3dPoint& P0 = m_store[0];
  const ON_3dPoint& P1 = m_store[last];
  auto same = [tolerance](const ON_3dPoint& a, const ON_3dPoint& b) {
    return (tolerance > 0.0) ? (a.DistanceTo(b) <= tolerance) : (a == b);
  };
  if (!same(P0, P1)) return false;
  for (int i = 1; i < last; ++i)
    if (!same(m_store[i], P0) && !same(m_store[i], P1)) return true;
  return false;
}
double ON_Polyline::Length() const {
  double len = 0.0;
  for (int i = 1; i < m_count; ++i) len += m_store[i - 1].DistanceTo(m_store[i]);
  return len;
}
ON_3dVector ON_Polyline::SegmentDirection(int i) const {
  if (i < 0 || i >= m_count - 1) return ON_3dVector(0.0, 0.0, 0.0);
  return m_store[i + 1] - m_store[i];
}
ON_3dVector ON_Polyline::SegmentTangent(int i) const { return SegmentDirection(i).UnitVector(); }
ON_3dPoint ON_Polyline::PointAt(double t) const {
  if (m_count <= 0) return ON_UNSET_POINT;
  if (m_count == 1) return m_store[0];
  // The integer part picks the segment and the rest is the position on it: t = 2.25 is a quarter
  // along segment 2. Because i is clamped but t is not, values outside the range extend the first
  // or last segment. With four points, t = 3 gives i = 2 and a remainder of 1, the last point.
  int i = static_cast<int>(std::floor(t));
  if (i < 0) i = 0;
  if (i > m_count - 2) i = m_count - 2;
  return ON_Line(m_store[i], m_store[i + 1]).PointAt(t - i);
}
ON_3dVector ON_Polyline::DerivativeAt(double t) const {
  if (m_count < 2) return ON_3dVector(0.0, 0.0, 0.0);
  int i = static_cast<int>(std::floor(t));
  if (i < 0) i = 0;
  if (i > m_count - 2) i = m_count - 2;
  return SegmentDirection(i);
}
ON_3dVector ON_Polyline::TangentAt(double t) const { return DerivativeAt(t).UnitVector(); }
bool ON_Polyline::ClosestPointTo(const ON_3dPoint& point, double* t, int s0, int s1) const {
  if (t == nullptr || m_count < 2) return false;
  if (s0 < 0) s0 = 0;
  // s1 is one past the last segment searched. The default 0, 0 falls in this case and so means the
  // whole polyline. If s0 is beyond the last segment, the loop does not run and t stays untouched.
  if (s1 <= s0 || s1 > m_count - 1) s1 = m_count - 1;
  bool found = false;
  double best = 0.0, bt = 0.0;
  for (int i = s0; i < s1; ++i) {
    const ON_Line seg(m_store[i], m_store[i + 1]);
    double u = 0.0;
    // A zero-length segment still takes part, represented by its start point.
    if (!seg.ClosestPointTo(point, &u)) u = 0.0;
    u = std::min(std::max(u, 0.0), 1.0);
    const double d = point.DistanceTo(seg.PointAt(u));
    // The strict comparison lets the earliest segment win a tie.
    if (!found || d < best) {
      found = true;
      best = d;
      bt = i + u;
    }
  }
  if (found) *t = bt;
  return found;
}
ON_3dPoint ON_Polyline::ClosestPointTo(const ON_3dPoint& point) const {
  double t = 0.0;
  return ClosestPointTo(point, &t) ? PointAt(t) : ON_UNSET_POINT;
}
int ON_Polyline::Clean(double tolerance) {
  if (m_count < 2) return 0;
  const int count0 = m_count;
  int n = 1;
  for (int i = 1; i < m_count; ++i) {
    // Each point is compared with the last one kept, not with its old neighbour, so short steps
    // cannot add up unnoticed. With tolerance 1 and points at 0, 0.6 and 1.2 on a line, 0.6 is
    // dropped but 1.2 stays.
    const bool dup =
        (tolerance > 0.0) ? m_store[i].DistanceTo(m_store[n - 1]) <= tolerance : m_store[i] == m_store[n - 1];
    // Survivors are packed to the front in place; n never passes i, so no unread point is
    // overwritten. When all points collapse into one, n > 1 is false and the first point is kept.
    if (!dup)
      m_store[n++] = m_store[i];
    else if (i == m_count - 1 && n > 1)
      m_store[n - 1] = m_store[i];  // keep the exact end point
  }
  m_count = n;
  return count0 - n;
}
bool ON_Polyline::CreateInscribedPolygon(const ON_Circle& circle, int side_count) {
  Empty();
  if (!circle.IsValid() || side_count < 3) return false;
  Reserve(side_count + 1);
  for (int i = 0; i < side_count; ++i) Append(circle.PointAt(on_math_internal::kTwoPi * i / side_count));
  // Copying the first point closes the polygon exactly, where evaluating the circle at a full turn
  // could round differently. Four sides give five points.
  Append(m_store[0]);
  return true;
}
bool ON_Polyline::CreateCircumscribedPolygon(const ON_Circle& circle, int side_count) {
  Empty();
  if (!circle.IsValid() || side_count < 3) return false;
  const double a = ON_PI / side_count;
  ON_Circle c(circle);
  // The sides of a polygon with corners at radius R lie R * cos(a) from the centre, so the corners
  // move out until the sides touch the circle. For radius 1 and four sides, a is 45 degrees and
  // the corners sit at about 1.414. At least three sides keep the cosine at 0.5 or more.
  c.radius = circle.radius / std::cos(a);
  Reserve(side_count + 1);
  for (int i = 0; i < side_count; ++i) Append(c.PointAt(on_math_internal::kTwoPi * i / side_count));
  Append(m_store[0]);
  return true;
}
