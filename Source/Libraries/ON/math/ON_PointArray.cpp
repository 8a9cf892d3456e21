// Transforms, bounding boxes and closest points of the point and vector arrays.
#include "ON_PointArray.h"
#include "ON_Xform.h"

#include <algorithm>

// Maps each point in place. The result is true whatever the matrix holds, and also for an empty
// array.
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
  b.Set(*this, false);
  return b;
}
// Passes the storage as a flat list of non-rational 3d points, three doubles apart. An empty array
// passes nullptr, because taking the address of m_store[0] needs an element.
bool ON_3dPointArray::GetBBox(double boxmin[3], double boxmax[3], bool bGrowBox) const {
  return ON_GetPointListBoundingBox(3, 0, m_count, 3, m_count ? &m_store[0].x : nullptr, boxmin, boxmax, bGrowBox);
}
bool ON_3dPointArray::Transform(const ON_Xform& xform) {
  for (int i = 0; i < m_count; ++i) m_store[i].Transform(xform);
  return true;
}
bool ON_3dPointArray::Rotate(double s, double c, const ON_3dVector& axis, const ON_3dPoint& center) {
  ON_Xform r;
  // A zero axis leaves r as the identity, so the points stay put and the call still returns true.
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
  // The range test comes before the loop, so a bad index changes no point. Equal indices are
  // accepted and leave the values as they were.
  if (i < 0 || i > 2 || j < 0 || j > 2) return false;
  for (int k = 0; k < m_count; ++k) std::swap(m_store[k][i], m_store[k][j]);
  return true;
}
bool ON_3dPointArray::Create(int dim, int bRational, int count, int stride, const double* points) {
  // Emptying comes before the argument check, so a rejected call also loses the old points.
  Empty();
  if (dim < 1 || dim > 3 || count < 0 || (count > 0 && points == nullptr)) return false;
  const int cvdim = dim + (bRational ? 1 : 0);
  // A stride too small for one point, 0 included, means tightly packed input.
  if (stride < cvdim) stride = cvdim;
  Reserve(count);
  for (int i = 0; i < count; ++i) {
    // Widening i first keeps the offset from overflowing int on large lists.
    const double* p = points + static_cast<std::size_t>(i) * stride;
    ON_3dPoint P(0.0, 0.0, 0.0);
    // The weight follows the coordinates. With dim 2, the input (4, 6, 2) gives w = 0.5 and the
    // point (2, 3, 0). A zero weight leaves the coordinates undivided.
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
    // The strict comparison keeps the lowest index when distances tie.
    if (best < 0 || d < bd) {
      best = i;
      bd = d;
    }
  }
  // A limit of zero or less means no limit, and a point exactly at the limit still counts. On
  // failure *index is left untouched.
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
