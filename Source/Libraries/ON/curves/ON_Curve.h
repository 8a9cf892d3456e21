// ON_Curve: the abstract parametric curve every curve class derives from.
#pragma once

#include "../object/ON_ObjectModel.h"

class ON_NurbsCurve;
class ON_PolyCurve;

class ON_CLASS ON_Curve : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Curve);

 public:
  ON_Curve() = default;
  ON_Curve(const ON_Curve&) = default;
  ON_Curve& operator=(const ON_Curve&) = default;
  ~ON_Curve() override = default;

  ON::object_type ObjectType() const override;

  // Domain of the curve parameter.
  virtual ON_Interval Domain() const = 0;
  virtual bool SetDomain(double t0, double t1);
  bool SetDomain(ON_Interval domain);

  virtual bool ChangeDimension(int desired_dimension);
  virtual int SpanCount() const = 0;
  // Fills SpanCount()+1 span boundaries.
  virtual bool GetSpanVector(double* span_vector) const = 0;
  virtual int Degree() const = 0;

  virtual bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const;
  virtual bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
                     double tolerance = ON_ZERO_TOLERANCE) const;
  virtual bool IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                          ON_SimpleArray<double>* pline_t = nullptr) const;
  virtual bool IsClosed() const;
  virtual bool IsPeriodic() const;

  virtual bool Reverse() = 0;
  virtual bool SetStartPoint(ON_3dPoint start_point);
  virtual bool SetEndPoint(ON_3dPoint end_point);

  // Evaluates the point and der_count derivatives at t into v[] (stride v_stride).
  // side < 0 evaluates from the left at a knot, side > 0 from the right.
  virtual bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0, int* hint = nullptr) const = 0;

  ON_3dPoint PointAt(double t) const;
  ON_3dPoint PointAtStart() const;
  ON_3dPoint PointAtEnd() const;
  ON_3dVector DerivativeAt(double t) const;
  ON_3dVector TangentAt(double t) const;
  bool EvPoint(double t, ON_3dPoint& point, int side = 0, int* hint = nullptr) const;
  bool Ev1Der(double t, ON_3dPoint& point, ON_3dVector& derivative, int side = 0, int* hint = nullptr) const;

  // Keeps the part of the curve over the increasing sub-interval domain.
  virtual bool Trim(const ON_Interval& domain);
  // Splits at t (inside the domain); the caller owns the pieces.
  virtual bool Split(double t, ON_Curve*& left_side, ON_Curve*& right_side) const;

  // 0 = failure, 1 = same parameterisation, 2 = same locus but another parameterisation.
  virtual int GetNurbForm(ON_NurbsCurve& nurbs_curve, double tolerance = 0.0,
                          const ON_Interval* subdomain = nullptr) const = 0;
  virtual int HasNurbForm() const;
  ON_NurbsCurve* NurbsCurve(ON_NurbsCurve* pNurbsCurve = nullptr, double tolerance = 0.0,
                            const ON_Interval* subdomain = nullptr) const;

  virtual ON_Curve* DuplicateCurve() const;

  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

 protected:
  // Bounding box of sampled points (exact for polygons, tight enough for the rest).
  bool SampledBBox(double* boxmin, double* boxmax, bool bGrowBox, int samples_per_span) const;
};

// Returns the part of curve over trim_parameters, a new curve the caller owns.
// A decreasing interval on a closed curve runs across the seam (result is an
// ON_PolyCurve); null when nothing can be trimmed.
ON_DECL ON_Curve* ON_TrimCurve(const ON_Curve& curve, ON_Interval trim_parameters);
