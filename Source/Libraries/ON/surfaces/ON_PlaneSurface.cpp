/*
 * Implements a bounded flat surface as a plane frame plus two pairs of intervals: the surface
 * parameters and the plane coordinates they map to. Evaluation normalizes a parameter in m_domain,
 * finds the matching coordinate in m_extents and places both coordinates with m_plane, so the
 * domain can change without moving the rectangle. Boxes, iso curves and the NURBS form follow from
 * the same frame and intervals. Code that edits the axes has to refresh the plane equation
 * afterwards.
 */
#include "ON_PlaneSurface.h"
#include "ON_NurbsSurface.h"
#include "../curves/ON_Curves.h"

#include <algorithm>
#include <cstring>

ON_OBJECT_IMPLEMENT(ON_PlaneSurface, ON_Surface, "4ED7D4DF-E947-11d3-BFE5-0010830122F0");

ON_PlaneSurface::ON_PlaneSurface(const ON_Plane& plane) : m_plane(plane) {}

ON_PlaneSurface& ON_PlaneSurface::operator=(const ON_Plane& plane) {
  m_plane = plane;
  m_domain[0] = m_domain[1] = ON_Interval(0.0, 1.0);
  m_extents[0] = m_extents[1] = ON_Interval(0.0, 1.0);
  return *this;
}

// Projects the eight box corners onto the plane and takes the range of their plane coordinates, so
// the rectangle covers the projection of the whole box. Invalid input returns false before any
// member changes.
bool ON_PlaneSurface::CreatePseudoInfinitePlane(const ON_Plane& plane, const ON_BoundingBox& bbox, double padding) {
  if (!plane.IsValid() || !bbox.IsValid()) return false;
  ON_3dPoint corners[8];
  bbox.GetCorners(corners);
  double s0 = 0, s1 = 0, t0 = 0, t1 = 0;
  for (int i = 0; i < 8; ++i) {
    double s = 0, t = 0;
    plane.ClosestPointTo(corners[i], &s, &t);
    if (i == 0 || s < s0) s0 = s;
    if (i == 0 || s > s1) s1 = s;
    if (i == 0 || t < t0) t0 = t;
    if (i == 0 || t > t1) t1 = t;
  }
  // The span counts as at least 1, so a box seen edge-on still gets some width. With padding
  // 0.0625, a range of 0 to 10 grows to [-0.625, 10.625] and a range of 4 to 4 to [3.9375,
  // 4.0625].
  const double ds = std::max(1.0, (s1 - s0)) * padding;
  const double dt = std::max(1.0, (t1 - t0)) * padding;
  m_plane = plane;
  m_extents[0] = ON_Interval(s0 - ds, s1 + ds);
  m_extents[1] = ON_Interval(t0 - dt, t1 + dt);
  m_domain[0] = m_extents[0];
  m_domain[1] = m_extents[1];
  return true;
}

bool ON_PlaneSurface::SetExtents(int dir, ON_Interval extents, bool bSyncDomain) {
  if (dir < 0 || dir > 1 || !extents.IsIncreasing()) return false;
  m_extents[dir] = extents;
  if (bSyncDomain) m_domain[dir] = extents;
  return true;
}

ON_Interval ON_PlaneSurface::Extents(int dir) const { return (dir >= 0 && dir <= 1) ? m_extents[dir] : ON_Interval(); }

bool ON_PlaneSurface::IsValid(ON_TextLog* text_log) const {
  const bool ok = m_plane.IsValid() && m_domain[0].IsIncreasing() && m_domain[1].IsIncreasing() &&
                  m_extents[0].IsIncreasing() && m_extents[1].IsIncreasing();
  if (!ok && text_log) text_log->Print("ON_PlaneSurface: invalid plane, domain or extents\n");
  return ok;
}

void ON_PlaneSurface::Dump(ON_TextLog& text_log) const {
  text_log.Print("ON_PlaneSurface origin = (%g,%g,%g) extents = [%g,%g] x [%g,%g]\n", m_plane.origin.x,
                 m_plane.origin.y, m_plane.origin.z, m_extents[0][0], m_extents[0][1], m_extents[1][0],
                 m_extents[1][1]);
}

bool ON_PlaneSurface::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 1);
  if (rc) rc = file.WritePlane(m_plane);
  if (rc) rc = file.WriteInterval(m_domain[0]);
  if (rc) rc = file.WriteInterval(m_domain[1]);
  // Extents were added in chunk version 1.1.
  if (rc) rc = file.WriteInterval(m_extents[0]);
  if (rc) rc = file.WriteInterval(m_extents[1]);
  return rc;
}

bool ON_PlaneSurface::Read(ON_BinaryArchive& file) {
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc || major != 1) return false;
  if (rc) rc = file.ReadPlane(m_plane);
  if (rc) rc = file.ReadInterval(m_domain[0]);
  if (rc) rc = file.ReadInterval(m_domain[1]);
  // Chunks with minor version 0 hold no extents, so the domain doubles as the extents; later
  // chunks overwrite both below.
  m_extents[0] = m_domain[0];
  m_extents[1] = m_domain[1];
  if (rc && minor >= 1) {
    rc = file.ReadInterval(m_extents[0]);
    if (rc) rc = file.ReadInterval(m_extents[1]);
  }
  return rc;
}

int ON_PlaneSurface::Dimension() const { return 3; }

bool ON_PlaneSurface::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  ON_BoundingBox box;
  if (bGrowBox) {
    box.m_min = ON_3dPoint(boxmin[0], boxmin[1], boxmin[2]);
    box.m_max = ON_3dPoint(boxmax[0], boxmax[1], boxmax[2]);
  }
  // An incoming box that is not valid is ignored, and the first corner then starts a fresh one.
  // Four corners are enough because a flat rectangle lies within the box of its corners.
  bool grow = bGrowBox && box.IsValid();
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      box.Set(m_plane.PointAt(m_extents[0][i], m_extents[1][j]), grow);
      grow = true;
    }
  for (int k = 0; k < 3; ++k) {
    boxmin[k] = box.m_min[k];
    boxmax[k] = box.m_max[k];
  }
  return box.IsValid();
}

bool ON_PlaneSurface::Transform(const ON_Xform& xform) {
  // Transforming the frame keeps the extents meaningful only for similarities;
  // map the corner and axis points and rebuild the extents from them.
  const ON_3dPoint O = m_plane.PointAt(0.0, 0.0);
  // Unit steps along the axes show how far xform stretches each one. A uniform scale by 2 gives lx
  // = ly = 2, so extents [0,1] become [0,2] while m_domain stays as it was.
  const ON_3dPoint X = m_plane.PointAt(1.0, 0.0);
  const ON_3dPoint Y = m_plane.PointAt(0.0, 1.0);
  const ON_3dPoint o = xform * O;
  ON_3dVector x = (xform * X) - o;
  ON_3dVector y = (xform * Y) - o;
  const double lx = x.Length();
  const double ly = y.Length();
  // Written as a negation so that a NaN length fails as well as a collapsed axis; nothing has been
  // modified yet.
  if (!(lx > 0.0) || !(ly > 0.0)) return false;
  ON_Plane p;
  if (!p.CreateFromFrame(o, x, y)) return false;
  // Scale the extents by the axis stretch (exact for conformal maps).
  m_extents[0] = ON_Interval(m_extents[0][0] * lx, m_extents[0][1] * lx);
  m_extents[1] = ON_Interval(m_extents[1][0] * ly, m_extents[1][1] * ly);
  m_plane = p;
  return ON_Geometry::Transform(xform);
}

bool ON_PlaneSurface::SwapCoordinates(int i, int j) { return m_plane.SwapCoordinates(i, j); }

bool ON_PlaneSurface::SetDomain(int dir, double t0, double t1) {
  if (dir < 0 || dir > 1 || !(t0 < t1)) return false;
  m_domain[dir].Set(t0, t1);
  return true;
}

ON_Interval ON_PlaneSurface::Domain(int dir) const { return (dir >= 0 && dir <= 1) ? m_domain[dir] : ON_Interval(); }

int ON_PlaneSurface::SpanCount(int) const { return 1; }

bool ON_PlaneSurface::GetSpanVector(int dir, double* s) const {
  if (dir < 0 || dir > 1 || !s) return false;
  s[0] = m_domain[dir][0];
  s[1] = m_domain[dir][1];
  return true;
}

int ON_PlaneSurface::Degree(int) const { return 1; }

bool ON_PlaneSurface::IsClosed(int) const { return false; }

bool ON_PlaneSurface::IsPeriodic(int) const { return false; }

bool ON_PlaneSurface::IsSingular(int) const { return false; }

bool ON_PlaneSurface::IsPlanar(ON_Plane* plane, double) const {
  if (plane) *plane = m_plane;
  return true;
}

bool ON_PlaneSurface::Reverse(int dir) {
  if (dir < 0 || dir > 1) return false;
  // ON_Interval::Reverse turns [a,b] into [-b,-a], which keeps the interval increasing. With the
  // negated axis the same points stay covered: extents [0,2] become [-2,0], and -2 on the flipped
  // axis is the old coordinate 2.
  m_extents[dir].Reverse();
  m_domain[dir].Reverse();
  if (dir == 0)
    m_plane.xaxis = -m_plane.xaxis;
  else
    m_plane.yaxis = -m_plane.yaxis;
  // Flipping one axis changes the handedness, so the normal flips too, and the stored equation
  // must follow it.
  m_plane.zaxis = -m_plane.zaxis;
  m_plane.UpdateEquation();
  return true;
}

bool ON_PlaneSurface::Transpose() {
  std::swap(m_plane.xaxis, m_plane.yaxis);
  m_plane.zaxis = -m_plane.zaxis;
  m_plane.UpdateEquation();
  std::swap(m_domain[0], m_domain[1]);
  std::swap(m_extents[0], m_extents[1]);
  return true;
}

bool ON_PlaneSurface::Evaluate(double s, double t, int der_count, int v_stride, double* v, int, int*) const {
  if (der_count < 0 || v_stride < 3 || !v || !m_domain[0].IsInterval() || !m_domain[1].IsInterval()) return false;
  const double x = m_extents[0].ParameterAt(m_domain[0].NormalizedParameterAt(s));
  const double y = m_extents[1].ParameterAt(m_domain[1].NormalizedParameterAt(t));
  const ON_3dPoint p = m_plane.PointAt(x, y);
  // Chain rule for the linear map from parameter to coordinate: domain [0,2] over extents [0,10]
  // gives sx = 5.
  const double sx = m_extents[0].Length() / m_domain[0].Length();
  const double sy = m_extents[1].Length() / m_domain[1].Length();
  const ON_3dVector ds = sx * m_plane.xaxis;
  const ON_3dVector dt = sy * m_plane.yaxis;
  int slot = 0;
  for (int n = 0; n <= der_count; ++n) {
    // Partials are ordered by total order n, s derivatives first: point, Ds, Dt, Dss, Dst, Dtt for
    // der_count 2, so 6 slots of v_stride doubles. From order 2 on they are zero because the map
    // is linear.
    for (int k = n; k >= 0; --k, ++slot) {
      double* out = v + size_t(slot) * v_stride;
      ON_3dVector r(0.0, 0.0, 0.0);
      if (n == 0)
        r = ON_3dVector(p.x, p.y, p.z);
      else if (n == 1)
        r = (k == 1) ? ds : dt;
      out[0] = r.x;
      out[1] = r.y;
      out[2] = r.z;
    }
  }
  return true;
}

ON_Curve* ON_PlaneSurface::IsoCurve(int dir, double c) const {
  if (dir < 0 || dir > 1) return nullptr;
  const ON_Interval d = m_domain[dir];
  // dir is the parameter that varies, and c fixes the other one. The line takes over the domain of
  // dir, so its parameters match those of the surface.
  const ON_3dPoint a = dir == 0 ? PointAt(d[0], c) : PointAt(c, d[0]);
  const ON_3dPoint b = dir == 0 ? PointAt(d[1], c) : PointAt(c, d[1]);
  auto* line = new ON_LineCurve(a, b);
  line->SetDomain(d[0], d[1]);
  return line;
}

int ON_PlaneSurface::GetNurbForm(ON_NurbsSurface& nurbs, double) const {
  if (!IsValid()) return 0;
  // Order 2 with 2 control points needs 2 + 2 - 2 = 2 knots per direction, which are exactly the
  // domain ends, so the bilinear patch keeps the parameterization of Evaluate.
  if (!nurbs.Create(3, false, 2, 2, 2, 2)) return 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) nurbs.SetCV(i, j, m_plane.PointAt(m_extents[0][i], m_extents[1][j]));
  nurbs.m_knot[0][0] = m_domain[0][0];
  nurbs.m_knot[0][1] = m_domain[0][1];
  nurbs.m_knot[1][0] = m_domain[1][0];
  nurbs.m_knot[1][1] = m_domain[1][1];
  return 1;
}

int ON_PlaneSurface::HasNurbForm() const { return 1; }
