/*
 * Maps 2d annotation points from their plane into the world, builds the matching transforms, and
 * moves point lists through an archive. The functions share no state; each works on what it is
 * handed and reports failure by returning false. ReadPoints and WritePoints must agree on one
 * layout, an int count followed by that many pairs of doubles.
 */
#include "ON_AnnotationCommon.h"

#include "../archive/ON_Archive.h"

#include <cmath>

namespace ON_AnnotationIO {

bool PlanePointsBBox(const ON_Plane& plane, const ON_2dPointArray& points, double* boxmin, double* boxmax,
                     bool bGrowBox) {
  if (!boxmin || !boxmax) return false;
  bool have = bGrowBox;
  auto add = [&](const ON_3dPoint& p) {
    const double c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; i++) {
      // Until a first point is in, the incoming box values are ignored and overwritten; with
      // bGrowBox they count as a valid box from the start.
      if (!have || c[i] < boxmin[i]) boxmin[i] = c[i];
      if (!have || c[i] > boxmax[i]) boxmax[i] = c[i];
    }
    have = true;
  };
  // The plane origin is part of the box, so an annotation with no points still gets one.
  add(plane.origin);
  for (int i = 0; i < points.Count(); i++) add(plane.PointAt(points[i].x, points[i].y));
  return true;
}

bool PlaneXform(const ON_Plane& plane, bool bToWorld, ON_Xform& xform) {
  const ON_3dPoint origin(0.0, 0.0, 0.0);
  const ON_3dVector X(1.0, 0.0, 0.0);
  const ON_3dVector Y(0.0, 1.0, 0.0);
  const ON_3dVector Z(0.0, 0.0, 1.0);
  const ON_3dVector N = ON_CrossProduct(plane.xaxis, plane.yaxis);
  if (bToWorld) return xform.ChangeBasis(plane.origin, plane.xaxis, plane.yaxis, N, origin, X, Y, Z);
  return xform.ChangeBasis(origin, X, Y, Z, plane.origin, plane.xaxis, plane.yaxis, N);
}

bool ReadPoints(ON_BinaryArchive& file, ON_2dPointArray& points) {
  points.Empty();
  int count = 0;
  // A 2d point takes two doubles, 16 bytes.
  if (!file.ReadArrayCount(&count, 16) || count < 0) return false;
  for (int i = 0; i < count; i++) {
    ON_2dPoint p;
    if (!file.ReadPoint(p)) return false;
    points.Append(p);
  }
  return true;
}

bool WritePoints(ON_BinaryArchive& file, const ON_2dPointArray& points) {
  bool rc = file.WriteInt(points.Count());
  for (int i = 0; i < points.Count() && rc; i++) rc = file.WritePoint(points[i]);
  return rc;
}

bool IsSaneCoordinate(double v) { return std::isfinite(v) && std::fabs(v) <= 1.0e100; }

}  // namespace ON_AnnotationIO
