// Surface that forwards to a surface it does not own (brep faces use it), optionally
// with the parameter directions swapped.
#pragma once

#include "ON_Surface.h"

// Lets a surface be used through a second object that stores only a pointer and a swap flag. The
// target must outlive the proxy and every copy of it, because copying duplicates the pointer and
// not the surface. Choose the target first and transpose afterwards, since setting a target clears
// the flag.
class ON_CLASS ON_SurfaceProxy : public ON_Surface {
  ON_OBJECT_DECLARE(ON_SurfaceProxy);

 public:
  ON_SurfaceProxy() = default;
  explicit ON_SurfaceProxy(const ON_Surface* surface);
  ON_SurfaceProxy(const ON_SurfaceProxy&) = default;
  ON_SurfaceProxy& operator=(const ON_SurfaceProxy&) = default;
  ~ON_SurfaceProxy() override = default;

  void SetProxySurface(const ON_Surface* proxy_surface);
  const ON_Surface* ProxySurface() const;
  bool ProxySurfaceIsTransposed() const;

  // ON_Object
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  // Proxies are never archived on their own.
  bool Write(ON_BinaryArchive& archive) const override;
  // Returns false without reading anything from the archive.
  bool Read(ON_BinaryArchive& archive) override;

  // ON_Geometry
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  // ON_Surface
  ON_Interval Domain(int dir) const override;
  int SpanCount(int dir) const override;
  bool GetSpanVector(int dir, double* span_vector) const override;
  int Degree(int dir) const override;
  bool IsClosed(int dir) const override;
  bool IsPeriodic(int dir) const override;
  bool IsSingular(int side) const override;
  // Returns false and changes nothing, unlike Transpose, which toggles the flag.
  bool Reverse(int dir) override;
  bool Transpose() override;
  bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant = 0,
                int* hint = nullptr) const override;
  int GetNurbForm(ON_NurbsSurface& nurbs_surface, double tolerance = 0.0) const override;
  int HasNurbForm() const override;

 private:
  // Never deleted here; null is a legal state in which IsValid returns false.
  const ON_Surface* m_surface = nullptr;
  // When true, this proxy's direction 0 is the target's direction 1 and the reverse.
  bool m_bTransposed = false;
};
