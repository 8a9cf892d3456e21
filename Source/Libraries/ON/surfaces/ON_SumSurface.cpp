/*
 * Implements a surface whose point at (s,t) is curve0(s) + curve1(t) + m_basepoint. Direction 0
 * belongs to m_curve[0] and direction 1 to m_curve[1], so domains, spans, degree and closure are
 * passed straight to the matching curve. Since three terms are added, Transform has to make sure
 * that a translation counts only once. The surface owns both curves and copies them deeply; unless
 * both are present, evaluation, writing, boxes and the NURBS form report failure.
 */
#include "ON_SumSurface.h"
#include "ON_NurbsSurface.h"
#include "../curves/ON_Curves.h"

#include <algorithm>
#include <memory>
#include <vector>

ON_OBJECT_IMPLEMENT(ON_SumSurface, ON_Surface, "C4CD5359-446D-4690-9FF5-29059732472B");

ON_SumSurface* ON_SumSurface::New() { return new ON_SumSurface(); }

ON_SumSurface::ON_SumSurface() : m_basepoint(0.0, 0.0, 0.0) {}

ON_SumSurface::ON_SumSurface(const ON_SumSurface& src)
    : ON_Surface(src), m_basepoint(src.m_basepoint), m_bbox(src.m_bbox) {
  for (int i = 0; i < 2; ++i) m_curve[i] = src.m_curve[i] ? src.m_curve[i]->DuplicateCurve() : nullptr;
}

ON_SumSurface& ON_SumSurface::operator=(const ON_SumSurface& src) {
  if (this != &src) {
    ON_Surface::operator=(src);
    // Both duplicates exist before Destroy frees the old curves, so a throwing copy leaves those
    // in place. Destroy also clears the base point and box, which is why they are assigned last.
    std::unique_ptr<ON_Curve> c0(src.m_curve[0] ? src.m_curve[0]->DuplicateCurve() : nullptr);
    std::unique_ptr<ON_Curve> c1(src.m_curve[1] ? src.m_curve[1]->DuplicateCurve() : nullptr);
    Destroy();
    m_curve[0] = c0.release();
    m_curve[1] = c1.release();
    m_basepoint = src.m_basepoint;
    m_bbox = src.m_bbox;
  }
  return *this;
}

ON_SumSurface::~ON_SumSurface() { Destroy(); }

void ON_SumSurface::Destroy() {
  for (auto& c : m_curve) {
    delete c;
    c = nullptr;
  }
  m_basepoint = ON_3dVector(0.0, 0.0, 0.0);
  m_bbox = ON_BoundingBox();
}

bool ON_SumSurface::Create(const ON_Curve& curve, ON_3dVector extrusion_vector) {
  if (extrusion_vector.Length() <= 0.0) return false;
  Destroy();
  // The second curve becomes a line from the origin to the tip of the vector, and Destroy has
  // zeroed the base point, so the surface starts on the curve itself. The argument must not be one
  // of this surface's own curves, because Destroy runs before the copy.
  m_curve[0] = curve.DuplicateCurve();
  m_curve[1] = new ON_LineCurve(ON_3dPoint(0.0, 0.0, 0.0),
                                ON_3dPoint(extrusion_vector.x, extrusion_vector.y, extrusion_vector.z));
  return m_curve[0] != nullptr;
}

bool ON_SumSurface::Create(const ON_Curve& curveA, const ON_Curve& curveB) {
  Destroy();
  m_curve[0] = curveA.DuplicateCurve();
  m_curve[1] = curveB.DuplicateCurve();
  const ON_3dPoint b = curveB.PointAtStart();
  // Cancels the start of curveB, so the surface edge there is curveA. If curveB starts at (5,0,0),
  // the base point is (-5,0,0).
  m_basepoint = ON_3dVector(-b.x, -b.y, -b.z);
  return m_curve[0] && m_curve[1];
}

bool ON_SumSurface::IsValid(ON_TextLog* text_log) const {
  const bool ok = m_curve[0] && m_curve[1] && m_curve[0]->IsValid() && m_curve[1]->IsValid() && m_basepoint.IsValid();
  if (!ok && text_log) text_log->Print("ON_SumSurface: missing or invalid curve\n");
  return ok;
}

void ON_SumSurface::Dump(ON_TextLog& text_log) const {
  text_log.Print("ON_SumSurface basepoint = (%g,%g,%g)\n", m_basepoint.x, m_basepoint.y, m_basepoint.z);
}

bool ON_SumSurface::Write(ON_BinaryArchive& file) const {
  // Checked before the chunk version so that nothing is written for an incomplete surface.
  if (!m_curve[0] || !m_curve[1]) return false;
  bool rc = file.Write3dmChunkVersion(1, 0);
  if (rc) rc = file.WriteVector(m_basepoint);
  if (rc) rc = file.WriteBoundingBox(m_bbox);
  if (rc) rc = file.WriteObject(*m_curve[0]) ? true : false;
  if (rc) rc = file.WriteObject(*m_curve[1]) ? true : false;
  return rc;
}

bool ON_SumSurface::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc || major != 1) return false;
  if (rc) rc = file.ReadVector(m_basepoint);
  if (rc) rc = file.ReadBoundingBox(m_bbox);
  // Stops at the first failure. Both curves are required, so an object that is not a curve is
  // deleted and fails the whole read.
  for (int i = 0; rc && i < 2; ++i) {
    ON_Object* obj = nullptr;
    rc = file.ReadObject(&obj) == 1;
    m_curve[i] = ON_Curve::Cast(obj);
    if (!m_curve[i]) {
      delete obj;
      rc = false;
    }
  }
  return rc;
}

int ON_SumSurface::Dimension() const { return 3; }

bool ON_SumSurface::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!m_curve[0] || !m_curve[1]) return false;
  // Box of a sum is the sum of the boxes.
  const ON_BoundingBox b0 = m_curve[0]->BoundingBox();
  const ON_BoundingBox b1 = m_curve[1]->BoundingBox();
  if (!b0.IsValid() || !b1.IsValid()) return false;
  // s and t vary independently, so minima and maxima add per axis: x ranges [0,2] and [1,3] with
  // base x -1 give [0,4].
  ON_BoundingBox box(b0.m_min + b1.m_min + m_basepoint, b0.m_max + b1.m_max + m_basepoint);
  if (bGrowBox) {
    ON_BoundingBox old(ON_3dPoint(boxmin[0], boxmin[1], boxmin[2]), ON_3dPoint(boxmax[0], boxmax[1], boxmax[2]));
    if (old.IsValid()) box.Union(old);
  }
  for (int k = 0; k < 3; ++k) {
    boxmin[k] = box.m_min[k];
    boxmax[k] = box.m_max[k];
  }
  return true;
}

bool ON_SumSurface::Transform(const ON_Xform& xform) {
  if (!m_curve[0] || !m_curve[1]) return false;
  // Affine maps distribute over the sum: move curve 0 and the base point
  // fully and curve 1 by the linear part only.
  const ON_3dPoint b0 = xform * ON_3dPoint(m_basepoint.x, m_basepoint.y, m_basepoint.z);
  ON_Xform linear = xform;
  // Without this, curve 1 would carry the translation as well and the surface would move twice as
  // far.
  linear.m_xform[0][3] = linear.m_xform[1][3] = linear.m_xform[2][3] = 0.0;
  const ON_3dPoint o = linear * ON_3dPoint(0.0, 0.0, 0.0);
  if (!m_curve[0]->Transform(xform) || !m_curve[1]->Transform(linear)) return false;
  // curve0' + curve1' + base' must equal xform(curve0 + curve1 + base).
  const ON_3dPoint t = xform * ON_3dPoint(0.0, 0.0, 0.0);
  // Curve 0 already carries the translation t, so it is taken back out of the base point; o is
  // zero for an affine map. Moving by (10,0,0) with base (1,0,0) gives 11 - 10 = 1, and the
  // surface shifts by 10 through curve 0 alone.
  m_basepoint = ON_3dVector(b0.x - t.x - o.x, b0.y - t.y - o.y, b0.z - t.z - o.z);
  m_bbox = ON_BoundingBox();
  return ON_Geometry::Transform(xform);
}

// Changes the domain of the owned duplicate, not of the curve that was passed to Create.
bool ON_SumSurface::SetDomain(int dir, double t0, double t1) {
  if (dir < 0 || dir > 1 || !m_curve[dir]) return false;
  return m_curve[dir]->SetDomain(t0, t1);
}

ON_Interval ON_SumSurface::Domain(int dir) const {
  if (dir < 0 || dir > 1 || !m_curve[dir]) return ON_Interval();
  return m_curve[dir]->Domain();
}

int ON_SumSurface::SpanCount(int dir) const {
  return (dir >= 0 && dir <= 1 && m_curve[dir]) ? m_curve[dir]->SpanCount() : 0;
}

bool ON_SumSurface::GetSpanVector(int dir, double* s) const {
  return (dir >= 0 && dir <= 1 && m_curve[dir]) ? m_curve[dir]->GetSpanVector(s) : false;
}

int ON_SumSurface::Degree(int dir) const { return (dir >= 0 && dir <= 1 && m_curve[dir]) ? m_curve[dir]->Degree() : 0; }

bool ON_SumSurface::IsClosed(int dir) const {
  return (dir >= 0 && dir <= 1 && m_curve[dir]) ? m_curve[dir]->IsClosed() : false;
}

bool ON_SumSurface::IsPeriodic(int dir) const {
  return (dir >= 0 && dir <= 1 && m_curve[dir]) ? m_curve[dir]->IsPeriodic() : false;
}

bool ON_SumSurface::Reverse(int dir) {
  return (dir >= 0 && dir <= 1 && m_curve[dir]) ? m_curve[dir]->Reverse() : false;
}

bool ON_SumSurface::Transpose() {
  // Addition is commutative, so the base point needs no change.
  std::swap(m_curve[0], m_curve[1]);
  return true;
}

bool ON_SumSurface::Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant,
                             int* hint) const {
  if (!m_curve[0] || !m_curve[1] || der_count < 0 || v_stride < 3 || !v) return false;
  const int stride = 3;
  // Zero-filled buffers with at least 3 doubles per derivative let a 2D curve add 0 to z.
  std::vector<double> a(size_t(der_count + 1) * std::max(stride, m_curve[0]->Dimension()), 0.0);
  std::vector<double> b(size_t(der_count + 1) * std::max(stride, m_curve[1]->Dimension()), 0.0);
  const int sa = std::max(stride, m_curve[0]->Dimension());
  const int sb = std::max(stride, m_curve[1]->Dimension());
  // Quadrants 2 and 3 lie to the left in s, 3 and 4 below in t, which picks the side each curve is
  // evaluated from at a break.
  const int side0 = (quadrant == 2 || quadrant == 3) ? -1 : 1;
  const int side1 = (quadrant == 3 || quadrant == 4) ? -1 : 1;
  if (!m_curve[0]->Evaluate(s, der_count, sa, a.data(), side0, hint)) return false;
  // A hint array must have room for two ints, one per curve.
  if (!m_curve[1]->Evaluate(t, der_count, sb, b.data(), side1, hint ? hint + 1 : nullptr)) return false;
  int slot = 0;
  for (int n = 0; n <= der_count; ++n) {
    for (int k = n; k >= 0; --k, ++slot) {
      double* out = v + size_t(slot) * v_stride;
      for (int c = 0; c < 3; ++c) {
        // No term depends on both s and t, so mixed partials vanish: for der_count 2 the slots are
        // point, Ds, Dt, Dss, 0, Dtt. The base point is constant and enters only the point.
        if (n == 0)
          out[c] = a[c] + b[c] + m_basepoint[c];
        else if (k == n)
          out[c] = a[size_t(n) * sa + c];
        else if (k == 0)
          out[c] = b[size_t(n) * sb + c];
        else
          out[c] = 0.0;
      }
    }
  }
  return true;
}

int ON_SumSurface::GetNurbForm(ON_NurbsSurface& srf, double tolerance) const {
  if (!m_curve[0] || !m_curve[1]) return 0;
  ON_NurbsCurve n0, n1;
  const int rc0 = m_curve[0]->GetNurbForm(n0, tolerance);
  const int rc1 = m_curve[1]->GetNurbForm(n1, tolerance);
  if (rc0 == 0 || rc1 == 0) return 0;
  const bool rat = n0.IsRational() || n1.IsRational();
  if (!srf.Create(3, rat, n0.m_order, n1.m_order, n0.m_cv_count, n1.m_cv_count)) return 0;
  // Create sized the knot arrays from the same orders and counts, so the knots copy one to one.
  for (int k = 0; k < n0.KnotCount(); ++k) srf.m_knot[0][k] = n0.m_knot[k];
  for (int k = 0; k < n1.KnotCount(); ++k) srf.m_knot[1][k] = n1.m_knot[k];
  for (int i = 0; i < n0.m_cv_count; ++i) {
    ON_3dPoint p;
    n0.GetCV(i, p);
    for (int j = 0; j < n1.m_cv_count; ++j) {
      ON_3dPoint q;
      n1.GetCV(j, q);
      const ON_3dPoint r = p + q + m_basepoint;
      double* cv = srf.CV(i, j);
      // Multiplying the weights keeps the sum exact, because the denominator then factors into one
      // part per curve. One rational curve is enough to make the whole surface rational.
      const double w = rat ? n0.Weight(i) * n1.Weight(j) : 1.0;
      cv[0] = r.x * w;
      cv[1] = r.y * w;
      cv[2] = r.z * w;
      if (rat) cv[3] = w;
    }
  }
  // 1 states that the parameters agree with the surface, which holds only if both curve forms
  // returned 1.
  return (rc0 == 1 && rc1 == 1) ? 1 : 2;
}

int ON_SumSurface::HasNurbForm() const { return (m_curve[0] && m_curve[1]) ? 1 : 0; }
