// ON_ArcCurve: a circular arc or full circle with its own parameter interval.
#pragma once

#include "ON_Curve.h"

// Maps m_t linearly onto the angle interval of m_arc. The data members are public and can be set
// without checks, so call IsValid after changing them directly.
class ON_CLASS ON_ArcCurve : public ON_Curve {
  ON_OBJECT_DECLARE(ON_ArcCurve);

 public:
  ON_ArcCurve() = default;
  // Domain [0, arc length] (or [0,1] for a zero length), dimension 3.
  explicit ON_ArcCurve(const ON_Arc& arc);
  // Takes the domain as given instead of deriving it from the length.
  ON_ArcCurve(const ON_Arc& arc, double t0, double t1);
  explicit ON_ArcCurve(const ON_Circle& circle);
  ON_ArcCurve(const ON_Circle& circle, double t0, double t1);
  ON_ArcCurve(const ON_ArcCurve&) = default;
  ON_ArcCurve& operator=(const ON_ArcCurve&) = default;
  // Assigning an arc or a circle resets the domain to the length and the dimension to 3, whereas
  // copying another ON_ArcCurve keeps both.
  ON_ArcCurve& operator=(const ON_Arc& arc);
  ON_ArcCurve& operator=(const ON_Circle& circle);
  ~ON_ArcCurve() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& file) const override;
  bool Read(ON_BinaryArchive& file) override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  ON_Interval Domain() const override;
  bool SetDomain(double t0, double t1) override;
  bool ChangeDimension(int desired_dimension) override;
  int SpanCount() const override;
  bool GetSpanVector(double* span_vector) const override;
  int Degree() const override;
  bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
             double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsClosed() const override;
  bool Reverse() override;
  bool SetStartPoint(ON_3dPoint start_point) override;
  bool SetEndPoint(ON_3dPoint end_point) override;
  // side and hint are ignored: the arc is one smooth span, so both sides agree everywhere.
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0, int* hint = nullptr) const override;
  bool Trim(const ON_Interval& domain) override;
  int GetNurbForm(ON_NurbsCurve& nurbs_curve, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;

  bool IsCircle() const;
  double Radius() const;
  double AngleRadians() const;

  ON_Arc m_arc;
  // Must be increasing, because Evaluate and Trim divide by its length.
  ON_Interval m_t{0.0, 1.0};
  // Either 2 or 3; with 2 the z coordinate is left out of evaluated points and derivatives.
  int m_dim = 3;
};
