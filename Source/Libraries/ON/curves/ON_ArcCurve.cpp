/*
 * Implements a curve over a circular arc whose angle varies linearly with the curve parameter.
 * m_arc holds the shape, m_t the parameter interval and m_dim the number of coordinates given out;
 * Evaluate, Trim and GetNurbForm all rely on m_t being increasing. Editing methods change the arc,
 * the interval or both, so that the two keep describing the same curve. Write and Read must handle
 * the same fields in the same order.
 */
#include "ON_ArcCurve.h"

#include "ON_NurbsCurve.h"
#include "../archive/ON_Archive.h"

#include <cmath>

ON_OBJECT_IMPLEMENT(ON_ArcCurve, ON_Curve, "CF33BE2A-09B4-11d4-BFFB-0010830122F0");

ON_ArcCurve::ON_ArcCurve(const ON_Arc& arc) { *this = arc; }

// The interval is stored as given; IsValid reports one that is not increasing.
ON_ArcCurve::ON_ArcCurve(const ON_Arc& arc, double t0, double t1) : m_arc(arc), m_t(t0, t1) {}

ON_ArcCurve::ON_ArcCurve(const ON_Circle& circle) { *this = circle; }

ON_ArcCurve::ON_ArcCurve(const ON_Circle& circle, double t0, double t1) : m_t(t0, t1) { m_arc = circle; }

ON_ArcCurve& ON_ArcCurve::operator=(const ON_Arc& arc) {
  m_arc = arc;
  const double len = m_arc.Length();
  // Using the length as domain gives unit speed: radius 2 over a quarter turn has domain 0 to pi.
  // The fallback of 1 keeps the interval increasing for a zero length.
  m_t.Set(0.0, len > 0.0 ? len : 1.0);
  m_dim = 3;
  return *this;
}

ON_ArcCurve& ON_ArcCurve::operator=(const ON_Circle& circle) {
  m_arc = circle;
  const double len = m_arc.Length();
  m_t.Set(0.0, len > 0.0 ? len : 1.0);
  m_dim = 3;
  return *this;
}

bool ON_ArcCurve::IsValid(ON_TextLog*) const {
  return m_t[0] < m_t[1] && m_arc.IsValid() && (m_dim == 2 || m_dim == 3);
}

void ON_ArcCurve::Dump(ON_TextLog& log) const {
  log.Print("ON_ArcCurve: radius %g angle %g to %g domain %g to %g\n", m_arc.radius, m_arc.m_angle[0], m_arc.m_angle[1],
            m_t[0], m_t[1]);
}

bool ON_ArcCurve::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 0);
  if (rc) rc = file.WriteArc(m_arc);
  if (rc) rc = file.WriteInterval(m_t);
  if (rc) rc = file.WriteInt(m_dim);
  return rc;
}

bool ON_ArcCurve::Read(ON_BinaryArchive& file) {
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  // Any minor version is accepted, but another major version is refused before the arc is touched.
  if (!rc || major != 1) return false;
  rc = file.ReadArc(m_arc);
  if (rc) rc = file.ReadInterval(m_t);
  if (rc) rc = file.ReadInt(&m_dim);
  // A dimension other than 2 or 3 becomes 3, since the rest of the class handles just those two.
  if (m_dim != 2 && m_dim != 3) m_dim = 3;
  return rc;
}

int ON_ArcCurve::Dimension() const { return m_dim; }

bool ON_ArcCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return SampledBBox(boxmin, boxmax, bGrowBox, 64);
}

// The domain is left alone, so after a scaling the parameter no longer equals arc length.
bool ON_ArcCurve::Transform(const ON_Xform& xform) { return m_arc.Transform(xform); }

ON_Interval ON_ArcCurve::Domain() const { return m_t; }

bool ON_ArcCurve::SetDomain(double t0, double t1) {
  // Written as a negation so that NaN is refused as well.
  if (!(t0 < t1)) return false;
  m_t.Set(t0, t1);
  return true;
}

// Affects only how many coordinates are given out; the arc keeps its plane, so returning to 3
// brings z back.
bool ON_ArcCurve::ChangeDimension(int d) {
  if (d != 2 && d != 3) return false;
  m_dim = d;
  return true;
}

int ON_ArcCurve::SpanCount() const { return 1; }

bool ON_ArcCurve::GetSpanVector(double* s) const {
  if (!s) return false;
  // Needs room for two doubles, one more than SpanCount().
  s[0] = m_t[0];
  s[1] = m_t[1];
  return m_t[0] < m_t[1];
}

int ON_ArcCurve::Degree() const { return 2; }

bool ON_ArcCurve::IsLinear(double) const { return false; }

bool ON_ArcCurve::IsArc(const ON_Plane* plane, ON_Arc* arc, double tolerance) const {
  if (!IsValid()) return false;
  if (plane && !m_arc.IsInPlane(*plane, tolerance)) return false;
  if (arc) *arc = m_arc;
  return true;
}

bool ON_ArcCurve::IsCircle() const { return m_arc.IsCircle(); }
double ON_ArcCurve::Radius() const { return m_arc.radius; }
double ON_ArcCurve::AngleRadians() const { return m_arc.AngleRadians(); }

bool ON_ArcCurve::IsClosed() const { return m_arc.IsCircle(); }

bool ON_ArcCurve::Reverse() {
  const bool rc = m_arc.Reverse();
  // The interval is reversed only if the arc was, which keeps the two in step.
  if (rc) m_t.Reverse();
  return rc;
}

bool ON_ArcCurve::SetStartPoint(ON_3dPoint P) {
  if (ON_Curve::SetStartPoint(P)) return true;
  // A full circle has no free end to move.
  if (IsCircle() || !IsValid()) return false;
  // Keep the end point and its tangent; the arc runs backwards from there to P.
  ON_3dPoint E;
  ON_3dVector T;
  if (!Ev1Der(m_t[1], E, T)) return false;
  ON_Arc a;
  // Create starts at E and heads along -T to P; reversing the result makes it run from P to E.
  // m_arc is replaced only when both steps succeed, and the domain stays the same.
  if (!a.Create(E, -T, P) || !a.Reverse()) return false;
  m_arc = a;
  return true;
}

bool ON_ArcCurve::SetEndPoint(ON_3dPoint P) {
  if (ON_Curve::SetEndPoint(P)) return true;
  if (IsCircle() || !IsValid()) return false;
  ON_3dPoint S;
  ON_3dVector T;
  if (!Ev1Der(m_t[0], S, T)) return false;
  ON_Arc a;
  // The start point and its tangent are kept, so the new arc already runs the right way.
  if (!a.Create(S, T, P)) return false;
  m_arc = a;
  return true;
}

// Writes the point at v[0] and derivative i at v[i * v_stride]. With domain 0 to 1, angles 0 to pi
// and radius 2, t = 0.5 gives origin + 2 yaxis and a first derivative of -2 pi xaxis. A t outside
// the domain continues around the circle.
bool ON_ArcCurve::Evaluate(double t, int der_count, int v_stride, double* v, int, int*) const {
  if (!v || der_count < 0 || v_stride < m_dim || !(m_t[0] < m_t[1])) return false;
  const double rate = m_arc.m_angle.Length() / m_t.Length();
  const double a = m_arc.m_angle[0] + (t - m_t[0]) * rate;
  double c = std::cos(a) * m_arc.radius;
  double s = std::sin(a) * m_arc.radius;
  const ON_Plane& pl = m_arc.plane;
  double scale = 1.0;
  for (int i = 0; i <= der_count; ++i) {
    ON_3dVector d = c * pl.xaxis + s * pl.yaxis;
    if (i == 0) {
      v[0] = pl.origin.x + d.x;
      v[1] = pl.origin.y + d.y;
      if (m_dim == 3) v[2] = pl.origin.z + d.z;
    } else {
      v[i * v_stride] = d.x * scale;
      v[i * v_stride + 1] = d.y * scale;
      if (m_dim == 3) v[i * v_stride + 2] = d.z * scale;
    }
    // Next derivative of (cos, sin) is (-sin, cos).
    const double tmp = c;
    c = -s;
    s = tmp;
    // By the chain rule each derivative in t brings one more factor of rate.
    scale *= rate;
  }
  return true;
}

bool ON_ArcCurve::Trim(const ON_Interval& in) {
  if (!(in[0] < in[1]) || !IsValid() || !m_t.Includes(in)) return false;
  // Turns the parameters into fractions of the domain: for domain 0 to 10 and angles 0 to pi,
  // trimming to 2.5 to 5 gives 0.25 and 0.5, hence angles pi/4 to pi/2. Points that remain keep
  // their parameters.
  const double n0 = (in[0] - m_t[0]) / m_t.Length();
  const double n1 = (in[1] - m_t[0]) / m_t.Length();
  const ON_Interval ang = m_arc.m_angle;
  const ON_Interval trimmed(ang[0] + n0 * ang.Length(), ang[0] + n1 * ang.Length());
  // Checked before anything is assigned, so a refused trim leaves the curve as it was.
  if (!(trimmed.Length() > ON_ZERO_TOLERANCE)) return false;
  m_arc.m_angle = trimmed;
  m_t = in;
  return true;
}

// The arc curve's NURBS form (ON_ConicNurbs.cpp): spans as openNURBS makes them
// for arc curves, which differ from ON_Arc::GetNurbForm for arcs over a half turn.
int ON_ArcCurveNurbForm(const ON_Arc& arc, ON_NurbsCurve& c);

int ON_ArcCurve::GetNurbForm(ON_NurbsCurve& c, double tolerance, const ON_Interval* subdomain) const {
  if (subdomain) {
    // Trims a copy, so this curve stays unchanged, then converts it without a subdomain.
    ON_ArcCurve t(*this);
    if (!t.Trim(*subdomain)) return 0;
    return t.GetNurbForm(c, tolerance, nullptr);
  }
  if (!IsValid() || !ON_ArcCurveNurbForm(m_arc, c)) return 0;
  if (m_dim == 2) c.ChangeDimension(2);
  // The knots come back as angles and are mapped to the curve's own domain. Inside a span the
  // NURBS parameter is not proportional to angle, so equal parameters need not give equal points.
  c.SetDomain(m_t[0], m_t[1]);
  return 2;
}
