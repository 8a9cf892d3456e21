// Tensor-product NURBS surface with openNURBS storage conventions: knot vectors
// without the superfluous end knots (order + cv_count - 2 knots per direction),
// homogeneous control vertices (x*w, y*w, z*w, w) when rational.
#pragma once

#include "ON_Surface.h"

#include <vector>

class ON_NurbsCurve;

class ON_CLASS ON_NurbsSurface : public ON_Surface {
  ON_OBJECT_DECLARE(ON_NurbsSurface);

 public:
  static ON_NurbsSurface* New();
  static ON_NurbsSurface* New(int dimension, bool bIsRational, int order0, int order1, int cv_count0, int cv_count1);

  ON_NurbsSurface();
  ON_NurbsSurface(int dimension, bool bIsRational, int order0, int order1, int cv_count0, int cv_count1);
  ON_NurbsSurface(const ON_NurbsSurface& src);
  ON_NurbsSurface& operator=(const ON_NurbsSurface& src);
  ~ON_NurbsSurface() override;

  // Allocates knots and CVs (zeroed, weights 1) for the given shape.
  bool Create(int dimension, bool bIsRational, int order0, int order1, int cv_count0, int cv_count1);
  void Initialize();
  void Destroy();
  void EmergencyDestroy();

  // ON_Object
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  unsigned int SizeOf() const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  // ON_Geometry
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;
  bool IsDeformable() const override;
  bool MakeDeformable() override;
  bool SwapCoordinates(int i, int j) override;

  // ON_Surface
  bool SetDomain(int dir, double t0, double t1) override;
  ON_Interval Domain(int dir) const override;
  int SpanCount(int dir) const override;
  bool GetSpanVector(int dir, double* span_vector) const override;
  int Degree(int dir) const override;
  bool IsClosed(int dir) const override;
  bool IsPeriodic(int dir) const override;
  bool IsSingular(int side) const override;
  bool Reverse(int dir) override;
  bool Transpose() override;
  bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant = 0,
                int* hint = nullptr) const override;
  ON_Curve* IsoCurve(int dir, double c) const override;
  int GetNurbForm(ON_NurbsSurface& nurbs_surface, double tolerance = 0.0) const override;
  int HasNurbForm() const override;

  // Shape and storage access.
  bool IsRational() const;
  int CVSize() const;
  int Order(int dir) const;
  int CVCount(int dir) const;
  int CVCount() const;
  int KnotCount(int dir) const;
  double* CV(int i, int j) const;
  double Weight(int i, int j) const;
  bool SetWeight(int i, int j, double weight);
  bool SetCV(int i, int j, const ON_3dPoint& point);
  bool SetCV(int i, int j, const ON_4dPoint& point);
  bool GetCV(int i, int j, ON_3dPoint& point) const;
  bool GetCV(int i, int j, ON_4dPoint& point) const;
  bool SetKnot(int dir, int knot_index, double knot_value);
  double Knot(int dir, int knot_index) const;
  const double* Knot(int dir) const;
  int KnotMultiplicity(int dir, int knot_index) const;
  bool MakeRational();
  bool MakeNonRational();
  bool MakeClampedUniformKnotVector(int dir, double delta = 1.0);
  bool ReserveKnotCapacity(int dir, int capacity);
  bool ReserveCVCapacity(int capacity);
  bool ZeroCVs();

  // Public openNURBS members; the arrays point into storage this object owns.
  int m_dim = 0;
  int m_is_rat = 0;
  int m_order[2] = {0, 0};
  int m_cv_count[2] = {0, 0};
  int m_knot_capacity[2] = {0, 0};
  double* m_knot[2] = {nullptr, nullptr};
  int m_cv_stride[2] = {0, 0};
  int m_cv_capacity = 0;
  double* m_cv = nullptr;

 private:
  void CopyFrom(const ON_NurbsSurface& src);
  void SyncPointers();

  std::vector<double> m_knot_store[2];
  std::vector<double> m_cv_store;
};

// Evaluates the order nonzero B-spline basis functions at t and their derivatives
// up to der_count on the span starting at knot[span] (openNURBS knot vector).
// N receives (der_count+1) rows of order values. Returns the span index used.
ON_DECL int ON_NurbsSpanIndex(int order, int cv_count, const double* knot, double t, int side);
ON_DECL void ON_NurbsBasisDerivatives(int order, const double* knot, int span, double t, int der_count, double* N);
