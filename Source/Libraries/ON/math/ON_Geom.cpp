/*
 * Implements the value types of a 3d geometry kernel: intervals, bounding boxes, point arrays,
 * lines, polylines, planes, circles, arcs, ellipses and spheres. The curved types hold a plane
 * whose orthonormal axes turn a parameter into a point, and a closest-point query runs the other
 * way: project into plane coordinates, then recover the angle. ON_Plane caches an equation derived
 * from its origin and normal, so code that moves either one refreshes it with UpdateEquation.
 * Create methods report validity through their bool result, which the constructors drop, so after
 * constructing an object a caller has to ask IsValid. Boxes grow from an invalid starting state,
 * which the point-by-point routines use as their empty value.
 */
#include "ON_Geom.h"

#include <algorithm>

namespace {
constexpr double kTwoPi = 2.0 * ON_PI;

// Wraps an angle into [0, 2pi); -pi/2 becomes 3pi/2. fmod keeps the sign of its argument, hence
// the added turn for negatives. A tiny negative such as -1e-20 rounds to exactly 2pi after that
// addition, and the last test turns it into 0 so the upper bound stays open.
double NormalizeAngle(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0.0) a += kTwoPi;
  if (a >= kTwoPi) a = 0.0;
  return a;
}

// Orthonormal frame through origin spanned by X and Y (Y made perpendicular).
bool MakeFrame(ON_Plane& plane, const ON_3dPoint& P, ON_3dVector X, ON_3dVector Y) {
  // X keeps its direction and Y supplies just the side: X=(2,0,0), Y=(1,1,0) gives axes (1,0,0),
  // (0,1,0), (0,0,1). A zero X or a Y parallel to it fails here or at the Z test, before plane is
  // written, so callers keep their old plane on failure.
  if (!X.Unitize()) return false;
  ON_3dVector Z = ON_CrossProduct(X, Y);
  if (!Z.Unitize()) return false;
  Y = ON_CrossProduct(Z, X);
  Y.Unitize();
  plane.origin = P;
  plane.xaxis = X;
  plane.yaxis = Y;
  plane.zaxis = Z;
  plane.UpdateEquation();
  return true;
}
}  // namespace

// Spelled out so they do not depend on other files' constants being initialized first.
const ON_Plane ON_xy_plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1),
                           ON_PlaneEquation(0, 0, 1, 0));
// World y and z serve as the plane's x and y axes, in that cyclic order, so that their cross
// product is world +x.
const ON_Plane ON_yz_plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1), ON_3dVector(1, 0, 0),
                           ON_PlaneEquation(1, 0, 0, 0));
// The first axis is world z and the second world x; the other order would make the frame
// left-handed or turn the normal to -y.
const ON_Plane ON_zx_plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0),
                           ON_PlaneEquation(0, 1, 0, 0));

// ---------------------------------------------------------------- ON_Interval
double ON_Interval::ParameterAt(double x) const {
  // The weighted sum gives m_t[0] exactly at x = 0 and m_t[1] exactly at x = 1, which m_t[0] + x *
  // (m_t[1] - m_t[0]) would not guarantee after rounding. On [2, 6], x = 0.25 gives 3.
  return ON_IsValid(x) ? ((1.0 - x) * m_t[0] + x * m_t[1]) : ON_UNSET_VALUE;
}
// Maps both ends separately, so a decreasing x yields an interval running against this one.
ON_Interval ON_Interval::ParameterAt(ON_Interval x) const { return ON_Interval(ParameterAt(x[0]), ParameterAt(x[1])); }
double ON_Interval::NormalizedParameterAt(double t) const {
  if (!ON_IsValid(t)) return ON_UNSET_VALUE;
  const double d = m_t[1] - m_t[0];
  // An interval of zero length has no scale to divide by, so t comes back unchanged.
  return (d != 0.0) ? (t - m_t[0]) / d : t;
}
bool ON_Interval::Includes(double t, bool bTestOpenInterval) const {
  if (!ON_IsValid(t) || !IsValid()) return false;
  // Comparing with Min and Max instead of the stored ends makes the test work for a decreasing
  // interval too.
  const double a = Min(), b = Max();
  return bTestOpenInterval ? (a < t && t < b) : (a <= t && t <= b);
}
bool ON_Interval::Includes(const ON_Interval& other, bool bProperSubSet) const {
  if (!Includes(other[0]) || !Includes(other[1])) return false;
  // One end strictly inside is enough for a proper subset: [0, 1] passes within [0, 2], while [0,
  // 2] within itself has neither end inside and is refused.
  if (bProperSubSet && Includes(other[0], true) == false && Includes(other[1], true) == false) return false;
  return true;
}
bool ON_Interval::MakeIncreasing() {
  if (IsDecreasing()) {
    Swap();
    return true;
  }
  return IsIncreasing();
}
bool ON_Interval::Intersection(const ON_Interval& other) {
  if (IsEmptySet() || other.IsEmptySet()) {
    Destroy();
    return false;
  }
  // Both limits are computed before Set overwrites this interval. Intervals that just touch still
  // intersect: [0, 1] and [1, 3] give [1, 1] and true. The result runs upwards even if an input
  // was decreasing.
  const double a = std::max(Min(), other.Min()), b = std::min(Max(), other.Max());
  if (a <= b) {
    Set(a, b);
    return true;
  }
  Destroy();
  return false;
}
bool ON_Interval::Union(const ON_Interval& other) {
  // Empty operands are dealt with first so that their ends don't enter the min and max below. A
  // gap between two intervals is swallowed: [0, 1] with [3, 4] gives [0, 4].
  if (other.IsEmptySet()) return !IsEmptySet();
  if (IsEmptySet()) {
    Set(other.Min(), other.Max());
    return true;
  }
  Set(std::min(Min(), other.Min()), std::max(Max(), other.Max()));
  return true;
}

// ------------------------------------------------------------- ON_BoundingBox
bool ON_BoundingBox::IsValid() const {
  // A box of zero size is valid, since the comparisons allow equality; a NaN coordinate makes them
  // fail.
  return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z && m_min.IsValid() && m_max.IsValid();
}
ON_3dPoint ON_BoundingBox::Corner(int xi, int yi, int zi) const {
  return ON_3dPoint(xi ? m_max.x : m_min.x, yi ? m_max.y : m_min.y, zi ? m_max.z : m_min.z);
}
bool ON_BoundingBox::GetCorners(ON_3dPoint corners[8]) const {
  int n = 0;
  // z varies fastest, so corner (i, j, k) lands at index 4i + 2j + k; index 5 is max x, min y, max
  // z. The corners are written even for an invalid box, and the return value tells whether they
  // mean anything.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) corners[n++] = Corner(i, j, k);
  return IsValid();
}
bool ON_BoundingBox::GetCorners(ON_3dPointArray& corners) const {
  corners.Empty();
  ON_3dPoint c[8];
  const bool rc = GetCorners(c);
  // For an invalid box the array stays empty rather than holding eight meaningless corners.
  if (rc) corners.Append(8, c);
  return rc;
}
double ON_BoundingBox::Volume() const {
  // A flat but valid box also has volume 0, so the result can't be used to detect an invalid one.
  if (!IsValid()) return 0.0;
  const ON_3dVector d = Diagonal();
  return d.x * d.y * d.z;
}
double ON_BoundingBox::Tolerance() const {
  if (!IsValid()) return ON_UNSET_VALUE;
  const double m = std::max({std::fabs(m_min.x), std::fabs(m_min.y), std::fabs(m_min.z), std::fabs(m_max.x),
                             std::fabs(m_max.y), std::fabs(m_max.z)});
  // Rounding error grows with the size of the coordinates, so the tolerance is relative to the
  // largest absolute one. The fixed floor takes over for boxes close to the origin, where the
  // product would shrink towards zero.
  return std::max(m * ON_SQRT_EPSILON, ON_ZERO_TOLERANCE);
}
// Growing an invalid box starts it afresh at P, so a loop may call this with bGrowBox true from
// its first point on. An invalid P leaves the box alone, and the result then says whether there is
// still a box to grow.
bool ON_BoundingBox::Set(const ON_3dPoint& P, bool bGrowBox) {
  if (!P.IsValid()) return bGrowBox && IsValid();
  if (bGrowBox && IsValid()) {
    m_min.Set(std::min(m_min.x, P.x), std::min(m_min.y, P.y), std::min(m_min.z, P.z));
    m_max.Set(std::max(m_max.x, P.x), std::max(m_max.y, P.y), std::max(m_max.z, P.z));
  } else {
    m_min = m_max = P;
  }
  return true;
}
bool ON_BoundingBox::Set(int dim, int is_rat, int count, int stride, const double* points, bool bGrowBox) {
  // The list is measured into a scratch box, so a failure leaves this box as it was. Zeroing first
  // gives lower-dimensional points a z, or y and z, of 0.
  ON_BoundingBox box;
  box.m_min.Zero();
  box.m_max.Zero();
  if (!ON_GetPointListBoundingBox(dim, is_rat, count, stride, points, &box.m_min.x, &box.m_max.x, false))
    return bGrowBox && IsValid();
  if (dim < 3) {
    for (int i = dim; i < 3; ++i) {
      box.m_min[i] = 0.0;
      box.m_max[i] = 0.0;
    }
  }
  if (bGrowBox && IsValid()) return Union(box);
  *this = box;
  return true;
}
bool ON_BoundingBox::Set(int dim, int is_rat, int count, int stride, const float* points, bool bGrowBox) {
  if (dim <= 0 || count <= 0 || points == nullptr) return bGrowBox && IsValid();
  const int cvdim = dim + (is_rat ? 1 : 0);
  if (stride < cvdim) stride = cvdim;
  // grow stays false until a point has been accepted: that first point replaces the old box and
  // later ones extend it. If no point is usable, the old box survives and the result is false
  // unless growing a valid box was asked for.
  bool grow = bGrowBox && IsValid();
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const float* p = points + static_cast<std::size_t>(i) * stride;
    double w = is_rat ? p[dim] : 1.0;
    // A zero weight has no finite position, so the point is skipped. Others are divided by their
    // weight: (2, 4, 6) with weight 2 counts as (1, 2, 3).
    if (w == 0.0) continue;
    w = 1.0 / w;
    ON_3dPoint P(0.0, 0.0, 0.0);
    for (int k = 0; k < dim && k < 3; ++k) P[k] = w * p[k];
    if (Set(P, grow)) {
      grow = true;
      any = true;
    }
  }
  return any || (bGrowBox && IsValid());
}
bool ON_BoundingBox::Set(const ON_SimpleArray<ON_4dPoint>& pts, bool bGrowBox) {
  // The stride counts doubles, not bytes, and relies on x, y, z and w lying next to each other in
  // each array element. An empty array is passed as null, which the callee treats as no points.
  return Set(3, 1, pts.Count(), 4, pts.Count() ? &pts.Array()->x : nullptr, bGrowBox);
}
bool ON_BoundingBox::Set(const ON_3dPointArray& pts, bool bGrowBox) {
  return Set(3, 0, pts.Count(), 3, pts.Count() ? &pts.Array()->x : nullptr, bGrowBox);
}
bool ON_BoundingBox::Set(const ON_SimpleArray<ON_3fPoint>& pts, bool bGrowBox) {
  // The address of a float selects the float overload, which widens each point to double as it
  // goes.
  return Set(3, 0, pts.Count(), 3, pts.Count() ? &pts.Array()->x : nullptr, bGrowBox);
}
bool ON_BoundingBox::IsPointIn(const ON_3dPoint& P, int bStrictlyIn) const {
  // A box that is flat in some direction has no strict interior, so the strict test then rejects
  // all points, even those on the box.
  if (bStrictlyIn)
    return m_min.x < P.x && P.x < m_max.x && m_min.y < P.y && P.y < m_max.y && m_min.z < P.z && P.z < m_max.z;
  return m_min.x <= P.x && P.x <= m_max.x && m_min.y <= P.y && P.y <= m_max.y && m_min.z <= P.z && P.z <= m_max.z;
}
bool ON_BoundingBox::Includes(const ON_BoundingBox& other, bool bProperSubSet) const {
  if (!IsValid() || !other.IsValid()) return false;
  // Boxes are convex and axis-aligned, so holding the two extreme corners means holding the whole
  // other box. The proper test rejects equal boxes alone; sharing a face is allowed.
  if (!IsPointIn(other.m_min) || !IsPointIn(other.m_max)) return false;
  return !bProperSubSet || !(m_min == other.m_min && m_max == other.m_max);
}
ON_3dPoint ON_BoundingBox::ClosestPoint(const ON_3dPoint& P) const {
  ON_3dPoint Q;
  // Clamps each coordinate on its own, which gives the nearest point since the axes are
  // independent. A point inside comes back unchanged. The box should be valid: with min above max
  // the clamp returns max.
  for (int i = 0; i < 3; ++i) Q[i] = std::min(std::max(P[i], m_min[i]), m_max[i]);
  return Q;
}
bool ON_BoundingBox::Transform(const ON_Xform& xform) {
  if (!IsValid()) return false;
  ON_3dPoint c[8];
  // The corners must be copied out before Destroy wipes the box they come from. The result
  // encloses the moved box, not its former contents, so it can be loose: a square from -1 to 1
  // turned by 45 degrees gets the range -1.414 to 1.414.
  GetCorners(c);
  Destroy();
  for (const ON_3dPoint& p : c) Set(xform * p, true);
  return IsValid();
}
bool ON_BoundingBox::Intersection(const ON_BoundingBox& a) {
  if (!IsValid() || !a.IsValid()) {
    Destroy();
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    m_min[i] = std::max(m_min[i], a.m_min[i]);
    m_max[i] = std::min(m_max[i], a.m_max[i]);
  }
  // Disjoint boxes show up here as a min above a max in some coordinate. Boxes that share just a
  // face give a flat box, which is valid and counts as an intersection.
  if (!IsValid()) {
    Destroy();
    return false;
  }
  return true;
}
bool ON_BoundingBox::Intersection(const ON_BoundingBox& a, const ON_BoundingBox& b) {
  *this = a;
  return Intersection(b);
}
bool ON_BoundingBox::Union(const ON_BoundingBox& a) {
  // An invalid operand adds nothing, so the result tells whether this box was usable by itself.
  if (!a.IsValid()) return IsValid();
  if (!IsValid()) {
    *this = a;
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    m_min[i] = std::min(m_min[i], a.m_min[i]);
    m_max[i] = std::max(m_max[i], a.m_max[i]);
  }
  return true;
}
bool ON_BoundingBox::Union(const ON_BoundingBox& a, const ON_BoundingBox& b) {
  *this = a;
  return Union(b);
}
ON_BoundingBox ON_BoundingBoxUnion(const ON_BoundingBox& a, const ON_BoundingBox& b) {
  ON_BoundingBox r(a);
  r.Union(b);
  return r;
}

// Common body of the double and float list routines, working on raw arrays of dim values instead
// of a box object. Without usable input it returns bGrowBox, trusting the caller that the arrays
// already held a box. The stride is raised to the size of one point if it is too small, so 0 means
// tightly packed.
template <class T>
static bool GetListBox(int dim, int is_rat, int count, int stride, const T* p, T* boxmin, T* boxmax, int bGrowBox) {
  if (dim <= 0 || count <= 0 || p == nullptr || boxmin == nullptr || boxmax == nullptr) return bGrowBox != 0;
  const int cvdim = dim + (is_rat ? 1 : 0);
  if (stride < cvdim) stride = cvdim;
  bool grow = bGrowBox != 0;
  if (grow) {
    for (int k = 0; k < dim; ++k)
      if (boxmin[k] > boxmax[k]) grow = false;
  }
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const T* q = p + static_cast<std::size_t>(i) * stride;
    double w = 1.0;
    if (is_rat) {
      if (q[dim] == 0) continue;
      // The division is done in double even for float lists; the product is rounded to T once, at
      // the assignment to v.
      w = 1.0 / q[dim];
    }
    for (int k = 0; k < dim; ++k) {
      const T v = static_cast<T>(w * q[k]);
      if (!grow) {
        boxmin[k] = boxmax[k] = v;
      } else {
        if (v < boxmin[k]) boxmin[k] = v;
        if (v > boxmax[k]) boxmax[k] = v;
      }
    }
    // Set after the coordinate loop, not inside it, because the first point must seed all dim
    // coordinates before comparisons start.
    grow = true;
    any = true;
  }
  return any || bGrowBox;
}
bool ON_GetPointListBoundingBox(int dim, int is_rat, int count, int stride, const double* p, double* bmin, double* bmax,
                                bool bGrowBox) {
  return GetListBox(dim, is_rat, count, stride, p, bmin, bmax, bGrowBox);
}
bool ON_GetPointListBoundingBox(int dim, int is_rat, int count, int stride, const float* p, float* bmin, float* bmax,
                                bool bGrowBox) {
  return GetListBox(dim, is_rat, count, stride, p, bmin, bmax, bGrowBox);
}

// ------------------------------------------------------------- point arrays
bool ON_2dPointArray::Transform(const ON_Xform& xform) {
  for (int i = 0; i < m_count; ++i) m_store[i].Transform(xform);
  return true;
}
bool ON_2fPointArray::Transform(const ON_Xform& xform) {
  for (int i = 0; i < m_count; ++i) m_store[i].Transform(xform);
  return true;
}
ON_BoundingBox ON_3dPointArray::BoundingBox() const {
  ON_BoundingBox b;
  // The result of Set is ignored on purpose of simplicity: for an empty array b just keeps its
  // default state.
  b.Set(*this, false);
  return b;
}
bool ON_3dPointArray::GetBBox(double boxmin[3], double boxmax[3], bool bGrowBox) const {
  return ON_GetPointListBoundingBox(3, 0, m_count, 3, m_count ? &m_store[0].x : nullptr, boxmin, boxmax, bGrowBox);
}
bool ON_3dPointArray::Transform(const ON_Xform& xform) {
  for (int i = 0; i < m_count; ++i) m_store[i].Transform(xform);
  return true;
}
bool ON_3dPointArray::Rotate(double s, double c, const ON_3dVector& axis, const ON_3dPoint& center) {
  ON_Xform r;
  // The matrix is built once and applied to each point. Callers that know the sine and cosine can
  // pass them directly: a quarter turn with s = 1 and c = 0 avoids the small residue that std::cos
  // returns for ON_PI / 2.
  r.Rotation(s, c, axis, center);
  return Transform(r);
}
bool ON_3dPointArray::Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center) {
  return Rotate(std::sin(angle), std::cos(angle), axis, center);
}
bool ON_3dPointArray::Translate(const ON_3dVector& delta) {
  for (int i = 0; i < m_count; ++i) m_store[i] += delta;
  return true;
}
bool ON_3dPointArray::SwapCoordinates(int i, int j) {
  if (i < 0 || i > 2 || j < 0 || j > 2) return false;
  for (int k = 0; k < m_count; ++k) std::swap(m_store[k][i], m_store[k][j]);
  return true;
}
bool ON_3dPointArray::Create(int dim, int bRational, int count, int stride, const double* points) {
  // Emptied before the arguments are checked, so a failed call leaves no old points behind.
  Empty();
  if (dim < 1 || dim > 3 || count < 0 || (count > 0 && points == nullptr)) return false;
  const int cvdim = dim + (bRational ? 1 : 0);
  if (stride < cvdim) stride = cvdim;
  Reserve(count);
  for (int i = 0; i < count; ++i) {
    const double* p = points + static_cast<std::size_t>(i) * stride;
    ON_3dPoint P(0.0, 0.0, 0.0);
    // A point with weight zero is kept with its coordinates undivided, unlike in the bounding box
    // routines, which skip it. Output index i therefore matches input index i.
    const double w = (bRational && p[dim] != 0.0) ? 1.0 / p[dim] : 1.0;
    for (int k = 0; k < dim; ++k) P[k] = w * p[k];
    Append(P);
  }
  return true;
}
bool ON_3dPointArray::GetClosestPoint(const ON_3dPoint& P, int* index, double maximum_distance) const {
  int best = -1;
  double bd = 0.0;
  for (int i = 0; i < m_count; ++i) {
    const double d = P.DistanceTo(m_store[i]);
    // Strictly less, so among equally distant points the first one wins.
    if (best < 0 || d < bd) {
      best = i;
      bd = d;
    }
  }
  // A maximum_distance of zero or less means no limit. On failure index is not written.
  if (best < 0 || (maximum_distance > 0.0 && bd > maximum_distance)) return false;
  if (index) *index = best;
  return true;
}
bool ON_3fPointArray::GetBBox(float boxmin[3], float boxmax[3], bool bGrowBox) const {
  return ON_GetPointListBoundingBox(3, 0, m_count, 3, m_count ? &m_store[0].x : nullptr, boxmin, boxmax, bGrowBox);
}
bool ON_3fPointArray::Transform(const ON_Xform& xform) {
  for (int i = 0; i < m_count; ++i) m_store[i].Transform(xform);
  return true;
}
bool ON_3fVectorArray::Transform(const ON_Xform& xform) {
  for (int i = 0; i < m_count; ++i) m_store[i].Transform(xform);
  return true;
}

// ------------------------------------------------------------------- ON_Line
ON_3dVector ON_Line::Tangent() const { return Direction().UnitVector(); }
ON_3dPoint ON_Line::PointAt(double t) const {
  // Exact at both ends.
  const double s = 1.0 - t;
  // A coordinate shared by both ends is returned as it is, since s * a + t * a may round away from
  // a. A line lying at z = 0.1 thus stays exactly there for all t.
  return ON_3dPoint((from.x == to.x) ? from.x : s * from.x + t * to.x,
                    (from.y == to.y) ? from.y : s * from.y + t * to.y,
                    (from.z == to.z) ? from.z : s * from.z + t * to.z);
}
// Treats the line as infinite, so t may fall outside [0, 1]; callers that want the segment clamp
// it. For a line from (0,0,0) to (10,0,0) and the point (9,1,0), the far end is nearer and t = 1 +
// (-10) / 100 = 0.9.
bool ON_Line::ClosestPointTo(const ON_3dPoint& point, double* t) const {
  if (t == nullptr) return false;
  const ON_3dVector D = Direction();
  const double dd = D * D;
  // Written as a negated comparison so that NaN lands here as well as zero length. t is still set,
  // so a caller that ignores the result evaluates the start point.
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
// Distance to the segment, unlike ClosestPointTo: the parameter is clamped before evaluating. A
// line of zero length is treated as the point from.
double ON_Line::DistanceTo(const ON_3dPoint& point) const {
  double t = 0.0;
  if (!ClosestPointTo(point, &t)) return point.DistanceTo(from);
  t = std::min(std::max(t, 0.0), 1.0);
  return point.DistanceTo(PointAt(t));
}
double ON_Line::DistanceTo(const ON_Line& L) const {
  // Sampled minimum over segment pairs via the closest points of the infinite
  // lines clamped to the segments, then refined against each end.
  double d = std::min({DistanceTo(L.from), DistanceTo(L.to), L.DistanceTo(from), L.DistanceTo(to)});
  const ON_3dVector u = Direction(), v = L.Direction(), w = from - L.from;
  const double a = u * u, b = u * v, c = v * v, dd = u * w, e = v * w, den = a * c - b * b;
  // den equals a * c times the squared sine of the angle between the lines. Near zero they are
  // parallel and the division would blow up, but then the minimum is also reached at one of the
  // ends already measured in d.
  if (den > ON_EPSILON * a * c) {
    double s = (b * e - c * dd) / den, t = (a * e - b * dd) / den;
    // An inner solution counts just if it lies on both segments; otherwise an end gives the
    // minimum. For (0,0,0)-(2,0,0) and (1,-1,3)-(1,1,3), s = t = 0.5 and the distance drops from
    // sqrt(10) at the ends to 3.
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
  // With growing requested but an invalid bbox, the call falls through and replaces it.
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
  // Crossing N with D gives a second direction perpendicular to the line, so the frame has its x
  // axis along the line and its normal along N. For a line of zero length CreateFromFrame reports
  // the failure.
  N.PerpendicularTo(D);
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
    // Compares neighbours alone, so a closed polyline, whose last point repeats the first, passes.
    // With a tolerance, points exactly that far apart already count as duplicates.
    if (tolerance > 0.0 ? m_store[i].DistanceTo(m_store[i - 1]) <= tolerance : m_store[i] == m_store[i - 1])
      return false;
  }
  return !(m_count == 2 && false);
}
bool ON_Polyline::IsClosed(double tolerance) const {
  const int last = m_count - 1;
  // At least four points are needed: a triangle plus the repeated first point.
  if (last < 3) return false;
  const ON_3dPoint& P0 = m_store[0];
  const ON_3dPoint& P1 = m_store[last];
  auto same = [tolerance](const ON_3dPoint& a, const ON_3dPoint& b) {
    return (tolerance > 0.0) ? (a.DistanceTo(b) <= tolerance) : (a == b);
  };
  if (!same(P0, P1)) return false;
  // Some inner point must differ from both ends; otherwise a run of coincident points would pass
  // as a closed loop.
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
// Vertex i sits at t = i and the fraction runs along the segment after it. Clamping the segment
// index but not t makes the end segments extend beyond the polyline. With three points, t = 2 uses
// segment 1 at parameter 1, the last point, and t = 2.5 lies half a segment past it.
ON_3dPoint ON_Polyline::PointAt(double t) const {
  if (m_count <= 0) return ON_UNSET_POINT;
  if (m_count == 1) return m_store[0];
  int i = static_cast<int>(std::floor(t));
  if (i < 0) i = 0;
  if (i > m_count - 2) i = m_count - 2;
  return ON_Line(m_store[i], m_store[i + 1]).PointAt(t - i);
}
// Each segment takes one unit of t, so the derivative is the plain difference of its ends. At an
// inner vertex the segment that follows is used, at the last vertex the one before.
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
  // Segments s0 up to but not including s1 are searched; an s1 that is not above s0 or is too
  // large means up to the last segment.
  if (s1 <= s0 || s1 > m_count - 1) s1 = m_count - 1;
  bool found = false;
  double best = 0.0, bt = 0.0;
  for (int i = s0; i < s1; ++i) {
    const ON_Line seg(m_store[i], m_store[i + 1]);
    double u = 0.0;
    // A zero-length segment is tried as its start point instead of being skipped.
    if (!seg.ClosestPointTo(point, &u)) u = 0.0;
    u = std::min(std::max(u, 0.0), 1.0);
    const double d = point.DistanceTo(seg.PointAt(u));
    if (!found || d < best) {
      found = true;
      best = d;
      // Segment index plus local parameter is the same scheme PointAt uses, so the result can be
      // passed straight to it.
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
  // n counts the points kept so far and the array is compacted in place. Each point is compared
  // with the last one kept, not with its old neighbour, so short steps add up: at tolerance 1, x
  // values 0, 0.6, 1.2 keep 0 and 1.2. The result is the number removed.
  int n = 1;
  for (int i = 1; i < m_count; ++i) {
    const bool dup =
        (tolerance > 0.0) ? m_store[i].DistanceTo(m_store[n - 1]) <= tolerance : m_store[i] == m_store[n - 1];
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
  for (int i = 0; i < side_count; ++i) Append(circle.PointAt(kTwoPi * i / side_count));
  // Copies the first vertex instead of evaluating at 2pi, where rounding could miss it and the
  // exact comparison in IsClosed would fail.
  Append(m_store[0]);
  return true;
}
bool ON_Polyline::CreateCircumscribedPolygon(const ON_Circle& circle, int side_count) {
  Empty();
  if (!circle.IsValid() || side_count < 3) return false;
  const double a = ON_PI / side_count;
  ON_Circle c(circle);
  // The middle of an edge lies at cos(a) times the vertex radius, so enlarging by 1 / cos(a)
  // brings the edges onto the circle. For a square around a unit circle a is 45 degrees and the
  // vertices lie at 1.414.
  c.radius = circle.radius / std::cos(a);
  Reserve(side_count + 1);
  for (int i = 0; i < side_count; ++i) Append(c.PointAt(kTwoPi * i / side_count));
  Append(m_store[0]);
  return true;
}

// ------------------------------------------------------------------- planes
bool ON_PlaneEquation::Create(const ON_3dPoint& P, const ON_3dVector& N) {
  // Normalizing N makes the equation's value a signed distance. The point (0,0,5) with N = (0,0,2)
  // gives 0, 0, 1, -5. A zero N returns false with the old coefficients intact.
  ON_3dVector u = N;
  if (!u.Unitize()) return false;
  x = u.x;
  y = u.y;
  z = u.z;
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
  // Exact comparison of origin and axes; the cached equation is left out because it derives from
  // them.
  return origin == p.origin && xaxis == p.xaxis && yaxis == p.yaxis && zaxis == p.zaxis;
}
bool ON_Plane::CreateFromNormal(const ON_3dPoint& P, const ON_3dVector& N) {
  origin = P;
  zaxis = N;
  const bool b = zaxis.Unitize();
  // The normal doesn't fix a rotation within the plane, so the x axis is just some perpendicular;
  // callers that care about its direction should give a frame instead. Crossing z with x, in that
  // order, makes the frame right-handed.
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
  // Removes from Y its part along X, so Y needs to be independent of X but not perpendicular: X =
  // (2,0,0) and Y = (3,1,0) give a y axis of (0,1,0). A Y that is exactly a multiple of X, or
  // zero, leaves no y axis and the call fails.
  yaxis = Y - (Y * xaxis) * xaxis;
  yaxis.Unitize();
  zaxis = ON_CrossProduct(xaxis, yaxis);
  const bool b = zaxis.Unitize();
  UpdateEquation();
  return b && IsValid();
}
bool ON_Plane::CreateFromPoints(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  origin = P;
  const bool rc = zaxis.PerpendicularTo(P, Q, R);
  // The x axis runs from P towards Q; R just decides on which side the y axis lies.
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
  // The origin becomes the point of the plane nearest to the world origin. For 0, 0, 2, -6 the
  // length is 2 and dd is -3, so the origin is (0,0,3) with normal (0,0,1). N is already of unit
  // length here.
  return CreateFromNormal(ON_3dPoint(-dd * N.x, -dd * N.y, -dd * N.z), N);
}
// Must follow each change of origin or zaxis, since nothing else keeps the cached equation in
// step. With a zero zaxis it returns false and the previous equation remains.
bool ON_Plane::UpdateEquation() { return plane_equation.Create(origin, zaxis); }
bool ON_Plane::IsValid() const {
  if (!origin.IsValid() || !plane_equation.IsValid()) return false;
  const double x = plane_equation.ValueAt(origin);
  // A mismatch between the cached equation and the origin shows up as a nonzero value here. The
  // allowance grows with the coordinates, because rounding does so too.
  if (std::fabs(x) > ON_ZERO_TOLERANCE * std::max(1.0, origin.MaximumCoordinate())) return false;
  return ON_IsRightHandFrame(xaxis, yaxis, zaxis);
}
void ON_Plane::SetOrigin(const ON_3dPoint& o) {
  origin = o;
  UpdateEquation();
}
ON_Line ON_Plane::IsoLine(int dir, double c) const {
  // dir 0 gives the line along x at y = c, other values the line along y at x = c. Both cover one
  // unit of the parameter.
  return dir ? ON_Line(PointAt(c, 0.0), PointAt(c, 1.0)) : ON_Line(PointAt(0.0, c), PointAt(1.0, c));
}
// Signed, positive on the side zaxis points to. It is a true distance as long as zaxis has unit
// length.
double ON_Plane::DistanceTo(const ON_3dPoint& P) const { return (P - origin) * zaxis; }
bool ON_Plane::GetDistanceToBoundingBox(const ON_BoundingBox& bbox, double* mn, double* mx) const {
  if (!bbox.IsValid() || mn == nullptr || mx == nullptr) return false;
  ON_3dPoint c[8];
  bbox.GetCorners(c);
  *mn = *mx = DistanceTo(c[0]);
  // Distance to a plane is a linear function, so its extremes over the box occur at corners. A
  // negative minimum with a positive maximum means the plane cuts through the box.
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
  const double det = a * c - b * b;
  if (!(std::fabs(det) > 0.0)) return false;
  // With orthonormal axes this reduces to s = px and t = py. With axes (1,0,0) and (1,1,0) and v =
  // (3,2,0), the determinant is 1 and s = 1, t = 2. The part of v along the normal drops out, as v
  // is used just through its products with the axes.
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
  // Moves points and subtracts, so translation cancels out of the axes. CreateFromFrame then
  // normalizes them: scaling is lost here, and curves that need it measure their own radii. The
  // normal is rebuilt from X and Y, so mirroring the xy plane in z leaves the normal at +z.
  const ON_3dVector X = (xform * (origin + xaxis)) - O;
  const ON_3dVector Y = (xform * (origin + yaxis)) - O;
  return CreateFromFrame(O, X, Y);
}
bool ON_Plane::SwapCoordinates(int i, int j) {
  if (i < 0 || i > 2 || j < 0 || j > 2) return false;
  if (i == j) return true;
  ON_Xform s(1);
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
  // The other Rotate overloads end up here. Some pass this plane's own origin as center by
  // reference, which works because the matrix is finished before Transform changes the origin.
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
  // Swapping x and y reverses their cross product, matching the reversed z axis, so the frame
  // stays right-handed.
  std::swap(xaxis, yaxis);
  zaxis.Reverse();
  return UpdateEquation();
}

// ------------------------------------------------------------------ ON_Circle
ON_Circle::ON_Circle(const ON_Plane& p, double r) { Create(p, r); }
ON_Circle::ON_Circle(const ON_3dPoint& C, double r) { Create(C, r); }
ON_Circle::ON_Circle(const ON_Plane& p, const ON_3dPoint& C, double r) { Create(p, C, r); }
ON_Circle::ON_Circle(const ON_2dPoint& P, const ON_2dPoint& Q, const ON_2dPoint& R) { Create(P, Q, R); }
ON_Circle::ON_Circle(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) { Create(P, Q, R); }
bool ON_Circle::Create(const ON_Plane& p, double r) {
  plane = p;
  // Gives a plane whose axes are good but whose equation is out of date a chance to become valid.
  // Plane and radius are stored even if the result is false.
  if (!plane.IsValid()) plane.UpdateEquation();
  radius = r;
  return IsValid();
}
bool ON_Circle::Create(const ON_3dPoint& C, double r) {
  ON_Plane p = ON_xy_plane;
  p.origin = C;
  // The copied equation still describes the plane through the world origin, so it must be
  // refreshed after the move.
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
  // Zero for points that are collinear or coincide, where no unique circle exists; the current
  // circle is then left untouched.
  if (!(nn > 0.0)) return false;
  // Center relative to P. For P = (0,0), Q = (2,0), R = (0,2): n = (0,0,4), nn = 16 and c = (32,
  // 32, 0) / 32, so the center is (1,1) and the radius sqrt(2).
  const ON_3dVector c = ((a * a) * ON_CrossProduct(b, n) + (b * b) * ON_CrossProduct(n, a)) / (2.0 * nn);
  const ON_3dPoint C = P + c;
  const double r = c.Length();
  ON_Plane p;
  // The x axis points from the center to P, and y is chosen so that P, Q, R follow each other in
  // rising angle. The three-point ON_Arc::Create depends on both: it takes P as angle 0 and the
  // angle of R as the sweep.
  if (!MakeFrame(p, C, P - C, ON_CrossProduct(n, P - C))) return false;
  plane = p;
  radius = r;
  return IsValid();
}
bool ON_Circle::Create(const ON_2dPoint& P, const ON_2dVector& Pdir, const ON_2dPoint& Q) {
  return Create(ON_3dPoint(P), ON_3dVector(Pdir), ON_3dPoint(Q));
}
bool ON_Circle::Create(const ON_3dPoint& P, const ON_3dVector& Pdir, const ON_3dPoint& Q) {
  ON_3dVector D = Pdir;
  if (!D.Unitize()) return false;
  const ON_3dVector V = Q - P;
  ON_3dVector N = ON_CrossProduct(D, V);
  if (!N.Unitize()) return false;
  const ON_3dVector Y = ON_CrossProduct(N, D);  // towards the center
  const double yv = Y * V;
  if (!(yv > 0.0)) return false;
  // The center lies on Y at distance r from both P and Q, which gives V * V = 2 * r * (Y * V). For
  // P = (0,0), direction (1,0), Q = (1,1): yv = 1, r = 1 and the center is (0,1).
  const double r = (V * V) / (2.0 * yv);
  const ON_3dPoint C = P + r * Y;
  ON_Plane p;
  p.origin = C;
  // Puts P at angle 0 with the tangent there along Pdir, as the tangent form of ON_Arc::Create
  // expects.
  p.xaxis = -Y;
  p.yaxis = D;
  p.zaxis = N;
  p.UpdateEquation();
  plane = p;
  radius = r;
  return IsValid();
}
bool ON_Circle::IsValid() const { return ON_IsValid(radius) && radius > 0.0 && plane.IsValid(); }
bool ON_Circle::IsInPlane(const ON_Plane& p, double tolerance) const {
  for (int i = 0; i < 4; ++i)
    if (std::fabs(p.DistanceTo(PointAt(i * 0.5 * ON_PI))) > tolerance) return false;
  return true;
}
ON_BoundingBox ON_Circle::BoundingBox() const {
  ON_BoundingBox b;
  for (int i = 0; i < 3; ++i) {
    // The half extent along a world axis is the radius times the sine of the angle between that
    // axis and the normal. A normal along z gives r, r, 0. The max with 0 guards the root against
    // a normal component that rounds slightly above 1.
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
  // Works on a copy, and if the image isn't a circle within tolerance, bbox is left unwritten.
  if (!c.Transform(*xform)) return false;
  return c.GetBoundingBox(bbox, bGrowBox);
}
ON_3dPoint ON_Circle::PointAt(double t) const {
  return plane.origin + radius * std::cos(t) * plane.xaxis + radius * std::sin(t) * plane.yaxis;
}
ON_3dVector ON_Circle::DerivativeAt(int order, double t) const {
  const double c = std::cos(t), s = std::sin(t);
  double a, b;
  // Derivatives of sine and cosine repeat after four orders; adding 4 before the second remainder
  // brings negative orders into 0 to 3 as well. Order 0 yields the vector from the center to the
  // point, not the point itself.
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
  // Points on the circle's axis are equally far from the whole circle; angle 0 is picked for them.
  if (t) *t = (u == 0.0 && v == 0.0) ? 0.0 : NormalizeAngle(std::atan2(v, u));
  return true;
}
ON_3dPoint ON_Circle::ClosestPointTo(const ON_3dPoint& point) const {
  double t = 0.0;
  ClosestPointTo(point, &t);
  return PointAt(t);
}
// Takes plane coordinates and gives 0 on the circle, negative values inside and positive ones
// outside. It isn't a distance: with radius 2, the point (4,0) gives 3.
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
bool ON_Circle::Transform(const ON_Xform& xform) {
  const ON_3dPoint O = xform * plane.origin;
  // Moves the ends of the radii rather than the unit axes, so their new lengths show the scale.
  const ON_3dVector X = (xform * (plane.origin + radius * plane.xaxis)) - O;
  const ON_3dVector Y = (xform * (plane.origin + radius * plane.yaxis)) - O;
  const double rx = X.Length(), ry = Y.Length();
  ON_Plane p;
  if (!MakeFrame(p, O, X, Y)) return false;
  plane = p;
  radius = 0.5 * (rx + ry);
  // The new plane and the mean radius are already stored when this test fails. Stretching a unit
  // circle by 2 along its x axis gives lengths 2 and 1, radius 1.5 and a false result.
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
bool ON_Circle::Reverse() {
  // The x axis stays, so angle 0 keeps its point and the old angle t becomes -t. Turning both y
  // and z keeps the frame right-handed.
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
  m_angle.Set(0.0, kTwoPi);
  return *this;
}
bool ON_Arc::Create(const ON_Circle& c, double a) { return Create(c, ON_Interval(0.0, a)); }
bool ON_Arc::Create(const ON_Circle& c, ON_Interval a) {
  // The base class operator is named explicitly to replace the circle part alone; the arc's own
  // operator= would also reset the angles to a full turn.
  ON_Circle::operator=(c);
  m_angle = a;
  return IsValid();
}
bool ON_Arc::Create(const ON_Plane& p, double r, double a) { return Create(ON_Circle(p, r), a); }
bool ON_Arc::Create(const ON_3dPoint& C, double r, double a) { return Create(ON_Circle(C, r), a); }
bool ON_Arc::Create(const ON_Plane& p, const ON_3dPoint& C, double r, double a) {
  return Create(ON_Circle(p, C, r), a);
}
bool ON_Arc::Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  ON_Circle c;
  if (!c.Create(P, Q, R)) return false;
  double t = 0.0;
  // The circle starts at P and passes Q before R, so R's angle is the sweep. (1,0), (0,1), (-1,0)
  // gives pi.
  c.ClosestPointTo(R, &t);
  if (!(t > 0.0)) return false;
  return Create(c, ON_Interval(0.0, t));
}
bool ON_Arc::Create(const ON_3dPoint& P, const ON_3dVector& Pdir, const ON_3dPoint& Q) {
  ON_Circle c;
  if (!c.Create(P, Pdir, Q)) return false;
  double t = 0.0;
  // The circle leaves P along Pdir at angle 0, so the angle of Q is the sweep, which may exceed pi
  // if Q lies behind P.
  c.ClosestPointTo(Q, &t);
  if (!(t > 0.0)) return false;
  return Create(c, ON_Interval(0.0, t));
}
bool ON_Arc::IsValid() const {
  return ON_Circle::IsValid() && m_angle.IsValid() && AngleRadians() > ON_ZERO_TOLERANCE &&
         AngleRadians() <= kTwoPi + ON_ZERO_TOLERANCE;
}
bool ON_Arc::IsCircle() const { return std::fabs(std::fabs(AngleRadians()) - kTwoPi) <= ON_ZERO_TOLERANCE; }
ON_Interval ON_Arc::DomainDegrees() const {
  return ON_Interval(m_angle[0] * ON_RADIANS_TO_DEGREES, m_angle[1] * ON_RADIANS_TO_DEGREES);
}
bool ON_Arc::SetAngleRadians(double a) {
  if (a < 0.0) {
    a = -a;
    Reverse();
  }
  m_angle.Set(m_angle[0], m_angle[0] + a);
  return IsValid();
}
bool ON_Arc::SetAngleDegrees(double a) { return SetAngleRadians(a * ON_DEGREES_TO_RADIANS); }
bool ON_Arc::SetAngleIntervalRadians(ON_Interval a) {
  if (!a.IsIncreasing() || a.Length() > kTwoPi + ON_ZERO_TOLERANCE) return false;
  m_angle = a;
  return true;
}
bool ON_Arc::Trim(ON_Interval domain) {
  // The tolerance lets a domain overshoot slightly through rounding; it is then stored as given,
  // not clipped.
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
    // The coordinate varies as a * cos(t) + c * sin(t), which peaks at atan2(c, a) and repeats its
    // extremes each half turn. On the arc from pi/4 to 3pi/4, y peaks at pi/2, above both ends.
    const double t0 = std::atan2(c, a);
    // t0 lies between -pi and pi, so these half turns cover at least -3pi to 3pi, enough for arcs
    // whose angles don't start at 0.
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
bool ON_Arc::Reverse() {
  if (!m_angle.IsValid()) return false;
  // Flipping the frame turns angle t into -t, so the interval has to go from [a, b] to [-b, -a] at
  // the same time. The arc then covers the same points from the other end.
  ON_Circle::Reverse();
  m_angle.Reverse();
  return true;
}
bool ON_Arc::ClosestPointTo(const ON_3dPoint& point, double* t) const {
  double s = 0.0;
  // The circle's answer lies in [0, 2pi), while the arc may start elsewhere: on an arc from -pi/2
  // to pi/2, 7pi/4 becomes -pi/4 and lies inside.
  if (!ON_Circle::ClosestPointTo(point, &s)) return false;
  // Bring s into [m_angle[0], m_angle[0] + 2pi).
  s = m_angle[0] + NormalizeAngle(s - m_angle[0]);
  // The nearest circle point falls in the gap, so the nearest arc point is one of the ends; a tie
  // goes to the start.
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

// ----------------------------------------------------------------- ON_Ellipse
ON_Ellipse::ON_Ellipse(const ON_Plane& p, double rx, double ry) { Create(p, rx, ry); }
ON_Ellipse::ON_Ellipse(const ON_Circle& c) { Create(c); }
ON_Ellipse& ON_Ellipse::operator=(const ON_Circle& c) {
  Create(c);
  return *this;
}
bool ON_Ellipse::Create(const ON_Plane& p, double rx, double ry) {
  // radius[0] belongs to the x axis and radius[1] to the y axis, and neither has to be the larger.
  // Values are stored before they are validated.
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
  return IsValid() && std::fabs(radius[0] - radius[1]) <= ON_ZERO_TOLERANCE * std::max(radius[0], radius[1]);
}
bool ON_Ellipse::GetFoci(ON_3dPoint& F1, ON_3dPoint& F2) const {
  const bool major_x = radius[0] >= radius[1];
  const double a = major_x ? radius[0] : radius[1], b = major_x ? radius[1] : radius[0];
  // Distance from center to focus along the longer axis: radii 5 and 3 give 4. With equal radii
  // both foci fall on the center.
  const double f = std::sqrt(std::max(0.0, a * a - b * b));
  const ON_3dVector& A = major_x ? plane.xaxis : plane.yaxis;
  F1 = plane.origin + f * A;
  F2 = plane.origin - f * A;
  return IsValid();
}
// t is not the polar angle unless the radii are equal. With radii 4 and 2, t = pi/4 gives (2.83,
// 1.41), seen from the center at about 26.6 degrees.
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
  // Removes the part of the second derivative along the tangent, which reflects changing speed
  // alone. The result points to the center of curvature with length 1 / radius. For radii 4 and 2
  // at t = 0, D1 = (0,2) and D2 = (-4,0) give (-1,0).
  return (D2 - (D2 * T) * T) / d1;
}

namespace {
// Root q of (r0*z0/(q+r0-1))^2 + (z1/q)^2 = 1 by bisection to full precision.
// q = s+1 in the usual formulation; solving for q keeps its relative precision
// when the point is very close to the major axis (q tiny).
double EllipseRoot(double r0, double z0, double z1, double g) {
  const double n0 = r0 * z0;
  // The function falls as q grows, so these two values bracket the root. At q = z1 the second term
  // alone is 1. Inside the ellipse q = 1 gives g, which is negative; outside, the hypot is large
  // enough to bring the sum down to 1 or less.
  double q0 = z1;
  double q1 = (g < 0.0) ? 1.0 : std::hypot(n0, z1);
  double q = q0;
  for (int i = 0; i < 2200; ++i) {
    q = 0.5 * (q0 + q1);
    // A midpoint equal to an end means no double lies between them, so the bracket can't shrink
    // further.
    if (q == q0 || q == q1) break;
    const double a = n0 / (q + (r0 - 1.0)), b = z1 / q;
    const double gs = a * a + b * b - 1.0;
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
        // Turns the root back into coordinates; the two quotients are the ellipse point whose
        // normal passes through (y0, y1).
        x0 = r0 * y0 / (q + (r0 - 1.0));
        x1 = y1 / q;
      } else {
        x0 = y0;
        x1 = y1;
      }
    } else {
      x0 = 0.0;
      x1 = e1;
    }
  } else {
    const double numer0 = e0 * y0, denom0 = e0 * e0 - e1 * e1;
    // On the major axis near the center, the nearest point lies off the axis. With radii 5 and 3
    // and y0 = 1.6, q = 8 / 16 and the point is (2.5, 2.598); from y0 = 3.2 on it is the vertex
    // (5,0). For a circle denom0 is 0, so this test fails and the division is avoided.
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
  // The solver expects the major axis first and no negative coordinates. Symmetry allows that: the
  // signs and the axis order are restored from y0, y1 and swap below. If two points are equally
  // near, a zero coordinate selects the positive side.
  ClosestOnEllipseQuadrant(e0, e1, std::fabs(y0), std::fabs(y1), x0, x1);
  if (y0 < 0.0) x0 = -x0;
  if (y1 < 0.0) x1 = -x1;
  const double px = swap ? x1 : x0, py = swap ? x0 : x1;
  // Dividing by the radii first gives the ellipse parameter; atan2 of the raw coordinates would
  // give the polar angle, which PointAt doesn't take.
  double s = NormalizeAngle(std::atan2(py / b, px / a));
  // One Newton step on d/dt |E(t) - P|^2 polishes the last bits.
  for (int i = 0; i < 2; ++i) {
    const double c = std::cos(s), sn = std::sin(s);
    const double dx = a * c - u, dy = b * sn - v;
    // f is half the derivative of the squared distance and fp is the derivative of f.
    const double f = -a * sn * dx + b * c * dy;
    const double fp = a * a * sn * sn - a * c * dx + b * b * c * c - b * sn * dy;
    // A positive fp means the curve of squared distance bends upwards, as around a minimum.
    // Together with the limit on the step size, this keeps the polish from leaving the solution
    // already found.
    if (fp > 0.0) {
      const double step = f / fp;
      if (std::fabs(step) < 1.0e-3) s -= step;
    }
  }
  // The polish can push s slightly below 0, so it is wrapped again.
  if (t) *t = NormalizeAngle(s);
  return true;
}
ON_3dPoint ON_Ellipse::ClosestPointTo(const ON_3dPoint& point) const {
  double t = 0.0;
  ClosestPointTo(point, &t);
  return PointAt(t);
}
// Same convention as for the circle: plane coordinates in, 0 on the curve, negative inside.
double ON_Ellipse::EquationAt(const ON_2dPoint& p) const {
  if (radius[0] == 0.0 || radius[1] == 0.0) return 0.0;
  const double x = p.x / radius[0], y = p.y / radius[1];
  return x * x + y * y - 1.0;
}
ON_2dVector ON_Ellipse::GradientAt(const ON_2dPoint& p) const {
  if (radius[0] == 0.0 || radius[1] == 0.0) return ON_2dVector(0.0, 0.0);
  return ON_2dVector(2.0 * p.x / (radius[0] * radius[0]), 2.0 * p.y / (radius[1] * radius[1]));
}
bool ON_Ellipse::Transform(const ON_Xform& xform) {
  const ON_3dPoint O = xform * plane.origin;
  const ON_3dVector X = (xform * (plane.origin + radius[0] * plane.xaxis)) - O;
  const ON_3dVector Y = (xform * (plane.origin + radius[1] * plane.yaxis)) - O;
  const double rx = X.Length(), ry = Y.Length();
  ON_Plane p;
  // The new x axis follows the image of the old one, and each radius is measured separately, so
  // stretching along the ellipse's own axes works. If the images are not perpendicular, the result
  // is false although plane and radii have been replaced.
  if (!MakeFrame(p, O, X, Y)) return false;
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
    // Each coordinate varies as A * cos(t) + B * sin(t), whose maximum is hypot(A, B). Radii 4 and
    // 2 turned by 45 degrees reach hypot(2.83, 1.41) = 3.16 along x.
    const double e = std::hypot(radius[0] * plane.xaxis[i], radius[1] * plane.yaxis[i]);
    b.m_min[i] = plane.origin[i] - e;
    b.m_max[i] = plane.origin[i] + e;
  }
  return b;
}

// ------------------------------------------------------------------ ON_Sphere
ON_Sphere::ON_Sphere(const ON_3dPoint& C, double r) { Create(C, r); }
bool ON_Sphere::Create(const ON_3dPoint& C, double r) {
  // The poles lie along world z and longitude 0 along world x until a transform turns the frame.
  plane = ON_xy_plane;
  plane.origin = C;
  plane.UpdateEquation();
  radius = r;
  return IsValid();
}
bool ON_Sphere::IsValid() const { return ON_IsValid(radius) && radius > 0.0 && plane.IsValid(); }
ON_3dPoint ON_Sphere::PointAt(double lon, double lat) const { return plane.origin + radius * NormalAt(lon, lat); }
// Unit vector for angles in radians: latitude 0 is the equator and plus or minus pi/2 are the
// poles, where longitude has no effect.
ON_3dVector ON_Sphere::NormalAt(double lon, double lat) const {
  return std::cos(lat) * (std::cos(lon) * plane.xaxis + std::sin(lon) * plane.yaxis) + std::sin(lat) * plane.zaxis;
}
ON_BoundingBox ON_Sphere::BoundingBox() const {
  const ON_3dVector r(radius, radius, radius);
  return ON_BoundingBox(plane.origin - r, plane.origin + r);
}
bool ON_Sphere::ClosestPointTo(ON_3dPoint point, double* lon, double* lat) const {
  const ON_3dVector v = point - plane.origin;
  const double x = v * plane.xaxis, y = v * plane.yaxis, z = v * plane.zaxis;
  // On the polar axis longitude is undefined, so 0 is returned. The center itself gives 0 for both
  // angles.
  if (lon) *lon = (x == 0.0 && y == 0.0) ? 0.0 : NormalizeAngle(std::atan2(y, x));
  if (lat) {
    // h is not negative, so atan2 stays between -pi/2 and pi/2 without further wrapping.
    const double h = std::hypot(x, y);
    *lat = (h == 0.0 && z == 0.0) ? 0.0 : std::atan2(z, h);
  }
  return true;
}
ON_3dPoint ON_Sphere::ClosestPointTo(ON_3dPoint point) const {
  double lon = 0.0, lat = 0.0;
  ClosestPointTo(point, &lon, &lat);
  return PointAt(lon, lat);
}
bool ON_Sphere::Transform(const ON_Xform& xform) {
  // The equatorial circle carries the sphere's frame and radius through the transform, and its
  // result becomes the sphere's. If the equator collapses, the circle is left unchanged and so is
  // the sphere.
  ON_Circle c(plane, radius);
  const bool rc = c.Transform(xform);
  plane = c.plane;
  radius = c.radius;
  return rc;
}
bool ON_Sphere::Translate(const ON_3dVector& delta) { return plane.Translate(delta); }
