// Point objects: ON_Point (one location) and ON_PointCloud (a list of points
// with optional normals and colours).
#pragma once

#include "../object/ON_ObjectModel.h"

// Declares two geometry classes that keep their data in public members, so callers can read and
// change coordinates directly, while archiving, bounds and transforms go through overrides of
// ON_Geometry. ON_Point wraps one ON_3dPoint and converts to it implicitly. ON_PointCloud keeps
// its locations in one array, with the normals, colours and values in arrays of their own beside
// it and a flags word for its state.
class ON_CLASS ON_Point : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Point);

 public:
  ON_Point() = default;
  ON_Point(const ON_3dPoint& pt) : point(pt) {}
  ON_Point(double x, double y, double z) : point(x, y, z) {}
  ON_Point(const ON_Point&) = default;
  ON_Point& operator=(const ON_Point&) = default;
  ON_Point& operator=(const ON_3dPoint& pt);
  ~ON_Point() override = default;
  // These conversions expose the member itself, not a copy: writing through the non-const forms
  // moves the point, and the pointer or reference is good only while this object lives.
  operator ON_3dPoint*() { return &point; }
  operator const ON_3dPoint*() const { return &point; }
  operator ON_3dPoint&() { return point; }
  operator const ON_3dPoint&() const { return point; }

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& file) const override;
  bool Read(ON_BinaryArchive& file) override;
  ON::object_type ObjectType() const override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;
  bool SwapCoordinates(int i, int j) override;

  ON_3dPoint point{0.0, 0.0, 0.0};
};

class ON_CLASS ON_PointCloud : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_PointCloud);

 public:
  ON_PointCloud() = default;
  // Explicit, so that an int is not silently turned into a cloud.
  explicit ON_PointCloud(int capacity);
  ON_PointCloud(const ON_PointCloud&) = default;
  ON_PointCloud& operator=(const ON_PointCloud&) = default;
  ~ON_PointCloud() override = default;

  void Destroy();
  ON_3dPoint& AppendNew();
  void AppendPoint(const ON_3dPoint& point);
  int PointCount() const;
  // Goes straight to m_P and leaves m_bbox as it is, even when the caller moves the point through
  // the reference.
  ON_3dPoint& operator[](int i) { return m_P[i]; }
  const ON_3dPoint& operator[](int i) const { return m_P[i]; }
  ON_3dPoint Point(int i) const;
  bool HasPlane() const;
  void SetOrdered(bool bOrdered);
  bool IsOrdered() const;
  bool HasPointNormals() const;
  bool HasPointColors() const;
  void InvalidateBoundingBox();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  // Chunk version 1.1, as the 2007 toolkit writes it.
  bool Write(ON_BinaryArchive& file) const override;
  bool Read(ON_BinaryArchive& file) override;
  ON::object_type ObjectType() const override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;
  bool SwapCoordinates(int i, int j) override;

  ON_3dPointArray m_P;
  // Holds a value even in a cloud without a plane, so the value alone does not tell whether there
  // is one; m_flags does.
  ON_Plane m_plane;
  ON_BoundingBox m_bbox;
  unsigned int m_flags = 0;  // bit 1: ordered, bit 2: has plane
  ON_SimpleArray<ON_3dVector> m_N;
  ON_SimpleArray<ON_Color> m_C;
  ON_SimpleArray<double> m_V;  // point values (newer files)
};
