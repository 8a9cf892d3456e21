// ON_Line, a segment between two points, and ON_Polyline, a chain of them.
#pragma once

#include "ON_Point.h"
#include "ON_BoundingBox.h"
#include "ON_PointArray.h"

// Describes a segment by its two end points and a polyline by an array of points, evaluated as a
// chain of such segments. Neither stores a direction or length; both are recomputed from the
// points at each call, so points can be edited directly with nothing to refresh. Evaluation does
// not check validity first, so callers that may hold degenerate data should ask IsValid.
class ON_CLASS ON_Line {
 public:
  ON_3dPoint from;
  ON_3dPoint to;
  ON_Line() = default;
  ON_Line(const ON_3dPoint& start, const ON_3dPoint& end) : from(start), to(end) {}
  ON_3dPoint& operator[](int i) { return (i <= 0) ? from : to; }
  const ON_3dPoint& operator[](int i) const { return (i <= 0) ? from : to; }
  bool Create(const ON_3dPoint& start, const ON_3dPoint& end) {
    from = start;
    to = end;
    return IsValid();
  }
  // The ends must differ, but exact inequality is enough; a very short segment is still valid.
  bool IsValid() const { return from.IsValid() && to.IsValid() && from != to; }
  double Length() const { return from.DistanceTo(to); }
  ON_3dVector Direction() const { return to - from; }
  ON_3dVector Tangent() const;
  ON_3dPoint PointAt(double t) const;
  bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  double DistanceTo(const ON_3dPoint& point) const;
  double DistanceTo(const ON_Line& L) const;
  double MinimumDistanceTo(const ON_3dPoint& P) const { return DistanceTo(P); }
  ON_BoundingBox BoundingBox() const;
  bool GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox = false) const;
  bool Transform(const ON_Xform& xform);
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Translate(const ON_3dVector& delta);
  void Reverse();
  bool InPlane(class ON_Plane& plane, double tolerance = 0.0) const;
};

// Adds no data to the point array, so segment i is simply the pair of points i and i + 1, and
// inserting or removing points renumbers the segments. The parameter domain is 0 to SegmentCount,
// with whole numbers at the points, whatever the segments' lengths.
class ON_CLASS ON_Polyline : public ON_3dPointArray {
 public:
  ON_Polyline() = default;
  ON_Polyline(const ON_3dPointArray& points);
  ON_Polyline& operator=(const ON_3dPointArray& points);
  bool IsValid(double tolerance = 0.0) const;
  int PointCount() const { return m_count; }
  // The test keeps an empty polyline at zero segments instead of -1.
  int SegmentCount() const { return (m_count > 0) ? m_count - 1 : 0; }
  // At least four points, first and last within tolerance (0 = exactly equal) and
  // some other point away from both.
  bool IsClosed(double tolerance = 0.0) const;
  double Length() const;
  ON_3dVector SegmentDirection(int segment_index) const;
  ON_3dVector SegmentTangent(int segment_index) const;
  ON_3dPoint PointAt(double t) const;
  // The result is the full segment vector, since each segment spans one unit of parameter. At an
  // inner point it belongs to the segment that starts there.
  ON_3dVector DerivativeAt(double t) const;
  ON_3dVector TangentAt(double t) const;
  bool ClosestPointTo(const ON_3dPoint& point, double* t, int segment_index0 = 0, int segment_index1 = 0) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  // Removes consecutive points closer than tolerance; returns the number removed.
  int Clean(double tolerance = 0.0);
  bool CreateInscribedPolygon(const class ON_Circle& circle, int side_count);
  bool CreateCircumscribedPolygon(const class ON_Circle& circle, int side_count);
};
