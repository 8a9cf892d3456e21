// Building an Open CASCADE shape from an ON_Brep, face by face over the brep's
// own edges and vertices.
#include "OcctBrep.h"

#include <BRep_Builder.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <map>
#include <vector>

namespace velocct {
namespace {

// Open CASCADE's largest B-spline degree; larger input is refused, not thrown at.
constexpr int kMaxDegree = 25;
// Control points one curve or surface may have: bounds the work on damaged input.
constexpr long kMaxPoles = 4L * 1000 * 1000;

bool Finite(double x) { return std::isfinite(x); }

// openNURBS knot vectors lack the two end knots Open CASCADE's flat vectors
// have; repeating the end values adds them without changing the curve on its
// domain. Gives the distinct knots and their multiplicities.
bool ConvertKnots(const double* knot, int knotCount, int degree, std::vector<double>& values, std::vector<int>& mults,
                  std::string* why) {
  std::vector<double> flat;
  flat.reserve(knotCount + 2);
  flat.push_back(knot[0]);
  flat.insert(flat.end(), knot, knot + knotCount);
  flat.push_back(knot[knotCount - 1]);
  for (size_t i = 0; i < flat.size(); ++i) {
    if (!Finite(flat[i]) || (i > 0 && flat[i] < flat[i - 1])) {
      *why = "knots not finite or out of order";
      return false;
    }
  }
  for (double k : flat) {
    if (!values.empty() && k == values.back()) {
      ++mults.back();
    } else {
      values.push_back(k);
      mults.push_back(1);
    }
  }
  for (size_t i = 1; i + 1 < mults.size(); ++i) {
    if (mults[i] > degree) {
      *why = "knot of full multiplicity inside the domain";
      return false;
    }
  }
  if (mults.size() < 2 || mults.front() > degree + 1 || mults.back() > degree + 1) {
    *why = "empty or degenerate knot vector";
    return false;
  }
  return true;
}

bool CheckOrder(int order, int cvCount, std::string* why) {
  if (order < 2 || order - 1 > kMaxDegree || cvCount < order || cvCount > kMaxPoles) {
    *why = "degree or control point count out of range";
    return false;
  }
  return true;
}

// The control point i of a curve as a Euclidean point and its weight.
bool CurvePoint(const ON_NurbsCurve& c, int i, double p[3], double* w, std::string* why) {
  const double* cv = c.CV(i);
  *w = c.m_is_rat ? cv[c.m_dim] : 1.0;
  p[0] = p[1] = p[2] = 0.0;
  for (int d = 0; d < c.m_dim && d < 3; ++d) p[d] = cv[d];
  if (!Finite(*w) || *w <= 0.0) {
    *why = "control point weight not positive";
    return false;
  }
  for (int d = 0; d < 3; ++d) {
    p[d] /= *w;
    if (!Finite(p[d])) {
      *why = "control point not finite";
      return false;
    }
  }
  return true;
}

// Knot values and their multiplicities as Open CASCADE's one-based arrays.
struct KnotArrays {
  TColStd_Array1OfReal knots;
  TColStd_Array1OfInteger mults;
  KnotArrays(const std::vector<double>& kv, const std::vector<int>& km)
      : knots(1, static_cast<int>(kv.size())), mults(1, static_cast<int>(km.size())) {
    for (size_t i = 0; i < kv.size(); ++i) {
      knots.SetValue(static_cast<int>(i) + 1, kv[i]);
      mults.SetValue(static_cast<int>(i) + 1, km[i]);
    }
  }
};

// A NURBS curve as an Open CASCADE B-spline curve of poles made by `pole`
// from each control point (3D for edges, 2D for trims).
template <class Curve, class Poles, class MakePole>
Handle(Curve) ToBSplineCurve(const ON_NurbsCurve& c, MakePole pole, std::string* why) {
  const int degree = c.m_order - 1;
  std::vector<double> kv;
  std::vector<int> km;
  if (!ConvertKnots(c.m_knot, c.m_order + c.m_cv_count - 2, degree, kv, km, why)) return nullptr;
  Poles poles(1, c.m_cv_count);
  TColStd_Array1OfReal weights(1, c.m_cv_count);
  for (int i = 0; i < c.m_cv_count; ++i) {
    double p[3], w;
    if (!CurvePoint(c, i, p, &w, why)) return nullptr;
    poles.SetValue(i + 1, pole(p));
    weights.SetValue(i + 1, w);
  }
  const KnotArrays k(kv, km);
  if (c.m_is_rat) return new Curve(poles, weights, k.knots, k.mults, degree);
  return new Curve(poles, k.knots, k.mults, degree);
}

Handle(Geom_BSplineCurve) ToCurve3d(const ON_NurbsCurve& c, std::string* why) {
  if (!CheckOrder(c.m_order, c.m_cv_count, why) || !c.m_knot || !c.m_cv) return nullptr;
  return ToBSplineCurve<Geom_BSplineCurve, TColgp_Array1OfPnt>(
      c, [](const double* p) { return gp_Pnt(p[0], p[1], p[2]); }, why);
}

Handle(Geom2d_BSplineCurve) ToCurve2d(const ON_NurbsCurve& c, std::string* why) {
  if (!CheckOrder(c.m_order, c.m_cv_count, why) || !c.m_knot || !c.m_cv || c.m_dim < 2) {
    if (why->empty()) *why = "trim curve is not planar";
    return nullptr;
  }
  return ToBSplineCurve<Geom2d_BSplineCurve, TColgp_Array1OfPnt2d>(
      c, [](const double* p) { return gp_Pnt2d(p[0], p[1]); }, why);
}

Handle(Geom_BSplineSurface) ToSurface(const ON_NurbsSurface& s, std::string* why) {
  const int o0 = s.Order(0), o1 = s.Order(1), n0 = s.CVCount(0), n1 = s.CVCount(1);
  if (!CheckOrder(o0, n0, why) || !CheckOrder(o1, n1, why)) return nullptr;
  if (static_cast<long>(n0) * n1 > kMaxPoles || !s.Knot(0) || !s.Knot(1)) {
    *why = "surface too large";
    return nullptr;
  }
  std::vector<double> kv[2];
  std::vector<int> km[2];
  for (int dir = 0; dir < 2; ++dir) {
    if (!ConvertKnots(s.Knot(dir), s.KnotCount(dir), s.Order(dir) - 1, kv[dir], km[dir], why)) return nullptr;
  }
  TColgp_Array2OfPnt poles(1, n0, 1, n1);
  TColStd_Array2OfReal weights(1, n0, 1, n1);
  const int dim = s.Dimension();
  for (int i = 0; i < n0; ++i) {
    for (int j = 0; j < n1; ++j) {
      const double* cv = s.CV(i, j);
      const double w = s.IsRational() ? cv[dim] : 1.0;
      if (!Finite(w) || w <= 0.0) {
        *why = "control point weight not positive";
        return nullptr;
      }
      double p[3] = {0, 0, 0};
      for (int d = 0; d < dim && d < 3; ++d) {
        p[d] = cv[d] / w;
        if (!Finite(p[d])) {
          *why = "control point not finite";
          return nullptr;
        }
      }
      poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
      weights.SetValue(i + 1, j + 1, w);
    }
  }
  const KnotArrays u(kv[0], km[0]), v(kv[1], km[1]);
  if (s.IsRational())
    return new Geom_BSplineSurface(poles, weights, u.knots, v.knots, u.mults, v.mults, o0 - 1, o1 - 1);
  return new Geom_BSplineSurface(poles, u.knots, v.knots, u.mults, v.mults, o0 - 1, o1 - 1);
}

// A face's surface as Open CASCADE sees it, and the affine map from our surface
// parameters (x, y) to its (u, v): u = a[0] x + a[1] y + a[2], v = a[3] x + a[4] y + a[5].
struct FaceSurface {
  Handle(Geom_Surface) surface;
  double a[6] = {1, 0, 0, 0, 1, 0};
  bool IsIdentity() const { return a[0] == 1 && a[1] == 0 && a[2] == 0 && a[3] == 0 && a[4] == 1 && a[5] == 0; }
  // The map turns loops around (a swap of the parameters).
  bool Flips() const { return a[0] * a[4] - a[1] * a[3] < 0; }
};

// Surfaces of revolution keep their angle parameter: their NURBS form moves
// points along the circles, so trims would land beside the edges. Open CASCADE's
// own surface of revolution has the angle, in radians, as u.
bool RevolutionSurface(const ON_RevSurface& rev, FaceSurface& out, std::string* why) {
  if (!rev.m_curve || !rev.m_t.IsIncreasing() || !(rev.m_angle.Length() > 0.0)) {
    *why = "surface of revolution without profile or angle";
    return false;
  }
  const ON_3dVector axisDir = rev.m_axis.to - rev.m_axis.from;
  if (!(axisDir.Length() > 0.0) || !Finite(axisDir.x + axisDir.y + axisDir.z) ||
      !Finite(rev.m_axis.from.x + rev.m_axis.from.y + rev.m_axis.from.z)) {
    *why = "surface of revolution without axis";
    return false;
  }
  Handle(Geom_Curve) profile;
  double pv[2] = {1.0, 0.0};  // profile parameter t -> v = pv[0] t + pv[1]
  if (const ON_ArcCurve* arc = ON_ArcCurve::Cast(rev.m_curve)) {
    // The circle's parameter is its angle, linear in the arc's parameter.
    const ON_Plane& pl = arc->m_arc.plane;
    const ON_Interval ang = arc->m_arc.m_angle;
    const ON_Interval dom = arc->Domain();
    if (!dom.IsIncreasing() || !(arc->m_arc.radius > 0.0)) {
      *why = "degenerate arc profile";
      return false;
    }
    gp_Ax2 ax(gp_Pnt(pl.origin.x, pl.origin.y, pl.origin.z), gp_Dir(pl.zaxis.x, pl.zaxis.y, pl.zaxis.z),
              gp_Dir(pl.xaxis.x, pl.xaxis.y, pl.xaxis.z));
    profile = new Geom_Circle(ax, arc->m_arc.radius);
    pv[0] = ang.Length() / dom.Length();
    pv[1] = ang[0] - dom[0] * pv[0];
  } else {
    ON_NurbsCurve n;
    if (!rev.m_curve->GetNurbForm(n)) {
      *why = "profile without NURBS form";
      return false;
    }
    if (n.m_dim < 3) n.ChangeDimension(3);
    profile = ToCurve3d(n, why);
    if (profile.IsNull()) return false;
  }
  out.surface = new Geom_SurfaceOfRevolution(
      profile,
      gp_Ax1(gp_Pnt(rev.m_axis.from.x, rev.m_axis.from.y, rev.m_axis.from.z), gp_Dir(axisDir.x, axisDir.y, axisDir.z)));
  const double au = rev.m_angle.Length() / rev.m_t.Length();
  const double bu = rev.m_angle[0] - rev.m_t[0] * au;
  if (!rev.m_bTransposed) {
    const double a[6] = {au, 0, bu, 0, pv[0], pv[1]};
    std::copy(a, a + 6, out.a);
  } else {
    const double a[6] = {0, au, bu, pv[0], 0, pv[1]};
    std::copy(a, a + 6, out.a);
  }
  return true;
}

bool MakeFaceSurface(const ON_Surface& srf, FaceSurface& out, std::string* why) {
  if (const ON_RevSurface* rev = ON_RevSurface::Cast(&srf)) return RevolutionSurface(*rev, out, why);
  ON_NurbsSurface n;
  if (!srf.GetNurbForm(n)) {
    *why = std::string("surface without NURBS form (") + srf.ClassId()->ClassName() + ")";
    return false;
  }
  out.surface = ToSurface(n, why);
  return !out.surface.IsNull();
}

// The widths of the first and last knot spans of a surface in direction d
// (0: u), or of the whole domain when it has no knots there.
std::pair<double, double> EndSpans(const Geom_Surface& s, int d, double lo, double hi) {
  auto spans = [](const TColStd_Array1OfReal& k) {
    return std::make_pair(k(k.Lower() + 1) - k(k.Lower()), k(k.Upper()) - k(k.Upper() - 1));
  };
  if (const auto* b = dynamic_cast<const Geom_BSplineSurface*>(&s)) return spans(d == 0 ? b->UKnots() : b->VKnots());
  if (const auto* r = dynamic_cast<const Geom_SurfaceOfRevolution*>(&s)) {
    if (const auto* c = dynamic_cast<const Geom_BSplineCurve*>(r->BasisCurve().get()); c && d == 1)
      return spans(c->Knots());
  }
  return {hi - lo, hi - lo};
}

// Whether a p-curve stays on its surface's domain (periodic directions aside),
// up to a sliver of it. Its control points bound it. A surface evaluated off
// its domain is extrapolated from its end span, growing like a power of the
// distance in span widths: far out, points are arbitrarily large and the
// mesher would cut the edge into countless pieces. Trims of real files stray
// a little (a thousandth of the domain or so).
bool OnSurface(const Geom2d_BSplineCurve& c, const Geom_Surface& s) {
  double lo[2], hi[2];
  s.Bounds(lo[0], hi[0], lo[1], hi[1]);
  const bool periodic[2] = {s.IsUPeriodic() == Standard_True, s.IsVPeriodic() == Standard_True};
  // How far the poles may stray below and above the domain in each direction.
  double below[2] = {HUGE_VAL, HUGE_VAL}, above[2] = {HUGE_VAL, HUGE_VAL};
  for (int d = 0; d < 2; ++d) {
    if (periodic[d] || Precision::IsInfinite(lo[d]) || Precision::IsInfinite(hi[d])) continue;
    const auto [first, last] = EndSpans(s, d, lo[d], hi[d]);
    const double sliver = 0.02 * (hi[d] - lo[d]);
    below[d] = std::min(sliver, first) + Precision::PConfusion();
    above[d] = std::min(sliver, last) + Precision::PConfusion();
  }
  for (int i = 1; i <= c.NbPoles(); ++i) {
    const double x[2] = {c.Pole(i).X(), c.Pole(i).Y()};
    for (int d = 0; d < 2; ++d)
      if (!(x[d] >= lo[d] - below[d] && x[d] <= hi[d] + above[d])) return false;
  }
  return true;
}

// A trim's 2d curve as the p-curve of its edge: running the edge's way over the
// edge's domain, in Open CASCADE's surface parameters.
Handle(Geom2d_BSplineCurve)
    PCurve(const ON_BrepTrim& trim, const ON_Interval* edgeDomain, const FaceSurface& fs, std::string* why) {
  ON_NurbsCurve n;
  if (!trim.GetNurbForm(n) || n.m_dim < 2 || !n.m_cv) {
    *why = "trim " + std::to_string(trim.m_trim_index) + " without NURBS form";
    return nullptr;
  }
  if (edgeDomain) {
    if (trim.m_bRev3d) n.Reverse();
    if (!n.SetDomain((*edgeDomain)[0], (*edgeDomain)[1])) {
      *why = "edge domain not increasing";
      return nullptr;
    }
  }
  if (!fs.IsIdentity()) {
    // Affine maps act on homogeneous points as they do on Euclidean ones.
    for (int i = 0; i < n.m_cv_count; ++i) {
      double* cv = n.CV(i);
      const double w = n.m_is_rat ? cv[n.m_dim] : 1.0;
      const double x = cv[0], y = cv[1];
      cv[0] = fs.a[0] * x + fs.a[1] * y + fs.a[2] * w;
      cv[1] = fs.a[3] * x + fs.a[4] * y + fs.a[5] * w;
    }
  }
  Handle(Geom2d_BSplineCurve) c = ToCurve2d(n, why);
  if (c.IsNull()) {
    *why = "trim " + std::to_string(trim.m_trim_index) + ": " + *why;
    return nullptr;
  }
  if (!OnSurface(*c, *fs.surface)) {
    *why = "trim " + std::to_string(trim.m_trim_index) + " runs off its surface";
    return nullptr;
  }
  return c;
}

bool Tol(double t) { return Finite(t) && t > 0.0 && t != ON_UNSET_VALUE; }

}  // namespace

std::string CheckBrep(const ON_Brep& b) {
  const int nS = b.m_S.Count(), nC2 = b.m_C2.Count(), nC3 = b.m_C3.Count();
  const int nV = b.m_V.Count(), nE = b.m_E.Count(), nT = b.m_T.Count(), nL = b.m_L.Count();
  auto in = [](int i, int n) { return i >= 0 && i < n; };
  if (b.m_F.Count() == 0) return "no faces";
  for (int fi = 0; fi < b.m_F.Count(); ++fi) {
    const ON_BrepFace& f = b.m_F[fi];
    const std::string at = "face " + std::to_string(fi) + ": ";
    if (!in(f.m_si, nS) || !b.m_S[f.m_si]) return at + "no surface";
    if (f.m_li.Count() == 0) return at + "no loops";
    for (int k = 0; k < f.m_li.Count(); ++k) {
      const int li = f.m_li[k];
      if (!in(li, nL) || b.m_L[li].m_fi != fi) return at + "loop index " + std::to_string(li) + " not of the face";
      const ON_BrepLoop& l = b.m_L[li];
      for (int m = 0; m < l.m_ti.Count(); ++m) {
        const int ti = l.m_ti[m];
        if (!in(ti, nT) || b.m_T[ti].m_li != li) return at + "trim index " + std::to_string(ti) + " not of its loop";
      }
    }
  }
  for (int ti = 0; ti < nT; ++ti) {
    const ON_BrepTrim& t = b.m_T[ti];
    const std::string at = "trim " + std::to_string(ti) + ": ";
    if (!in(t.m_c2i, nC2) || !b.m_C2[t.m_c2i]) return at + "no 2d curve";
    if (t.ProxyCurve() != b.m_C2[t.m_c2i]) return at + "not on its 2d curve";
    if (!in(t.m_vi[0], nV) || !in(t.m_vi[1], nV)) return at + "vertex index out of range";
    if (t.m_ei == -1) {
      if (t.m_type != ON_BrepTrim::singular && t.m_type != ON_BrepTrim::ptonsrf) return at + "no edge";
    } else if (!in(t.m_ei, nE)) {
      return at + "edge index out of range";
    }
  }
  for (int ei = 0; ei < nE; ++ei) {
    const ON_BrepEdge& e = b.m_E[ei];
    const std::string at = "edge " + std::to_string(ei) + ": ";
    if (!in(e.m_c3i, nC3) || !b.m_C3[e.m_c3i]) return at + "no 3d curve";
    if (e.ProxyCurve() != b.m_C3[e.m_c3i]) return at + "not on its 3d curve";
    if (!in(e.m_vi[0], nV) || !in(e.m_vi[1], nV)) return at + "vertex index out of range";
    if (!e.Domain().IsIncreasing()) return at + "domain not increasing";
  }
  return std::string();
}

bool BuildShape(const ON_Brep& b, double tolerance, TopoDS_Shape& shape, std::string* why) {
  if (!Tol(tolerance)) tolerance = 1e-7;
  BRep_Builder B;
  const int nV = b.m_V.Count(), nE = b.m_E.Count();

  // Edge curves first: their ends widen the vertex tolerances.
  std::vector<Handle(Geom_BSplineCurve)> curves(nE);
  std::vector<double> vtol(nV, tolerance);
  for (int vi = 0; vi < nV; ++vi)
    if (Tol(b.m_V[vi].m_tolerance)) vtol[vi] = std::max(vtol[vi], b.m_V[vi].m_tolerance);
  for (int ei = 0; ei < nE; ++ei) {
    const ON_BrepEdge& e = b.m_E[ei];
    ON_NurbsCurve n;
    if (!e.GetNurbForm(n)) {
      *why = "edge " + std::to_string(ei) + " without NURBS form";
      return false;
    }
    if (n.m_dim < 3) n.ChangeDimension(3);
    curves[ei] = ToCurve3d(n, why);
    if (curves[ei].IsNull()) {
      *why = "edge " + std::to_string(ei) + ": " + *why;
      return false;
    }
    for (int end = 0; end < 2; ++end) {
      const gp_Pnt p = end ? curves[ei]->EndPoint() : curves[ei]->StartPoint();
      const ON_3dPoint v = b.m_V[e.m_vi[end]].point;
      const double d = p.Distance(gp_Pnt(v.x, v.y, v.z));
      if (!Finite(d)) {
        *why = "vertex " + std::to_string(e.m_vi[end]) + " not finite";
        return false;
      }
      vtol[e.m_vi[end]] = std::max(vtol[e.m_vi[end]], 1.01 * d);
    }
  }
  std::vector<TopoDS_Vertex> vertices(nV);
  for (int vi = 0; vi < nV; ++vi) {
    const ON_3dPoint p = b.m_V[vi].point;
    if (!Finite(p.x) || !Finite(p.y) || !Finite(p.z)) {
      *why = "vertex " + std::to_string(vi) + " not finite";
      return false;
    }
    B.MakeVertex(vertices[vi], gp_Pnt(p.x, p.y, p.z), vtol[vi]);
  }
  std::vector<TopoDS_Edge> edges(nE);
  std::vector<double> etol(nE, tolerance);
  for (int ei = 0; ei < nE; ++ei) {
    const ON_BrepEdge& e = b.m_E[ei];
    if (Tol(e.m_tolerance)) etol[ei] = std::max(etol[ei], e.m_tolerance);
    B.MakeEdge(edges[ei], curves[ei], etol[ei]);
    B.Add(edges[ei], vertices[e.m_vi[0]].Oriented(TopAbs_FORWARD));
    B.Add(edges[ei], vertices[e.m_vi[1]].Oriented(TopAbs_REVERSED));
    B.Range(edges[ei], e.Domain()[0], e.Domain()[1]);
    // The trims' parameters follow the edges' only roughly: the mesher then
    // finds the 2d points by projection.
    B.SameParameter(edges[ei], Standard_False);
  }

  TopoDS_Compound compound;
  B.MakeCompound(compound);
  for (int fi = 0; fi < b.m_F.Count(); ++fi) {
    const ON_BrepFace& f = b.m_F[fi];
    FaceSurface fs;
    if (!MakeFaceSurface(*b.m_S[f.m_si], fs, why)) {
      *why = "face " + std::to_string(fi) + ": " + *why;
      return false;
    }
    TopoDS_Face face;
    B.MakeFace(face, fs.surface, tolerance);

    // P-curves of the face's edges; an edge used twice (a seam) gets both.
    struct Use {
      Handle(Geom2d_BSplineCurve) forward, reversed;
    };
    std::map<int, Use> uses;
    std::vector<int> loops;
    for (int k = 0; k < f.m_li.Count(); ++k) {
      const ON_BrepLoop& l = b.m_L[f.m_li[k]];
      if (l.m_type == ON_BrepLoop::outer)
        loops.insert(loops.begin(), f.m_li[k]);
      else if (l.m_type == ON_BrepLoop::inner || l.m_type == ON_BrepLoop::unknown)
        loops.push_back(f.m_li[k]);
    }
    std::vector<TopoDS_Wire> wires;
    for (int li : loops) {
      const ON_BrepLoop& l = b.m_L[li];
      TopoDS_Wire wire;
      B.MakeWire(wire);
      int added = 0;
      for (int m = 0; m < l.m_ti.Count(); ++m) {
        const ON_BrepTrim& t = b.m_T[l.m_ti[m]];
        if (t.m_ei < 0) {
          if (t.m_type != ON_BrepTrim::singular) continue;
          // A collapsed side (a pole): an edge without 3d curve on the vertex.
          Handle(Geom2d_BSplineCurve) pc = PCurve(t, nullptr, fs, why);
          if (pc.IsNull()) return false;
          TopoDS_Edge d;
          B.MakeEdge(d);
          B.UpdateEdge(d, pc, face, tolerance);
          B.Add(d, vertices[t.m_vi[0]].Oriented(TopAbs_FORWARD));
          B.Add(d, vertices[t.m_vi[0]].Oriented(TopAbs_REVERSED));
          B.Range(d, pc->FirstParameter(), pc->LastParameter());
          B.Degenerated(d, Standard_True);
          B.Add(wire, d);
          ++added;
          continue;
        }
        const ON_Interval dom = b.m_E[t.m_ei].Domain();
        Handle(Geom2d_BSplineCurve) pc = PCurve(t, &dom, fs, why);
        if (pc.IsNull()) return false;
        // A reversed wire (below) turns its edges round: the p-curves swap too.
        const bool forward = (!t.m_bRev3d) != fs.Flips();
        Use& u = uses[t.m_ei];
        (forward ? u.forward : u.reversed) = pc;
        B.Add(wire, t.m_bRev3d ? edges[t.m_ei].Reversed() : edges[t.m_ei]);
        ++added;
      }
      if (added) wires.push_back(wire);
    }
    if (wires.empty()) {
      *why = "face " + std::to_string(fi) + ": no trims";
      return false;
    }
    for (auto& [ei, u] : uses) {
      if (!u.forward.IsNull() && !u.reversed.IsNull())
        B.UpdateEdge(edges[ei], u.forward, u.reversed, face, etol[ei]);
      else
        B.UpdateEdge(edges[ei], u.forward.IsNull() ? u.reversed : u.forward, face, etol[ei]);
    }
    for (TopoDS_Wire& w : wires) B.Add(face, fs.Flips() ? w.Reversed() : w);
    // Our faces say whether they run against their surface; a parameter swap
    // turns the surface normal round as well.
    if (f.m_bRev != fs.Flips()) face.Orientation(TopAbs_REVERSED);
    B.Add(compound, face);
  }
  for (int ei = 0; ei < nE; ++ei) B.SameRange(edges[ei], Standard_True);
  shape = compound;
  return true;
}

}  // namespace velocct
