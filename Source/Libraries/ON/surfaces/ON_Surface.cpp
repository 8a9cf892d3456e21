/*
 * Supplies default behaviour for surface classes, built on the virtual Domain, Dimension and
 * Evaluate. The point, derivative and normal helpers call Evaluate and unpack its flat array of
 * doubles. The closed, singular, planar and bounding box queries then sample those helpers at a
 * fixed set of parameters, so features between samples go unnoticed. NURBS and brep conversions
 * rest on GetNurbForm and DuplicateSurface. The array class at the end owns its surface pointers
 * and deletes, deep-copies and archives them, keeping null slots so that indices stay stable.
 */
#include "ON_Surface.h"
#include "ON_NurbsSurface.h"
#include "../curves/ON_Curves.h"
#include "../brep/ON_BrepAll.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Surface, ON_Geometry, "4ED7D4E1-E947-11d3-BFE5-0010830122F0");

ON::object_type ON_Surface::ObjectType() const { return ON::surface_object; }

ON_Surface* ON_Surface::DuplicateSurface() const { return ON_Surface::Cast(Duplicate()); }

// Refuses by default; the ON_Interval overload calls this virtual form, so a class overrides only
// this one to support both.
bool ON_Surface::SetDomain(int, double, double) { return false; }

bool ON_Surface::SetDomain(int dir, ON_Interval domain) { return SetDomain(dir, domain[0], domain[1]); }

// Both outputs are written even when the result is false, so check the result before using them;
// either pointer may be null.
bool ON_Surface::GetDomain(int dir, double* t0, double* t1) const {
  const ON_Interval d = Domain(dir);
  if (t0) *t0 = d[0];
  if (t1) *t1 = d[1];
  return d.IsIncreasing();
}

bool ON_Surface::GetParameterTolerance(int dir, double t, double* tminus, double* tplus) const {
  const ON_Interval d = Domain(dir);
  // Scales with the size of the parameters as well as the length, because rounding error grows
  // with magnitude. Domain [0, 10] gives 0 + 10 + 10 = 20 times ON_SQRT_EPSILON, while [1000,
  // 1001] gives 2002 times.
  const double tol = std::max(ON_ZERO_TOLERANCE, (std::fabs(d[0]) + std::fabs(d[1]) + d.Length()) * ON_SQRT_EPSILON);
  if (tminus) *tminus = t - tol;
  if (tplus) *tplus = t + tol;
  return d.IsIncreasing();
}

bool ON_Surface::IsClosed(int dir) const {
  if (dir < 0 || dir > 1) return false;
  const ON_Interval d0 = Domain(dir);
  const ON_Interval d1 = Domain(1 - dir);
  if (!d0.IsIncreasing() || !d1.IsIncreasing()) return false;
  // Closed when the two opposite edges coincide at a few sample parameters.
  ON_BoundingBox box = BoundingBox();
  // Relative to model size: a box diagonal of 1000 allows a gap of 1e-7, with ON_ZERO_TOLERANCE as
  // the floor for tiny surfaces.
  const double tol = std::max(ON_ZERO_TOLERANCE, box.Diagonal().Length() * 1.0e-10);
  for (int i = 0; i <= 4; ++i) {
    // c runs along the other direction at 0, 1/4, 1/2, 3/4 and 1 of its domain; for dir 0 it is a
    // t value and the west and east edges are compared.
    const double c = d1.ParameterAt(i / 4.0);
    const ON_3dPoint a = dir == 0 ? PointAt(d0[0], c) : PointAt(c, d0[0]);
    const ON_3dPoint b = dir == 0 ? PointAt(d0[1], c) : PointAt(c, d0[1]);
    if (a.DistanceTo(b) > tol) return false;
  }
  return true;
}

bool ON_Surface::IsPeriodic(int) const { return false; }

bool ON_Surface::IsSingular(int side) const {
  if (side < 0 || side > 3) return false;
  const ON_Interval ds = Domain(0);
  const ON_Interval dt = Domain(1);
  ON_BoundingBox box = BoundingBox();
  const double tol = std::max(ON_ZERO_TOLERANCE, box.Diagonal().Length() * 1.0e-10);
  ON_3dPoint first;
  for (int i = 0; i <= 4; ++i) {
    ON_3dPoint p;
    // Each side holds one parameter at a domain end and walks the other. The side is singular when
    // all five points fall within tol of the first, meaning the edge collapses to a point.
    switch (side) {
      case 0: p = PointAt(ds.ParameterAt(i / 4.0), dt[0]); break;
      case 1: p = PointAt(ds[1], dt.ParameterAt(i / 4.0)); break;
      case 2: p = PointAt(ds.ParameterAt(i / 4.0), dt[1]); break;
      default: p = PointAt(ds[0], dt.ParameterAt(i / 4.0)); break;
    }
    if (i == 0)
      first = p;
    else if (p.DistanceTo(first) > tol)
      return false;
  }
  return true;
}

bool ON_Surface::IsPlanar(ON_Plane* plane, double tolerance) const {
  // Samples a grid and checks that every point lies on the plane through the centre.
  const ON_Interval ds = Domain(0);
  const ON_Interval dt = Domain(1);
  ON_3dPoint p;
  ON_3dVector n;
  // Without a normal at the centre there is no reference plane, so the answer is false even if the
  // shape happens to be flat.
  if (!EvNormal(ds.ParameterAt(0.5), dt.ParameterAt(0.5), p, n)) return false;
  const ON_Plane pl(p, n);
  const int N = 8;
  // A 9 by 9 grid including the edges, 81 points in all; plane is written only after every one has
  // passed.
  for (int i = 0; i <= N; ++i) {
    for (int j = 0; j <= N; ++j) {
      const ON_3dPoint q = PointAt(ds.ParameterAt(double(i) / N), dt.ParameterAt(double(j) / N));
      if (std::fabs(pl.DistanceTo(q)) > tolerance) return false;
    }
  }
  if (plane) *plane = pl;
  return true;
}

ON_Surface::ISO ON_Surface::IsIsoparametric(const ON_Curve& curve, const ON_Interval* curve_domain) const {
  ON_BoundingBox box;
  const ON_Interval cd = curve_domain ? *curve_domain : curve.Domain();
  if (!cd.IsIncreasing()) return not_iso;
  // The box of nine samples stands in for the curve, whose x and y are read as this surface's s
  // and t.
  const int N = 8;
  for (int i = 0; i <= N; ++i) {
    const ON_3dPoint p = curve.PointAt(cd.ParameterAt(double(i) / N));
    // The first point resets the box and later points grow it.
    box.Set(p, i > 0);
  }
  return IsIsoparametric(box);
}

ON_Surface::ISO ON_Surface::IsIsoparametric(const ON_BoundingBox& bbox) const {
  if (!bbox.IsValid()) return not_iso;
  const ON_Interval ds = Domain(0);
  const ON_Interval dt = Domain(1);
  const double dx = bbox.m_max.x - bbox.m_min.x;
  const double dy = bbox.m_max.y - bbox.m_min.y;
  const double xtol = ON_ZERO_TOLERANCE + ds.Length() * ON_SQRT_EPSILON;
  const double ytol = ON_ZERO_TOLERANCE + dt.Length() * ON_SQRT_EPSILON;
  // Thin in x but long in y means constant s. The length test keeps out a box shrunk to a point,
  // which is thin both ways and ends as not_iso. With s domain [0, 1], a box at x = 1 gives E_iso
  // and one at x = 0.5 gives x_iso.
  if (dx <= xtol && dy > ytol) {
    const double x = 0.5 * (bbox.m_min.x + bbox.m_max.x);
    if (std::fabs(x - ds[0]) <= xtol) return W_iso;
    if (std::fabs(x - ds[1]) <= xtol) return E_iso;
    return x_iso;
  }
  if (dy <= ytol && dx > xtol) {
    const double y = 0.5 * (bbox.m_min.y + bbox.m_max.y);
    if (std::fabs(y - dt[0]) <= ytol) return S_iso;
    if (std::fabs(y - dt[1]) <= ytol) return N_iso;
    return y_iso;
  }
  return not_iso;
}

ON_3dPoint ON_Surface::PointAt(double s, double t) const {
  // EvPoint leaves p alone on failure, so callers recognise a failed evaluation by the unset
  // coordinates.
  ON_3dPoint p(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
  EvPoint(s, t, p);
  return p;
}

ON_3dVector ON_Surface::NormalAt(double s, double t) const {
  // A zero vector is the failure result, because EvNormal writes n only when it succeeds.
  ON_3dVector n(0.0, 0.0, 0.0);
  EvNormal(s, t, n);
  return n;
}

bool ON_Surface::EvPoint(double s, double t, ON_3dPoint& point, int quadrant, int* hint) const {
  const int dim = Dimension();
  if (dim < 1) return false;
  std::vector<double> v(std::max(dim, 3), 0.0);
  if (!Evaluate(s, t, 0, dim, v.data(), quadrant, hint)) return false;
  point = ON_3dPoint(v[0], dim > 1 ? v[1] : 0.0, dim > 2 ? v[2] : 0.0);
  return true;
}

bool ON_Surface::Ev1Der(double s, double t, ON_3dPoint& point, ON_3dVector& ds, ON_3dVector& dt, int quadrant,
                        int* hint) const {
  const int dim = Dimension();
  if (dim < 1) return false;
  // A stride of at least 3 over a zero-filled buffer lets a 2d surface yield z = 0 without a
  // separate branch.
  const int stride = std::max(dim, 3);
  std::vector<double> v(3 * stride, 0.0);
  if (!Evaluate(s, t, 1, stride, v.data(), quadrant, hint)) return false;
  point = ON_3dPoint(v[0], v[1], v[2]);
  ds = ON_3dVector(v[stride], v[stride + 1], v[stride + 2]);
  dt = ON_3dVector(v[2 * stride], v[2 * stride + 1], v[2 * stride + 2]);
  return true;
}

bool ON_Surface::Ev2Der(double s, double t, ON_3dPoint& point, ON_3dVector& ds, ON_3dVector& dt, ON_3dVector& dss,
                        ON_3dVector& dst, ON_3dVector& dtt, int quadrant, int* hint) const {
  const int dim = Dimension();
  if (dim < 1) return false;
  const int stride = std::max(dim, 3);
  // Six rows: the point, two first and three second derivatives, in the order Ds, Dt, Dss, Dst,
  // Dtt.
  std::vector<double> v(6 * stride, 0.0);
  if (!Evaluate(s, t, 2, stride, v.data(), quadrant, hint)) return false;
  auto vec = [&](int k) { return ON_3dVector(v[k * stride], v[k * stride + 1], v[k * stride + 2]); };
  point = ON_3dPoint(v[0], v[1], v[2]);
  ds = vec(1);
  dt = vec(2);
  dss = vec(3);
  dst = vec(4);
  dtt = vec(5);
  return true;
}

bool ON_Surface::EvNormal(double s, double t, ON_3dPoint& point, ON_3dVector& normal, int quadrant, int* hint) const {
  ON_3dVector ds, dt;
  if (!Ev1Der(s, t, point, ds, dt, quadrant, hint)) return false;
  ON_3dVector n = ON_CrossProduct(ds, dt);
  // The cross product vanishes where a derivative is zero or the two are parallel.
  if (n.Length() <= ON_ZERO_TOLERANCE) {
    // Degenerate point (pole): step a little into the domain and retry.
    const ON_Interval d0 = Domain(0);
    const ON_Interval d1 = Domain(1);
    // The step goes toward the middle of the domain so that it stays inside: s = 0 on [0, 2] moves
    // to 2e-6.
    const double s1 = s + (s < d0.Mid() ? 1.0 : -1.0) * d0.Length() * 1.0e-6;
    const double t1 = t + (t < d1.Mid() ? 1.0 : -1.0) * d1.Length() * 1.0e-6;
    ON_3dPoint q;
    // q is discarded so that point keeps the position at the requested (s, t), and the null hint
    // keeps the nearby retry from touching the caller's hint.
    if (!Ev1Der(s1, t1, q, ds, dt, quadrant, nullptr)) return false;
    n = ON_CrossProduct(ds, dt);
  }
  // On this failure point has already been set but normal has not.
  if (!n.Unitize()) return false;
  normal = n;
  return true;
}

bool ON_Surface::EvNormal(double s, double t, ON_3dVector& normal, int quadrant, int* hint) const {
  ON_3dPoint p;
  return EvNormal(s, t, p, normal, quadrant, hint);
}

ON_Curve* ON_Surface::IsoCurve(int dir, double c) const {
  ON_NurbsSurface nurbs;
  // Only return code 1 will do: with code 2 the parameterisation differs, and c would pick out
  // another curve.
  if (dir < 0 || dir > 1 || GetNurbForm(nurbs) != 1) return nullptr;
  return nurbs.IsoCurve(dir, c);
}

int ON_Surface::GetNurbForm(ON_NurbsSurface&, double) const { return 0; }

int ON_Surface::HasNurbForm() const { return 0; }

ON_NurbsSurface* ON_Surface::NurbsSurface(ON_NurbsSurface* pNurbsSurface, double tolerance, const ON_Interval*,
                                          const ON_Interval*) const {
  std::unique_ptr<ON_NurbsSurface> owned;
  ON_NurbsSurface* target = pNurbsSurface;
  if (!target) {
    owned = std::make_unique<ON_NurbsSurface>();
    target = owned.get();
  }
  if (GetNurbForm(*target, tolerance) == 0) return nullptr;
  // Gives up ownership so the new surface outlives this call. On the failure return above, owned
  // still holds it and frees it; for a caller's surface owned is null and this does nothing.
  owned.release();
  return target;
}

bool ON_Surface::GetSurfaceParameterFromNurbFormParameter(double nurbs_s, double nurbs_t, double* surface_s,
                                                          double* surface_t) const {
  // The identity mapping fits a NURBS form with the same parameterisation; a class whose
  // GetNurbForm returns 2 needs its own override of both mappings.
  if (surface_s) *surface_s = nurbs_s;
  if (surface_t) *surface_t = nurbs_t;
  return true;
}

bool ON_Surface::GetNurbFormParameterFromSurfaceParameter(double surface_s, double surface_t, double* nurbs_s,
                                                          double* nurbs_t) const {
  if (nurbs_s) *nurbs_s = surface_s;
  if (nurbs_t) *nurbs_t = surface_t;
  return true;
}

bool ON_Surface::HasBrepForm() const { return true; }

ON_Brep* ON_Surface::BrepForm(ON_Brep* brep) const {
  std::unique_ptr<ON_Surface> copy(DuplicateSurface());
  if (!copy) return nullptr;
  ON_Surface* raw = copy.release();
  // The copy is handed over as a raw pointer, so it is deleted here only when no brep comes back
  // to hold it.
  ON_Brep* result = ON_BrepFromSurface(raw, brep);
  if (!result) delete raw;
  return result;
}

bool ON_Surface::Transform(const ON_Xform& xform) { return ON_Geometry::Transform(xform); }

bool ON_Surface::SampledBBox(double* boxmin, double* boxmax, bool bGrowBox, int samples) const {
  const int dim = Dimension();
  if (dim < 1 || dim > 3 || samples < 1) return false;
  const ON_Interval ds = Domain(0);
  const ON_Interval dt = Domain(1);
  if (!ds.IsIncreasing() || !dt.IsIncreasing()) return false;
  ON_BoundingBox box;
  if (bGrowBox) {
    box.m_min = ON_3dPoint(boxmin[0], dim > 1 ? boxmin[1] : 0.0, dim > 2 ? boxmin[2] : 0.0);
    box.m_max = ON_3dPoint(boxmax[0], dim > 1 ? boxmax[1] : 0.0, dim > 2 ? boxmax[2] : 0.0);
    // An invalid incoming box is ignored, and the first sample starts a new one.
    if (!box.IsValid()) bGrowBox = false;
  }
  bool grow = bGrowBox;
  for (int i = 0; i <= samples; ++i) {
    for (int j = 0; j <= samples; ++j) {
      ON_3dPoint p;
      // Returning here leaves boxmin and boxmax untouched, since they are written only after the
      // whole grid succeeds. With samples = 10 the grid has 11 * 11 = 121 points.
      if (!EvPoint(ds.ParameterAt(double(i) / samples), dt.ParameterAt(double(j) / samples), p)) return false;
      box.Set(p, grow);
      grow = true;
    }
  }
  for (int k = 0; k < dim; ++k) {
    boxmin[k] = box.m_min[k];
    boxmax[k] = box.m_max[k];
  }
  return true;
}

// ---------------------------------------------------------------------------
// ON_SurfaceArray

ON_SurfaceArray::ON_SurfaceArray(int initial_capacity) : ON_SimpleArray<ON_Surface*>(initial_capacity) {}

ON_SurfaceArray::~ON_SurfaceArray() { Destroy(); }

void ON_SurfaceArray::Destroy() {
  for (int i = 0; i < Count(); ++i) {
    delete (*this)[i];
    (*this)[i] = nullptr;
  }
  Empty();
}

ON_SurfaceArray& ON_SurfaceArray::operator=(const ON_SurfaceArray& src) {
  // Self-assignment must be skipped, because Destroy would delete the surfaces about to be copied.
  if (this != &src) {
    Destroy();
    src.Duplicate(*this);
  }
  return *this;
}

bool ON_SurfaceArray::Duplicate(ON_SurfaceArray& dst) const {
  dst.Destroy();
  dst.Reserve(Count());
  for (int i = 0; i < Count(); ++i) {
    const ON_Surface* s = (*this)[i];
    // Null entries are copied as null so that each index still refers to the matching surface.
    dst.Append(s ? s->DuplicateSurface() : nullptr);
  }
  return true;
}

bool ON_SurfaceArray::Write(ON_BinaryArchive& archive) const {
  ON_WriteChunkGuard chunk(archive, TCODE_ANONYMOUS_CHUNK, 0);
  if (!chunk.IsOpen()) return false;
  bool rc = archive.Write3dmChunkVersion(1, 0);
  if (rc) rc = archive.WriteInt(Count());
  for (int i = 0; rc && i < Count(); ++i) {
    const ON_Surface* s = (*this)[i];
    // The flag records a null slot as 0 with no object after it, which lets Read rebuild the same
    // indices.
    rc = archive.WriteInt(s ? 1 : 0);
    if (rc && s) rc = archive.WriteObject(*s) ? true : false;
  }
  // The chunk is ended even after a failed write, and a failure to end it fails the whole call.
  if (!chunk.End()) rc = false;
  return rc;
}

bool ON_SurfaceArray::Read(ON_BinaryArchive& archive) {
  Destroy();
  ON_ReadChunkGuard chunk(archive);
  if (!chunk.IsOpen()) return false;
  bool rc = (chunk.Typecode() == TCODE_ANONYMOUS_CHUNK);
  int major = 0, minor = 0;
  if (rc) rc = archive.Read3dmChunkVersion(&major, &minor) && major == 1;
  int count = 0;
  if (rc) rc = archive.ReadInt(&count);
  // Each entry needs at least its 4-byte flag, so the bytes left bound the count.
  if (rc && !archive.CountFits(count, 4)) rc = false;
  // Reserving waits for the count check, so a corrupt count cannot trigger a huge allocation.
  if (rc) Reserve(count);
  for (int i = 0; rc && i < count; ++i) {
    int flag = 0;
    rc = archive.ReadInt(&flag);
    ON_Surface* surface = nullptr;
    if (rc && flag == 1) {
      ON_Object* obj = nullptr;
      rc = archive.ReadObject(&obj) == 1;
      surface = ON_Surface::Cast(obj);
      // An object of another class is deleted and its slot becomes null; rc is left as it was.
      if (!surface) delete obj;
    }
    // Appended even when the read failed, so the array owns any surface obtained and Destroy will
    // free it.
    Append(surface);
  }
  if (!chunk.End()) rc = false;
  return rc;
}
