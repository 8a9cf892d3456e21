/*
 * Implements a surface swept by rotating a profile curve about an axis. Evaluation takes a point
 * or derivative from the profile, splits it into parts along and across the axis, and rotates the
 * second part by the angle that m_t maps to. m_bTransposed decides which surface direction is the
 * angle, so direction-dependent methods consult it before choosing between angle and profile. The
 * profile is owned, copied deeply and carries its own domain, while m_t keeps the angle parameters
 * apart from the real angles in m_angle. The NURBS form rebuilds the shape from quadratic arcs and
 * also supplies the bounding box.
 */
#include "ON_RevSurface.h"
#include "ON_NurbsSurface.h"
#include "../curves/ON_Curves.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

ON_OBJECT_IMPLEMENT(ON_RevSurface, ON_Surface, "A16220D3-163B-11d4-8000-0010830122F0");

// Starts as a full turn about the z axis without a profile; IsValid stays false until m_curve is
// set.
ON_RevSurface::ON_RevSurface()
    : m_axis(ON_3dPoint(0.0, 0.0, 0.0), ON_3dPoint(0.0, 0.0, 1.0)), m_angle(0.0, 2.0 * ON_PI), m_t(0.0, 2.0 * ON_PI) {}

ON_RevSurface::ON_RevSurface(const ON_RevSurface& src)
    : ON_Surface(src),
      m_curve(src.m_curve ? src.m_curve->DuplicateCurve() : nullptr),
      m_axis(src.m_axis),
      m_angle(src.m_angle),
      m_t(src.m_t),
      m_bTransposed(src.m_bTransposed),
      m_bbox(src.m_bbox) {}

ON_RevSurface& ON_RevSurface::operator=(const ON_RevSurface& src) {
  if (this != &src) {
    ON_Surface::operator=(src);
    std::unique_ptr<ON_Curve> curve(src.m_curve ? src.m_curve->DuplicateCurve() : nullptr);
    delete m_curve;
    m_curve = curve.release();
    m_axis = src.m_axis;
    m_angle = src.m_angle;
    m_t = src.m_t;
    m_bTransposed = src.m_bTransposed;
    m_bbox = src.m_bbox;
  }
  return *this;
}

ON_RevSurface::~ON_RevSurface() { delete m_curve; }

void ON_RevSurface::Destroy() {
  delete m_curve;
  m_curve = nullptr;
  m_axis = ON_Line(ON_3dPoint(0.0, 0.0, 0.0), ON_3dPoint(0.0, 0.0, 1.0));
  m_angle.Set(0.0, 2.0 * ON_PI);
  m_t = m_angle;
  m_bTransposed = false;
  m_bbox = ON_BoundingBox();
}

bool ON_RevSurface::SetAngleRadians(double a0, double a1) {
  // Slightly more than a full turn is accepted so that rounding in a computed 2*pi does not reject
  // it. m_t is reset to the new angles, so a custom domain has to be set after the angles.
  if (!(a0 < a1) || a1 - a0 > 2.0 * ON_PI * (1.0 + ON_SQRT_EPSILON)) return false;
  m_angle.Set(a0, a1);
  m_t = m_angle;
  return true;
}

bool ON_RevSurface::SetAngleDegrees(double a0, double a1) {
  return SetAngleRadians(a0 * ON_PI / 180.0, a1 * ON_PI / 180.0);
}

bool ON_RevSurface::IsValid(ON_TextLog* text_log) const {
  const bool ok = m_curve && m_curve->IsValid() && m_axis.IsValid() && m_angle.IsIncreasing() && m_t.IsIncreasing() &&
                  m_angle.Length() <= 2.0 * ON_PI * (1.0 + ON_SQRT_EPSILON);
  if (!ok && text_log) text_log->Print("ON_RevSurface: invalid curve, axis or angle\n");
  return ok;
}

void ON_RevSurface::Dump(ON_TextLog& text_log) const {
  text_log.Print("ON_RevSurface angle = [%g,%g] transposed = %d\n", m_angle[0], m_angle[1], m_bTransposed ? 1 : 0);
}

bool ON_RevSurface::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(2, 0);
  if (rc) rc = file.WriteLine(m_axis);
  if (rc) rc = file.WriteInterval(m_angle);
  if (rc) rc = file.WriteInterval(m_t);
  if (rc) rc = file.WriteBoundingBox(m_bbox);
  if (rc) rc = file.WriteInt(m_bTransposed ? 1 : 0);
  if (rc) {
    // The flag tells Read whether a profile object follows, so a surface without one can still be
    // stored.
    rc = file.WriteChar((char)(m_curve ? 1 : 0));
    if (rc && m_curve) rc = file.WriteObject(*m_curve) ? true : false;
  }
  return rc;
}

bool ON_RevSurface::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc || (major != 1 && major != 2)) return false;
  if (rc) rc = file.ReadLine(m_axis);
  if (rc) rc = file.ReadInterval(m_angle);
  // Version 1 had no separate angle parameter domain.
  if (rc && major >= 2) rc = file.ReadInterval(m_t);
  if (rc) rc = file.ReadBoundingBox(m_bbox);
  int transposed = 0;
  if (rc) rc = file.ReadInt(&transposed);
  m_bTransposed = transposed != 0;
  char bHaveCurve = 0;
  if (rc) rc = file.ReadChar(&bHaveCurve);
  if (rc && bHaveCurve) {
    ON_Object* obj = nullptr;
    rc = file.ReadObject(&obj) == 1;
    // m_curve takes ownership of the loaded object; an object that is not a curve is deleted here.
    m_curve = ON_Curve::Cast(obj);
    if (!m_curve) delete obj;
  }
  if (major == 1) m_t.Set(m_angle.Min(), m_angle.Max());
  return rc;
}

int ON_RevSurface::Dimension() const { return 3; }

bool ON_RevSurface::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!m_curve) return false;
  // The control net of the NURBS form encloses the surface.
  ON_NurbsSurface nurbs;
  // The stored m_bbox is not consulted; sampling serves only when the NURBS form is unavailable.
  if (GetNurbForm(nurbs) != 0) return nurbs.GetBBox(boxmin, boxmax, bGrowBox);
  return SampledBBox(boxmin, boxmax, bGrowBox, 16);
}

bool ON_RevSurface::Transform(const ON_Xform& xform) {
  if (!m_curve) return false;
  if (!m_curve->Transform(xform)) return false;
  m_axis.Transform(xform);
  m_bbox = ON_BoundingBox();
  return ON_Geometry::Transform(xform);
}

bool ON_RevSurface::SetDomain(int dir, double t0, double t1) {
  if (dir < 0 || dir > 1 || !(t0 < t1)) return false;
  const int angle_dir = m_bTransposed ? 1 : 0;
  if (dir == angle_dir) {
    m_t.Set(t0, t1);
    return true;
  }
  return m_curve ? m_curve->SetDomain(t0, t1) : false;
}

ON_Interval ON_RevSurface::Domain(int dir) const {
  if (dir < 0 || dir > 1) return ON_Interval();
  const int angle_dir = m_bTransposed ? 1 : 0;
  if (dir == angle_dir) return m_t;
  return m_curve ? m_curve->Domain() : ON_Interval();
}

namespace {
int AngleSpanCount(const ON_Interval& angle) {
  const double a = std::fabs(angle.Length());
  // One span per started quarter turn: 100 degrees gives ceil(1.11) = 2. The small subtraction
  // keeps rounding error from splitting an exact quarter turn in two, and the clamp gives an empty
  // range one span and a slightly overfull turn four.
  int n = int(std::ceil(a / (0.5 * ON_PI) - 1.0e-12));
  return std::max(1, std::min(4, n));
}
}  // namespace

int ON_RevSurface::SpanCount(int dir) const {
  const int angle_dir = m_bTransposed ? 1 : 0;
  if (dir == angle_dir) return AngleSpanCount(m_angle);
  return m_curve ? m_curve->SpanCount() : 0;
}

bool ON_RevSurface::GetSpanVector(int dir, double* s) const {
  if (dir < 0 || dir > 1 || !s) return false;
  const int angle_dir = m_bTransposed ? 1 : 0;
  if (dir == angle_dir) {
    const int n = AngleSpanCount(m_angle);
    // s needs n + 1 entries. The breaks equal the distinct angle knots that GetNurbForm writes.
    for (int i = 0; i <= n; ++i) s[i] = m_t.ParameterAt(double(i) / n);
    return true;
  }
  return m_curve ? m_curve->GetSpanVector(s) : false;
}

int ON_RevSurface::Degree(int dir) const {
  const int angle_dir = m_bTransposed ? 1 : 0;
  if (dir == angle_dir) return 2;
  return m_curve ? m_curve->Degree() : 0;
}

bool ON_RevSurface::IsClosed(int dir) const {
  const int angle_dir = m_bTransposed ? 1 : 0;
  if (dir == angle_dir) return std::fabs(m_angle.Length() - 2.0 * ON_PI) <= ON_ZERO_TOLERANCE;
  return m_curve ? m_curve->IsClosed() : false;
}

bool ON_RevSurface::IsPeriodic(int dir) const {
  const int angle_dir = m_bTransposed ? 1 : 0;
  if (dir == angle_dir) return IsClosed(dir);
  return m_curve ? m_curve->IsPeriodic() : false;
}

bool ON_RevSurface::Reverse(int dir) {
  if (dir < 0 || dir > 1) return false;
  const int angle_dir = m_bTransposed ? 1 : 0;
  if (dir == angle_dir) {
    // Sweep the other way: flip the axis and mirror the angle range.
    m_axis = ON_Line(m_axis.to, m_axis.from);
    // Rotating by x about the flipped axis equals rotating by 2*pi - x about the old one, so the
    // same arc is covered backwards: [0, pi/2] becomes [3*pi/2, 2*pi].
    m_angle = ON_Interval(2.0 * ON_PI - m_angle[1], 2.0 * ON_PI - m_angle[0]);
    m_t.Reverse();
    return true;
  }
  return m_curve ? m_curve->Reverse() : false;
}

bool ON_RevSurface::Transpose() {
  m_bTransposed = !m_bTransposed;
  return true;
}

bool ON_RevSurface::Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant,
                             int* hint) const {
  if (!m_curve || der_count < 0 || v_stride < 3 || !v || !m_t.IsInterval()) return false;
  const double a = m_bTransposed ? t : s;
  const double c = m_bTransposed ? s : t;
  // The profile runs along t, or along s when transposed, so it is evaluated from below for
  // quadrants 3 and 4, or from the left for quadrants 2 and 3.
  const int curve_side =
      m_bTransposed ? ((quadrant == 2 || quadrant == 3) ? -1 : 1) : ((quadrant == 3 || quadrant == 4) ? -1 : 1);
  const int cdim = m_curve->Dimension();
  // At least three zero-filled slots per derivative give a 2D profile a z of 0.
  const int cstride = std::max(cdim, 3);
  std::vector<double> cv(size_t(der_count + 1) * cstride, 0.0);
  if (!m_curve->Evaluate(c, der_count, cstride, cv.data(), curve_side, hint)) return false;
  ON_3dVector u = m_axis.Direction();
  if (!u.Unitize()) return false;
  const ON_3dPoint A = m_axis.from;
  const double theta = m_angle.ParameterAt(m_t.NormalizedParameterAt(a));
  // Each angle derivative brings one factor dtheta: a full turn over m_t = [0,1] gives 2*pi.
  const double dtheta = m_angle.Length() / m_t.Length();
  int slot = 0;
  for (int n = 0; n <= der_count; ++n) {
    for (int k = n; k >= 0; --k, ++slot) {
      // k derivatives in s, n-k in t.
      const int ja = m_bTransposed ? n - k : k;  // angle order
      const int kc = m_bTransposed ? k : n - k;  // curve order
      ON_3dVector V(cv[size_t(kc) * cstride], cv[size_t(kc) * cstride + 1], cv[size_t(kc) * cstride + 2]);
      // Only the position is taken relative to the axis start; profile derivatives are vectors and
      // need no offset. It is added back just for the slot without derivatives.
      if (kc == 0) V = V - ON_3dVector(A.x, A.y, A.z);
      const ON_3dVector Vpar = (V * u) * u;
      const ON_3dVector Vperp = V - Vpar;
      const ON_3dVector W = ON_CrossProduct(u, V);
      ON_3dVector r;
      if (ja == 0) {
        r = Vpar + std::cos(theta) * Vperp + std::sin(theta) * W;
        if (kc == 0) r = r + ON_3dVector(A.x, A.y, A.z);
      } else {
        // Differentiating cos and sin advances the phase by a quarter turn, so ja = 1 gives
        // cos(theta + pi/2) = -sin(theta). Vpar does not depend on the angle and drops out.
        const double phase = theta + ja * 0.5 * ON_PI;
        r = std::pow(dtheta, ja) * (std::cos(phase) * Vperp + std::sin(phase) * W);
      }
      double* out = v + size_t(slot) * v_stride;
      out[0] = r.x;
      out[1] = r.y;
      out[2] = r.z;
    }
  }
  return true;
}

int ON_RevSurface::GetNurbForm(ON_NurbsSurface& srf, double tolerance) const {
  if (!IsValid()) return 0;
  ON_NurbsCurve profile;
  const int crc = m_curve->GetNurbForm(profile, tolerance);
  if (crc == 0 || profile.m_dim < 2) return 0;
  ON_3dVector u = m_axis.Direction();
  if (!u.Unitize()) return 0;
  const ON_3dPoint A = m_axis.from;
  // Rational quadratic arcs of at most 90 degrees each.
  const int spans = AngleSpanCount(m_angle);
  const double delta = m_angle.Length() / spans;
  // The middle control point of an arc sits where its end tangents meet, at 1/cos(delta/2) times
  // the radius, with weight cos(delta/2). For 90 degrees these are about 1.414 and 0.707; the span
  // limit keeps the cosine well above zero.
  const double wmid = std::cos(0.5 * delta);
  // Neighbouring arcs share an end point: 270 degrees takes 3 spans and 7 rows of control points.
  const int acount = 2 * spans + 1;
  const int pcount = profile.m_cv_count;
  if (!srf.Create(3, true, 3, profile.m_order, acount, pcount)) return 0;
  for (int i = 0; i < acount; ++i) {
    const bool mid = (i % 2) == 1;
    const double ang = m_angle[0] + delta * (i / 2) + (mid ? 0.5 * delta : 0.0);
    const double aw = mid ? wmid : 1.0;
    const double scale = mid ? 1.0 / wmid : 1.0;
    for (int j = 0; j < pcount; ++j) {
      ON_3dPoint P;
      profile.GetCV(j, P);
      const double pw = profile.Weight(j);
      const ON_3dVector V = P - A;
      const ON_3dVector Vpar = (V * u) * u;
      const ON_3dVector Vperp = V - Vpar;
      const ON_3dVector W = ON_CrossProduct(u, V);
      // Only the radial part is scaled, so middle points keep their height along the axis.
      const ON_3dPoint Q = A + Vpar + scale * (std::cos(ang) * Vperp + std::sin(ang) * W);
      double* cv = srf.CV(i, j);
      const double w = aw * pw;
      cv[0] = Q.x * w;
      cv[1] = Q.y * w;
      cv[2] = Q.z * w;
      cv[3] = w;
    }
  }
  // Each break is stored twice, the full multiplicity for degree 2, so the surface passes through
  // the shared arc ends. Three spans give 8 knots, matching 3 + 7 - 2.
  double* ka = srf.m_knot[0];
  for (int i = 0; i <= spans; ++i) {
    const double x = m_t.ParameterAt(double(i) / spans);
    ka[2 * i] = x;
    if (2 * i + 1 < srf.KnotCount(0)) ka[2 * i + 1] = x;
  }
  for (int k = 0; k < profile.KnotCount(); ++k) srf.m_knot[1][k] = profile.m_knot[k];
  // Everything above is laid out with the angle in direction 0.
  if (m_bTransposed) srf.Transpose();
  // 2 rather than 1 because a rational arc does not advance evenly in angle, so parameters inside
  // a span differ from those of Evaluate even where the shape agrees.
  return 2;
}

int ON_RevSurface::HasNurbForm() const { return m_curve ? 2 : 0; }
