// Geometric value types: intervals, boxes, lines, planes, conics, point arrays, polylines.
#pragma once

#include "ON_Point.h"
#include "ON_Xform.h"
#include "../containers/ON_Array.h"

// ON_NurbsCurve and ON_TextLog appear below only as reference parameters, so forward declarations
// are enough and this header need not include theirs.
class ON_NurbsCurve;  // NURBS forms of conics are built by the curve code
class ON_TextLog;

// An ordered pair of doubles whose order carries meaning: m_t[0] may be larger than m_t[1], and
// then the interval is decreasing. A default interval is {0, 0}, a valid singleton, which is not
// the same as the empty set that Destroy() leaves.
class ON_CLASS ON_Interval {
 public:
  double m_t[2] = {0.0, 0.0};
  ON_Interval() = default;
  ON_Interval(double t0, double t1) : m_t{t0, t1} {}
  // The index is clamped instead of checked: 0 and below give the first end, 1 and above give the
  // second, so no index reads outside m_t.
  double& operator[](int i) { return m_t[(i <= 0) ? 0 : 1]; }
  double operator[](int i) const { return m_t[(i <= 0) ? 0 : 1]; }
  // Exact comparison that respects order, so {0, 1} and {1, 0} differ although they cover the same
  // numbers.
  bool operator==(const ON_Interval& o) const { return m_t[0] == o.m_t[0] && m_t[1] == o.m_t[1]; }
  bool operator!=(const ON_Interval& o) const { return !(*this == o); }
  // Both ends must be set, because IsEmptySet() recognises the empty set only when each end equals
  // ON_UNSET_VALUE.
  void Destroy() { m_t[0] = m_t[1] = ON_UNSET_VALUE; }
  void Set(double t0, double t1) {
    m_t[0] = t0;
    m_t[1] = t1;
  }
  // Min() and Max() sort on the fly without changing the stored order, so they also serve
  // decreasing intervals: {5, 2} gives 2 and 5.
  double Min() const { return m_t[0] <= m_t[1] ? m_t[0] : m_t[1]; }
  double Max() const { return m_t[0] <= m_t[1] ? m_t[1] : m_t[0]; }
  double Mid() const { return 0.5 * (m_t[0] + m_t[1]); }
  // Signed, so {5, 2} gives -3. Take the absolute value, or use Max() - Min(), where a size is
  // wanted.
  double Length() const { return m_t[1] - m_t[0]; }
  double ParameterAt(double normalized_parameter) const;
  ON_Interval ParameterAt(ON_Interval normalized_interval) const;
  double NormalizedParameterAt(double interval_parameter) const;
  // The comparison alone could hold for an interval with one unset end, so IsValid() has to agree
  // as well. The same goes for the next two tests.
  bool IsIncreasing() const { return m_t[0] < m_t[1] && IsValid(); }
  bool IsDecreasing() const { return m_t[0] > m_t[1] && IsValid(); }
  bool IsInterval() const { return m_t[0] != m_t[1] && IsValid(); }
  // Two unset ends also compare equal. The IsValid() test keeps the empty set from being taken for
  // a single point.
  bool IsSingleton() const { return m_t[0] == m_t[1] && IsValid(); }
  bool IsEmptySet() const { return m_t[0] == ON_UNSET_VALUE && m_t[1] == ON_UNSET_VALUE; }
  bool IsValid() const { return ON_IsValid(m_t[0]) && ON_IsValid(m_t[1]); }
  // t inside [Min, Max] (strictly inside when bTestOpenInterval).
  bool Includes(double t, bool bTestOpenInterval = false) const;
  bool Includes(const ON_Interval& other, bool bProperSubSet = false) const;
  // Negates and exchanges the ends: {2, 5} becomes {-5, -2}. An increasing interval stays
  // increasing and Length() is unchanged, as needed when a parameter t is replaced by -t. The
  // first end is saved because it is overwritten before it is used.
  void Reverse() {
    const double t = m_t[0];
    m_t[0] = -m_t[1];
    m_t[1] = -t;
  }
  // Exchanges the ends without negating them: {2, 5} becomes {5, 2}. Unlike Reverse(), this flips
  // the direction and the sign of Length().
  void Swap() {
    const double t = m_t[0];
    m_t[0] = m_t[1];
    m_t[1] = t;
  }
  bool MakeIncreasing();
  bool Intersection(const ON_Interval& other);
  bool Union(const ON_Interval& other);
};

class ON_3dPointArray;
// An axis-aligned box held as two opposite corners. There is no separate flag for emptiness; it is
// encoded in the corners, so code that writes m_min and m_max directly can change whether the box
// counts as empty.
class ON_CLASS ON_BoundingBox {
 public:
  // The x coordinates are deliberately inverted, 1 against -1, which no real box can have. Zeros
  // in both corners would instead describe a box holding just the origin.
  ON_3dPoint m_min{1.0, 0.0, 0.0};
  ON_3dPoint m_max{-1.0, 0.0, 0.0};
  ON_BoundingBox() = default;  // empty (m_min.x > m_max.x)
  // The corners are stored as given, without sorting, so the caller must pass the smaller
  // coordinate of each axis in min_pt.
  ON_BoundingBox(const ON_3dPoint& min_pt, const ON_3dPoint& max_pt) : m_min(min_pt), m_max(max_pt) {}
  // Writes the same values as the member initialisers, so a destroyed box equals a default one.
  // Keep the two in step.
  void Destroy() {
    m_min.Set(1.0, 0.0, 0.0);
    m_max.Set(-1.0, 0.0, 0.0);
  }
  bool IsValid() const;
  // Plain negation of IsValid(), so a caller cannot tell an empty box from one that is invalid for
  // another reason.
  bool IsEmpty() const { return !IsValid(); }
  const ON_3dPoint& Min() const { return m_min; }
  const ON_3dPoint& Max() const { return m_max; }
  // No check for emptiness: the default empty box gives (0, 0, 0) here and (-2, 0, 0) from
  // Diagonal(). Test IsValid() first, since the centre looks like an ordinary point.
  ON_3dPoint Center() const { return 0.5 * (m_min + m_max); }
  ON_3dVector Diagonal() const { return m_max - m_min; }
  ON_3dPoint Corner(int x_index, int y_index, int z_index) const;
  bool GetCorners(ON_3dPointArray& corners) const;
  // The 8 in the parameter is not enforced, as an array parameter is only a pointer. The caller
  // must supply room for eight points.
  bool GetCorners(ON_3dPoint corners[8]) const;
  double Volume() const;
  double Tolerance() const;
  bool Set(const ON_3dPoint& P, bool bGrowBox = false);
  bool Set(int dim, int is_rat, int count, int stride, const double* points, bool bGrowBox = false);
  bool Set(int dim, int is_rat, int count, int stride, const float* points, bool bGrowBox = false);
  bool Set(const ON_SimpleArray<ON_4dPoint>& points, bool bGrowBox = false);
  bool Set(const ON_3dPointArray& points, bool bGrowBox = false);
  bool Set(const ON_SimpleArray<ON_3fPoint>& points, bool bGrowBox = false);
  bool IsPointIn(const ON_3dPoint& P, int bStrictlyIn = false) const;
  bool Includes(const ON_BoundingBox& other, bool bProperSubSet = false) const;
  ON_3dPoint ClosestPoint(const ON_3dPoint& P) const;
  bool Transform(const ON_Xform& xform);
  bool Intersection(const ON_BoundingBox& a);
  bool Intersection(const ON_BoundingBox& a, const ON_BoundingBox& b);
  bool Union(const ON_BoundingBox& a);
  bool Union(const ON_BoundingBox& a, const ON_BoundingBox& b);
  void Dump(ON_TextLog& text_log) const;
};

// Works on bare coordinates, with the box ends in caller-owned arrays of dim values. Unlike the
// Set() members, bGrowBox has no default here, so each call has to choose between a new box and
// growing the one passed in.
ON_DECL bool ON_GetPointListBoundingBox(int dim, int is_rat, int count, int stride, const double* point_list,
                                        double* boxmin, double* boxmax, bool bGrowBox);
ON_DECL bool ON_GetPointListBoundingBox(int dim, int is_rat, int count, int stride, const float* point_list,
                                        float* boxmin, float* boxmax, bool bGrowBox);
ON_DECL ON_BoundingBox ON_BoundingBoxUnion(const ON_BoundingBox& a, const ON_BoundingBox& b);

// Arrays of values with the extra helpers openNURBS gives them.
class ON_CLASS ON_2dPointArray : public ON_SimpleArray<ON_2dPoint> {
 public:
  ON_2dPointArray() = default;
  // The number is a capacity, not a count: the array starts with no elements. The constructor is
  // explicit so that an int is not silently converted to an array.
  explicit ON_2dPointArray(int capacity) : ON_SimpleArray<ON_2dPoint>(capacity) {}
  bool Transform(const ON_Xform& xform);
};
class ON_CLASS ON_2fPointArray : public ON_SimpleArray<ON_2fPoint> {
 public:
  ON_2fPointArray() = default;
  explicit ON_2fPointArray(int capacity) : ON_SimpleArray<ON_2fPoint>(capacity) {}
  bool Transform(const ON_Xform& xform);
};
// Adds operations but no data to the base array, so building one from a plain
// ON_SimpleArray<ON_3dPoint> loses nothing.
class ON_CLASS ON_3dPointArray : public ON_SimpleArray<ON_3dPoint> {
 public:
  ON_3dPointArray() = default;
  explicit ON_3dPointArray(int capacity) : ON_SimpleArray<ON_3dPoint>(capacity) {}
  // Not explicit on purpose of use: a plain ON_SimpleArray<ON_3dPoint> can be passed where a const
  // ON_3dPointArray& is expected, at the price of a temporary copy of the points.
  ON_3dPointArray(const ON_SimpleArray<ON_3dPoint>& a) : ON_SimpleArray<ON_3dPoint>(a) {}
  // Assigns straight through the base class. Without this overload the assignment would still
  // compile, but would first build a temporary through the converting constructor.
  ON_3dPointArray& operator=(const ON_SimpleArray<ON_3dPoint>& a) {
    ON_SimpleArray<ON_3dPoint>::operator=(a);
    return *this;
  }
  ON_BoundingBox BoundingBox() const;
  bool GetBBox(double boxmin[3], double boxmax[3], bool bGrowBox = false) const;
  bool Transform(const ON_Xform& xform);
  // The sine comes before the cosine. Both are doubles, so the compiler cannot catch a swap: a
  // quarter turn is (1.0, 0.0, ...). The other Rotate() overloads in this header keep the same
  // order.
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Translate(const ON_3dVector& delta);
  bool SwapCoordinates(int i, int j);
  // Creates from dim (2 or 3) coordinates, is_rat adds a weight.
  bool Create(int point_dimension, int bRational, int point_count, int point_stride, const double* points);
  // Index of the point closest to P or -1 (t = index).
  bool GetClosestPoint(const ON_3dPoint& P, int* closest_point_index, double maximum_distance = 0.0) const;
};
class ON_CLASS ON_3fPointArray : public ON_SimpleArray<ON_3fPoint> {
 public:
  ON_3fPointArray() = default;
  explicit ON_3fPointArray(int capacity) : ON_SimpleArray<ON_3fPoint>(capacity) {}
  bool GetBBox(float boxmin[3], float boxmax[3], bool bGrowBox = false) const;
  bool Transform(const ON_Xform& xform);
};
class ON_CLASS ON_4dPointArray : public ON_SimpleArray<ON_4dPoint> {
 public:
  ON_4dPointArray() = default;
  explicit ON_4dPointArray(int capacity) : ON_SimpleArray<ON_4dPoint>(capacity) {}
};
class ON_CLASS ON_2dVectorArray : public ON_SimpleArray<ON_2dVector> {
 public:
  ON_2dVectorArray() = default;
  explicit ON_2dVectorArray(int capacity) : ON_SimpleArray<ON_2dVector>(capacity) {}
};
class ON_CLASS ON_3dVectorArray : public ON_SimpleArray<ON_3dVector> {
 public:
  ON_3dVectorArray() = default;
  explicit ON_3dVectorArray(int capacity) : ON_SimpleArray<ON_3dVector>(capacity) {}
};
class ON_CLASS ON_3fVectorArray : public ON_SimpleArray<ON_3fVector> {
 public:
  ON_3fVectorArray() = default;
  explicit ON_3fVectorArray(int capacity) : ON_SimpleArray<ON_3fVector>(capacity) {}
  bool Transform(const ON_Xform& xform);
};

// A segment given by its two end points. Direction matters: parameters run from 0 at from to 1 at
// to.
class ON_CLASS ON_Line {
 public:
  ON_3dPoint from;
  ON_3dPoint to;
  ON_Line() = default;
  ON_Line(const ON_3dPoint& start, const ON_3dPoint& end) : from(start), to(end) {}
  ON_3dPoint& operator[](int i) { return (i <= 0) ? from : to; }
  const ON_3dPoint& operator[](int i) const { return (i <= 0) ? from : to; }
  // The points are stored before they are tested, so after a false return the line still holds the
  // rejected points and not its former ones.
  bool Create(const ON_3dPoint& start, const ON_3dPoint& end) {
    from = start;
    to = end;
    return IsValid();
  }
  // The end points are compared exactly, without a tolerance, so a very short segment is still
  // valid while one of zero length is not.
  bool IsValid() const { return from.IsValid() && to.IsValid() && from != to; }
  double Length() const { return from.DistanceTo(to); }
  // Not unitised: from (0,0,0) to (3,4,0) it returns (3,4,0), of length 5. Use Tangent() for a
  // unit vector.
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
  // Writing class in front of ON_Plane also declares that type, which is defined only further
  // down.
  bool InPlane(class ON_Plane& plane, double tolerance = 0.0) const;
};

// The vertices are the inherited array elements themselves, so nothing is cached and appending or
// removing a point changes the polyline at once.
class ON_CLASS ON_Polyline : public ON_3dPointArray {
 public:
  ON_Polyline() = default;
  ON_Polyline(const ON_3dPointArray& points);
  ON_Polyline& operator=(const ON_3dPointArray& points);
  bool IsValid(double tolerance = 0.0) const;
  int PointCount() const { return m_count; }
  // n points make n - 1 segments: 4 points give 3 and a single point gives 0. The test keeps an
  // empty polyline from reporting -1.
  int SegmentCount() const { return (m_count > 0) ? m_count - 1 : 0; }
  // At least four points, first and last within tolerance (0 = exactly equal) and
  // some other point away from both.
  bool IsClosed(double tolerance = 0.0) const;
  double Length() const;
  ON_3dVector SegmentDirection(int segment_index) const;
  ON_3dVector SegmentTangent(int segment_index) const;
  // The whole part of t picks the segment and the fraction the place within it, so 2.25 lies a
  // quarter of the way along the segment from point 2 to point 3. The parameter is therefore not
  // proportional to length.
  ON_3dPoint PointAt(double t) const;
  ON_3dVector DerivativeAt(double t) const;
  ON_3dVector TangentAt(double t) const;
  bool ClosestPointTo(const ON_3dPoint& point, double* t, int segment_index0 = 0, int segment_index1 = 0) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  // Removes consecutive points closer than tolerance; returns the number removed.
  int Clean(double tolerance = 0.0);
  bool CreateInscribedPolygon(const class ON_Circle& circle, int side_count);
  bool CreateCircumscribedPolygon(const class ON_Circle& circle, int side_count);
};

// The plane x*X + y*Y + z*Z + d = 0, where the inherited vector holds the normal coefficients.
class ON_CLASS ON_PlaneEquation : public ON_3dVector {
 public:
  double d = 0.0;
  ON_PlaneEquation() = default;
  constexpr ON_PlaneEquation(double xx, double yy, double zz, double dd) : ON_3dVector(xx, yy, zz), d(dd) {}
  bool Create(const ON_3dPoint& P, const ON_3dVector& N);
  // This is a signed distance only when the normal has unit length. For (0, 0, 2, -4), the plane Z
  // = 2, a point at Z = 5 gives 6 although it lies 3 away.
  double ValueAt(const ON_3dPoint& P) const { return x * P.x + y * P.y + z * P.z + d; }
  // The base test must be qualified, or the function would call itself. A zero normal is refused
  // because it fixes no plane.
  bool IsValid() const { return ON_3dVector::IsValid() && ON_IsValid(d) && !IsZero(); }
};

// A frame of origin and axes together with the equation of the same plane. The fields are public
// and partly redundant, so after origin or zaxis is written directly, UpdateEquation() must be
// called.
class ON_CLASS ON_Plane {
 public:
  ON_3dPoint origin{0.0, 0.0, 0.0};
  ON_3dVector xaxis{1.0, 0.0, 0.0};
  ON_3dVector yaxis{0.0, 1.0, 0.0};
  ON_3dVector zaxis{0.0, 0.0, 1.0};
  // Has to match zaxis and origin: the coefficients are zaxis and d is minus the dot product of
  // zaxis and origin. With origin (0, 0, 3) and zaxis up, d is -3.
  ON_PlaneEquation plane_equation{0.0, 0.0, 1.0, 0.0};

  ON_Plane() = default;  // the world xy plane
  // All fields given (no normalisation); lets library constants be constant-initialized.
  constexpr ON_Plane(const ON_3dPoint& o, const ON_3dVector& x, const ON_3dVector& y, const ON_3dVector& z,
                     const ON_PlaneEquation& e)
      : origin(o), xaxis(x), yaxis(y), zaxis(z), plane_equation(e) {}
  ON_Plane(const ON_3dPoint& origin, const ON_3dVector& normal);
  ON_Plane(const ON_3dPoint& origin, const ON_3dVector& x_dir, const ON_3dVector& y_dir);
  ON_Plane(const ON_3dPoint& origin, const ON_3dPoint& x_point, const ON_3dPoint& plane_point);
  // Explicit, so that a pointer to doubles does not silently turn into a plane. It must point to
  // four values.
  explicit ON_Plane(const double equation[4]);
  bool operator==(const ON_Plane& p) const;
  bool operator!=(const ON_Plane& p) const { return !(*this == p); }

  bool CreateFromNormal(const ON_3dPoint& origin, const ON_3dVector& normal);
  bool CreateFromFrame(const ON_3dPoint& origin, const ON_3dVector& x_dir, const ON_3dVector& y_dir);
  bool CreateFromPoints(const ON_3dPoint& origin, const ON_3dPoint& point_on_x, const ON_3dPoint& point_on);
  bool CreateFromEquation(const double equation[4]);
  bool UpdateEquation();
  bool IsValid() const;
  const ON_3dPoint& Origin() const { return origin; }
  const ON_3dVector& Xaxis() const { return xaxis; }
  const ON_3dVector& Yaxis() const { return yaxis; }
  const ON_3dVector& Zaxis() const { return zaxis; }
  // Same vector as Zaxis(), returned by reference, so a kept reference sees later changes to the
  // plane.
  const ON_3dVector& Normal() const { return zaxis; }
  void SetOrigin(const ON_3dPoint& origin);
  // s and t are true distances only while the axes have unit length. With origin (1, 2, 3) and
  // world axes, PointAt(2, 5) is (3, 7, 3).
  ON_3dPoint PointAt(double s, double t) const { return origin + s * xaxis + t * yaxis; }
  // c moves off the plane along the normal: with the same plane, PointAt(2, 5, 4) is (3, 7, 7).
  ON_3dPoint PointAt(double s, double t, double c) const { return origin + s * xaxis + t * yaxis + c * zaxis; }
  ON_Line IsoLine(int dir, double c) const;
  double DistanceTo(const ON_3dPoint& point) const;  // signed
  bool GetDistanceToBoundingBox(const ON_BoundingBox& bbox, double* min, double* max) const;
  // Parameters of the closest point in plane coordinates.
  bool ClosestPointTo(ON_3dPoint point, double* s, double* t) const;
  ON_3dPoint ClosestPointTo(ON_3dPoint point) const;
  bool Transform(const ON_Xform& xform);
  bool SwapCoordinates(int i, int j);
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis);
  bool Rotate(double angle, const ON_3dVector& axis);
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Translate(const ON_3dVector& delta);
  // Exchanging x and y reverses their cross product, so z has to be reversed too for the frame to
  // stay right-handed.
  bool Flip();  // swaps x and y axes and reverses z
};

ON_EXTERN_DECL const ON_Plane ON_xy_plane;
ON_EXTERN_DECL const ON_Plane ON_yz_plane;
ON_EXTERN_DECL const ON_Plane ON_zx_plane;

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
  // Lets an ON_Arc be deleted through an ON_Circle pointer. The other methods are not virtual, so
  // the static type decides which version runs.
  virtual ~ON_Circle() = default;
  ON_Circle(const ON_Circle&) = default;
  ON_Circle& operator=(const ON_Circle&) = default;

  bool Create(const ON_Plane& plane, double radius);
  bool Create(const ON_3dPoint& center, double radius);
  bool Create(const ON_Plane& plane, const ON_3dPoint& center, double radius);
  bool Create(const ON_2dPoint& P, const ON_2dPoint& Q, const ON_2dPoint& R);
  bool Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);
  // Circle through P with tangent Pdir at P and passing through Q.
  bool Create(const ON_2dPoint& P, const ON_2dVector& Pdir, const ON_2dPoint& Q);
  bool Create(const ON_3dPoint& P, const ON_3dVector& Pdir, const ON_3dPoint& Q);

  bool IsValid() const;
  bool IsInPlane(const ON_Plane& plane, double tolerance = ON_ZERO_TOLERANCE) const;
  double Radius() const { return radius; }
  double Diameter() const { return 2.0 * radius; }
  // Takes the absolute value, which Diameter() does not: a radius of -2 gives a circumference of 4
  // pi but a diameter of -4.
  double Circumference() const { return 2.0 * ON_PI * std::fabs(radius); }
  const ON_3dPoint& Center() const { return plane.origin; }
  const ON_3dVector& Normal() const { return plane.zaxis; }
  const ON_Plane& Plane() const { return plane; }
  ON_BoundingBox BoundingBox() const;
  bool GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox = false) const;
  bool GetTightBoundingBox(ON_BoundingBox& tight_bbox, bool bGrowBox = false, const ON_Xform* xform = nullptr) const;
  ON_3dPoint PointAt(double t) const;
  ON_3dVector DerivativeAt(int order, double t) const;
  ON_3dVector TangentAt(double t) const;
  bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  double EquationAt(const ON_2dPoint& plane_point) const;
  ON_2dVector GradientAt(const ON_2dPoint& plane_point) const;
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

// A circle plus the interval of angles that is kept. Methods declared again here hide those of
// ON_Circle rather than override them: BoundingBox() called through an ON_Circle reference covers
// the full circle. The Create() overloads of ON_Circle are likewise hidden by name.
class ON_CLASS ON_Arc : public ON_Circle {
 public:
  // Starts as a full turn, so a default arc is the whole unit circle.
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
  // Signed, since it is end minus start. Length() removes the sign.
  double AngleRadians() const { return m_angle[1] - m_angle[0]; }
  double AngleDegrees() const { return AngleRadians() * ON_RADIANS_TO_DEGREES; }
  // The arc parameter is the circle angle itself, not a value rescaled to start at 0, so it can go
  // to the inherited PointAt() unchanged.
  ON_Interval Domain() const { return m_angle; }
  ON_Interval DomainRadians() const { return m_angle; }
  ON_Interval DomainDegrees() const;
  bool SetAngleRadians(double angle_in_radians);
  bool SetAngleDegrees(double angle_in_degrees);
  bool SetAngleIntervalRadians(ON_Interval angle_in_radians);
  bool Trim(ON_Interval domain);
  // PointAt() comes from ON_Circle and knows nothing of m_angle, so angles outside the domain
  // still give points on the circle. Only the arguments passed here tie the result to the arc.
  ON_3dPoint StartPoint() const { return PointAt(m_angle[0]); }
  ON_3dPoint MidPoint() const { return PointAt(m_angle.Mid()); }
  ON_3dPoint EndPoint() const { return PointAt(m_angle[1]); }
  // Angle times radius: radius 2 and angles {0, pi/2} give pi.
  double Length() const { return std::fabs(AngleRadians() * radius); }
  ON_BoundingBox BoundingBox() const;
  bool GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox = false) const;
  bool Reverse();
  bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  int GetNurbForm(ON_NurbsCurve& nurbs_curve) const;
};

// The parameter t gives centre + radius[0] cos(t) xaxis + radius[1] sin(t) yaxis, so it is not the
// polar angle unless the radii are equal or the point is on an axis. With radii 4 and 2, t = 45
// degrees lies at about 26.6 degrees.
class ON_CLASS ON_Ellipse {
 public:
  ON_Plane plane;
  // radius[0] belongs to xaxis and radius[1] to yaxis. Nothing here puts the larger one first, so
  // do not take radius[0] for the major one.
  double radius[2] = {1.0, 1.0};

  ON_Ellipse() = default;
  ON_Ellipse(const ON_Plane& plane, double rx, double ry);
  explicit ON_Ellipse(const ON_Circle& circle);
  // Assigning a circle is allowed although the constructor above is explicit, so e = circle
  // compiles while ON_Ellipse e = circle does not.
  ON_Ellipse& operator=(const ON_Circle& circle);
  bool Create(const ON_Plane& plane, double rx, double ry);
  bool Create(const ON_Circle& circle);
  bool IsValid() const;
  bool IsCircle() const;
  double Radius(int i) const { return radius[(i <= 0) ? 0 : 1]; }
  const ON_3dPoint& Center() const { return plane.origin; }
  const ON_3dVector& Normal() const { return plane.zaxis; }
  const ON_Plane& Plane() const { return plane; }
  bool GetFoci(ON_3dPoint& F1, ON_3dPoint& F2) const;
  ON_3dPoint PointAt(double t) const;
  ON_3dVector DerivativeAt(int order, double t) const;
  ON_3dVector TangentAt(double t) const;
  ON_3dVector CurvatureAt(double t) const;
  // Parameter in [0, 2pi) of the point of the ellipse closest to point.
  bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  double EquationAt(const ON_2dPoint& plane_point) const;
  ON_2dVector GradientAt(const ON_2dPoint& plane_point) const;
  bool Transform(const ON_Xform& xform);  // similarities only
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis);
  bool Rotate(double angle, const ON_3dVector& axis);
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Translate(const ON_3dVector& delta);
  ON_BoundingBox BoundingBox() const;
  int GetNurbForm(ON_NurbsCurve& nurbs_curve) const;
};

// The plane gives more than the centre: its axes fix where longitude 0 lies and where the poles
// are, so turning the plane changes parameters but not the surface.
class ON_CLASS ON_Sphere {
 public:
  ON_Plane plane;
  double radius = 1.0;
  ON_Sphere() = default;
  ON_Sphere(const ON_3dPoint& center, double r);
  bool Create(const ON_3dPoint& center, double r);
  bool IsValid() const;
  const ON_3dPoint& Center() const { return plane.origin; }
  double Radius() const { return radius; }
  double Diameter() const { return 2.0 * radius; }
  // All longitudes meet at a pole, so the 0.0 is an arbitrary choice; only the latitude of plus or
  // minus pi/2 matters.
  ON_3dPoint NorthPole() const { return PointAt(0.0, 0.5 * ON_PI); }
  ON_3dPoint SouthPole() const { return PointAt(0.0, -0.5 * ON_PI); }
  // longitude in [0, 2pi], latitude in [-pi/2, pi/2]
  ON_3dPoint PointAt(double longitude_radians, double latitude_radians) const;
  ON_3dVector NormalAt(double longitude_radians, double latitude_radians) const;
  ON_BoundingBox BoundingBox() const;
  bool ClosestPointTo(ON_3dPoint point, double* longitude_radians, double* latitude_radians) const;
  ON_3dPoint ClosestPointTo(ON_3dPoint point) const;
  // A single radius can describe the result only if xform scales equally in all directions; a
  // stretch along one axis would give an ellipsoid.
  bool Transform(const ON_Xform& xform);
  bool Translate(const ON_3dVector& delta);
};
