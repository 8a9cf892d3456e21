/*
 * Represents a straight segment as two end points, a parameter domain and a dimension of 2 or 3.
 * Evaluation interpolates linearly between the points over m_t, so points and domain together fix
 * the speed of the curve. Trim and Reverse change both, whereas SetStartPoint, SetEndPoint and
 * Transform move the points and leave the domain alone. Conversion to NURBS is exact and keeps the
 * parameter.
 */
#include "ON_LineCurve.h"

#include "ON_NurbsCurve.h"
#include "../archive/ON_Archive.h"

ON_OBJECT_IMPLEMENT(ON_LineCurve, ON_Curve, "4ED7D4DB-E947-11d3-BFE5-0010830122F0");

// Both points are at the origin, so IsValid is false until distinct end points are set.
ON_LineCurve::ON_LineCurve() : m_line(ON_3dPoint(0.0, 0.0, 0.0), ON_3dPoint(0.0, 0.0, 0.0)), m_t(0.0, 1.0) {}

ON_LineCurve::ON_LineCurve(const ON_2dPoint& a, const ON_2dPoint& b)
    : m_line(ON_3dPoint(a.x, a.y, 0.0), ON_3dPoint(b.x, b.y, 0.0)), m_dim(2) {
  const double len = m_line.Length();
  // The domain runs over the length, giving unit speed: (0,0) to (3,4) gets 0 to 5. A segment of
  // zero length gets 0 to 1, so the domain still increases.
  m_t.Set(0.0, len > 0.0 ? len : 1.0);
}

ON_LineCurve::ON_LineCurve(const ON_3dPoint& a, const ON_3dPoint& b) : ON_LineCurve(ON_Line(a, b)) {}

ON_LineCurve::ON_LineCurve(const ON_Line& line) : m_line(line) {
  const double len = m_line.Length();
  m_t.Set(0.0, len > 0.0 ? len : 1.0);
}

// The domain is stored as given; IsValid reports whether it is increasing.
ON_LineCurve::ON_LineCurve(const ON_Line& line, double t0, double t1) : m_line(line), m_t(t0, t1) {}

ON_LineCurve& ON_LineCurve::operator=(const ON_Line& line) {
  *this = ON_LineCurve(line);
  // Assigning from a temporary replaces the domain and the dimension as well as the end points.
  return *this;
}

bool ON_LineCurve::IsValid(ON_TextLog*) const {
  return m_t[0] < m_t[1] && !(m_line.from == m_line.to) && (m_dim == 2 || m_dim == 3);
}

void ON_LineCurve::Dump(ON_TextLog& log) const {
  log.Print("ON_LineCurve: (%g,%g,%g) to (%g,%g,%g) domain %g to %g\n", m_line.from.x, m_line.from.y, m_line.from.z,
            m_line.to.x, m_line.to.y, m_line.to.z, m_t[0], m_t[1]);
}

// Read expects this order: version, line, domain, dimension.
bool ON_LineCurve::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 0);
  if (rc) rc = file.WriteLine(m_line);
  if (rc) rc = file.WriteInterval(m_t);
  if (rc) rc = file.WriteInt(m_dim);
  return rc;
}

bool ON_LineCurve::Read(ON_BinaryArchive& file) {
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  // Any minor version is accepted, but a major version other than 1 is refused before the members
  // are touched.
  if (rc && major == 1) {
    rc = file.ReadLine(m_line);
    if (rc) rc = file.ReadInterval(m_t);
    if (rc) rc = file.ReadInt(&m_dim);
  } else {
    rc = false;
  }
  return rc;
}

int ON_LineCurve::Dimension() const { return m_dim; }

bool ON_LineCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax) return false;
  const double a[3] = {m_line.from.x, m_line.from.y, m_line.from.z};
  const double b[3] = {m_line.to.x, m_line.to.y, m_line.to.z};
  // A 2d line fills only two coordinates, so the caller's third value is left untouched.
  for (int d = 0; d < m_dim && d < 3; ++d) {
    const double lo = a[d] < b[d] ? a[d] : b[d];
    const double hi = a[d] < b[d] ? b[d] : a[d];
    if (bGrowBox) {
      if (lo < boxmin[d]) boxmin[d] = lo;
      if (hi > boxmax[d]) boxmax[d] = hi;
    } else {
      boxmin[d] = lo;
      boxmax[d] = hi;
    }
  }
  return true;
}

bool ON_LineCurve::Transform(const ON_Xform& xform) { return m_line.Transform(xform); }

ON_Interval ON_LineCurve::Domain() const { return m_t; }

bool ON_LineCurve::SetDomain(double t0, double t1) {
  if (!(t0 < t1)) return false;
  m_t.Set(t0, t1);
  return true;
}

bool ON_LineCurve::ChangeDimension(int d) {
  if (d != 2 && d != 3) return false;
  if (d == 2) {
    // Heights are cleared when going to 2d, so a later return to 3d gives z = 0 and not the old
    // values.
    m_line.from.z = 0.0;
    m_line.to.z = 0.0;
  }
  m_dim = d;
  return true;
}

int ON_LineCurve::SpanCount() const { return 1; }

bool ON_LineCurve::GetSpanVector(double* s) const {
  if (!s) return false;
  s[0] = m_t[0];
  s[1] = m_t[1];
  return m_t[0] < m_t[1];
}

int ON_LineCurve::Degree() const { return 1; }

// The tolerance plays no part, as a segment is exactly straight; only validity matters.
bool ON_LineCurve::IsLinear(double) const { return IsValid(); }

bool ON_LineCurve::IsArc(const ON_Plane*, ON_Arc*, double) const { return false; }

// Fills the arrays with matching points and parameters even when the line is invalid, so callers
// must check the result before using them.
bool ON_LineCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pts, ON_SimpleArray<double>* ts) const {
  if (pts) {
    pts->Empty();
    pts->Append(m_line.from);
    pts->Append(m_line.to);
  }
  if (ts) {
    ts->Empty();
    ts->Append(m_t[0]);
    ts->Append(m_t[1]);
  }
  return IsValid();
}

bool ON_LineCurve::IsClosed() const { return false; }

bool ON_LineCurve::Reverse() {
  const ON_3dPoint p = m_line.from;
  m_line.from = m_line.to;
  m_line.to = p;
  // Negating and swapping the limits keeps the domain increasing: 2 to 5 becomes -5 to -2, and the
  // point once at t is now at -t.
  m_t.Set(-m_t[1], -m_t[0]);
  return true;
}

bool ON_LineCurve::SetStartPoint(ON_3dPoint P) {
  // The domain is unchanged, so a new length means a new speed.
  m_line.from = P;
  return true;
}

bool ON_LineCurve::SetEndPoint(ON_3dPoint P) {
  m_line.to = P;
  return true;
}

bool ON_LineCurve::Evaluate(double t, int der_count, int v_stride, double* v, int, int*) const {
  if (!v || der_count < 0 || v_stride < m_dim || !(m_t[0] != m_t[1])) return false;
  // s is not clamped, so t outside the domain gives points on the extended line. From (0,0,0) to
  // (10,0,0) over 0 to 5, t = 2 gives s = 0.4, the point (4,0,0) and the derivative (2,0,0).
  const double s = (t - m_t[0]) / (m_t[1] - m_t[0]);
  const ON_3dPoint P = m_line.from + (m_line.to - m_line.from) * s;
  const ON_3dVector D = (m_line.to - m_line.from) * (1.0 / (m_t[1] - m_t[0]));
  const double p[3] = {P.x, P.y, P.z};
  const double d[3] = {D.x, D.y, D.z};
  for (int k = 0; k < m_dim; ++k) v[k] = p[k];
  for (int i = 1; i <= der_count; ++i)
    for (int k = 0; k < m_dim; ++k) v[i * v_stride + k] = i == 1 ? d[k] : 0.0;
  return true;
}

bool ON_LineCurve::Trim(const ON_Interval& in) {
  if (!(in[0] < in[1]) || !(m_t[0] < m_t[1])) return false;
  // Both points are computed before m_line changes, because PointAt reads it. The interval is not
  // clamped, so one reaching past the domain lengthens the line.
  const ON_3dPoint a = PointAt(in[0]);
  const ON_3dPoint b = PointAt(in[1]);
  m_line.from = a;
  m_line.to = b;
  // Taking the interval as the domain leaves each remaining point at its old parameter.
  m_t = in;
  return true;
}

int ON_LineCurve::GetNurbForm(ON_NurbsCurve& c, double, const ON_Interval* subdomain) const {
  if (!(m_t[0] < m_t[1])) return 0;
  if (subdomain) {
    // A subdomain is handled by trimming a copy and converting that; the second call passes no
    // subdomain, so it goes no deeper.
    ON_LineCurve t(*this);
    if (!t.Trim(*subdomain)) return 0;
    return t.GetNurbForm(c, 0.0, nullptr);
  }
  // Order 2 with two control points is a degree 1 curve. Its two knots are the domain ends, so the
  // parameter is the same and the result is 1.
  c.Create(m_dim, false, 2, 2);
  c.SetCV(0, m_line.from);
  c.SetCV(1, m_line.to);
  c.m_knot[0] = m_t[0];
  c.m_knot[1] = m_t[1];
  return 1;
}
