// ON_BoundingBox and the bounding boxes of point lists.
#include "ON_BoundingBox.h"
#include "ON_PointArray.h"
#include "ON_Xform.h"

#include <algorithm>

// Computes axis-aligned boxes from points, point lists and other boxes, and answers containment,
// clamping and combination queries on them. An empty box is simply one whose minimum exceeds its
// maximum, so the validity test also serves as the emptiness test and decides whether a growing
// call extends the box or starts afresh. Double lists pass through the shared GetListBox template
// and are then merged by Union, while float lists are fed point by point to the single-point Set.
// Transform and Intersection return the box to the empty state when no valid result remains.
bool ON_BoundingBox::IsValid() const {
  return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z && m_min.IsValid() && m_max.IsValid();
}
ON_3dPoint ON_BoundingBox::Corner(int xi, int yi, int zi) const {
  return ON_3dPoint(xi ? m_max.x : m_min.x, yi ? m_max.y : m_min.y, zi ? m_max.z : m_min.z);
}
// The z index varies fastest, so corner n is 4*i + 2*j + k; corner 5 has maximum x, minimum y and
// maximum z. The array is filled even for an invalid box, and the result tells whether the values
// mean anything.
bool ON_BoundingBox::GetCorners(ON_3dPoint corners[8]) const {
  int n = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) corners[n++] = Corner(i, j, k);
  return IsValid();
}
// The output list is emptied first and stays empty when the box is invalid.
bool ON_BoundingBox::GetCorners(ON_3dPointArray& corners) const {
  corners.Empty();
  ON_3dPoint c[8];
  const bool rc = GetCorners(c);
  if (rc) corners.Append(8, c);
  return rc;
}
// A flat box is valid and also gives 0, so a zero volume does not prove the box is empty.
double ON_BoundingBox::Volume() const {
  if (!IsValid()) return 0.0;
  const ON_3dVector d = Diagonal();
  return d.x * d.y * d.z;
}
double ON_BoundingBox::Tolerance() const {
  if (!IsValid()) return ON_UNSET_VALUE;
  const double m = std::max({std::fabs(m_min.x), std::fabs(m_min.y), std::fabs(m_min.z), std::fabs(m_max.x),
                             std::fabs(m_max.y), std::fabs(m_max.z)});
  // Scales with the largest absolute coordinate, not with the size of the box: a tiny box near
  // coordinate 1000 gets about 1.5e-5. ON_ZERO_TOLERANCE is the floor for boxes close to the
  // origin.
  return std::max(m * ON_SQRT_EPSILON, ON_ZERO_TOLERANCE);
}
// An invalid point leaves the box untouched. Growing an empty box starts it at P, so a loop can
// pass bGrowBox as true from the first point on.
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
  ON_BoundingBox box;
  box.m_min.Zero();
  box.m_max.Zero();
  // The list is measured into a local box, so a failed call leaves this box as it was.
  if (!ON_GetPointListBoundingBox(dim, is_rat, count, stride, points, &box.m_min.x, &box.m_max.x, false))
    return bGrowBox && IsValid();
  // Coordinates the points lack become 0, so 2d points give a flat box in the plane z = 0.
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
// Each point is converted to double and handed to the single-point Set, because the box stores
// doubles and the float list routine writes floats.
bool ON_BoundingBox::Set(int dim, int is_rat, int count, int stride, const float* points, bool bGrowBox) {
  if (dim <= 0 || count <= 0 || points == nullptr) return bGrowBox && IsValid();
  const int cvdim = dim + (is_rat ? 1 : 0);
  // A stride shorter than one point is raised to the point size, which treats the list as tightly
  // packed.
  if (stride < cvdim) stride = cvdim;
  bool grow = bGrowBox && IsValid();
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const float* p = points + static_cast<std::size_t>(i) * stride;
    double w = is_rat ? p[dim] : 1.0;
    // A zero weight has no Euclidean point, and dividing by it would fail, so the entry is
    // skipped.
    if (w == 0.0) continue;
    w = 1.0 / w;
    ON_3dPoint P(0.0, 0.0, 0.0);
    // Homogeneous values are divided by the weight: (2, 4, 6) with weight 2 becomes (1, 2, 3).
    // Coordinates past the third are ignored.
    for (int k = 0; k < dim && k < 3; ++k) P[k] = w * p[k];
    if (Set(P, grow)) {
      // From the first accepted point on, later points extend the box instead of replacing it.
      grow = true;
      any = true;
    }
  }
  return any || (bGrowBox && IsValid());
}
// The fourth coordinate is read as a weight. An empty array is passed as null with count 0, which
// the list version rejects.
bool ON_BoundingBox::Set(const ON_SimpleArray<ON_4dPoint>& pts, bool bGrowBox) {
  return Set(3, 1, pts.Count(), 4, pts.Count() ? &pts.Array()->x : nullptr, bGrowBox);
}
bool ON_BoundingBox::Set(const ON_3dPointArray& pts, bool bGrowBox) {
  return Set(3, 0, pts.Count(), 3, pts.Count() ? &pts.Array()->x : nullptr, bGrowBox);
}
bool ON_BoundingBox::Set(const ON_SimpleArray<ON_3fPoint>& pts, bool bGrowBox) {
  return Set(3, 0, pts.Count(), 3, pts.Count() ? &pts.Array()->x : nullptr, bGrowBox);
}
// The strict test excludes the faces, so a flat box has no strictly interior points.
bool ON_BoundingBox::IsPointIn(const ON_3dPoint& P, int bStrictlyIn) const {
  if (bStrictlyIn)
    return m_min.x < P.x && P.x < m_max.x && m_min.y < P.y && P.y < m_max.y && m_min.z < P.z && P.z < m_max.z;
  return m_min.x <= P.x && P.x <= m_max.x && m_min.y <= P.y && P.y <= m_max.y && m_min.z <= P.z && P.z <= m_max.z;
}
bool ON_BoundingBox::Includes(const ON_BoundingBox& other, bool bProperSubSet) const {
  if (!IsValid() || !other.IsValid()) return false;
  if (!IsPointIn(other.m_min) || !IsPointIn(other.m_max)) return false;
  // A proper subset here means the two boxes are not identical; sharing some faces is still
  // allowed.
  return !bProperSubSet || !(m_min == other.m_min && m_max == other.m_max);
}
// Clamps each coordinate separately, so for a valid box a point inside comes back unchanged.
ON_3dPoint ON_BoundingBox::ClosestPoint(const ON_3dPoint& P) const {
  ON_3dPoint Q;
  for (int i = 0; i < 3; ++i) Q[i] = std::min(std::max(P[i], m_min[i]), m_max[i]);
  return Q;
}
// The corners are copied out before Destroy, then the box is regrown around their images. The
// result encloses the transformed box but need not be tight for its contents: a unit square turned
// by 45 degrees gets a box with sides of about 1.414.
bool ON_BoundingBox::Transform(const ON_Xform& xform) {
  if (!IsValid()) return false;
  ON_3dPoint c[8];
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
  // Disjoint boxes end up with a minimum above a maximum, which is reset to the standard empty
  // box. Boxes that merely touch give a valid flat box; [0,2] and [1,3] give [1,2] along an axis.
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
// An empty box is neutral: it neither changes the other operand nor contributes its placeholder
// coordinates.
bool ON_BoundingBox::Union(const ON_BoundingBox& a) {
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

// Shared by the double and float versions. boxmin and boxmax need room for dim values each, and
// dim may exceed 3.
template <class T>
static bool GetListBox(int dim, int is_rat, int count, int stride, const T* p, T* boxmin, T* boxmax, int bGrowBox) {
  if (dim <= 0 || count <= 0 || p == nullptr || boxmin == nullptr || boxmax == nullptr) return bGrowBox != 0;
  const int cvdim = dim + (is_rat ? 1 : 0);
  if (stride < cvdim) stride = cvdim;
  bool grow = bGrowBox != 0;
  if (grow) {
    // The caller's box is extended only if it is ordered in each coordinate; otherwise the first
    // usable point overwrites it.
    for (int k = 0; k < dim; ++k)
      if (boxmin[k] > boxmax[k]) grow = false;
  }
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const T* q = p + static_cast<std::size_t>(i) * stride;
    double w = 1.0;
    if (is_rat) {
      if (q[dim] == 0) continue;
      w = 1.0 / q[dim];
    }
    for (int k = 0; k < dim; ++k) {
      const T v = static_cast<T>(w * q[k]);
      if (!grow) {
        // The first usable point sets both limits, so whatever the output arrays held before does
        // not leak into the box.
        boxmin[k] = boxmax[k] = v;
      } else {
        if (v < boxmin[k]) boxmin[k] = v;
        if (v > boxmax[k]) boxmax[k] = v;
      }
    }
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
