// Open CASCADE shapes as breps, face by face. Each face is first converted on
// its own (surface, trims, the edges and vertices it meets first) and only then
// added to the brep, so that a face that fails leaves nothing behind.
#include "OcctToBrep.h"

#include <Adaptor2d_Curve2d.hxx>
#include <Adaptor3d_Curve.hxx>
#include <Adaptor3d_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ProjLib_ComputeApproxOnPolarSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <tuple>
#include <utility>

namespace velocct {
namespace {

// Open CASCADE's largest B-spline degree; larger input is refused.
constexpr int kMaxDegree = 25;
// Control points one curve or surface may have: bounds what damaged input costs.
constexpr long kMaxPoles = 4L * 1000 * 1000;

bool Finite(double x) { return std::isfinite(x); }

std::string FailureText(const Standard_Failure& e) {
  std::string s = std::string("Open CASCADE failed (") + e.DynamicType()->Name();
  if (e.GetMessageString() && *e.GetMessageString()) s += std::string(": ") + e.GetMessageString();
  return s + ")";
}

bool CheckSize(int degree, long poles, std::string* why) {
  if (degree < 1 || degree > kMaxDegree || poles < degree + 1 || poles > kMaxPoles) {
    *why = "degree or control point count out of range";
    return false;
  }
  return true;
}

// Open CASCADE's flat knot vectors have one end knot more at each end than
// openNURBS's; the curve does not depend on them.
bool CopyKnots(const TColStd_Array1OfReal& flat, double* knot, int count, std::string* why) {
  if (flat.Length() != count + 2) {
    *why = "knot count does not match the control points";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const double k = flat(flat.Lower() + 1 + i);
    if (!Finite(k) || (i > 0 && k < knot[i - 1])) {
      *why = "knots not finite or out of order";
      return false;
    }
    knot[i] = k;
  }
  return true;
}

void Coords(const gp_Pnt& p, double* x) {
  x[0] = p.X();
  x[1] = p.Y();
  x[2] = p.Z();
}
void Coords(const gp_Pnt2d& p, double* x) {
  x[0] = p.X();
  x[1] = p.Y();
}

// Writes control point cv from a Euclidean point and its weight: openNURBS
// keeps rational points homogeneous.
bool SetPoint(double* cv, const double* x, int dim, bool rational, double w, std::string* why) {
  if (!Finite(w) || w <= 0.0) {
    *why = "control point weight not positive";
    return false;
  }
  for (int d = 0; d < dim; ++d) {
    if (!Finite(x[d])) {
      *why = "control point not finite";
      return false;
    }
    cv[d] = rational ? x[d] * w : x[d];
  }
  if (rational) cv[dim] = w;
  return true;
}

// A non-periodic B-spline curve (3d or 2d) as an openNURBS curve of dimension dim.
template <class Curve>
std::unique_ptr<ON_NurbsCurve> ToNurbsCurve(const Curve& c, int dim, std::string* why) {
  const int degree = c.Degree(), n = c.NbPoles();
  if (c.IsPeriodic()) {
    *why = "periodic curve";
    return nullptr;
  }
  if (!CheckSize(degree, n, why)) return nullptr;
  const bool rational = c.IsRational() == Standard_True;
  auto out = std::make_unique<ON_NurbsCurve>(dim, rational, degree + 1, n);
  if (!CopyKnots(c.KnotSequence(), out->m_knot, out->KnotCount(), why)) return nullptr;
  for (int i = 0; i < n; ++i) {
    double x[3];
    Coords(c.Pole(i + 1), x);
    if (!SetPoint(out->CV(i), x, dim, rational, rational ? c.Weight(i + 1) : 1.0, why)) return nullptr;
  }
  return out;
}

std::unique_ptr<ON_NurbsSurface> ToNurbsSurface(const Geom_BSplineSurface& s, std::string* why) {
  const int nu = s.NbUPoles(), nv = s.NbVPoles();
  if (s.IsUPeriodic() || s.IsVPeriodic()) {
    *why = "periodic surface";
    return nullptr;
  }
  if (!CheckSize(s.UDegree(), nu, why) || !CheckSize(s.VDegree(), nv, why)) return nullptr;
  if (static_cast<long>(nu) * nv > kMaxPoles) {
    *why = "surface with too many control points";
    return nullptr;
  }
  const bool rational = s.IsURational() || s.IsVRational();
  auto out = std::make_unique<ON_NurbsSurface>(3, rational, s.UDegree() + 1, s.VDegree() + 1, nu, nv);
  if (!CopyKnots(s.UKnotSequence(), out->m_knot[0], out->KnotCount(0), why) ||
      !CopyKnots(s.VKnotSequence(), out->m_knot[1], out->KnotCount(1), why))
    return nullptr;
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      double x[3];
      Coords(s.Pole(i + 1, j + 1), x);
      if (!SetPoint(out->CV(i, j), x, 3, rational, rational ? s.Weight(i + 1, j + 1) : 1.0, why)) return nullptr;
    }
  }
  return out;
}

// Moves knots so that the domain [a, b] becomes [f, l]. Knots past the domain
// (what is left of a periodic curve's) move with it.
void MapKnots(TColStd_Array1OfReal& knots, double a, double b, double f, double l) {
  const double scale = (l - f) / (b - a);
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) knots(i) = f + (knots(i) - a) * scale;
  knots(knots.Lower()) = std::min(knots(knots.Lower()), f);
  knots(knots.Upper()) = std::max(knots(knots.Upper()), l);
}

// Makes a curve's parameters run over [f, l]: the conversions of conics start
// their knots where they like.
template <class Curve>
void FitDomain(Curve& c, double f, double l) {
  if (c.IsPeriodic()) c.SetNotPeriodic();
  const double a = c.FirstParameter(), b = c.LastParameter();
  if (a == f && b == l) return;
  TColStd_Array1OfReal knots(1, c.NbKnots());
  c.Knots(knots);
  MapKnots(knots, a, b, f, l);
  c.SetKnots(knots);
}

// Curves trimmed to [f, l] as B-splines over [f, l]. A range that strays past
// the ends of a bounded curve is cut back rather than thrown at.
template <class Curve, class Trimmed, class BSpline, class Convert>
Handle(BSpline) ToBSpline(const Handle(Curve) & c, double f, double l, Convert convert) {
  if (!c->IsPeriodic()) {
    f = std::max(f, c->FirstParameter());
    l = std::min(l, c->LastParameter());
  }
  const Handle(Curve) trimmed = new Trimmed(c, f, l);
  Handle(BSpline) b = convert(trimmed);
  FitDomain(*b, f, l);
  return b;
}

Handle(Geom_BSplineCurve) ToBSpline3d(const Handle(Geom_Curve) & c, double f, double l) {
  return ToBSpline<Geom_Curve, Geom_TrimmedCurve, Geom_BSplineCurve>(
      c, f, l, [](const Handle(Geom_Curve) & t) { return GeomConvert::CurveToBSplineCurve(t); });
}

Handle(Geom2d_BSplineCurve) ToBSpline2d(const Handle(Geom2d_Curve) & c, double f, double l) {
  return ToBSpline<Geom2d_Curve, Geom2d_TrimmedCurve, Geom2d_BSplineCurve>(
      c, f, l, [](const Handle(Geom2d_Curve) & t) { return Geom2dConvert::CurveToBSplineCurve(t); });
}

// A face's surface and its NURBS form, which covers the face.
struct FaceSurface {
  Handle(Geom_Surface) surface;       // the face's own, located, untrimmed
  Handle(Geom_BSplineSurface) nurbs;  // over `range`
  double range[4] = {0, 0, 0, 0};     // u0, u1, v0, v1
  // The NURBS form has the surface's parameters, so the face's p-curves hold
  // on it. Conics converted to NURBS move points along their circles.
  bool sameParameters = true;
};

// The range of one surface parameter the NURBS form covers, given the face's
// (f0, f1): that in a periodic direction (at most a period), a little more
// where the surface is unbounded (but not past a pole at f0 or f1, flagged in
// `pole`: a pole's trim runs along a side), else the surface's own (s0, s1). `cut` is
// where to trim the surface for it: the same, but moved by whole periods into
// the first one, as trimming would do anyway, only rounding badly at its ends.
std::pair<double, double> Range(const Geom_Surface& s, bool u, double s0, double s1, double f0, double f1,
                                const bool* pole, double* cut) {
  if (u ? s.IsUPeriodic() : s.IsVPeriodic()) {
    const double period = u ? s.UPeriod() : s.VPeriod();
    const double width = f1 - f0 >= period - Precision::PConfusion() ? period : f1 - f0;
    double start = s0 + std::fmod(f0 - s0, period);
    if (start < s0) start += period;
    if (start - s0 <= Precision::PConfusion() || s0 + period - start <= Precision::PConfusion()) start = s0;
    cut[0] = start;
    cut[1] = start + width;
    return {f0, f0 + width};
  }
  if (Precision::IsInfinite(s0) || Precision::IsInfinite(s1)) {
    const double margin = 0.01 * (f1 - f0);
    cut[0] = std::max(s0, pole[0] ? f0 : f0 - margin);
    cut[1] = std::min(s1, pole[1] ? f1 : f1 + margin);
  } else {
    cut[0] = s0;
    cut[1] = s1;
  }
  return {cut[0], cut[1]};
}

void FitBounds(Geom_BSplineSurface& n, const double* range) {
  double u0, u1, v0, v1;
  n.Bounds(u0, u1, v0, v1);
  if (u0 != range[0] || u1 != range[1]) {
    TColStd_Array1OfReal knots(1, n.NbUKnots());
    n.UKnots(knots);
    MapKnots(knots, u0, u1, range[0], range[1]);
    n.SetUKnots(knots);
  }
  if (v0 != range[2] || v1 != range[3]) {
    TColStd_Array1OfReal knots(1, n.NbVKnots());
    n.VKnots(knots);
    MapKnots(knots, v0, v1, range[2], range[3]);
    n.SetVKnots(knots);
  }
}

// Whether two surfaces agree, point for point, over the box (u0, u1, v0, v1).
// The fractions avoid the knots conics are split at.
bool SameParameters(const Geom_Surface& a, const Geom_Surface& b, const double* box, double tolerance) {
  static const double kAt[] = {0.0, 0.21, 0.5, 0.79, 1.0};
  for (double su : kAt) {
    for (double sv : kAt) {
      const double u = box[0] + su * (box[1] - box[0]), v = box[2] + sv * (box[3] - box[2]);
      if (!(a.Value(u, v).Distance(b.Value(u, v)) <= tolerance)) return false;
    }
  }
  return true;
}

// The face's surface as a NURBS covering uv, the box of the control points of
// the face's p-curves: trims stay on their surface's domain, curve and
// control polygon alike. pole[k] when a pole lies on side uv[k].
bool MakeFaceSurface(const TopoDS_Face& face, const double* uv, const bool* pole, FaceSurface& fs, std::string* why) {
  Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  if (s.IsNull()) {
    *why = "face without surface";
    return false;
  }
  // The p-curves are in the basis surface's parameters; the trim is the face's.
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s); !t.IsNull()) s = t->BasisSurface();
  fs.surface = s;
  if (!Finite(uv[0] + uv[1] + uv[2] + uv[3]) || !(uv[0] < uv[1]) || !(uv[2] < uv[3])) {
    *why = "face of no extent in its surface";
    return false;
  }
  double b[4], cut[4];
  s->Bounds(b[0], b[1], b[2], b[3]);
  std::tie(fs.range[0], fs.range[1]) = Range(*s, true, b[0], b[1], uv[0], uv[1], pole, cut);
  std::tie(fs.range[2], fs.range[3]) = Range(*s, false, b[2], b[3], uv[2], uv[3], pole + 2, cut + 2);
  Handle(Geom_Surface) bounded = s;
  if (!std::equal(cut, cut + 4, b)) bounded = new Geom_RectangularTrimmedSurface(s, cut[0], cut[1], cut[2], cut[3]);
  fs.nurbs = GeomConvert::SurfaceToBSplineSurface(bounded);
  if (fs.nurbs.IsNull()) {
    *why = "surface without NURBS form";
    return false;
  }
  // The face's surface itself must stay as it is.
  if (fs.nurbs.get() == s.get()) fs.nurbs = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
  if (fs.nurbs->IsUPeriodic()) fs.nurbs->SetUNotPeriodic();
  if (fs.nurbs->IsVPeriodic()) fs.nurbs->SetVNotPeriodic();
  // Back from the first period (and from wherever conversions start their
  // knots): a shift by whole periods leaves the surface as it was.
  FitBounds(*fs.nurbs, fs.range);
  const double box[4] = {std::max(uv[0], fs.range[0]), std::min(uv[1], fs.range[1]), std::max(uv[2], fs.range[2]),
                         std::min(uv[3], fs.range[3])};
  fs.sameParameters = SameParameters(*s, *fs.nurbs, box, 0.01 * BRep_Tool::Tolerance(face));
  return true;
}

// The p-curve of an edge (oriented as in its wire) on the forward face, as a
// B-spline over the edge's range running the edge's way.
Handle(Geom2d_BSplineCurve) FacePCurve(const TopoDS_Edge& e, const TopoDS_Face& face, std::string* why) {
  double f, l;
  Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, face, f, l);
  if (pc.IsNull() || !Finite(f) || !Finite(l) || !(f < l)) {
    *why = "edge without curve on the face";
    return nullptr;
  }
  return ToBSpline2d(pc, f, l);
}

// The parameters on the NURBS form of the surface point at uv, by Newton's
// steps from uv itself: the conversion moves parameters by a fraction of a
// knot span. At a pole, where u does not matter, only v moves.
bool Relocate(const FaceSurface& fs, const gp_Pnt2d& uv, double tolerance, gp_Pnt2d& out) {
  const gp_Pnt p = fs.surface->Value(uv.X(), uv.Y());
  double u = std::clamp(uv.X(), fs.range[0], fs.range[1]), v = std::clamp(uv.Y(), fs.range[2], fs.range[3]);
  gp_Pnt q;
  for (int step = 0; step < 50; ++step) {
    gp_Vec du, dv;
    fs.nurbs->D1(u, v, q, du, dv);
    const gp_Vec r(q, p);
    const double a = du.Dot(du), b = du.Dot(dv), c = dv.Dot(dv), e = du.Dot(r), f = dv.Dot(r);
    const double det = a * c - b * b;
    double su = 0.0, sv = 0.0;
    if (det > 1e-12 * a * c) {
      su = (c * e - b * f) / det;
      sv = (a * f - b * e) / det;
    } else if (a > c) {
      su = e / a;
    } else if (c > 0.0) {
      sv = f / c;
    }
    if (!Finite(su) || !Finite(sv)) return false;
    const double lastU = u, lastV = v;
    u = std::clamp(u + su, fs.range[0], fs.range[1]);
    v = std::clamp(v + sv, fs.range[2], fs.range[3]);
    if (std::fabs(u - lastU) <= 1e-14 * (1.0 + std::fabs(u)) && std::fabs(v - lastV) <= 1e-14 * (1.0 + std::fabs(v)))
      break;
  }
  if (!(fs.nurbs->Value(u, v).Distance(p) <= tolerance)) return false;
  out.SetCoord(u, v);
  return true;
}

// 0 when a p-curve keeps u fixed, 1 when it keeps v fixed, else -1.
int IsoDirection(const Geom2d_BSplineCurve& c) {
  bool fixed[2] = {true, true};
  const gp_Pnt2d first = c.Pole(1);
  for (int i = 2; i <= c.NbPoles(); ++i) {
    fixed[0] = fixed[0] && std::fabs(c.Pole(i).X() - first.X()) <= Precision::PConfusion();
    fixed[1] = fixed[1] && std::fabs(c.Pole(i).Y() - first.Y()) <= Precision::PConfusion();
  }
  return fixed[0] ? 0 : (fixed[1] ? 1 : -1);
}

// The segment from a to b over [f, l] as a B-spline.
Handle(Geom2d_BSplineCurve) Segment(const gp_Pnt2d& a, const gp_Pnt2d& b, double f, double l) {
  TColgp_Array1OfPnt2d poles(1, 2);
  poles.SetValue(1, a);
  poles.SetValue(2, b);
  TColStd_Array1OfReal knots(1, 2);
  knots.SetValue(1, f);
  knots.SetValue(2, l);
  TColStd_Array1OfInteger mults(1, 2);
  mults.Init(2);
  return new Geom2d_BSplineCurve(poles, knots, mults, 1);
}

// An edge's p-curve pc (on the face's surface, the edge's way) moved onto the
// NURBS form of the surface, whose parameters differ. A parameter line stays
// one: the conversions change each parameter on its own, so its fixed
// parameter comes from its middle and the other from its ends (which may be
// poles). Other curves are projected from the old ones; a seam from both of its
// curves, so that each keeps its side.
Handle(Geom2d_BSplineCurve) MovePCurve(const TopoDS_Edge& e, const TopoDS_Face& face, const FaceSurface& fs,
                                       const Handle(Geom2d_BSplineCurve) & pc, std::string* why) {
  const double f = pc->FirstParameter(), l = pc->LastParameter();
  const double tolerance = std::max(BRep_Tool::Tolerance(e), Precision::Confusion());
  if (const int iso = IsoDirection(*pc); iso >= 0) {
    gp_Pnt2d a, b, m;
    if (!Relocate(fs, pc->StartPoint(), 10 * tolerance, a) || !Relocate(fs, pc->EndPoint(), 10 * tolerance, b) ||
        !Relocate(fs, pc->Value(0.5 * (f + l)), 10 * tolerance, m)) {
      *why = "edge could not be put on the NURBS form of its face";
      return nullptr;
    }
    if (iso == 0) return Segment(gp_Pnt2d(m.X(), a.Y()), gp_Pnt2d(m.X(), b.Y()), f, l);
    return Segment(gp_Pnt2d(a.X(), m.Y()), gp_Pnt2d(b.X(), m.Y()), f, l);
  }
  double cf, cl;
  Handle(Geom_Curve) c = BRep_Tool::Curve(e, cf, cl);
  if (c.IsNull()) {
    *why = "edge without 3d curve";
    return nullptr;
  }
  Handle(Adaptor2d_Curve2d) init = new Geom2dAdaptor_Curve(pc, f, l);
  Handle(Adaptor3d_Curve) curve = new GeomAdaptor_Curve(c, cf, cl);
  Handle(Adaptor3d_Surface) surface = new GeomAdaptor_Surface(fs.nurbs);
  Handle(Geom2d_BSplineCurve) out;
  if (BRep_Tool::IsClosed(e, face)) {
    double g, h;
    Handle(Geom2d_Curve) other = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Reversed()), face, g, h);
    if (other.IsNull()) {
      *why = "seam without its second curve on the face";
      return nullptr;
    }
    Handle(Adaptor2d_Curve2d) initOther = new Geom2dAdaptor_Curve(other, g, h);
    ProjLib_ComputeApproxOnPolarSurface projection(init, initOther, curve, surface, tolerance);
    if (projection.IsDone()) out = projection.BSpline();
  } else {
    ProjLib_ComputeApproxOnPolarSurface projection(init, curve, surface, tolerance);
    if (projection.IsDone()) out = projection.BSpline();
  }
  if (out.IsNull()) {
    *why = "edge could not be put on the NURBS form of its face";
    return nullptr;
  }
  FitDomain(*out, f, l);
  return out;
}

// Euclidean coordinate d of control point i.
double CvCoord(const ON_NurbsCurve& c, int i, int d) {
  const double* cv = c.m_cv + static_cast<size_t>(i) * c.m_cv_stride;
  return c.m_is_rat ? cv[d] / cv[c.m_dim] : cv[d];
}

void SetCvCoord(ON_NurbsCurve& c, int i, int d, double x) {
  double* cv = c.m_cv + static_cast<size_t>(i) * c.m_cv_stride;
  cv[d] = c.m_is_rat ? x * cv[c.m_dim] : x;
}

// Trims end at their control points: the knots are clamped.
ON_2dPoint StartOf(const ON_NurbsCurve& c) { return ON_2dPoint(CvCoord(c, 0, 0), CvCoord(c, 0, 1)); }
ON_2dPoint EndOf(const ON_NurbsCurve& c) {
  return ON_2dPoint(CvCoord(c, c.m_cv_count - 1, 0), CvCoord(c, c.m_cv_count - 1, 1));
}

// The parameter tolerance of a surface direction over [s0, s1]: a little more
// than the slack openNURBS readers allow a parameter line (about 1e-7 of a
// knot span each way), so that what passes for one there is made exactly one
// here.
double IsoSlack(double s0, double s1) { return 4e-7 * (s1 - s0) + 1e-15 * (std::fabs(s0) + std::fabs(s1)); }

// Whether the trim's control points all have the same coordinate d (0: u, 1: v)
// and run, without turning back, from one end to the other in the other one:
// a parameter line, exactly.
bool ExactIso(const ON_NurbsCurve& c, int d) {
  const int o = 1 - d, n = c.m_cv_count;
  const double x = CvCoord(c, 0, d), a = CvCoord(c, 0, o), b = CvCoord(c, n - 1, o);
  if (a == b) return false;
  const double sign = b > a ? 1.0 : -1.0;
  double last = a;
  for (int i = 1; i < n; ++i) {
    const double y = CvCoord(c, i, o);
    if (CvCoord(c, i, d) != x || sign * (y - last) < 0.0 || sign * (y - b) > 0.0) return false;
    last = y;
  }
  return true;
}

// A trim whose control points lie within the slack of one parameter value is
// made that parameter line exactly, on the surface's side when it is that
// close to it; both readers then agree that it is one, and on which.
void StraightenIso(ON_NurbsCurve& c, const double* domain) {
  const int n = c.m_cv_count;
  // Open CASCADE's p-curves may stray a little past a bounded surface's
  // sides; openNURBS's do not. Further out, the file's curve stays.
  for (int i = 0; i < n; ++i) {
    for (int d = 0; d < 2; ++d) {
      const double lo = domain[2 * d], hi = domain[2 * d + 1], x = CvCoord(c, i, d);
      if (x < lo && x >= lo - 1e-4 * (hi - lo)) SetCvCoord(c, i, d, lo);
      if (x > hi && x <= hi + 1e-4 * (hi - lo)) SetCvCoord(c, i, d, hi);
    }
  }
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  for (int i = 0; i < n; ++i) {
    for (int d = 0; d < 2; ++d) {
      lo[d] = std::min(lo[d], CvCoord(c, i, d));
      hi[d] = std::max(hi[d], CvCoord(c, i, d));
    }
  }
  const double length[2] = {domain[1] - domain[0], domain[3] - domain[2]};
  for (int d = 0; d < 2; ++d) {
    const int o = 1 - d;
    const double slack = IsoSlack(domain[2 * d], domain[2 * d + 1]);
    // Thinner across d than along it, relative to the domain.
    if (hi[d] - lo[d] > slack || (hi[d] - lo[d]) * length[o] > (hi[o] - lo[o]) * length[d]) continue;
    double x = 0.5 * (lo[d] + hi[d]);
    if (std::fabs(x - domain[2 * d]) <= slack) x = domain[2 * d];
    if (std::fabs(x - domain[2 * d + 1]) <= slack) x = domain[2 * d + 1];
    for (int i = 0; i < n; ++i) SetCvCoord(c, i, d, x);
    return;
  }
}

// The side of the surface (or the inside) a trim runs along as a parameter
// line, as openNURBS tells it from an exact one; not_iso otherwise.
ON_Surface::ISO IsoOf(const ON_NurbsCurve& c, const double* domain) {
  if (ExactIso(c, 0)) {
    const double u = CvCoord(c, 0, 0);
    return u == domain[0] ? ON_Surface::W_iso : u == domain[1] ? ON_Surface::E_iso : ON_Surface::x_iso;
  }
  if (ExactIso(c, 1)) {
    const double v = CvCoord(c, 0, 1);
    return v == domain[2] ? ON_Surface::S_iso : v == domain[3] ? ON_Surface::N_iso : ON_Surface::y_iso;
  }
  return ON_Surface::not_iso;
}

// Makes each trim of a loop end exactly where the next one starts: Open
// CASCADE's p-curves meet within the edges' tolerance only. The ends meet
// halfway, except that a parameter line keeps its parameter; consecutive lines
// of nearly one parameter (a side cut into pieces) first take the same. A loop
// with ends more than 1e-4 of the domain apart is the file's own fault and
// stays as it is: moving its ends would change the face.
void CloseLoop(std::vector<ON_NurbsCurve*>& trims, const double* domain) {
  const size_t n = trims.size();
  for (size_t k = 0; k < n && n > 1; ++k) {
    const ON_NurbsCurve& a = *trims[k];
    ON_NurbsCurve& b = *trims[(k + 1) % n];
    for (int d = 0; d < 2; ++d) {
      const double x = CvCoord(a, 0, d);
      if (ExactIso(a, d) && ExactIso(b, d) &&
          std::fabs(CvCoord(b, 0, d) - x) <= IsoSlack(domain[2 * d], domain[2 * d + 1]))
        for (int i = 0; i < b.m_cv_count; ++i) SetCvCoord(b, i, d, x);
    }
  }
  for (size_t k = 0; k < n; ++k) {
    const ON_2dPoint pa = EndOf(*trims[k]), pb = StartOf(*trims[(k + 1) % n]);
    if (pa == pb) continue;
    for (int d = 0; d < 2; ++d)
      if (std::fabs(pa[d] - pb[d]) > 1e-4 * (domain[2 * d + 1] - domain[2 * d])) return;
  }
  for (size_t k = 0; k < n; ++k) {
    ON_NurbsCurve& a = *trims[k];
    ON_NurbsCurve& b = *trims[(k + 1) % n];
    const ON_2dPoint pa = EndOf(a), pb = StartOf(b);
    if (pa == pb) continue;
    double at[2] = {0.5 * (pa.x + pb.x), 0.5 * (pa.y + pb.y)};
    for (int d = 0; d < 2; ++d) {
      if (ExactIso(a, d))
        at[d] = pa[d];
      else if (ExactIso(b, d))
        at[d] = pb[d];
    }
    for (int d = 0; d < 2; ++d) {
      SetCvCoord(a, a.m_cv_count - 1, d, at[d]);
      SetCvCoord(b, 0, d, at[d]);
    }
  }
}

// A trim as converted, before it is added.
struct TrimPlan {
  TopoDS_Edge shape;             // as in its wire
  int edge = 0;                  // in the shape's edge map; 0 for a pole
  int vertex[2] = {0, 0};        // start and end, in the shape's vertex map
  bool rev3d = false;            // runs against its edge
  double tolerance[2] = {0, 0};  // in u and v
  // The edge's way on the face's surface, then the loop's way on the NURBS form.
  Handle(Geom2d_BSplineCurve) pcurve;
  std::unique_ptr<ON_NurbsCurve> curve;
  ON_Surface::ISO iso = ON_Surface::not_iso;
};

struct LoopPlan {
  bool outer = false;
  std::vector<TrimPlan> trims;
};

struct EdgePlan {
  std::unique_ptr<ON_NurbsCurve> curve;
  int vertex[2] = {0, 0};
  double tolerance = 0.0;
};

struct VertexPlan {
  ON_3dPoint point;
  double tolerance = 0.0;
};

struct FacePlan {
  std::unique_ptr<ON_NurbsSurface> surface;
  bool rev = false;
  ON_BoundingBox box;
  std::vector<LoopPlan> loops;
  // Edges and vertices this face is the first to use.
  std::map<int, EdgePlan> edges;
  std::map<int, VertexPlan> vertices;
};

// The edges of a wire that bound its face, in the order they join. When the
// wire explorer loses some (a wire that does not close), they come in the
// order they are stored; the loop check then refuses the face.
std::vector<TopoDS_Edge> WireEdges(const TopoDS_Wire& wire, const TopoDS_Face& face) {
  auto bounds = [](const TopoDS_Shape& e) {
    return e.Orientation() == TopAbs_FORWARD || e.Orientation() == TopAbs_REVERSED;
  };
  std::vector<TopoDS_Edge> stored, joined;
  for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More(); ex.Next())
    if (bounds(ex.Current())) stored.push_back(TopoDS::Edge(ex.Current()));
  for (BRepTools_WireExplorer ex(wire, face); ex.More(); ex.Next())
    if (bounds(ex.Current())) joined.push_back(ex.Current());
  return joined.size() >= stored.size() ? joined : stored;
}

class Converter {
 public:
  explicit Converter(const TopoDS_Shape& shape) {
    TopExp::MapShapes(shape, TopAbs_EDGE, edgeMap_);
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertexMap_);
    brepEdge_.assign(edgeMap_.Extent() + 1, -1);
    brepVertex_.assign(vertexMap_.Extent() + 1, -1);
  }

  bool PlanFace(const TopoDS_Face& face, FacePlan& plan, std::string* why);
  void AddFace(FacePlan& plan);
  std::unique_ptr<ON_Brep> Finish();

 private:
  bool StartTrim(const TopoDS_Edge& e, const TopoDS_Face& face, FacePlan& plan, TrimPlan& t, std::string* why);
  bool FinishTrim(const TopoDS_Face& face, FaceSurface& fs, TrimPlan& t, std::string* why);
  bool PlanEdge(const TopoDS_Edge& e, int index, const int* vertex, FacePlan& plan, std::string* why);
  void PlanVertex(const TopoDS_Vertex& v, int index, FacePlan& plan);

  TopTools_IndexedMapOfShape edgeMap_, vertexMap_;
  // Brep index of each mapped edge and vertex, -1 until added.
  std::vector<int> brepEdge_, brepVertex_;
  std::unique_ptr<ON_Brep> brep_ = std::make_unique<ON_Brep>();
};

void Converter::PlanVertex(const TopoDS_Vertex& v, int index, FacePlan& plan) {
  if (brepVertex_[index] >= 0 || plan.vertices.count(index)) return;
  const gp_Pnt p = BRep_Tool::Pnt(v);
  plan.vertices[index] = VertexPlan{ON_3dPoint(p.X(), p.Y(), p.Z()), BRep_Tool::Tolerance(v)};
}

bool Converter::PlanEdge(const TopoDS_Edge& e, int index, const int* vertex, FacePlan& plan, std::string* why) {
  if (brepEdge_[index] >= 0 || plan.edges.count(index)) return true;
  double f, l;
  Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
  if (c.IsNull()) {
    *why = "edge without 3d curve";
    return false;
  }
  if (!Finite(f) || !Finite(l) || !(f < l)) {
    *why = "edge range empty or not finite";
    return false;
  }
  EdgePlan& ep = plan.edges[index];
  ep.curve = ToNurbsCurve(*ToBSpline3d(c, f, l), 3, why);
  if (!ep.curve) {
    plan.edges.erase(index);
    *why = "edge curve: " + *why;
    return false;
  }
  ep.vertex[0] = vertex[0];
  ep.vertex[1] = vertex[1];
  ep.tolerance = BRep_Tool::Tolerance(e);
  return true;
}

// The trim's topology and its p-curve as the face has it.
bool Converter::StartTrim(const TopoDS_Edge& e, const TopoDS_Face& face, FacePlan& plan, TrimPlan& t,
                          std::string* why) {
  TopoDS_Vertex v[2];
  TopExp::Vertices(e, v[0], v[1]);  // the edge's own start and end, whatever its orientation
  const int vi[2] = {v[0].IsNull() ? 0 : vertexMap_.FindIndex(v[0]), v[1].IsNull() ? 0 : vertexMap_.FindIndex(v[1])};
  if (vi[0] == 0 || vi[1] == 0) {
    *why = "edge without vertices";
    return false;
  }
  t.shape = e;
  t.pcurve = FacePCurve(e, face, why);
  if (t.pcurve.IsNull()) return false;
  PlanVertex(v[0], vi[0], plan);
  PlanVertex(v[1], vi[1], plan);
  if (BRep_Tool::Degenerated(e)) {
    t.vertex[0] = t.vertex[1] = vi[0];
    return true;
  }
  t.edge = edgeMap_.FindIndex(e);
  if (t.edge == 0) {
    *why = "edge not in the shape";
    return false;
  }
  t.rev3d = e.Orientation() == TopAbs_REVERSED;
  t.vertex[0] = vi[t.rev3d ? 1 : 0];
  t.vertex[1] = vi[t.rev3d ? 0 : 1];
  return PlanEdge(e, t.edge, vi, plan, why);
}

// The trim's curve on the NURBS form, the loop's way.
bool Converter::FinishTrim(const TopoDS_Face& face, FaceSurface& fs, TrimPlan& t, std::string* why) {
  if (!fs.sameParameters && t.edge != 0) {
    t.pcurve = MovePCurve(t.shape, face, fs, t.pcurve, why);
    if (t.pcurve.IsNull()) return false;
  }
  if (t.shape.Orientation() == TopAbs_REVERSED) t.pcurve = Handle(Geom2d_BSplineCurve)::DownCast(t.pcurve->Reversed());
  if (t.edge != 0)
    fs.nurbs->Resolution(std::max(BRep_Tool::Tolerance(t.shape), Precision::Confusion()), t.tolerance[0],
                         t.tolerance[1]);
  return true;
}

bool Converter::PlanFace(const TopoDS_Face& face, FacePlan& plan, std::string* why) {
  // Wires of the forward face run counter-clockwise around the face in its
  // surface's parameters (outer loops); the face's own orientation is m_bRev.
  const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
  plan.rev = face.Orientation() == TopAbs_REVERSED;
  const TopoDS_Wire outer = BRepTools::OuterWire(forward);
  // The p-curves first: their control points bound the NURBS form.
  double uv[4] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  for (TopExp_Explorer wx(forward, TopAbs_WIRE); wx.More(); wx.Next()) {
    const TopoDS_Wire& wire = TopoDS::Wire(wx.Current());
    const std::vector<TopoDS_Edge> edges = WireEdges(wire, forward);
    if (edges.empty()) continue;
    LoopPlan& loop = plan.loops.emplace_back();
    loop.outer = wire.IsSame(outer);
    for (const TopoDS_Edge& e : edges) {
      TrimPlan& t = loop.trims.emplace_back();
      if (!StartTrim(e, forward, plan, t, why)) return false;
      for (int i = 1; i <= t.pcurve->NbPoles(); ++i) {
        const gp_Pnt2d p = t.pcurve->Pole(i);
        uv[0] = std::min(uv[0], p.X());
        uv[1] = std::max(uv[1], p.X());
        uv[2] = std::min(uv[2], p.Y());
        uv[3] = std::max(uv[3], p.Y());
      }
    }
    const size_t n = loop.trims.size();
    for (size_t k = 0; k < n; ++k) {
      if (loop.trims[k].vertex[1] != loop.trims[(k + 1) % n].vertex[0]) {
        *why = "loop " + std::to_string(plan.loops.size() - 1) + " does not close (edges do not share vertices)";
        return false;
      }
    }
  }
  if (plan.loops.empty()) {
    *why = "face without boundary";
    return false;
  }
  // Poles: the parameter lines of degenerate edges on a side of the box.
  bool pole[4] = {false, false, false, false};
  for (const LoopPlan& loop : plan.loops) {
    for (const TrimPlan& t : loop.trims) {
      if (t.edge != 0) continue;
      const gp_Pnt2d a = t.pcurve->StartPoint(), b = t.pcurve->EndPoint();
      for (int k = 0; k < 4; ++k) {
        const double x = k < 2 ? a.X() : a.Y(), y = k < 2 ? b.X() : b.Y();
        const double slack = k < 2 ? IsoSlack(uv[0], uv[1]) : IsoSlack(uv[2], uv[3]);
        pole[k] = pole[k] || (std::fabs(x - uv[k]) <= slack && std::fabs(y - uv[k]) <= slack);
      }
    }
  }
  FaceSurface fs;
  if (!MakeFaceSurface(forward, uv, pole, fs, why)) return false;
  for (LoopPlan& loop : plan.loops) {
    for (TrimPlan& t : loop.trims)
      if (!FinishTrim(forward, fs, t, why)) return false;
    // Moved trims end where the new parameters put them; a pole's trim is the
    // segment between its neighbours' ends.
    const size_t n = loop.trims.size();
    if (!fs.sameParameters) {
      for (size_t k = 0; k < n; ++k) {
        TrimPlan& t = loop.trims[k];
        const TrimPlan& before = loop.trims[(k + n - 1) % n];
        const TrimPlan& after = loop.trims[(k + 1) % n];
        if (t.edge != 0 || before.edge == 0 || after.edge == 0) continue;
        t.pcurve = Segment(before.pcurve->EndPoint(), after.pcurve->StartPoint(), t.pcurve->FirstParameter(),
                           t.pcurve->LastParameter());
      }
    }
    std::vector<ON_NurbsCurve*> curves;
    for (TrimPlan& t : loop.trims) {
      t.curve = ToNurbsCurve(*t.pcurve, 2, why);
      if (!t.curve) {
        *why = "trim curve: " + *why;
        return false;
      }
      t.pcurve.Nullify();
      StraightenIso(*t.curve, fs.range);
      curves.push_back(t.curve.get());
    }
    CloseLoop(curves, fs.range);
    for (TrimPlan& t : loop.trims) t.iso = IsoOf(*t.curve, fs.range);
  }
  // A face always has an outer loop, first.
  auto outerLoop = std::find_if(plan.loops.begin(), plan.loops.end(), [](const LoopPlan& l) { return l.outer; });
  if (outerLoop == plan.loops.end()) outerLoop = plan.loops.begin();
  outerLoop->outer = true;
  std::rotate(plan.loops.begin(), outerLoop, outerLoop + 1);
  plan.surface = ToNurbsSurface(*fs.nurbs, why);
  if (!plan.surface) {
    *why = "surface: " + *why;
    return false;
  }
  // The surface may reach far past the face (planes, whole B-spline surfaces).
  Bnd_Box box;
  BRepBndLib::AddOptimal(face, box, Standard_False, Standard_False);
  if (!box.IsVoid()) {
    box.SetGap(0.0);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    plan.box = ON_BoundingBox(ON_3dPoint(x0, y0, z0), ON_3dPoint(x1, y1, z1));
  }
  return true;
}

void Converter::AddFace(FacePlan& plan) {
  ON_Brep& b = *brep_;
  for (auto& [index, vp] : plan.vertices) brepVertex_[index] = b.NewVertex(vp.point, vp.tolerance).m_vertex_index;
  for (auto& [index, ep] : plan.edges) {
    const int c3i = b.AddEdgeCurve(ep.curve.release());
    const int v0 = brepVertex_[ep.vertex[0]], v1 = brepVertex_[ep.vertex[1]];
    brepEdge_[index] = b.NewEdge(b.m_V[v0], b.m_V[v1], c3i, nullptr, ep.tolerance).m_edge_index;
  }
  const int fi = b.NewFace(b.AddSurface(plan.surface.release())).m_face_index;
  b.m_F[fi].m_bRev = plan.rev;
  b.m_F[fi].m_bbox = plan.box;
  for (LoopPlan& lp : plan.loops) {
    const int li = b.NewLoop(lp.outer ? ON_BrepLoop::outer : ON_BrepLoop::inner, b.m_F[fi]).m_loop_index;
    for (TrimPlan& tp : lp.trims) {
      const int c2i = b.AddTrimCurve(tp.curve.release());
      if (tp.edge == 0) {
        // Its side comes from its curve, as the other trims' do.
        b.NewSingularTrim(b.m_V[brepVertex_[tp.vertex[0]]], b.m_L[li], tp.iso, c2i);
        continue;
      }
      ON_BrepTrim& t = b.NewTrim(b.m_E[brepEdge_[tp.edge]], tp.rev3d, b.m_L[li], c2i);
      t.m_tolerance[0] = tp.tolerance[0];
      t.m_tolerance[1] = tp.tolerance[1];
      t.m_iso = tp.iso;
    }
  }
}

std::unique_ptr<ON_Brep> Converter::Finish() {
  // Boundary, mated or seam depends on the faces added after a trim's own.
  brep_->SetTrimTypeFlags(false);
  brep_->SetTrimBoundingBoxes(true);
  return std::move(brep_);
}

}  // namespace

std::unique_ptr<ON_Brep> ShapeToBrep(const TopoDS_Shape& shape, BrepReport& report, std::string* why) {
  report = BrepReport();
  std::string unused;
  if (!why) why = &unused;
  if (shape.IsNull()) {
    *why = "no shape";
    return nullptr;
  }
  Converter converter(shape);
  int index = 0;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next(), ++index) {
    FacePlan plan;
    std::string problem;
    bool ok = false;
    try {
      ok = converter.PlanFace(TopoDS::Face(ex.Current()), plan, &problem);
    } catch (const Standard_Failure& e) {
      problem = FailureText(e);
    } catch (const std::exception& e) {
      problem = e.what();
    }
    if (ok) {
      converter.AddFace(plan);
      ++report.faces;
    } else {
      ++report.failedFaces;
      report.failures.push_back("face " + std::to_string(index) + ": " + problem);
    }
  }
  if (report.faces == 0) {
    *why = index == 0 ? "shape without faces" : "no face converted (" + report.failures.front() + ")";
    return nullptr;
  }
  return converter.Finish();
}

bool EdgeToCurve(const TopoDS_Edge& edge, ON_NurbsCurve& curve, std::string* why) {
  std::string ignored;
  if (!why) why = &ignored;
  try {
    double f = 0, l = 0;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(edge, f, l);
    if (c.IsNull() || !Finite(f) || !Finite(l) || !(f < l)) return (*why = "edge without a bounded 3d curve", false);
    std::unique_ptr<ON_NurbsCurve> nurbs = ToNurbsCurve(*ToBSpline3d(c, f, l), 3, why);
    if (!nurbs) return false;
    curve = std::move(*nurbs);
    return true;
  } catch (const Standard_Failure& e) {
    *why = FailureText(e);
  }
  return false;
}

}  // namespace velocct
