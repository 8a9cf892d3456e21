// ON_LineCurve: a line segment with its own parameter interval.
#pragma once

#include "ON_Curve.h"

// Declares a curve made of a segment, a parameter interval and a dimension, held in m_line, m_t
// and m_dim, and offers it through the ON_Curve interface. The interval is stored apart from the
// end points, so the parameter of a point need not equal its distance along the segment.
class ON_CLASS ON_LineCurve : public ON_Curve {
  ON_OBJECT_DECLARE(ON_LineCurve);

 public:
  // Default: the line from the origin to the origin, domain [0,1], dimension 3.
  ON_LineCurve();
  ON_LineCurve(const ON_2dPoint& a, const ON_2dPoint& b);  // dimension 2
  ON_LineCurve(const ON_3dPoint& a, const ON_3dPoint& b);
  // Domain [0, line length] (or [0,1] for a zero-length line), dimension 3.
  explicit ON_LineCurve(const ON_Line& line);
  // Here the caller picks the interval, where the constructor above derives it from the line's
  // length.
  ON_LineCurve(const ON_Line& line, double t0, double t1);
  // Memberwise copying suffices, because the class adds three plain members and no pointer of its
  // own.
  ON_LineCurve(const ON_LineCurve&) = default;
  ON_LineCurve& operator=(const ON_LineCurve&) = default;
  // Lets a caller write curve = line, although construction from an ON_Line is explicit.
  ON_LineCurve& operator=(const ON_Line& line);
  ~ON_LineCurve() override = default;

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
  // The output arguments may be omitted, which turns the call into a plain test.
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

  ON_Line m_line;
  ON_Interval m_t;
  // Initial value; the constructors from 2d points are declared for dimension 2.
  int m_dim = 3;
};
