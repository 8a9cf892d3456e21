// Arrays of points and vectors with the extra helpers openNURBS gives them.
#pragma once

#include "ON_Point.h"
#include "ON_BoundingBox.h"
#include "../containers/ON_Array.h"

// Adds no data to the base array, only a way to map all its points through a matrix.
class ON_CLASS ON_2dPointArray : public ON_SimpleArray<ON_2dPoint> {
 public:
  ON_2dPointArray() = default;
  explicit ON_2dPointArray(int capacity) : ON_SimpleArray<ON_2dPoint>(capacity) {}
  bool Transform(const ON_Xform& xform);
};
class ON_CLASS ON_2fPointArray : public ON_SimpleArray<ON_2fPoint> {
 public:
  ON_2fPointArray() = default;
  explicit ON_2fPointArray(int capacity) : ON_SimpleArray<ON_2fPoint>(capacity) {}
  bool Transform(const ON_Xform& xform);
};
// The fullest of these arrays: it adds bounds, motions, import from raw coordinates and a nearest
// point search. The motions change the points in place, so keep a copy if the old positions are
// still needed.
class ON_CLASS ON_3dPointArray : public ON_SimpleArray<ON_3dPoint> {
 public:
  ON_3dPointArray() = default;
  explicit ON_3dPointArray(int capacity) : ON_SimpleArray<ON_3dPoint>(capacity) {}
  // Not explicit, so a plain ON_SimpleArray of points can be given where this type is expected.
  ON_3dPointArray(const ON_SimpleArray<ON_3dPoint>& a) : ON_SimpleArray<ON_3dPoint>(a) {}
  // Lets a plain base array be assigned directly. The base does the copying, and returning the
  // derived type keeps chained assignments usable.
  ON_3dPointArray& operator=(const ON_SimpleArray<ON_3dPoint>& a) {
    ON_SimpleArray<ON_3dPoint>::operator=(a);
    return *this;
  }
  ON_BoundingBox BoundingBox() const;
  // Set bGrowBox to extend a box that boxmin and boxmax already hold, which requires both to be
  // filled in beforehand.
  bool GetBBox(double boxmin[3], double boxmax[3], bool bGrowBox = false) const;
  bool Transform(const ON_Xform& xform);
  // Takes the sine before the cosine. Both must belong to the same angle, since they go into the
  // matrix without being normalised.
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis, const ON_3dPoint& center);
  // The angle is in radians, as std::sin and std::cos expect.
  bool Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
  bool Translate(const ON_3dVector& delta);
  // Indices are 0 for x, 1 for y and 2 for z; others return false.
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
  // Works in float throughout, unlike the double version in ON_3dPointArray.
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
