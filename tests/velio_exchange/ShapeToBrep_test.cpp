// Shapes made with Open CASCADE, turned into breps and back into shapes: the
// brep must keep the shape's topology (faces, shared edges and vertices, poles,
// seams, closedness) and the shape made from it Open CASCADE's own area, volume
// and box of the original.
#include "OcctToBrep.h"

#include "OcctBrep.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace {

TopoDS_Shape Box() { return BRepPrimAPI_MakeBox(gp_Pnt(-5, 2, 1), 10, 20, 30).Shape(); }

TopoDS_Shape Cylinder() { return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(0, 0, 1)), 4, 12).Shape(); }

// Pointed: the apex is a pole.
TopoDS_Shape Cone() { return BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 6, 0, 10).Shape(); }

TopoDS_Shape Sphere() { return BRepPrimAPI_MakeSphere(gp_Pnt(1, 1, 1), 7).Shape(); }

// A sphere cut down to the piece from its pole up to a latitude, between two
// meridians: its edges are parameter lines that end inside the surface's spans.
TopoDS_Shape SphereSegment() { return BRepPrimAPI_MakeSphere(gp_Pnt(1, 1, 1), 7, -M_PI / 2, 1.2, 4.0).Shape(); }

TopoDS_Shape Torus() { return BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 2), gp_Dir(0, 1, 1)), 10, 3).Shape(); }

// A hole slanted through a slab: inner loops on the planes, and trims on the
// cylinder that follow no parameter line.
TopoDS_Shape SlabWithSlantedHole() {
  const TopoDS_Shape slab = BRepPrimAPI_MakeBox(40, 40, 20).Shape();
  const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 20, -10), gp_Dir(0.3, 0.2, 1)), 5, 50).Shape();
  BRepAlgoAPI_Cut cut(slab, drill);
  return cut.Shape();
}

// A B-spline profile closed along the axis, turned once around it.
TopoDS_Shape RevolvedSpline() {
  TColgp_Array1OfPnt points(1, 5);
  points.SetValue(1, gp_Pnt(4, 0, 0));
  points.SetValue(2, gp_Pnt(5, 0, 3));
  points.SetValue(3, gp_Pnt(2.5, 0, 5));
  points.SetValue(4, gp_Pnt(3.5, 0, 8));
  points.SetValue(5, gp_Pnt(3, 0, 10));
  const Handle(Geom_BSplineCurve) profile = GeomAPI_PointsToBSpline(points).Curve();
  BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0)),
                               BRepBuilderAPI_MakeEdge(profile),
                               BRepBuilderAPI_MakeEdge(gp_Pnt(3, 0, 10), gp_Pnt(0, 0, 10)),
                               BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 10), gp_Pnt(0, 0, 0)));
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(wire.Wire());
  return BRepPrimAPI_MakeRevol(face, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
}

// A box without its last face.
TopoDS_Shape OpenBox() {
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  TopExp_Explorer ex(Box(), TopAbs_FACE);
  for (int i = 0; i < 5; ++i, ex.Next()) builder.Add(shell, ex.Current());
  return shell;
}

// Rotated and moved by its location only: the geometry itself is untouched.
TopoDS_Shape MovedCylinder() {
  gp_Trsf rotation, translation;
  rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
  translation.SetTranslation(gp_Vec(5, -3, 2));
  return Cylinder().Moved(TopLoc_Location(translation * rotation));
}

TopoDS_Shape TwoSolids() {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  builder.Add(compound, Box());
  builder.Add(compound, BRepPrimAPI_MakeSphere(gp_Pnt(40, 0, 0), 5).Shape());
  return compound;
}

// Inside out: every face turned round.
TopoDS_Shape ReversedBox() { return Box().Reversed(); }

// A cone's apex cut off by a box: the pole stays, on an unbounded surface.
TopoDS_Shape ConeCutByBox() {
  const TopoDS_Shape cone = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 8, 0, 16).Shape();
  return BRepAlgoAPI_Cut(cone, BRepPrimAPI_MakeBox(gp_Pnt(2, -20, -5), 30, 40, 40).Shape()).Shape();
}

// A square patch of a bounded B-spline surface whose p-curves are as a file
// may give them: each edge's own, meeting the next one's within the edges'
// tolerance only, two sides nearly (not exactly) parameter lines, straying a
// little past the surface's sides.
TopoDS_Shape ImprecisePatch() {
  TColgp_Array2OfPnt poles(1, 2, 1, 2);
  poles.SetValue(1, 1, gp_Pnt(0, 0, 0));
  poles.SetValue(2, 1, gp_Pnt(10, 0, 1));
  poles.SetValue(1, 2, gp_Pnt(0, 10, 1));
  poles.SetValue(2, 2, gp_Pnt(10, 10, 0));
  TColStd_Array1OfReal knots(1, 2);
  knots.SetValue(1, 0.0);
  knots.SetValue(2, 1.0);
  TColStd_Array1OfInteger mults(1, 2);
  mults.Init(2);
  const Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 1, 1);
  constexpr double kTolerance = 1e-4;
  BRep_Builder builder;
  TopoDS_Face face;
  builder.MakeFace(face, surface, kTolerance);
  auto vertex = [&](double u, double v) {
    TopoDS_Vertex out;
    builder.MakeVertex(out, surface->Value(u, v), kTolerance);
    return out;
  };
  // A side of the surface (its 3d curve exact, over [0, 1]) with the p-curve
  // from a to b; reversed in the wire when `back`.
  auto side = [&](const Handle(Geom_Curve) & curve, const TopoDS_Vertex& from, const TopoDS_Vertex& to, gp_Pnt2d a,
                  gp_Pnt2d b, bool back) {
    TopoDS_Edge e = BRepBuilderAPI_MakeEdge(curve, from, to, 0.0, 1.0).Edge();
    TColgp_Array1OfPnt2d ends(1, 2);
    ends.SetValue(1, a);
    ends.SetValue(2, b);
    TColStd_Array1OfInteger twice(1, 2);
    twice.Init(2);
    builder.UpdateEdge(e, new Geom2d_BSplineCurve(ends, knots, twice, 1), face, kTolerance);
    builder.UpdateEdge(e, kTolerance);
    return back ? TopoDS::Edge(e.Reversed()) : e;
  };
  const TopoDS_Vertex c00 = vertex(0, 0), c10 = vertex(1, 0), c11 = vertex(1, 1), c01 = vertex(0, 1);
  TopoDS_Wire outer;
  builder.MakeWire(outer);
  builder.Add(outer, side(surface->VIso(0), c00, c10, {0, 0}, {1, -5e-8}, false));
  builder.Add(outer, side(surface->UIso(1), c10, c11, {1 + 3e-7, -5e-8}, {1 + 2e-7, 1}, false));
  builder.Add(outer, side(surface->VIso(1), c01, c11, {0, 1}, {1, 1 + 1e-7}, true));
  builder.Add(outer, side(surface->UIso(0), c00, c01, {0, 3e-7}, {1e-7, 1}, true));
  builder.Add(face, outer);
  return face;
}

struct Case {
  const char* name;
  TopoDS_Shape (*make)();
  bool solid;  // a closed brep is expected
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"box", Box, true},
    {"cylinder", Cylinder, true},
    {"cone", Cone, true},
    {"sphere", Sphere, true},
    {"sphere segment", SphereSegment, true},
    {"torus", Torus, true},
    {"slab with slanted hole", SlabWithSlantedHole, true},
    {"revolved spline", RevolvedSpline, true},
    {"open box", OpenBox, false},
    {"moved cylinder", MovedCylinder, true},
    {"two solids", TwoSolids, true},
    {"reversed box", ReversedBox, true},
    {"cone cut by box", ConeCutByBox, true},
    {"imprecise patch", ImprecisePatch, false},
};

// What the brep must share or split as the shape does.
struct Topology {
  int faces = 0, edges = 0, vertices = 0, poles = 0, seamUses = 0, innerWires = 0;
};

Topology ShapeTopology(const TopoDS_Shape& shape) {
  Topology t;
  TopTools_IndexedMapOfShape edges, vertices;
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  for (int i = 1; i <= edges.Extent(); ++i) t.edges += !BRep_Tool::Degenerated(TopoDS::Edge(edges(i)));
  t.vertices = vertices.Extent();
  for (TopExp_Explorer fx(shape, TopAbs_FACE); fx.More(); fx.Next()) {
    const TopoDS_Face& face = TopoDS::Face(fx.Current());
    ++t.faces;
    for (TopExp_Explorer wx(face, TopAbs_WIRE); wx.More(); wx.Next()) ++t.innerWires;
    --t.innerWires;
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
      t.poles += BRep_Tool::Degenerated(e);
      t.seamUses += BRep_Tool::IsClosed(e, face) && !BRep_Tool::Degenerated(e);
    }
  }
  return t;
}

Topology BrepTopology(const ON_Brep& brep) {
  Topology t;
  t.faces = brep.m_F.Count();
  t.edges = brep.m_E.Count();
  t.vertices = brep.m_V.Count();
  for (int i = 0; i < brep.m_T.Count(); ++i) {
    t.poles += brep.m_T[i].m_type == ON_BrepTrim::singular;
    t.seamUses += brep.m_T[i].m_type == ON_BrepTrim::seam;
  }
  for (int i = 0; i < brep.m_L.Count(); ++i) t.innerWires += brep.m_L[i].m_type == ON_BrepLoop::inner;
  return t;
}

// Adaptive integration: the fixed Gauss rule is too coarse for rational surfaces.
double Area(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props, 1e-7);
  return props.Mass();
}

double Volume(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props, 1e-7);
  return props.Mass();
}

Bnd_Box BoundsOf(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
  return box;
}

// How far the faces' trims stray from their edges: the largest distance from
// an edge's curve of points of its p-curve on the face's surface.
double TrimGap(const TopoDS_Shape& shape) {
  double gap = 0.0;
  for (TopExp_Explorer fx(shape, TopAbs_FACE); fx.More(); fx.Next()) {
    const TopoDS_Face& face = TopoDS::Face(fx.Current());
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
      if (BRep_Tool::Degenerated(edge)) continue;
      double f, l, cf, cl;
      const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, f, l);
      const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, cf, cl);
      for (int i = 1; i < 10; ++i) {
        const gp_Pnt2d uv = pcurve->Value(f + (l - f) * i / 10);
        GeomAPI_ProjectPointOnCurve onCurve(surface->Value(uv.X(), uv.Y()), curve, cf, cl);
        gap = std::max(gap, onCurve.NbPoints() > 0 ? onCurve.LowerDistance() : HUGE_VAL);
      }
    }
  }
  return gap;
}

// The largest gap in parameter space between a trim's end and the next trim's
// start in its loop.
double LoopGap(const ON_Brep& brep) {
  double gap = 0.0;
  for (int li = 0; li < brep.m_L.Count(); ++li) {
    const ON_BrepLoop& loop = brep.m_L[li];
    for (int k = 0; k < loop.m_ti.Count(); ++k) {
      const ON_BrepTrim& t = brep.m_T[loop.m_ti[k]];
      const ON_BrepTrim& next = brep.m_T[loop.m_ti[(k + 1) % loop.m_ti.Count()]];
      gap = std::max(gap, t.PointAtEnd().DistanceTo(next.PointAtStart()));
    }
  }
  return gap;
}

double CvCoord(const ON_NurbsCurve& c, int i, int d) {
  ON_4dPoint p;
  c.GetCV(i, p);
  return (d == 0 ? p.x : p.y) / p.w;
}

// What openNURBS readers (rhino3dm) hold against a brep beyond what our
// IsValid checks: each trim ends exactly where the next one in its loop starts
// (to 1e-10, relative for large parameters), a pole's trim runs along a side
// of its surface, a trim is flagged a parameter line exactly when it is one
// (thinner across than their parameter slack, a few 1e-7 of the domain), and
// stays on its surface's domain.
std::vector<std::string> ReaderFaults(const ON_Brep& brep) {
  std::vector<std::string> faults;
  auto fault = [&](int ti, const std::string& what) { faults.push_back("trim " + std::to_string(ti) + ": " + what); };
  for (int li = 0; li < brep.m_L.Count(); ++li) {
    const ON_BrepLoop& loop = brep.m_L[li];
    for (int k = 0; k < loop.m_ti.Count(); ++k) {
      const ON_BrepTrim& t = brep.m_T[loop.m_ti[k]];
      const ON_BrepTrim& next = brep.m_T[loop.m_ti[(k + 1) % loop.m_ti.Count()]];
      const ON_3dPoint a = t.PointAtEnd(), b = next.PointAtStart();
      for (int d = 0; d < 2; ++d)
        if (std::fabs(a[d] - b[d]) > std::max(ON_ZERO_TOLERANCE, 1e-10 * (std::fabs(a[d]) + std::fabs(b[d]))))
          fault(t.m_trim_index, "does not end where the next trim starts");
    }
  }
  for (int ti = 0; ti < brep.m_T.Count(); ++ti) {
    const ON_BrepTrim& t = brep.m_T[ti];
    const ON_NurbsCurve* c = ON_NurbsCurve::Cast(brep.m_C2[t.m_c2i]);
    const ON_Surface* s = t.SurfaceOf();
    if (!c || !s) {
      fault(ti, "not a NURBS curve on a surface");
      continue;
    }
    const ON_Interval domain[2] = {s->Domain(0), s->Domain(1)};
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i < c->CVCount(); ++i) {
      for (int d = 0; d < 2; ++d) {
        lo[d] = std::min(lo[d], CvCoord(*c, i, d));
        hi[d] = std::max(hi[d], CvCoord(*c, i, d));
      }
    }
    for (int d = 0; d < 2; ++d)
      if (lo[d] < domain[d][0] || hi[d] > domain[d][1]) fault(ti, "strays past its surface's domain");
    const bool side = t.m_iso == ON_Surface::W_iso || t.m_iso == ON_Surface::E_iso || t.m_iso == ON_Surface::S_iso ||
                      t.m_iso == ON_Surface::N_iso;
    if (t.m_type == ON_BrepTrim::singular && !side) fault(ti, "pole's trim not along a side");
    const int across = t.m_iso == ON_Surface::x_iso || t.m_iso == ON_Surface::W_iso || t.m_iso == ON_Surface::E_iso ? 0
                       : t.m_iso == ON_Surface::not_iso                                                             ? -1
                                                                                                                    : 1;
    if (across >= 0) {
      if (lo[across] != hi[across]) fault(ti, "flagged a parameter line but is not one exactly");
      const double at = lo[across];
      const bool onSide = at == domain[across][0] || at == domain[across][1];
      if (side != onSide) fault(ti, "flagged on a side of its surface or not, wrongly");
    } else {
      for (int d = 0; d < 2; ++d)
        if (hi[d] - lo[d] <= 3e-7 * domain[d].Length() && hi[1 - d] - lo[1 - d] > 3e-7 * domain[1 - d].Length())
          fault(ti, "a parameter line to openNURBS, not flagged as one");
    }
  }
  return faults;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class ShapeToBrep : public testing::TestWithParam<Case> {};

TEST_P(ShapeToBrep, KeepsTopologyAreaVolumeAndBox) {
  const TopoDS_Shape shape = GetParam().make();
  velocct::BrepReport report;
  std::string why;
  const std::unique_ptr<ON_Brep> brep = velocct::ShapeToBrep(shape, report, &why);
  ASSERT_TRUE(brep) << why;
  EXPECT_EQ(report.failedFaces, 0) << Lines(report.failures);
  ON_wString log;
  ON_TextLog text(log);
  EXPECT_TRUE(brep->IsValid(&text)) << ON_String(log).Array();
  EXPECT_EQ(Lines(ReaderFaults(*brep)), "");
  EXPECT_EQ(brep->IsSolid(), GetParam().solid);

  const Topology want = ShapeTopology(shape), got = BrepTopology(*brep);
  EXPECT_EQ(report.faces, want.faces);
  EXPECT_EQ(got.faces, want.faces);
  EXPECT_EQ(got.edges, want.edges);
  EXPECT_EQ(got.vertices, want.vertices);
  EXPECT_EQ(got.poles, want.poles);
  EXPECT_EQ(got.seamUses, want.seamUses);
  EXPECT_EQ(got.innerWires, want.innerWires);
  EXPECT_LT(LoopGap(*brep), 1e-7);

  TopoDS_Shape rebuilt;
  try {
    ASSERT_TRUE(velocct::BuildShape(*brep, 1e-7, rebuilt, &why)) << why;
  } catch (const Standard_Failure& e) {
    FAIL() << "rebuilding failed: " << e.GetMessageString();
  }
  const Bnd_Box box = BoundsOf(shape), back = BoundsOf(rebuilt);
  const double diagonal = std::sqrt(box.SquareExtent());
  double a[6], b[6];
  box.Get(a[0], a[1], a[2], a[3], a[4], a[5]);
  back.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(b[k], a[k], 1e-3 * diagonal) << "box coordinate " << k;

  // The brep's own box, of its faces', holds the shape and is not much larger.
  ON_BoundingBox own = brep->BoundingBox();
  for (int k = 0; k < 3; ++k) {
    EXPECT_LE(own.m_min[k], a[k] + 1e-3 * diagonal) << "brep box coordinate " << k;
    EXPECT_GE(own.m_min[k], a[k] - 0.05 * diagonal) << "brep box coordinate " << k;
    EXPECT_GE(own.m_max[k], a[k + 3] - 1e-3 * diagonal) << "brep box coordinate " << k + 3;
    EXPECT_LE(own.m_max[k], a[k + 3] + 0.05 * diagonal) << "brep box coordinate " << k + 3;
  }

  EXPECT_LT(TrimGap(rebuilt), 1e-6 * diagonal);

  const double area = Area(shape);
  EXPECT_NEAR(Area(rebuilt), area, 1e-3 * area);
  if (GetParam().solid) {
    // Faces keep their sides: the volume keeps its sign, inside-out included.
    const double volume = Volume(shape);
    EXPECT_NEAR(Volume(rebuilt), volume, 1e-3 * std::fabs(volume));
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeToBrep, testing::ValuesIn(kCases), [](const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

// A triangle whose edges do not share their corners (each has its own
// vertices there): its loop cannot close.
TopoDS_Face LooseTriangle() {
  const gp_Pnt p[3] = {gp_Pnt(100, 0, 0), gp_Pnt(110, 0, 0), gp_Pnt(100, 10, 0)};
  BRep_Builder builder;
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  for (int i = 0; i < 3; ++i) builder.Add(wire, BRepBuilderAPI_MakeEdge(p[i], p[(i + 1) % 3]).Edge());
  TopoDS_Face face;
  builder.MakeFace(face, new Geom_Plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1e-7);
  builder.Add(face, wire);
  return face;
}

TEST(ShapeToBrepFailures, LeavesOutAndReportsTheFaceThatFails) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  builder.Add(compound, Box());
  builder.Add(compound, LooseTriangle());
  velocct::BrepReport report;
  std::string why;
  const std::unique_ptr<ON_Brep> brep = velocct::ShapeToBrep(compound, report, &why);
  ASSERT_TRUE(brep) << why;
  EXPECT_EQ(report.faces, 6);
  EXPECT_EQ(report.failedFaces, 1);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0].rfind("face 6: ", 0), 0u) << report.failures[0];
  // Nothing of the failed face is left behind.
  EXPECT_EQ(brep->m_F.Count(), 6);
  EXPECT_EQ(brep->m_E.Count(), 12);
  EXPECT_EQ(brep->m_V.Count(), 8);
  EXPECT_TRUE(brep->IsValid());
  EXPECT_TRUE(brep->IsSolid());

  const std::unique_ptr<ON_Brep> none = velocct::ShapeToBrep(LooseTriangle(), report, &why);
  EXPECT_FALSE(none);
  EXPECT_EQ(report.faces, 0);
  EXPECT_EQ(report.failedFaces, 1);
  EXPECT_NE(why.find("face 0: "), std::string::npos) << why;
}

}  // namespace
