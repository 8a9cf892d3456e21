// ON_BoundingBox, an axis-aligned box, and the bounding boxes of point lists.
#pragma once

#include "ON_Point.h"
#include "../containers/ON_Array.h"

// Declares an axis-aligned box held as two corner points, plus free functions that measure raw
// coordinate lists of any dimension. A default box is empty, and the Set, Union and Transform
// members build on that state: growing an empty box starts it at the first valid input. Results
// are reported through bool returns, which callers should check before using the corners.
class ON_3dPointArray;
class ON_TextLog;

class ON_CLASS ON_BoundingBox {
 public:
  // The x values are deliberately out of order, 1 against -1, so that a new box fails IsValid and
  // counts as empty.
  ON_3dPoint m_min{1.0, 0.0, 0.0};
  ON_3dPoint m_max{-1.0, 0.0, 0.0};
  ON_BoundingBox() = default;  // empty (m_min.x > m_max.x)
  // Stores the corners as given without sorting them, so swapped corners make an invalid box.
  ON_BoundingBox(const ON_3dPoint& min_pt, const ON_3dPoint& max_pt) : m_min(min_pt), m_max(max_pt) {}
  void Destroy() {
    m_min.Set(1.0, 0.0, 0.0);
    m_max.Set(-1.0, 0.0, 0.0);
  }
  bool IsValid() const;
  bool IsEmpty() const { return !IsValid(); }
  const ON_3dPoint& Min() const { return m_min; }
  const ON_3dPoint& Max() const { return m_max; }
  // Does no validity check; an empty default box gives the origin.
  ON_3dPoint Center() const { return 0.5 * (m_min + m_max); }
  ON_3dVector Diagonal() const { return m_max - m_min; }
  ON_3dPoint Corner(int x_index, int y_index, int z_index) const;
  bool GetCorners(ON_3dPointArray& corners) const;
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

// For rational lists the weight follows the dim coordinates of each point. boxmin and boxmax are
// read as well as written when bGrowBox is true, so they must then be initialized.
ON_DECL bool ON_GetPointListBoundingBox(int dim, int is_rat, int count, int stride, const double* point_list,
                                        double* boxmin, double* boxmax, bool bGrowBox);
ON_DECL bool ON_GetPointListBoundingBox(int dim, int is_rat, int count, int stride, const float* point_list,
                                        float* boxmin, float* boxmax, bool bGrowBox);
ON_DECL ON_BoundingBox ON_BoundingBoxUnion(const ON_BoundingBox& a, const ON_BoundingBox& b);
