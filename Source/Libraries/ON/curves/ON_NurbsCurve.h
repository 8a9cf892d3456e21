// ON_NurbsCurve: non-uniform rational B-spline curve with openNURBS's knot
// convention (order + cv_count - 2 knots, no superfluous end knots).
#pragma once

#include "ON_Curve.h"

#include <vector>

// Holds a NURBS curve as flat arrays of knots and control points and exposes them both through
// ON_Curve overrides and through public data members. Building one by hand starts with Create,
// which fixes dimension, order and control-point count; the control points and knots are filled in
// afterwards. ON_PolylineCurve::GetNurbForm follows that path, and ON_PolyCurve::GetNurbForm
// converts its segments one at a time, moves each with SetDomain and joins them with Append. Code
// that writes through the raw pointers bypasses the setters, so it must keep within the knot and
// control-point counts itself.
class ON_CLASS ON_NurbsCurve : public ON_Curve {
  ON_OBJECT_DECLARE(ON_NurbsCurve);

 public:
  ON_NurbsCurve();
  ON_NurbsCurve(int dimension, bool bIsRational, int order, int cv_count);
  ON_NurbsCurve(const ON_NurbsCurve& src);
  // A memberwise copy would hand the new object the source's m_knot and m_cv addresses, so both
  // curves would refer to the same arrays.
  ON_NurbsCurve& operator=(const ON_NurbsCurve& src);
  ~ON_NurbsCurve() override;

  static ON_NurbsCurve* New();

  // The sizes follow from order and cv_count: a polyline of 5 points uses order 2 and 5 control
  // points, giving 2 + 5 - 2 = 5 knots, one for each point.
  bool Create(int dimension, bool bIsRational, int order, int cv_count);
  // Clamped uniform knots 0, delta, 2*delta, ... through point_count control points.
  bool CreateClampedUniformNurbs(int dimension, int order, int point_count, const ON_3dPoint* point,
                                 double knot_delta = 1.0);
  bool CreatePeriodicUniformNurbs(int dimension, int order, int point_count, const ON_3dPoint* point,
                                  double knot_delta = 1.0);
  void Destroy();
  void EmergencyDestroy();
  void Initialize();

  // ON_Object / ON_Geometry
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& file) const override;
  bool Read(ON_BinaryArchive& file) override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  // ON_Curve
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
  bool IsPeriodic() const override;
  bool Reverse() override;
  bool SetStartPoint(ON_3dPoint start_point) override;
  bool SetEndPoint(ON_3dPoint end_point) override;
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0, int* hint = nullptr) const override;
  bool Trim(const ON_Interval& domain) override;
  bool Split(double t, ON_Curve*& left_side, ON_Curve*& right_side) const override;
  // ON_PolyCurve reads a result of 0 as failure and otherwise keeps the largest value returned by
  // its segments.
  int GetNurbForm(ON_NurbsCurve& nurbs_curve, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;
  int HasNurbForm() const override;

  // NURBS specifics
  bool IsRational() const;
  int CVSize() const;
  int Order() const;
  int CVCount() const;
  int KnotCount() const;
  // The pointer is mutable although the method is const, so the compiler won't stop a const curve
  // from being edited through it.
  double* CV(int cv_index) const;
  double Weight(int cv_index) const;
  bool SetWeight(int cv_index, double weight);
  bool SetCV(int cv_index, const ON_3dPoint& point);
  bool SetCV(int cv_index, const ON_4dPoint& point);
  bool SetCV(int cv_index, int style, const double* cv);
  bool GetCV(int cv_index, ON_3dPoint& point) const;
  bool GetCV(int cv_index, ON_4dPoint& point) const;
  bool SetKnot(int knot_index, double knot_value);
  double Knot(int knot_index) const;
  int KnotMultiplicity(int knot_index) const;
  const double* Knot() const;
  double SuperfluousKnot(int end) const;
  bool MakeClampedUniformKnotVector(double delta = 1.0);
  bool IsClamped(int end = 2) const;
  bool MakeRational();
  bool MakeNonRational();
  bool ReserveCVCapacity(int capacity);
  bool ReserveKnotCapacity(int capacity);
  bool ClampEnd(int end);
  // Inserts knot_value until its multiplicity is knot_multiplicity (at most the degree).
  bool InsertKnot(double knot_value, int knot_multiplicity);
  bool IncreaseDegree(int desired_degree);
  // Appends a curve whose start matches this curve's end; degrees are raised to match.
  bool Append(const ON_NurbsCurve& other);

  // openNURBS public layout.
  int m_dim = 0;
  int m_is_rat = 0;
  // Order is degree plus one, so a polyline's form has order 2 and degree 1.
  int m_order = 0;
  int m_cv_count = 0;
  int m_knot_capacity = 0;
  // ON_PolylineCurve::GetNurbForm writes here directly right after Create, so the array must
  // already have room for every knot by then.
  double* m_knot = nullptr;
  int m_cv_stride = 0;
  int m_cv_capacity = 0;
  double* m_cv = nullptr;

 private:
  void SyncPointers();
  // A std::vector may move its buffer when it grows, which leaves a raw pointer taken into it
  // earlier dangling.
  std::vector<double> m_knot_storage;
  std::vector<double> m_cv_storage;
};

// Number of knots for an order and control-point count (openNURBS convention).
ON_DECL int ON_KnotCount(int order, int cv_count);
