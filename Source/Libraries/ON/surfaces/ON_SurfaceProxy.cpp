/*
 * Forwards surface queries to a borrowed surface, translating them when the transposed flag is
 * set. Queries by direction swap 0 and 1, IsSingular remaps the side, and Evaluate swaps the
 * parameters and then reorders the derivatives. Without a target the queries return false, zero or
 * a default interval. Operations that would alter or archive the target are refused.
 */
#include "ON_SurfaceProxy.h"
#include "ON_NurbsSurface.h"

#include <algorithm>
#include <vector>

ON_OBJECT_IMPLEMENT(ON_SurfaceProxy, ON_Surface, "4ED7D4E2-E947-11d3-BFE5-0010830122F0");

ON_SurfaceProxy::ON_SurfaceProxy(const ON_Surface* surface) : m_surface(surface) {}

void ON_SurfaceProxy::SetProxySurface(const ON_Surface* proxy_surface) {
  // Pointing a proxy at itself would make every forwarded call recurse without end, so that case
  // clears the target.
  m_surface = (proxy_surface == this) ? nullptr : proxy_surface;
  // The flag described the previous target; call Transpose after this, not before, to get a
  // swapped view.
  m_bTransposed = false;
}

const ON_Surface* ON_SurfaceProxy::ProxySurface() const { return m_surface; }

bool ON_SurfaceProxy::ProxySurfaceIsTransposed() const { return m_bTransposed; }

bool ON_SurfaceProxy::IsValid(ON_TextLog* text_log) const { return m_surface ? m_surface->IsValid(text_log) : false; }

void ON_SurfaceProxy::Dump(ON_TextLog& text_log) const {
  text_log.Print("ON_SurfaceProxy transposed = %d\n", m_bTransposed ? 1 : 0);
  if (m_surface) m_surface->Dump(text_log);
}

bool ON_SurfaceProxy::Write(ON_BinaryArchive&) const { return false; }

bool ON_SurfaceProxy::Read(ON_BinaryArchive&) { return false; }

int ON_SurfaceProxy::Dimension() const { return m_surface ? m_surface->Dimension() : 0; }

bool ON_SurfaceProxy::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return m_surface ? m_surface->GetBBox(boxmin, boxmax, bGrowBox) : false;
}

bool ON_SurfaceProxy::Transform(const ON_Xform&) {
  // The proxied surface belongs to someone else; its owner transforms it.
  return false;
}

ON_Interval ON_SurfaceProxy::Domain(int dir) const {
  if (!m_surface || dir < 0 || dir > 1) return ON_Interval();
  return m_surface->Domain(m_bTransposed ? 1 - dir : dir);
}

int ON_SurfaceProxy::SpanCount(int dir) const {
  return m_surface ? m_surface->SpanCount(m_bTransposed ? 1 - dir : dir) : 0;
}

bool ON_SurfaceProxy::GetSpanVector(int dir, double* s) const {
  return m_surface ? m_surface->GetSpanVector(m_bTransposed ? 1 - dir : dir, s) : false;
}

int ON_SurfaceProxy::Degree(int dir) const { return m_surface ? m_surface->Degree(m_bTransposed ? 1 - dir : dir) : 0; }

bool ON_SurfaceProxy::IsClosed(int dir) const {
  return m_surface ? m_surface->IsClosed(m_bTransposed ? 1 - dir : dir) : false;
}

bool ON_SurfaceProxy::IsPeriodic(int dir) const {
  return m_surface ? m_surface->IsPeriodic(m_bTransposed ? 1 - dir : dir) : false;
}

bool ON_SurfaceProxy::IsSingular(int side) const {
  if (!m_surface) return false;
  if (m_bTransposed) {
    // Transposing swaps south<->west and east<->north.
    static const int swapped[4] = {3, 2, 1, 0};
    if (side >= 0 && side <= 3) side = swapped[side];
  }
  return m_surface->IsSingular(side);
}

// The only change a proxy can record is the swap flag, so reversal cannot be expressed without
// modifying the borrowed surface.
bool ON_SurfaceProxy::Reverse(int) { return false; }

bool ON_SurfaceProxy::Transpose() {
  // Only the view changes, so a second call restores the original directions.
  m_bTransposed = !m_bTransposed;
  return true;
}

bool ON_SurfaceProxy::Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant,
                               int* hint) const {
  if (!m_surface) return false;
  if (!m_bTransposed) return m_surface->Evaluate(s, t, der_count, v_stride, v, quadrant, hint);
  if (der_count < 0 || !v) return false;
  // Rows for the point and all partials up to der_count: order 2 gives 3 * 4 / 2 = 6.
  const int count = (der_count + 1) * (der_count + 2) / 2;
  std::vector<double> w(size_t(count) * v_stride, 0.0);
  // Quadrants 2 and 4 trade places when s and t swap, while 1 and 3 lie on the diagonal and stay
  // put. Values outside 0 to 4 are passed on as 0.
  static const int swapped_quadrant[5] = {0, 1, 4, 3, 2};
  if (!m_surface->Evaluate(t, s, der_count, v_stride, w.data(),
                           (quadrant >= 0 && quadrant <= 4) ? swapped_quadrant[quadrant] : 0, hint))
    return false;
  // Within each order the derivatives come in reverse: D(s^k t^(n-k)) = D'(t^k s^(n-k)).
  const int dim = Dimension();
  int base = 0;
  for (int n = 0; n <= der_count; ++n) {
    // base is the first row of order n. For n = 2 it is 3, so Dss comes from row 5, Dst from row 4
    // and Dtt from row 3. Only dim doubles are copied per row, leaving any stride padding in v
    // untouched.
    for (int k = 0; k <= n; ++k) std::copy_n(&w[size_t(base + n - k) * v_stride], dim, v + size_t(base + k) * v_stride);
    base += n + 1;
  }
  return true;
}

int ON_SurfaceProxy::GetNurbForm(ON_NurbsSurface& nurbs_surface, double tolerance) const {
  if (!m_surface) return 0;
  const int rc = m_surface->GetNurbForm(nurbs_surface, tolerance);
  // Transposes the caller's NURBS copy, not the proxied surface, so its directions match this
  // proxy's.
  if (rc && m_bTransposed) nurbs_surface.Transpose();
  return rc;
}

int ON_SurfaceProxy::HasNurbForm() const { return m_surface ? m_surface->HasNurbForm() : 0; }
