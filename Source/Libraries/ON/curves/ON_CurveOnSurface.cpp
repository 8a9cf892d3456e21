/*
 * Evaluates a curve drawn in the parameter plane of a surface by passing the point of m_c2 through
 * m_s. m_c2 governs the domain, spans, degree and closedness, while the optional m_c3 is a 3d
 * counterpart used for the bounding box and the NURBS form. Changes to the domain, direction or
 * extent go to m_c2 first and then to m_c3, so that both keep the same parameter. The object owns
 * all three parts: copying duplicates them and Destroy deletes them.
 */
#include "ON_CurveOnSurface.h"

#include "ON_NurbsCurve.h"
#include "../surfaces/ON_Surface.h"

#include <memory>

ON_OBJECT_IMPLEMENT(ON_CurveOnSurface, ON_Curve, "4ED7D4D8-E947-11d3-BFE5-0010830122F0");

ON_CurveOnSurface::ON_CurveOnSurface(ON_Curve* c2, ON_Curve* c3, ON_Surface* s) : m_c2(c2), m_c3(c3), m_s(s) {}

// Assignment calls Destroy, which relies on the null member initialisers in the class when the
// object is new.
ON_CurveOnSurface::ON_CurveOnSurface(const ON_CurveOnSurface& src) : ON_Curve(src) { *this = src; }

ON_CurveOnSurface& ON_CurveOnSurface::operator=(const ON_CurveOnSurface& src) {
  if (this == &src) return *this;
  ON_Curve::operator=(src);
  // The copies are made before Destroy, so an exception while duplicating leaves this object
  // intact.
  std::unique_ptr<ON_Curve> c2(src.m_c2 ? src.m_c2->DuplicateCurve() : nullptr);
  std::unique_ptr<ON_Curve> c3(src.m_c3 ? src.m_c3->DuplicateCurve() : nullptr);
  std::unique_ptr<ON_Surface> s(src.m_s ? src.m_s->DuplicateSurface() : nullptr);
  Destroy();
  m_c2 = c2.release();
  m_c3 = c3.release();
  m_s = s.release();
  return *this;
}

ON_CurveOnSurface::~ON_CurveOnSurface() { Destroy(); }

void ON_CurveOnSurface::Destroy() {
  delete m_c2;
  delete m_c3;
  delete m_s;
  m_c2 = nullptr;
  m_c3 = nullptr;
  m_s = nullptr;
}

bool ON_CurveOnSurface::IsValid(ON_TextLog*) const {
  // The 2d curve and the surface are required; the 3d curve may be absent, but must match the
  // surface's dimension if present.
  if (!m_c2 || !m_s || !m_c2->IsValid() || !m_s->IsValid()) return false;
  if (m_c3 && (!m_c3->IsValid() || m_c3->Dimension() != m_s->Dimension())) return false;
  return true;
}

void ON_CurveOnSurface::Dump(ON_TextLog& log) const {
  log.Print("ON_CurveOnSurface: 2d curve %s, 3d curve %s, surface %s\n", m_c2 ? "yes" : "no", m_c3 ? "yes" : "no",
            m_s ? "yes" : "no");
}

bool ON_CurveOnSurface::Write(ON_BinaryArchive& file) const {
  // Checking validity first means the dereferences of m_c2 and m_s below cannot meet null. The
  // order is 2d curve, flag, optional 3d curve, surface, and Read depends on it.
  bool rc = IsValid();
  if (rc) rc = file.WriteObject(*m_c2);
  if (rc) rc = file.WriteInt(m_c3 ? 1 : 0);
  if (rc && m_c3) rc = file.WriteObject(*m_c3);
  if (rc) rc = file.WriteObject(*m_s);
  return rc;
}

// The old parts are dropped before reading. If a later part fails, those already read stay in the
// members, still owned by this object.
bool ON_CurveOnSurface::Read(ON_BinaryArchive& file) {
  Destroy();
  auto read_curve = [&file](ON_Curve*& out) {
    ON_Object* o = nullptr;
    const int rc = file.ReadObject(&o);
    // Holding the object here frees it when it turns out not to be a curve; ownership moves to out
    // only after the cast succeeds.
    std::unique_ptr<ON_Object> owned(o);
    ON_Curve* c = ON_Curve::Cast(o);
    if (rc != 1 || !c) return false;
    owned.release();
    out = c;
    return true;
  };
  if (!read_curve(m_c2)) return false;
  int has_c3 = 0;
  if (!file.ReadInt(&has_c3)) return false;
  if (has_c3 && !read_curve(m_c3)) return false;
  ON_Object* o = nullptr;
  const int rc = file.ReadObject(&o);
  std::unique_ptr<ON_Object> owned(o);
  ON_Surface* s = ON_Surface::Cast(o);
  if (rc != 1 || !s) return false;
  owned.release();
  m_s = s;
  return true;
}

int ON_CurveOnSurface::Dimension() const { return m_s ? m_s->Dimension() : (m_c3 ? m_c3->Dimension() : 0); }

bool ON_CurveOnSurface::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  // With a 3d curve present its own box is used, and the surface is not sampled.
  if (m_c3) return m_c3->GetBBox(boxmin, boxmax, bGrowBox);
  return SampledBBox(boxmin, boxmax, bGrowBox, 16);
}

// m_c2 is left alone because its coordinates are surface parameters, which do not move with the
// surface in space.
bool ON_CurveOnSurface::Transform(const ON_Xform& xform) {
  bool rc = m_s && m_s->Transform(xform);
  if (m_c3 && !m_c3->Transform(xform)) rc = false;
  return rc;
}

ON_Interval ON_CurveOnSurface::Domain() const { return m_c2 ? m_c2->Domain() : ON_Interval(); }

bool ON_CurveOnSurface::SetDomain(double t0, double t1) {
  if (!m_c2 || !m_c2->SetDomain(t0, t1)) return false;
  if (m_c3) m_c3->SetDomain(t0, t1);
  return true;
}

int ON_CurveOnSurface::SpanCount() const { return m_c2 ? m_c2->SpanCount() : 0; }

bool ON_CurveOnSurface::GetSpanVector(double* s) const { return m_c2 && m_c2->GetSpanVector(s); }

int ON_CurveOnSurface::Degree() const { return m_c2 ? m_c2->Degree() : 0; }

// Judged in the parameter plane: the ends must meet in surface parameters.
bool ON_CurveOnSurface::IsClosed() const { return m_c2 && m_c2->IsClosed(); }

bool ON_CurveOnSurface::Reverse() {
  if (!m_c2 || !m_c2->Reverse()) return false;
  if (m_c3) m_c3->Reverse();
  return true;
}

bool ON_CurveOnSurface::Evaluate(double t, int der_count, int v_stride, double* v, int side, int* hint) const {
  if (!m_c2 || !m_s || !v || der_count < 0) return false;
  // Point and first derivative by the chain rule; higher derivatives are left zero.
  double uv[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  // With a stride of 3, uv[0] and uv[1] are the surface parameters and uv[3] and uv[4] their
  // derivatives by t.
  if (!m_c2->Evaluate(t, der_count >= 1 ? 1 : 0, 3, uv, side, hint)) return false;
  ON_3dPoint P;
  ON_3dVector Ds, Dt;
  if (!m_s->Ev1Der(uv[0], uv[1], P, Ds, Dt)) return false;
  const int dim = Dimension();
  const double p[3] = {P.x, P.y, P.z};
  for (int d = 0; d < dim && d < 3; ++d) v[d] = p[d];
  if (der_count >= 1) {
    // Chain rule: with Ds (1,0,0), Dt (0,2,0) and parameter derivatives 3 and 4, D is (3,8,0).
    const ON_3dVector D = Ds * uv[3] + Dt * uv[4];
    const double dv[3] = {D.x, D.y, D.z};
    for (int d = 0; d < dim && d < 3; ++d) v[v_stride + d] = dv[d];
  }
  for (int k = 2; k <= der_count; ++k)
    for (int d = 0; d < dim; ++d) v[k * v_stride + d] = 0.0;
  return true;
}

bool ON_CurveOnSurface::Trim(const ON_Interval& in) {
  if (!m_c2 || !m_c2->Trim(in)) return false;
  // The same interval fits m_c3 only because both curves share one parameter.
  if (m_c3) m_c3->Trim(in);
  return true;
}

int ON_CurveOnSurface::GetNurbForm(ON_NurbsCurve& c, double tolerance, const ON_Interval* subdomain) const {
  return m_c3 ? m_c3->GetNurbForm(c, tolerance, subdomain) : 0;
}

int ON_CurveOnSurface::HasNurbForm() const { return m_c3 ? m_c3->HasNurbForm() : 0; }
