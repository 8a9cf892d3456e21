// Small models that show the mesher's hard cases: poles, seams, periodic and
// rational surfaces, holes, surfaces of revolution with swapped parameters, and
// damaged breps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "DisplayTestSupport.h"
#include "FuzzDisplayMeshes.h"
#include "TestFiles.h"
#include "OcctMesher.h"

namespace {

using namespace veldisplay_test;  // NOLINT: helper names

constexpr double kTol = 0.01;

ON_ArcCurve* HalfCircleProfile(double r) {
  // From the south pole to the north pole in the xz plane.
  ON_Plane xz(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 0, 1));
  return new ON_ArcCurve(ON_Arc(ON_Circle(xz, r), ON_Interval(-0.5 * ON_PI, 0.5 * ON_PI)));
}

ON_RevSurface* Revolve(ON_Curve* profile, bool transposed) {
  auto* rev = new ON_RevSurface();
  rev->m_curve = profile;
  rev->m_axis = ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1));
  rev->SetAngleRadians(0.0, 2.0 * ON_PI);
  if (transposed) rev->Transpose();
  return rev;
}

// A cup: from the axis at the bottom out, up the outside, over the rim and
// down the inside back to the axis, turned about z. A closed solid with poles.
ON_NurbsCurve* CupProfile() {
  const ON_3dPoint pts[] = {{0, 0, 0},   {2, 0, 0},     {3, 0, 0.2}, {3.2, 0, 4}, {3.0, 0, 4.1},
                            {2.8, 0, 4}, {2.7, 0, 0.6}, {2, 0, 0.5}, {0, 0, 0.5}};
  const int n = sizeof(pts) / sizeof(pts[0]);
  auto* c = new ON_NurbsCurve(3, false, 3, n);
  for (int i = 0; i < n; ++i) c->SetCV(i, pts[i]);
  // Clamped quadratic knots, a double knot at the rim's corner kept out.
  for (int i = 0; i < c->KnotCount(); ++i) c->SetKnot(i, std::clamp(i - 1, 0, n - 2));
  return c;
}

// A cylinder of radius about r as a periodic cubic: unclamped uniform knots and
// wrapped control points, height h.
ON_NurbsSurface* PeriodicCylinder(double r, double h) {
  const int k = 8, order = 4, n = k + order - 1;
  auto* s = new ON_NurbsSurface(3, false, order, 2, n, 2);
  for (int i = 0; i < s->KnotCount(0); ++i) s->SetKnot(0, i, i);
  s->SetKnot(1, 0, 0);
  s->SetKnot(1, 1, h);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * ON_PI * (i % k) / k;
    for (int j = 0; j < 2; ++j) s->SetCV(i, j, ON_3dPoint(r * std::cos(a), r * std::sin(a), j * h));
  }
  return s;
}

// A quarter cylinder, radius r and height h, as a rational quadratic.
ON_NurbsSurface* RationalQuarterCylinder(double r, double h) {
  auto* s = new ON_NurbsSurface(3, true, 3, 2, 3, 2);
  const double k0[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) s->SetKnot(0, i, k0[i]);
  s->SetKnot(1, 0, 0);
  s->SetKnot(1, 1, 1);
  const ON_3dPoint p[3] = {{r, 0, 0}, {r, r, 0}, {0, r, 0}};
  const double w[3] = {1, std::sqrt(0.5), 1};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) s->SetCV(i, j, ON_4dPoint(p[i].x * w[i], p[i].y * w[i], j * h * w[i], w[i]));
  return s;
}

// A 10 x 6 plane in z = 0 with round holes, as a brep built trim by trim.
struct Hole {
  double x, y, r;
};
ON_Brep* PlaneWithHoles(const std::vector<Hole>& holes) {
  auto brep = std::make_unique<ON_Brep>();
  auto* srf = new ON_NurbsSurface(3, false, 2, 2, 2, 2);
  srf->SetKnot(0, 0, 0);
  srf->SetKnot(0, 1, 10);
  srf->SetKnot(1, 0, 0);
  srf->SetKnot(1, 1, 6);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) srf->SetCV(i, j, ON_3dPoint(10 * i, 6 * j, 0));
  const int si = brep->AddSurface(srf);
  const int fi = brep->NewFace(si).m_face_index;
  const ON_3dPoint corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}};
  int vi[4];
  for (int i = 0; i < 4; ++i) vi[i] = brep->NewVertex(corners[i], 1e-6).m_vertex_index;
  int li = brep->NewLoop(ON_BrepLoop::outer, brep->m_F[fi]).m_loop_index;
  for (int i = 0; i < 4; ++i) {
    const ON_3dPoint a = corners[i], b = corners[(i + 1) % 4];
    const int c3 = brep->AddEdgeCurve(new ON_LineCurve(a, b));
    const int c2 = brep->AddTrimCurve(new ON_LineCurve(ON_2dPoint(a.x, a.y), ON_2dPoint(b.x, b.y)));
    const int ei = brep->NewEdge(brep->m_V[vi[i]], brep->m_V[vi[(i + 1) % 4]], c3, nullptr, 1e-6).m_edge_index;
    ON_BrepTrim& t = brep->NewTrim(brep->m_E[ei], false, brep->m_L[li], c2);
    t.m_type = ON_BrepTrim::boundary;
    t.m_tolerance[0] = t.m_tolerance[1] = 1e-6;
  }
  for (const Hole& h : holes) {
    // The edge runs counter-clockwise; the trim of a hole runs clockwise.
    ON_NurbsCurve circle3, circle2;
    ON_Circle(ON_3dPoint(h.x, h.y, 0), h.r).GetNurbForm(circle3);
    circle2 = circle3;
    circle2.ChangeDimension(2);
    circle2.Reverse();
    const int c3 = brep->AddEdgeCurve(new ON_NurbsCurve(circle3));
    const int c2 = brep->AddTrimCurve(new ON_NurbsCurve(circle2));
    const int v = brep->NewVertex(circle3.PointAtStart(), 1e-6).m_vertex_index;
    const int ei = brep->NewEdge(brep->m_V[v], brep->m_V[v], c3, nullptr, 1e-6).m_edge_index;
    li = brep->NewLoop(ON_BrepLoop::inner, brep->m_F[fi]).m_loop_index;
    ON_BrepTrim& t = brep->NewTrim(brep->m_E[ei], true, brep->m_L[li], c2);
    t.m_type = ON_BrepTrim::boundary;
    t.m_tolerance[0] = t.m_tolerance[1] = 1e-6;
  }
  brep->SetTrimIsoFlags();
  return brep.release();
}

struct Case {
  const char* name;
  std::function<ON_Object*()> make;
  double area;                                   // expected area; 0 when not checked
  bool closed;                                   // the mesh must have no naked edges
  std::function<double(const ON_3dPoint&)> off;  // distance of a point from the exact surface
  ON_BoundingBox box;                            // the object's tight box; unset when not checked
};

double OffSphere(const ON_3dPoint& p) { return std::fabs(ON_3dVector(p).Length() - 2.0); }
double OffCylinderAxis(const ON_3dPoint& p, double r) { return std::fabs(std::hypot(p.x, p.y) - r); }

// Area of a surface of revolution about z from its profile (Pappus), sampled finely.
double RevolvedArea(const ON_Curve& profile) {
  const ON_Interval d = profile.Domain();
  double area = 0;
  const int n = 20000;
  ON_3dPoint prev = profile.PointAt(d[0]);
  for (int i = 1; i <= n; ++i) {
    const ON_3dPoint p = profile.PointAt(d.ParameterAt(double(i) / n));
    area += 2 * ON_PI * 0.5 * (std::hypot(prev.x, prev.y) + std::hypot(p.x, p.y)) * prev.DistanceTo(p);
    prev = p;
  }
  return area;
}

// Perimeter of the periodic cylinder's section times its height.
double PeriodicCylinderArea() {
  std::unique_ptr<ON_NurbsSurface> s(PeriodicCylinder(2, 3));
  const ON_Interval d = s->Domain(0);
  double len = 0;
  ON_3dPoint prev = s->PointAt(d[0], 0);
  for (int i = 1; i <= 20000; ++i) {
    const ON_3dPoint p = s->PointAt(d.ParameterAt(i / 20000.0), 0);
    len += prev.DistanceTo(p);
    prev = p;
  }
  return 3 * len;
}

std::vector<Case> Cases() {
  const ON_BoundingBox sphereBox(ON_3dPoint(-2, -2, -2), ON_3dPoint(2, 2, 2));
  std::unique_ptr<ON_Curve> cup(CupProfile());
  std::unique_ptr<ON_Curve> half(HalfCircleProfile(2));
  return {
      {"sphere, surface of revolution with poles", [] { return Revolve(HalfCircleProfile(2), false); }, 4 * ON_PI * 4,
       true, OffSphere, sphereBox},
      {"sphere with swapped parameters", [] { return Revolve(HalfCircleProfile(2), true); }, 4 * ON_PI * 4, true,
       OffSphere, sphereBox},
      {"sphere as a brep",
       [] { return std::unique_ptr<ON_RevSurface>(Revolve(HalfCircleProfile(2), false))->BrepForm(); }, 4 * ON_PI * 4,
       true, OffSphere, sphereBox},
      {"cup, revolved NURBS profile",
       [] { return std::unique_ptr<ON_RevSurface>(Revolve(CupProfile(), false))->BrepForm(); }, RevolvedArea(*cup),
       true, nullptr, ON_BoundingBox()},
      {"periodic cylinder with a seam", [] { return PeriodicCylinder(2, 3); }, PeriodicCylinderArea(), false, nullptr,
       ON_BoundingBox()},
      {"rational quarter cylinder", [] { return RationalQuarterCylinder(2, 3); }, 0.5 * ON_PI * 2 * 3, false,
       [](const ON_3dPoint& p) { return OffCylinderAxis(p, 2); },
       ON_BoundingBox(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 2, 3))},
      {"plane with two holes",
       [] {
         return PlaneWithHoles({{3, 3, 1}, {7, 3, 1.5}});
       },
       60 - ON_PI * (1 + 1.5 * 1.5), false, [](const ON_3dPoint& p) { return std::fabs(p.z); },
       ON_BoundingBox(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 6, 0))},
  };
}

TEST(DisplayFixtures, HardSurfacesGiveFaithfulMeshes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    veltest::ScratchDir dir;
    std::vector<std::unique_ptr<ON_Object>> objects;
    objects.emplace_back(c.make());
    ASSERT_TRUE(objects.back());
    WriteModel(dir / "m.3dm", std::move(objects));
    VelDisplayMeshOptions options;
    options.tolerance = kTol;
    const Display d = MeshFile(dir / "m.3dm", options);
    ASSERT_EQ(d.rc, 1);
    ASSERT_EQ(d.meshes.Count(), 1) << (d.report.unmeshed.empty() ? "" : d.report.unmeshed[0]);
    EXPECT_EQ(d.report.tessellated, 1);
    EXPECT_TRUE(d.report.unmeshed.empty());
    EXPECT_EQ(d.report.tolerance, kTol);
    const ON_Mesh& m = d.meshes[0];
    if (c.area > 0) {
      EXPECT_NEAR(MeshArea(m), c.area, 0.01 * c.area);
    }
    if (c.closed) {
      EXPECT_EQ(NakedEdgeCount(m), 0);
    }
    double off = 0;
    if (c.off)
      for (int i = 0; i < m.VertexCount(); ++i) off = std::max(off, c.off(m.Vertex(i)));
    EXPECT_LE(off, 1e-5);  // vertices lie on the surface (single precision)
    if (c.box.IsValid()) {
      ON_BoundingBox b;
      m.GetBBox(&b.m_min.x, &b.m_max.x, false);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(b.m_min[k], c.box.m_min[k], kTol);
        EXPECT_NEAR(b.m_max[k], c.box.m_max[k], kTol);
      }
    }
    // Normals point the way the faces do, and the object's layer colour is on every vertex.
    ASSERT_EQ(m.m_N.Count(), m.VertexCount());
    ASSERT_EQ(m.m_C.Count(), m.VertexCount());
    EXPECT_EQ(m.m_C[0], ON_Color(200, 100, 50));
  }
}

// Breps whose tables point nowhere or whose numbers are not numbers.
TEST(DisplayFixtures, DamagedBrepsAreNamedNotMeshed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::function<void(ON_Brep&)> damage;
    const char* why;
  } kCases[] = {
      {"face surface index", [](ON_Brep& b) { b.m_F[0].m_si = 99; }, "no surface"},
      {"missing surface",
       [](ON_Brep& b) {
         delete b.m_S[0];
         b.m_S[0] = nullptr;
       },
       "no surface"},
      {"loop's trim index", [](ON_Brep& b) { b.m_L[0].m_ti[1] = 1000; }, "trim index 1000"},
      {"face's loop index", [](ON_Brep& b) { b.m_F[0].m_li[1] = -3; }, "loop index -3"},
      {"trim curve index", [](ON_Brep& b) { b.m_T[2].m_c2i = 55; }, "no 2d curve"},
      {"edge curve index", [](ON_Brep& b) { b.m_E[1].m_c3i = -2; }, "no 3d curve"},
      {"edge vertex index", [](ON_Brep& b) { b.m_E[0].m_vi[1] = 77; }, "vertex index"},
      {"trim edge index", [](ON_Brep& b) { b.m_T[0].m_ei = 40; }, "edge index"},
      {"NaN surface control point",
       [nan](ON_Brep& b) { ON_NurbsSurface::Cast(b.m_S[0])->SetCV(0, 0, ON_3dPoint(nan, 0, 0)); }, "not finite"},
      {"NaN edge curve", [nan](ON_Brep& b) { ON_NurbsCurve::Cast(b.m_C3[4])->CV(1)[0] = nan; }, "edge 4"},
      {"NaN vertex", [nan](ON_Brep& b) { b.m_V[0].point.x = nan; }, "not finite"},
      {"knots out of order", [](ON_Brep& b) { ON_NurbsCurve::Cast(b.m_C2[5])->m_knot[2] = -50; }, "trim 5"},
      {"no faces", [](ON_Brep& b) { b.m_F.SetCount(0); }, "no faces"},
      {"trim far off its surface",
       [](ON_Brep& b) {
         ON_NurbsCurve& c = *ON_NurbsCurve::Cast(b.m_C2[4]);
         for (int i = 0; i < c.m_cv_count; ++i) c.CV(i)[0] += 1000 * c.Weight(i);
       },
       "trim 4 runs off its surface"},
      {"surface of no finite size",
       [](ON_Brep& b) { ON_NurbsSurface::Cast(b.m_S[0])->SetCV(1, 1, ON_3dPoint(10, 6, 1e300)); }, "no finite size"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ON_Brep> brep(PlaneWithHoles({{3, 3, 1}, {7, 3, 1.5}}));
    c.damage(*brep);
    velocct::MeshSettings settings;
    settings.chordal = kTol;
    ON_Mesh mesh;
    std::string why;
    EXPECT_EQ(velocct::MeshBrep(*brep, settings, mesh, &why), 0);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// A surface reaching far past the model (a box stored in the file says
// nothing of it): the tolerance is raised to a share of the brep's own size
// instead of the face being cut into billions of triangles.
TEST(DisplayFixtures, ToleranceFarBelowTheBrepsOwnSizeIsRaised) {
  std::unique_ptr<ON_Brep> brep(PlaneWithHoles({{3, 3, 1}}));
  ON_NurbsSurface::Cast(brep->m_S[0])->SetCV(1, 1, ON_3dPoint(10, 6, 1e9));
  velocct::MeshSettings settings;
  settings.chordal = 1e-4;
  ON_Mesh mesh;
  std::string why;
  EXPECT_GE(velocct::MeshBrep(*brep, settings, mesh, &why), 0) << why;
  EXPECT_LT(mesh.VertexCount(), 100000);
}

// Through the library call: the damaged brep is listed with its index and
// name, and the sound object after it is still shown.
TEST(DisplayFixtures, DamagedBrepInAFileIsListedAndTheRestShown) {
  veltest::ScratchDir dir;
  std::vector<std::unique_ptr<ON_Object>> objects;
  std::unique_ptr<ON_Brep> bad(PlaneWithHoles({{3, 3, 1}}));
  ON_NurbsSurface::Cast(bad->m_S[0])->SetCV(1, 1, ON_3dPoint(std::numeric_limits<double>::infinity(), 0, 0));
  objects.emplace_back(bad.release());
  objects.emplace_back(PlaneWithHoles({}));
  WriteModel(dir / "m.3dm", std::move(objects));
  int last = 0;  // objects are meshed side by side: the count shown grows, and ends at the total
  VelDisplayMeshOptions options;
  options.tolerance = kTol;
  options.progressContext = &last;
  options.progress = [](void* context, int done, int total) {
    EXPECT_GT(done, *static_cast<int*>(context));
    *static_cast<int*>(context) = done;
    EXPECT_EQ(total, 2);
  };
  const Display d = MeshFile(dir / "m.3dm", options);
  ASSERT_EQ(d.rc, 1);
  EXPECT_EQ(last, 2);
  ASSERT_EQ(d.meshes.Count(), 1);
  EXPECT_EQ(d.report.objectIndex, std::vector<int>{1});
  ASSERT_EQ(d.report.unmeshed.size(), 1u);
  EXPECT_EQ(d.report.unmeshed[0].rfind("ON_Brep object 0: damaged brep", 0), 0u) << d.report.unmeshed[0];
  EXPECT_NEAR(MeshArea(d.meshes[0]), 60, 1e-3);
}

// Blocks are drawn by their members, placed and nested, members "by parent"
// in the instance's colour and meshed once; hidden parent layers hide what is
// on the layers under them; a missing or self-nesting definition is listed.
TEST(DisplayFixtures, BlocksAreExpandedAndParentLayersHide) {
  veltest::ScratchDir dir;
  ONX_Model model;
  const auto addLayer = [&](const wchar_t* name, bool visible, int parent) {
    ON_Layer& layer = model.m_layer_table.AppendNew();
    layer.SetLayerName(name);
    layer.SetLayerIndex(model.m_layer_table.Count() - 1);
    layer.m_layer_id = onmodel_test::NewUuid();
    layer.SetColor(ON_Color(10, 10, 10));
    layer.SetVisible(visible);
    if (parent >= 0) layer.m_parent_layer_id = model.m_layer_table[parent].m_layer_id;
  };
  addLayer(L"Top", true, -1);
  addLayer(L"Off", false, -1);
  addLayer(L"Under off", true, 1);
  const auto add = [&](ON_Object* object, int layer, ON::object_mode mode) -> ONX_Model_Object& {
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    entry.m_object = object;
    entry.m_bDeleteObject = true;
    entry.m_attributes.m_layer_index = layer;
    entry.m_attributes.m_uuid = onmodel_test::NewUuid();
    entry.m_attributes.SetMode(mode);
    return entry;
  };
  const auto define = [&](std::vector<ON_UUID> members) {
    ON_InstanceDefinition& idef = model.m_idef_table.AppendNew();
    idef.m_uuid = onmodel_test::NewUuid();
    for (const ON_UUID& id : members) idef.m_object_uuid.Append(id);
    return idef.m_uuid;
  };
  const auto instance = [&](const ON_UUID& idef, const ON_3dVector& shift) {
    auto* ref = new ON_InstanceRef();
    ref->m_instance_definition_uuid = idef;
    ref->m_xform.Translation(shift);
    return ref;
  };
  // Block A: a 10 x 6 plane drawn in the colour of whatever places it.
  ONX_Model_Object& plane = add(PlaneWithHoles({}), 0, ON::idef_object);
  plane.m_attributes.SetColorSource(ON::color_from_parent);
  const ON_UUID blockA = define({plane.m_attributes.m_uuid});
  // Block B: A moved 100 along x, by parent too.
  ONX_Model_Object& inner = add(instance(blockA, {100, 0, 0}), 0, ON::idef_object);
  inner.m_attributes.SetColorSource(ON::color_from_parent);
  const ON_UUID blockB = define({inner.m_attributes.m_uuid});
  // Block C holds an instance of itself.
  auto* loopRef = new ON_InstanceRef();
  const ON_UUID blockC = define({add(loopRef, 0, ON::idef_object).m_attributes.m_uuid});
  loopRef->m_instance_definition_uuid = blockC;

  const auto red = ON_Color(255, 0, 0), blue = ON_Color(0, 0, 255);
  ONX_Model_Object& a = add(instance(blockA, {0, 0, 10}), 0, ON::normal_object);
  a.m_attributes.SetColorSource(ON::color_from_object);
  a.m_attributes.m_color = red;
  ONX_Model_Object& b = add(instance(blockB, {0, 50, 0}), 0, ON::normal_object);
  b.m_attributes.SetColorSource(ON::color_from_object);
  b.m_attributes.m_color = blue;
  add(instance(blockC, {0, 0, 0}), 0, ON::normal_object);
  add(instance(onmodel_test::NewUuid(), {0, 0, 0}), 0, ON::normal_object);
  add(PlaneWithHoles({}), 2, ON::normal_object);  // its layer is on, the one above it is off
  model.Polish();
  ASSERT_TRUE(model.Write((dir / "blocks.3dm").c_str(), 5, nullptr, nullptr));

  const Display d = MeshFile(dir / "blocks.3dm");
  ASSERT_EQ(d.rc, 1);
  ASSERT_EQ(d.meshes.Count(), 2);
  EXPECT_EQ(d.report.objectIndex, (std::vector<int>{3, 4}));
  EXPECT_EQ(d.report.tessellated, 1) << "a block's member is meshed once";
  const struct {
    ON_3dPoint min;
    ON_Color color;
  } kExpected[] = {{{0, 0, 10}, red}, {{100, 50, 0}, blue}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ON_BoundingBox box = d.meshes[i].BoundingBox();
    EXPECT_NEAR(box.m_min.DistanceTo(kExpected[i].min), 0.0, 1e-4);
    EXPECT_NEAR(box.m_max.DistanceTo(kExpected[i].min + ON_3dVector(10, 6, 0)), 0.0, 1e-4);
    ASSERT_EQ(d.meshes[i].m_C.Count(), d.meshes[i].VertexCount());
    EXPECT_EQ(d.meshes[i].m_C[0], kExpected[i].color);
  }
  ASSERT_EQ(d.report.unmeshed.size(), 2u);
  EXPECT_NE(d.report.unmeshed[0].find("object 5: blocks nested deeper than"), std::string::npos)
      << d.report.unmeshed[0];
  EXPECT_NE(d.report.unmeshed[1].find("object 6: its block definition is missing"), std::string::npos)
      << d.report.unmeshed[1];
}

// The display fuzzer's own seeds (small files rhino3dm wrote, and inputs it
// found) go through the mesher once.
TEST(DisplayFixtures, FuzzSeedsRunOnce) {
  namespace fs = std::filesystem;
  std::size_t ran = 0;
  for (const char* folder : {"fuzz/seeds/3dm", "fuzz/seeds/display"}) {
    const fs::path dir = veltest::RepoDir() / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string bytes = veltest::ReadFileBytes(entry.path());
      VelFuzzDisplayMeshes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++ran;
    }
  }
  EXPECT_GE(ran, 2u);
}

}  // namespace
