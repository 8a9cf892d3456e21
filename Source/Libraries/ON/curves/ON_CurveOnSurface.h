// ON_CurveOnSurface: a 2d parameter-space curve on a surface, with an optional
// 3d curve. All three are owned.
#pragma once

#include "ON_Curve.h"

class ON_Surface;

class ON_CLASS ON_CurveOnSurface : public ON_Curve {
  ON_OBJECT_DECLARE(ON_CurveOnSurface);

 public:
  ON_CurveOnSurface() = default;
  // Takes ownership of the pointers (allocated with new).
  ON_CurveOnSurface(ON_Curve* c2, ON_Curve* c3, ON_Surface* s);
  ON_CurveOnSurface(const ON_CurveOnSurface& src);
  ON_CurveOnSurface& operator=(const ON_CurveOnSurface& src);
  ~ON_CurveOnSurface() override;

  void Destroy();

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
  bool IsClosed() const override;
  bool Reverse() override;
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0, int* hint = nullptr) const override;
  bool Trim(const ON_Interval& domain) override;
  // The 3d curve's NURBS form; without a 3d curve there is none.
  int GetNurbForm(ON_NurbsCurve& nurbs_curve, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;
  int HasNurbForm() const override;

  ON_Curve* m_c2 = nullptr;
  ON_Curve* m_c3 = nullptr;
  ON_Surface* m_s = nullptr;
};
