// Abstract parametric surface and the owning surface array used by breps.
#pragma once

#include "../object/ON_ObjectModel.h"
#include "../archive/ON_Archive.h"

class ON_Curve;
class ON_NurbsSurface;
class ON_Brep;
class ON_Mesh;

class ON_CLASS ON_Surface : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Surface);

 public:
  // Isoparametric classification of 2d curves (ON_BrepTrim::m_iso).
  enum ISO { not_iso = 0, x_iso = 1, y_iso = 2, W_iso = 3, S_iso = 4, E_iso = 5, N_iso = 6, iso_count = 7 };

  ON_Surface() = default;
  ON_Surface(const ON_Surface&) = default;
  ON_Surface& operator=(const ON_Surface&) = default;
  ~ON_Surface() override = default;

  ON::object_type ObjectType() const override;

  // A copy of the surface as its own class; the caller owns it.
  ON_Surface* DuplicateSurface() const;

  // Parameter space.
  virtual ON_Interval Domain(int dir) const = 0;
  virtual bool SetDomain(int dir, double t0, double t1);
  bool SetDomain(int dir, ON_Interval domain);
  bool GetDomain(int dir, double* t0, double* t1) const;
  virtual int SpanCount(int dir) const = 0;
  virtual bool GetSpanVector(int dir, double* span_vector) const = 0;
  virtual int Degree(int dir) const = 0;
  virtual bool GetParameterTolerance(int dir, double t, double* tminus, double* tplus) const;

  // Shape queries.
  virtual bool IsClosed(int dir) const;
  virtual bool IsPeriodic(int dir) const;
  // side: 0 = south, 1 = east, 2 = north, 3 = west.
  virtual bool IsSingular(int side) const;
  virtual bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const;
  virtual ISO IsIsoparametric(const ON_Curve& curve, const ON_Interval* curve_domain = nullptr) const;
  virtual ISO IsIsoparametric(const ON_BoundingBox& bbox) const;

  // Modifications.
  virtual bool Reverse(int dir) = 0;
  virtual bool Transpose() = 0;

  // Evaluation. v receives the point and then the partial derivatives
  // Ds, Dt, Dss, Dst, Dtt, ... each of Dimension() doubles, v_stride apart.
  virtual bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant = 0,
                        int* hint = nullptr) const = 0;

  ON_3dPoint PointAt(double s, double t) const;
  ON_3dVector NormalAt(double s, double t) const;
  bool EvPoint(double s, double t, ON_3dPoint& point, int quadrant = 0, int* hint = nullptr) const;
  bool Ev1Der(double s, double t, ON_3dPoint& point, ON_3dVector& ds, ON_3dVector& dt, int quadrant = 0,
              int* hint = nullptr) const;
  bool Ev2Der(double s, double t, ON_3dPoint& point, ON_3dVector& ds, ON_3dVector& dt, ON_3dVector& dss,
              ON_3dVector& dst, ON_3dVector& dtt, int quadrant = 0, int* hint = nullptr) const;
  bool EvNormal(double s, double t, ON_3dPoint& point, ON_3dVector& normal, int quadrant = 0,
                int* hint = nullptr) const;
  bool EvNormal(double s, double t, ON_3dVector& normal, int quadrant = 0, int* hint = nullptr) const;

  // Iso curve at constant parameter c in the other direction; caller owns the result.
  virtual ON_Curve* IsoCurve(int dir, double c) const;

  // NURBS form: 0 = none, 1 = exact with the same parameterisation, 2 = exact with a
  // different parameterisation.
  virtual int GetNurbForm(ON_NurbsSurface& nurbs_surface, double tolerance = 0.0) const;
  virtual int HasNurbForm() const;
  // New (or filled) NURBS surface; nullptr when there is no NURBS form.
  ON_NurbsSurface* NurbsSurface(ON_NurbsSurface* pNurbsSurface = nullptr, double tolerance = 0.0,
                                const ON_Interval* s_subdomain = nullptr,
                                const ON_Interval* t_subdomain = nullptr) const;
  virtual bool GetSurfaceParameterFromNurbFormParameter(double nurbs_s, double nurbs_t, double* surface_s,
                                                        double* surface_t) const;
  virtual bool GetNurbFormParameterFromSurfaceParameter(double surface_s, double surface_t, double* nurbs_s,
                                                        double* nurbs_t) const;

  // One-face brep of the untrimmed surface; nullptr on failure.
  bool HasBrepForm() const override;
  ON_Brep* BrepForm(ON_Brep* brep = nullptr) const override;

  // ON_Geometry
  bool Transform(const ON_Xform& xform) override;

 protected:
  // Bounding box from a grid of evaluated points (for surfaces without a control net).
  bool SampledBBox(double* boxmin, double* boxmax, bool bGrowBox, int samples) const;
};

// Array of owned surface pointers (ON_Brep::m_S).
class ON_CLASS ON_SurfaceArray : public ON_SimpleArray<ON_Surface*> {
 public:
  ON_SurfaceArray() = default;
  explicit ON_SurfaceArray(int initial_capacity);
  ON_SurfaceArray(const ON_SurfaceArray&) = delete;
  ~ON_SurfaceArray();

  // Deep copy (every surface duplicated).
  ON_SurfaceArray& operator=(const ON_SurfaceArray& src);
  bool Duplicate(ON_SurfaceArray& dst) const;

  // Deletes every surface and empties the array.
  void Destroy();

  bool Write(ON_BinaryArchive& archive) const;
  bool Read(ON_BinaryArchive& archive);
};
