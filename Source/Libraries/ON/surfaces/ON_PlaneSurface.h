// Rectangular piece of a plane: m_extents are plane coordinates, m_domain the
// surface parameters mapped linearly onto them.
#pragma once

#include "ON_Surface.h"

// Holds its geometry as plain values, so the defaulted copy operations suffice.
class ON_CLASS ON_PlaneSurface : public ON_Surface {
  ON_OBJECT_DECLARE(ON_PlaneSurface);

 public:
  ON_PlaneSurface() = default;
  explicit ON_PlaneSurface(const ON_Plane& plane);
  ON_PlaneSurface(const ON_PlaneSurface&) = default;
  ON_PlaneSurface& operator=(const ON_PlaneSurface&) = default;
  // Resets domain and extents to [0,1] instead of keeping the old rectangle.
  ON_PlaneSurface& operator=(const ON_Plane& plane);
  ~ON_PlaneSurface() override = default;

  // Surface over the plane's x/y extents x_extents, y_extents (parameters equal the extents).
  bool CreatePseudoInfinitePlane(const ON_Plane& plane, const ON_BoundingBox& bbox, double padding = 0.0625);
  // Needs increasing extents. Without bSyncDomain the old parameters stretch over the new extents:
  // domain [0,1] with extents [0,10] puts parameter 0.5 at plane coordinate 5.
  bool SetExtents(int dir, ON_Interval extents, bool bSyncDomain = false);
  ON_Interval Extents(int dir) const;

  // ON_Object
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  // ON_Geometry
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;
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
  // True for whatever tolerance is passed, since the surface is flat by construction.
  bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const override;
  bool Reverse(int dir) override;
  bool Transpose() override;
  bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant = 0,
                int* hint = nullptr) const override;
  // Returns a new line that the caller owns, or null when dir is not 0 or 1.
  ON_Curve* IsoCurve(int dir, double c) const override;
  int GetNurbForm(ON_NurbsSurface& nurbs_surface, double tolerance = 0.0) const override;
  int HasNurbForm() const override;

  // Can be changed directly, but a caller that edits the axes must also call UpdateEquation, as
  // Reverse and Transpose do.
  ON_Plane m_plane;

 protected:
  // IsValid requires both domains and both extents to be increasing; SetDomain and SetExtents
  // refuse anything else.
  ON_Interval m_domain[2] = {ON_Interval(0.0, 1.0), ON_Interval(0.0, 1.0)};
  ON_Interval m_extents[2] = {ON_Interval(0.0, 1.0), ON_Interval(0.0, 1.0)};
};
