// ON_CurveProxy: presents (part of) another curve, possibly reversed, with its own
// domain. Brep edges and trims derive from it. The real curve is not owned.
#pragma once

#include "ON_Curve.h"

// A movable view on a curve owned elsewhere. The mapping needs both domains increasing; direction
// is held only in m_bReversed, not by a decreasing interval.
class ON_CLASS ON_CurveProxy : public ON_Curve {
  ON_OBJECT_DECLARE(ON_CurveProxy);

 public:
  ON_CurveProxy() = default;
  explicit ON_CurveProxy(const ON_Curve* real_curve);
  ON_CurveProxy(const ON_Curve* real_curve, ON_Interval real_curve_subdomain);
  // Copies share the real curve and differ only in their own domains and direction, so changing
  // one leaves the other alone.
  ON_CurveProxy(const ON_CurveProxy&) = default;
  ON_CurveProxy& operator=(const ON_CurveProxy&) = default;
  ~ON_CurveProxy() override = default;

  void SetProxyCurve(const ON_Curve* real_curve);
  void SetProxyCurve(const ON_Curve* real_curve, ON_Interval real_curve_subdomain);
  const ON_Curve* ProxyCurve() const;
  // Returns false and changes nothing unless the interval is increasing and within the real
  // curve's domain.
  bool SetProxyCurveDomain(ON_Interval proxy_curve_subdomain);
  ON_Interval ProxyCurveDomain() const;
  bool ProxyCurveIsReversed() const;
  double RealCurveParameter(double t) const;
  double ThisCurveParameter(double real_curve_parameter) const;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& file) const override;
  bool Read(ON_BinaryArchive& file) override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  ON_Interval Domain() const override;
  bool SetDomain(double t0, double t1) override;
  int SpanCount() const override;
  bool GetSpanVector(double* span_vector) const override;
  int Degree() const override;
  bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsClosed() const override;
  bool Reverse() override;
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0, int* hint = nullptr) const override;
  bool Trim(const ON_Interval& domain) override;
  int GetNurbForm(ON_NurbsCurve& nurbs_curve, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;
  // Returns a new curve that the caller owns, or null if there is no real curve or the conversion
  // fails.
  ON_Curve* DuplicateCurve() const override;

 protected:
  // Not owned and may be null; it must stay alive while the proxy uses it.
  const ON_Curve* m_real_curve = nullptr;
  bool m_bReversed = false;
  // The part of the real curve shown, in the real curve's parameters.
  ON_Interval m_real_curve_domain;
  // The parameters callers use; its start maps to the end of m_real_curve_domain when reversed.
  ON_Interval m_this_domain;
};
