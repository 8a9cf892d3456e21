/*
 * Shows all or part of another curve under a separate domain and direction, without copying or
 * changing it. A parameter in m_this_domain is mapped linearly to m_real_curve_domain, backwards
 * when m_bReversed is set, and the real curve is evaluated there. Trimming, reversing and changing
 * the domain only alter these three members. GetNurbForm and DuplicateCurve turn the view into
 * geometry of its own. The real curve must outlive the proxy's use of it, since only a pointer is
 * kept.
 */
#include "ON_CurveProxy.h"

#include "ON_NurbsCurve.h"

#include <algorithm>
#include <memory>
#include <vector>

ON_OBJECT_IMPLEMENT(ON_CurveProxy, ON_Curve, "4ED7D4D9-E947-11d3-BFE5-0010830122F0");

ON_CurveProxy::ON_CurveProxy(const ON_Curve* c) { SetProxyCurve(c); }

ON_CurveProxy::ON_CurveProxy(const ON_Curve* c, ON_Interval sub) { SetProxyCurve(c, sub); }

void ON_CurveProxy::SetProxyCurve(const ON_Curve* c) { SetProxyCurve(c, c ? c->Domain() : ON_Interval()); }

void ON_CurveProxy::SetProxyCurve(const ON_Curve* c, ON_Interval sub) {
  // A proxy of itself would recurse without end on the first query, so it is treated as no curve.
  if (c == this) c = nullptr;
  m_real_curve = c;
  m_bReversed = false;
  // An interval that is not increasing selects the whole curve. Whether sub lies inside the real
  // domain is not tested here but in IsValid.
  if (c && sub.IsIncreasing()) {
    m_real_curve_domain = sub;
    m_this_domain = sub;
  } else {
    m_real_curve_domain = c ? c->Domain() : ON_Interval();
    m_this_domain = m_real_curve_domain;
  }
}

const ON_Curve* ON_CurveProxy::ProxyCurve() const { return m_real_curve; }

// Moves the window on the real curve but keeps m_this_domain, so the same proxy parameters now
// cover different geometry.
bool ON_CurveProxy::SetProxyCurveDomain(ON_Interval sub) {
  if (!m_real_curve || !sub.IsIncreasing() || !m_real_curve->Domain().Includes(sub)) return false;
  m_real_curve_domain = sub;
  return true;
}

ON_Interval ON_CurveProxy::ProxyCurveDomain() const { return m_real_curve_domain; }

bool ON_CurveProxy::ProxyCurveIsReversed() const { return m_bReversed; }

// With this domain 0 to 1 and real domain 2 to 6, t = 0.25 gives 3, or 5 when reversed.
// m_this_domain must not have zero length.
double ON_CurveProxy::RealCurveParameter(double t) const {
  double s = (t - m_this_domain[0]) / m_this_domain.Length();
  if (m_bReversed) s = 1.0 - s;
  return m_real_curve_domain[0] + s * m_real_curve_domain.Length();
}

// Inverse of RealCurveParameter: with the same domains, 3 maps back to 0.25, or from a reversed
// proxy to 0.75.
double ON_CurveProxy::ThisCurveParameter(double r) const {
  double s = (r - m_real_curve_domain[0]) / m_real_curve_domain.Length();
  if (m_bReversed) s = 1.0 - s;
  return m_this_domain[0] + s * m_this_domain.Length();
}

bool ON_CurveProxy::IsValid(ON_TextLog*) const {
  return m_real_curve && m_real_curve->IsValid() && m_this_domain.IsIncreasing() &&
         m_real_curve_domain.IsIncreasing() && m_real_curve->Domain().Includes(m_real_curve_domain);
}

void ON_CurveProxy::Dump(ON_TextLog& log) const {
  log.Print("ON_CurveProxy: domain %g to %g of real %g to %g%s\n", m_this_domain[0], m_this_domain[1],
            m_real_curve_domain[0], m_real_curve_domain[1], m_bReversed ? " reversed" : "");
}

// A proxy has no archive form of its own; its owner writes the real curve.
bool ON_CurveProxy::Write(ON_BinaryArchive&) const { return false; }
bool ON_CurveProxy::Read(ON_BinaryArchive&) { return false; }

int ON_CurveProxy::Dimension() const { return m_real_curve ? m_real_curve->Dimension() : 0; }

bool ON_CurveProxy::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!m_real_curve) return false;
  // The real curve's own box fits only if the whole curve is shown; otherwise the visible part is
  // sampled.
  if (m_real_curve_domain == m_real_curve->Domain()) return m_real_curve->GetBBox(boxmin, boxmax, bGrowBox);
  return SampledBBox(boxmin, boxmax, bGrowBox, 32);
}

// The real curve is shared and not changed through the proxy.
bool ON_CurveProxy::Transform(const ON_Xform&) { return false; }

ON_Interval ON_CurveProxy::Domain() const { return m_this_domain; }

bool ON_CurveProxy::SetDomain(double t0, double t1) {
  if (!(t0 < t1)) return false;
  m_this_domain.Set(t0, t1);
  return true;
}

int ON_CurveProxy::SpanCount() const {
  if (!m_real_curve) return 0;
  const int n = m_real_curve->SpanCount();
  std::vector<double> s(static_cast<size_t>(n) + 1);
  if (!m_real_curve->GetSpanVector(s.data())) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (s[i + 1] > m_real_curve_domain[0] && s[i] < m_real_curve_domain[1]) ++count;
  return count;
}

bool ON_CurveProxy::GetSpanVector(double* out) const {
  if (!out || !m_real_curve) return false;
  const int n = m_real_curve->SpanCount();
  std::vector<double> s(static_cast<size_t>(n) + 1);
  if (!m_real_curve->GetSpanVector(s.data())) return false;
  std::vector<double> r;
  // Collects the window ends and the knots strictly between them, which gives 0.5, 1, 2 for that
  // window: one value more than SpanCount.
  r.push_back(m_real_curve_domain[0]);
  for (int i = 1; i < n; ++i)
    if (s[i] > m_real_curve_domain[0] && s[i] < m_real_curve_domain[1]) r.push_back(s[i]);
  r.push_back(m_real_curve_domain[1]);
  const size_t m = r.size();
  // A reversed proxy reads the real values from back to front, so the output still increases.
  for (size_t i = 0; i < m; ++i) out[i] = ThisCurveParameter(m_bReversed ? r[m - 1 - i] : r[i]);
  // The ends are set exactly, as the mapping may be off by rounding.
  out[0] = m_this_domain[0];
  out[m - 1] = m_this_domain[1];
  return true;
}

int ON_CurveProxy::Degree() const { return m_real_curve ? m_real_curve->Degree() : 0; }

bool ON_CurveProxy::IsLinear(double tolerance) const { return m_real_curve && ON_Curve::IsLinear(tolerance); }

bool ON_CurveProxy::IsClosed() const {
  if (!m_real_curve) return false;
  // The real curve's answer holds only for its full domain; a part is tested by its own end
  // points.
  if (m_real_curve_domain == m_real_curve->Domain()) return m_real_curve->IsClosed();
  return ON_Curve::IsClosed();
}

// Flag and domain change together; the real curve and the window on it stay as they are.
bool ON_CurveProxy::Reverse() {
  if (!m_this_domain.IsIncreasing()) return false;
  m_bReversed = !m_bReversed;
  m_this_domain.Reverse();
  return true;
}

bool ON_CurveProxy::Evaluate(double t, int der_count, int v_stride, double* v, int side, int* hint) const {
  if (!m_real_curve || !v || !m_this_domain.IsIncreasing()) return false;
  const double r = RealCurveParameter(t);
  // f is the rate of the real parameter per unit of t, negative when reversed.
  const double f = m_real_curve_domain.Length() / m_this_domain.Length() * (m_bReversed ? -1.0 : 1.0);
  // Left of t is right of the real parameter on a reversed proxy, so side changes sign.
  if (!m_real_curve->Evaluate(r, der_count, v_stride, v, m_bReversed ? -side : side, hint)) return false;
  const int dim = m_real_curve->Dimension();
  double s = 1.0;
  for (int k = 1; k <= der_count; ++k) {
    // The k-th derivative scales by f to the power k: with f = -4 the first is multiplied by -4
    // and the second by 16.
    s *= f;
    for (int d = 0; d < dim; ++d) v[k * v_stride + d] *= s;
  }
  return true;
}

bool ON_CurveProxy::Trim(const ON_Interval& in) {
  if (!m_real_curve || !(in[0] < in[1])) return false;
  const double a = std::max(in[0], m_this_domain[0]);
  const double b = std::min(in[1], m_this_domain[1]);
  if (!(a < b)) return false;
  // Both ends are mapped before either domain changes, because the mapping reads both. Reversed,
  // with domains 0 to 1 and 2 to 6, trimming to 0 to 0.25 gives 6 and 5, swapped to 5 and 6.
  double r0 = RealCurveParameter(a), r1 = RealCurveParameter(b);
  if (r0 > r1) std::swap(r0, r1);
  m_real_curve_domain.Set(r0, r1);
  m_this_domain.Set(a, b);
  return true;
}

int ON_CurveProxy::GetNurbForm(ON_NurbsCurve& nurbs, double tolerance, const ON_Interval* subdomain) const {
  if (!m_real_curve) return 0;
  // Trimming works on a copy that shares the real curve pointer, so this proxy keeps its extent.
  ON_CurveProxy p(*this);
  if (subdomain && !p.Trim(*subdomain)) return 0;
  const ON_Interval real_sub = p.m_real_curve_domain;
  const int rc = m_real_curve->GetNurbForm(nurbs, tolerance, real_sub == m_real_curve->Domain() ? nullptr : &real_sub);
  if (!rc) return 0;
  if (p.m_bReversed) nurbs.Reverse();
  // The domain is set last so that it overrides whatever the conversion and the reversal left.
  nurbs.SetDomain(p.m_this_domain[0], p.m_this_domain[1]);
  return rc;
}

ON_Curve* ON_CurveProxy::DuplicateCurve() const {
  // A standalone copy of the part the proxy shows.
  if (!m_real_curve) return nullptr;
  // A whole, unreversed curve is duplicated as its own class; a part or a reversed view is
  // converted to NURBS.
  if (m_real_curve_domain == m_real_curve->Domain() && !m_bReversed) {
    std::unique_ptr<ON_Curve> c(m_real_curve->DuplicateCurve());
    if (c && c->SetDomain(m_this_domain[0], m_this_domain[1])) return c.release();
    return nullptr;
  }
  auto n = std::make_unique<ON_NurbsCurve>();
  if (!GetNurbForm(*n)) return nullptr;
  return n.release();
}
