// ON_PolylineCurve: points joined by line segments, one parameter per point.
#pragma once

#include "ON_Curve.h"

// Represents a chain of straight segments as an ON_Curve, keeping the points in m_pline and their
// parameters in m_t, matched by index. Evaluation, trimming, domain and NURBS conversion are
// offered through the base class's virtual interface, while PointCount, Point and SetPoint work on
// single points. Both arrays are public, so code that adds or removes a point directly must change
// the other array too and keep the parameters strictly increasing.
class ON_CLASS ON_PolylineCurve : public ON_Curve {
  ON_OBJECT_DECLARE(ON_PolylineCurve);

 public:
  // Leaves the point and parameter arrays to their own default construction and the dimension at
  // 3; points have to be supplied before there is a segment to evaluate.
  ON_PolylineCurve() = default;
  // The points in order, parameters 0, 1, ..., n-1, dimension 3.
  explicit ON_PolylineCurve(const ON_3dPointArray& points);
  // Takes params when they match the points and strictly increase.
  ON_PolylineCurve(const ON_3dPointArray& points, const ON_SimpleArray<double>& params);
  ON_PolylineCurve(const ON_PolylineCurve&) = default;
  ON_PolylineCurve& operator=(const ON_PolylineCurve&) = default;
  ON_PolylineCurve& operator=(const ON_3dPointArray& points);
  ~ON_PolylineCurve() override = default;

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
  bool IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                  ON_SimpleArray<double>* pline_t = nullptr) const override;
  bool IsClosed() const override;
  bool Reverse() override;
  bool SetStartPoint(ON_3dPoint start_point) override;
  bool SetEndPoint(ON_3dPoint end_point) override;
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0, int* hint = nullptr) const override;
  bool Trim(const ON_Interval& domain) override;
  int GetNurbForm(ON_NurbsCurve& nurbs_curve, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;

  int PointCount() const;
  ON_3dPoint Point(int i) const;
  bool SetPoint(int i, ON_3dPoint point);

  ON_Polyline m_pline;
  // Entry i is the curve parameter at m_pline[i]; n points therefore need n entries and bound n-1
  // spans.
  ON_SimpleArray<double> m_t;
  // Kept apart from the points, which are ON_3dPoint values whatever dimension is recorded here.
  int m_dim = 3;
};
