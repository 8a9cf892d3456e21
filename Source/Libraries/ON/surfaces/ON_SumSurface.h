// Translational surface S(s,t) = m_curve[0](s) + m_curve[1](t) + m_basepoint.
#pragma once

#include "ON_Surface.h"

// Represents a surface as two curves added together plus a fixed offset, so moving along one
// parameter slides the other curve without turning it. Both curve pointers start null, so a
// default-constructed object has no curves until they are supplied. The curves are held by raw
// owning pointers, so copying and destruction are declared here; memberwise copies would leave two
// objects deleting the same curves.
class ON_CLASS ON_SumSurface : public ON_Surface {
  ON_OBJECT_DECLARE(ON_SumSurface);

 public:
  static ON_SumSurface* New();

  ON_SumSurface();
  ON_SumSurface(const ON_SumSurface& src);
  ON_SumSurface& operator=(const ON_SumSurface& src);
  ~ON_SumSurface() override;

  void Destroy();
  // Surface swept by curve along the vector extrusion_vector; copies curve.
  bool Create(const ON_Curve& curve, ON_3dVector extrusion_vector);
  // Surface from two curves (copied): S = curveA(s) + curveB(t) - curveB(start).
  bool Create(const ON_Curve& curveA, const ON_Curve& curveB);

  // ON_Object
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  // ON_Geometry
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  // ON_Surface
  bool SetDomain(int dir, double t0, double t1) override;
  ON_Interval Domain(int dir) const override;
  int SpanCount(int dir) const override;
  bool GetSpanVector(int dir, double* span_vector) const override;
  int Degree(int dir) const override;
  bool IsClosed(int dir) const override;
  bool IsPeriodic(int dir) const override;
  bool Reverse(int dir) override;
  bool Transpose() override;
  bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant = 0,
                int* hint = nullptr) const override;
  int GetNurbForm(ON_NurbsSurface& nurbs_surface, double tolerance = 0.0) const override;
  int HasNurbForm() const override;

  // Code that replaces an entry directly must delete the old curve first, and readers must allow
  // for null.
  ON_Curve* m_curve[2] = {nullptr, nullptr};  // owned
  // For S = curveA(s) + curveB(t) - curveB(start) this offset is -curveB(start), e.g. (-1,-2,0)
  // when curveB starts at (1,2,0).
  ON_3dVector m_basepoint;
  ON_BoundingBox m_bbox;
};
