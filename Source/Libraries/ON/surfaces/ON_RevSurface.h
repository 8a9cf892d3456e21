// Surface of revolution: a profile curve swept about an axis through an angle range.
// Parameter direction 0 is the angle and 1 the profile unless m_bTransposed.
#pragma once

#include "ON_Surface.h"

class ON_CLASS ON_RevSurface : public ON_Surface {
  ON_OBJECT_DECLARE(ON_RevSurface);

 public:
  ON_RevSurface();
  ON_RevSurface(const ON_RevSurface& src);
  ON_RevSurface& operator=(const ON_RevSurface& src);
  ~ON_RevSurface() override;

  void Destroy();
  // Angles in radians; the angle parameter domain follows the angle range.
  bool SetAngleRadians(double start_angle_radians, double end_angle_radians);
  bool SetAngleDegrees(double start_angle_degrees, double end_angle_degrees);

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

  ON_Curve* m_curve = nullptr;  // profile, owned
  ON_Line m_axis;               // rotation axis
  ON_Interval m_angle;          // angle range in radians
  ON_Interval m_t;              // angle parameter domain
  bool m_bTransposed = false;
  ON_BoundingBox m_bbox;
};
