/*
 * Implements the single point and the point cloud as geometry objects that can be checked, stored,
 * bounded and transformed. The cloud keeps optional normals and colors beside its points, and
 * these count as present just when there is one for each point. It also caches a bounding box,
 * which the methods that append or move points throw away. Code that changes the points directly
 * has to call InvalidateBoundingBox itself.
 */
#include "ON_PointGeometry.h"

#include "../archive/ON_Archive.h"

#include <algorithm>

ON_OBJECT_IMPLEMENT(ON_Point, ON_Geometry, "C3101A1D-F157-11d3-BFE7-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_PointCloud, ON_Geometry, "2488F347-F8FA-11d3-BFEC-0010830122F0");

// ---------------------------------------------------------------- ON_Point

ON_Point& ON_Point::operator=(const ON_3dPoint& pt) {
  point = pt;
  return *this;
}

bool ON_Point::IsValid(ON_TextLog*) const { return point.IsValid(); }

void ON_Point::Dump(ON_TextLog& log) const { log.Print("ON_Point: (%g, %g, %g)\n", point.x, point.y, point.z); }

bool ON_Point::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 0);
  if (rc) rc = file.WritePoint(point);
  return rc;
}

bool ON_Point::Read(ON_BinaryArchive& file) {
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  // Any 1.x record is accepted. On another major version the point keeps its old value.
  if (!rc || major != 1) return false;
  return file.ReadPoint(point);
}

ON::object_type ON_Point::ObjectType() const { return ON::point_object; }
int ON_Point::Dimension() const { return 3; }

bool ON_Point::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax) return false;
  const double p[3] = {point.x, point.y, point.z};
  for (int d = 0; d < 3; ++d) {
    // When growing, the caller's corners must already hold a box: with x from 0 to 1, a point at 3
    // gives 0 to 3. Otherwise old content is ignored and the box collapses to the point.
    if (bGrowBox) {
      boxmin[d] = std::min(boxmin[d], p[d]);
      boxmax[d] = std::max(boxmax[d], p[d]);
    } else {
      boxmin[d] = boxmax[d] = p[d];
    }
  }
  return true;
}

bool ON_Point::Transform(const ON_Xform& xform) {
  ON_Geometry::Transform(xform);
  point = xform * point;
  return true;
}

bool ON_Point::SwapCoordinates(int i, int j) {
  // Indices are tested before anything is changed, so a false return leaves the point as it was.
  // Equal indices succeed with no effect.
  if (i < 0 || i > 2 || j < 0 || j > 2) return false;
  std::swap(point[i], point[j]);
  return true;
}

// ---------------------------------------------------------------- ON_PointCloud

ON_PointCloud::ON_PointCloud(int capacity) : m_P(capacity) {}

void ON_PointCloud::Destroy() {
  m_P.Destroy();
  m_plane = ON_Plane();
  m_bbox.Destroy();
  m_flags = 0;
  m_N.Destroy();
  m_C.Destroy();
  m_V.Destroy();
}

ON_3dPoint& ON_PointCloud::AppendNew() {
  // The box is dropped now because the caller sets the coordinates later through the returned
  // reference. That reference is good until the array grows again.
  m_bbox.Destroy();
  return m_P.AppendNew();
}

void ON_PointCloud::AppendPoint(const ON_3dPoint& pt) {
  m_P.Append(pt);
  m_bbox.Destroy();
}

int ON_PointCloud::PointCount() const { return m_P.Count(); }

ON_3dPoint ON_PointCloud::Point(int i) const {
  // An index out of range gives the unset point instead of reading outside the array.
  return (i >= 0 && i < m_P.Count()) ? m_P[i] : ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
}

bool ON_PointCloud::HasPlane() const { return (m_flags & 2u) != 0; }
// Bit 1 marks an ordered cloud and bit 2 a plane, and changing one must leave the other alone:
// flags 3 become 2 when the order is cleared.
void ON_PointCloud::SetOrdered(bool b) { m_flags = b ? (m_flags | 1u) : (m_flags & ~1u); }
bool ON_PointCloud::IsOrdered() const { return (m_flags & 1u) != 0; }
bool ON_PointCloud::HasPointNormals() const { return m_P.Count() > 0 && m_N.Count() == m_P.Count(); }
bool ON_PointCloud::HasPointColors() const { return m_P.Count() > 0 && m_C.Count() == m_P.Count(); }
void ON_PointCloud::InvalidateBoundingBox() { m_bbox.Destroy(); }

bool ON_PointCloud::IsValid(ON_TextLog*) const {
  // An empty cloud is not valid. Normals and colors may each be absent, but a partial set makes
  // the cloud invalid.
  if (m_P.Count() < 1) return false;
  for (int i = 0; i < m_P.Count(); ++i)
    if (!m_P[i].IsValid()) return false;
  return (m_N.Count() == 0 || m_N.Count() == m_P.Count()) && (m_C.Count() == 0 || m_C.Count() == m_P.Count());
}

void ON_PointCloud::Dump(ON_TextLog& log) const { log.Print("ON_PointCloud: %d points\n", m_P.Count()); }

// Version 1.1 ends after the colors. m_V belongs to minor version 2 in Read, so it is not written
// here.
bool ON_PointCloud::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 1);
  if (rc) rc = file.WriteArray(m_P);
  if (rc) rc = file.WritePlane(m_plane);
  if (rc) rc = file.WriteBoundingBox(m_bbox);
  if (rc) rc = file.WriteInt(m_flags);
  if (rc) rc = file.WriteArray(m_N);
  if (rc) rc = file.WriteArray(m_C);
  return rc;
}

bool ON_PointCloud::Read(ON_BinaryArchive& file) {
  // Clearing first means that arrays absent from an older record stay empty, and that an unknown
  // major version returns with an empty cloud.
  Destroy();
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc || major != 1) return false;
  rc = file.ReadArray(m_P);
  if (rc) rc = file.ReadPlane(m_plane);
  if (rc) rc = file.ReadBoundingBox(m_bbox);
  if (rc) rc = file.ReadInt(&m_flags);
  // Normals and colors came with 1.1 and m_V with 1.2; the tests are nested since the arrays
  // follow each other in the file.
  if (rc && minor >= 1) {
    rc = file.ReadArray(m_N) && file.ReadArray(m_C);
    if (rc && minor >= 2) rc = file.ReadArray(m_V);
  }
  // A failure partway would leave arrays of unequal length, so everything is cleared.
  if (!rc) Destroy();
  return rc;
}

ON::object_type ON_PointCloud::ObjectType() const { return ON::pointset_object; }
int ON_PointCloud::Dimension() const { return 3; }

bool ON_PointCloud::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax || m_P.Count() < 1) return false;
  // The box is worked out from the points each time and not taken from the cached m_bbox, which
  // may be empty after a change.
  return m_P.GetBBox(boxmin, boxmax, bGrowBox);
}

bool ON_PointCloud::Transform(const ON_Xform& xform) {
  ON_Geometry::Transform(xform);
  m_P.Transform(xform);
  for (int i = 0; i < m_N.Count(); ++i) {
    m_N[i] = xform * m_N[i];
    // The transform may scale, so each normal is brought back to unit length.
    m_N[i].Unitize();
  }
  m_plane.Transform(xform);
  // The old box no longer encloses the moved points, so it is dropped.
  m_bbox.Destroy();
  return true;
}

bool ON_PointCloud::SwapCoordinates(int i, int j) {
  if (i < 0 || i > 2 || j < 0 || j > 2) return false;
  m_P.SwapCoordinates(i, j);
  m_plane.SwapCoordinates(i, j);
  m_bbox.Destroy();
  return true;
}
