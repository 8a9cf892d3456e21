/*
 * Represents a curve made of straight pieces between points, with one strictly increasing
 * parameter for each point. Construction numbers the points 0, 1, 2 and so on, and SetDomain or an
 * explicit parameter list can replace those values. Evaluation finds the piece that contains a
 * parameter and interpolates linearly; Trim uses it to create new end points, and conversion to
 * NURBS copies points and parameters directly. The point and parameter lists must stay equal in
 * length, which IsValid checks.
 */
#include "ON_PolylineCurve.h"

#include "ON_NurbsCurve.h"
#include "../archive/ON_Archive.h"

#include <algorithm>

ON_OBJECT_IMPLEMENT(ON_PolylineCurve, ON_Curve, "4ED7D4E6-E947-11d3-BFE5-0010830122F0");

ON_PolylineCurve::ON_PolylineCurve(const ON_3dPointArray& points) { *this = points; }

// The assignment installs default parameters first, so a list of the wrong length or one that
// doesn't strictly increase is ignored and the curve keeps 0, 1, 2 and so on.
ON_PolylineCurve::ON_PolylineCurve(const ON_3dPointArray& points, const ON_SimpleArray<double>& params) {
  *this = points;
  if (points.Count() != params.Count()) return;
  for (int i = 1; i < params.Count(); ++i)
    if (!(params[i - 1] < params[i])) return;
  m_t = params;
}

ON_PolylineCurve& ON_PolylineCurve::operator=(const ON_3dPointArray& points) {
  m_pline.Empty();
  m_t.Empty();
  for (int i = 0; i < points.Count(); ++i) {
    m_pline.Append(points[i]);
    m_t.Append(static_cast<double>(i));
  }
  m_dim = 3;
  return *this;
}

int ON_PolylineCurve::PointCount() const { return m_pline.Count(); }

ON_3dPoint ON_PolylineCurve::Point(int i) const {
  return (i >= 0 && i < m_pline.Count()) ? m_pline[i] : ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
}

bool ON_PolylineCurve::SetPoint(int i, ON_3dPoint point) {
  if (i < 0 || i >= m_pline.Count()) return false;
  m_pline[i] = point;
  return true;
}

bool ON_PolylineCurve::IsValid(ON_TextLog*) const {
  const int n = m_pline.Count();
  if (n < 2 || m_t.Count() != n || (m_dim != 2 && m_dim != 3)) return false;
  for (int i = 1; i < n; ++i)
    if (!(m_t[i - 1] < m_t[i])) return false;
  return true;
}

void ON_PolylineCurve::Dump(ON_TextLog& log) const { log.Print("ON_PolylineCurve: %d points\n", m_pline.Count()); }

bool ON_PolylineCurve::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 0);
  if (rc) rc = file.WriteArray(m_pline);
  if (rc) rc = file.WriteArray(m_t);
  if (rc) rc = file.WriteInt(m_dim);
  return rc;
}

// Fields must be read in the order Write stores them, and only major version 1 is accepted. The
// old points and parameters are cleared before the version is checked.
bool ON_PolylineCurve::Read(ON_BinaryArchive& file) {
  m_pline.Empty();
  m_t.Empty();
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc || major != 1) return false;
  rc = file.ReadArray(m_pline);
  if (rc) rc = file.ReadArray(m_t);
  if (rc) rc = file.ReadInt(&m_dim);
  return rc;
}

int ON_PolylineCurve::Dimension() const { return m_dim; }

bool ON_PolylineCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax || m_pline.Count() < 1) return false;
  for (int i = 0; i < m_pline.Count(); ++i) {
    const double p[3] = {m_pline[i].x, m_pline[i].y, m_pline[i].z};
    for (int d = 0; d < m_dim && d < 3; ++d) {
      // The first point starts the box unless the caller wants an existing box grown. Only m_dim
      // coordinates are touched, so 2D callers may pass arrays of two.
      if (i == 0 && !bGrowBox) {
        boxmin[d] = boxmax[d] = p[d];
      } else {
        boxmin[d] = std::min(boxmin[d], p[d]);
        boxmax[d] = std::max(boxmax[d], p[d]);
      }
    }
  }
  return true;
}

bool ON_PolylineCurve::Transform(const ON_Xform& xform) {
  for (int i = 0; i < m_pline.Count(); ++i) m_pline[i] = xform * m_pline[i];
  return true;
}

ON_Interval ON_PolylineCurve::Domain() const {
  ON_Interval d;
  if (m_t.Count() >= 2) d.Set(m_t[0], m_t[m_t.Count() - 1]);
  return d;
}

bool ON_PolylineCurve::SetDomain(double t0, double t1) {
  const int n = m_t.Count();
  if (n < 2 || !(t0 < t1)) return false;
  // The old ends are saved because the loop overwrites m_t[0] before the other values are
  // rescaled. Parameters 0 to 4 moved to the domain 0 to 1 become 0, 0.25, 0.5, 0.75 and 1.
  const double a0 = m_t[0], a1 = m_t[n - 1];
  if (!(a0 < a1)) return false;
  for (int i = 0; i < n; ++i) m_t[i] = (i == 0) ? t0 : (i == n - 1) ? t1 : t0 + (m_t[i] - a0) * (t1 - t0) / (a1 - a0);
  return true;
}

// Going to 2D sets every z to zero, so a later return to 3D doesn't bring the old heights back.
bool ON_PolylineCurve::ChangeDimension(int d) {
  if (d != 2 && d != 3) return false;
  if (d == 2)
    for (int i = 0; i < m_pline.Count(); ++i) m_pline[i].z = 0.0;
  m_dim = d;
  return true;
}

int ON_PolylineCurve::SpanCount() const { return std::max(0, m_pline.Count() - 1); }

bool ON_PolylineCurve::GetSpanVector(double* s) const {
  if (!s || m_t.Count() < 2) return false;
  for (int i = 0; i < m_t.Count(); ++i) s[i] = m_t[i];
  return true;
}

int ON_PolylineCurve::Degree() const { return 1; }

bool ON_PolylineCurve::IsLinear(double tolerance) const { return IsValid() && ON_Curve::IsLinear(tolerance); }

bool ON_PolylineCurve::IsArc(const ON_Plane*, ON_Arc*, double) const { return false; }

// The outputs are filled even when the curve is invalid; the return value tells whether they can
// be used.
bool ON_PolylineCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pts, ON_SimpleArray<double>* ts) const {
  if (pts) {
    pts->Empty();
    for (int i = 0; i < m_pline.Count(); ++i) pts->Append(m_pline[i]);
  }
  if (ts) *ts = m_t;
  return IsValid();
}

// Needs at least 4 points, so a path that goes out and back, such as A, B, A, isn't closed. The
// ends must match exactly, with no tolerance.
bool ON_PolylineCurve::IsClosed() const {
  const int n = m_pline.Count();
  if (n < 4) return false;
  return m_pline[0] == m_pline[n - 1];
}

// Negating the reversed parameters keeps them increasing: {0, 1, 3} becomes {-3, -1, 0}.
bool ON_PolylineCurve::Reverse() {
  const int n = m_pline.Count();
  for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(m_pline[i], m_pline[j]);
  const int m = m_t.Count();
  for (int i = 0, j = m - 1; i < j; ++i, --j) std::swap(m_t[i], m_t[j]);
  for (int i = 0; i < m; ++i) m_t[i] = -m_t[i];
  return true;
}

// The test for coinciding ends has no 4-point minimum, so A, B, A refuses a new start here
// although IsClosed returns false for it.
bool ON_PolylineCurve::SetStartPoint(ON_3dPoint P) {
  const int n = m_pline.Count();
  if (n < 2) return false;
  if (m_pline[0] == P) return true;
  // A closed polyline keeps its start fixed.
  if (m_pline[0] == m_pline[n - 1]) return false;
  m_pline[0] = P;
  return true;
}

bool ON_PolylineCurve::SetEndPoint(ON_3dPoint P) {
  const int n = m_pline.Count();
  if (n < 2) return false;
  if (m_pline[n - 1] == P) return true;
  if (m_pline[0] == m_pline[n - 1]) return false;
  m_pline[n - 1] = P;
  return true;
}

bool ON_PolylineCurve::Evaluate(double t, int der_count, int v_stride, double* v, int side, int* hint) const {
  const int n = m_pline.Count();
  if (!v || der_count < 0 || v_stride < m_dim || n < 2 || m_t.Count() != n) return false;
  // Segment i with m_t[i] <= t < m_t[i+1]; from the left at an interior point when side < 0.
  int i = 0;
  while (i < n - 2 && (side < 0 ? m_t[i + 1] < t : m_t[i + 1] <= t)) ++i;
  const double t0 = m_t[i], t1 = m_t[i + 1];
  if (!(t0 < t1)) return false;
  // Setting s to exactly 1 at the end makes the result B itself, free of rounding.
  const double s = (t == t1) ? 1.0 : (t - t0) / (t1 - t0);
  const ON_3dPoint& A = m_pline[i];
  const ON_3dPoint& B = m_pline[i + 1];
  const double p[3] = {(1.0 - s) * A.x + s * B.x, (1.0 - s) * A.y + s * B.y, (1.0 - s) * A.z + s * B.z};
  // The velocity is constant along a piece: going from x = 0 to x = 4 over parameters 1 to 3 gives
  // 2. Higher derivatives are therefore written as zero below.
  const double d[3] = {(B.x - A.x) / (t1 - t0), (B.y - A.y) / (t1 - t0), (B.z - A.z) / (t1 - t0)};
  for (int k = 0; k < m_dim; ++k) v[k] = p[k];
  for (int j = 1; j <= der_count; ++j)
    for (int k = 0; k < m_dim; ++k) v[j * v_stride + k] = j == 1 ? d[k] : 0.0;
  if (hint) *hint = i;
  return true;
}

bool ON_PolylineCurve::Trim(const ON_Interval& in) {
  if (!IsValid() || !(in[0] < in[1])) return false;
  const ON_Interval dom = Domain();
  const double a = std::max(in[0], dom[0]);
  const double b = std::min(in[1], dom[1]);
  if (!(a < b)) return false;
  ON_Polyline pts;
  ON_SimpleArray<double> ts;
  pts.Append(PointAt(a));
  ts.Append(a);
  for (int i = 0; i < m_t.Count(); ++i)
    if (m_t[i] > a && m_t[i] < b) {
      pts.Append(m_pline[i]);
      ts.Append(m_t[i]);
    }
  ON_3dPoint end;
  EvPoint(b, end, -1);
  pts.Append(end);
  ts.Append(b);
  m_pline = pts;
  m_t = ts;
  return true;
}

// The conversion is exact, so the tolerance is ignored. With order 2 there are as many knots as
// points, which lets each parameter be copied straight across as a knot. A subdomain is applied to
// a trimmed copy.
int ON_PolylineCurve::GetNurbForm(ON_NurbsCurve& c, double, const ON_Interval* subdomain) const {
  if (!IsValid()) return 0;
  if (subdomain) {
    ON_PolylineCurve t(*this);
    if (!t.Trim(*subdomain)) return 0;
    return t.GetNurbForm(c, 0.0, nullptr);
  }
  const int n = m_pline.Count();
  c.Create(m_dim, false, 2, n);
  for (int i = 0; i < n; ++i) {
    c.SetCV(i, m_pline[i]);
    c.m_knot[i] = m_t[i];
  }
  return 1;
}
