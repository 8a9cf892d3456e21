// ON_Extrusion built in memory: fields, box, evaluation against the NURBS
// form, brep form topology, mitering, transforms and the record round trip.
#include "ExtrusionTestSupport.h"
#include "TestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace onext_test;

namespace {

void ExpectNear(const ON_3dPoint& a, const ON_3dPoint& b, double tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct Case {
  const char* name;
  std::function<std::unique_ptr<ON_Extrusion>()> make;
  int profiles, caps, faces, edges;  // brep form with faces split at corners
  bool solid;
};

std::vector<Case> Cases() {
  return {
      // 4 sides + 1 hole side + 2 caps; edges: 3 per side face.
      {"box with hole", BoxWithHole, 2, 2, 7, 15, true},
      // 3 sides, 4 vertical + 3 bottom + 3 top edges.
      {"open zig-zag", OpenZigZag, 1, 0, 3, 10, false},
      {"mitered cylinder", MiteredCylinder, 1, 2, 3, 3, true},
  };
}

}  // namespace

TEST(ExtrusionGeometry, FieldsBoxAndBrepFormTable) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<ON_Extrusion> e = c.make();
    ON_wString log;
    ON_TextLog text_log(log);
    ASSERT_TRUE(e->IsValid(&text_log));
    EXPECT_EQ(c.profiles, e->ProfileCount());
    EXPECT_EQ(c.caps, e->CapCount());
    EXPECT_EQ(c.solid, e->IsSolid());

    // The box holds every point of the side surface and of the brep's vertices.
    const ON_BoundingBox box = e->BoundingBox();
    ASSERT_TRUE(box.IsValid());
    const double tol = 1e-9 * box.Diagonal().Length();
    for (int dir = 0; dir < 2; ++dir) ASSERT_TRUE(e->Domain(dir).IsIncreasing());
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 4; ++j) {
        const ON_3dPoint p = e->PointAt(e->Domain(0).ParameterAt(i / 20.0), e->Domain(1).ParameterAt(j / 4.0));
        for (int k = 0; k < 3; ++k) {
          EXPECT_GE(p[k], box.m_min[k] - tol);
          EXPECT_LE(p[k], box.m_max[k] + tol);
        }
      }

    std::unique_ptr<ON_Brep> brep(e->BrepForm());
    ASSERT_NE(nullptr, brep);
    EXPECT_TRUE(brep->IsValid(&text_log)) << ON_String(log).Array();
    EXPECT_EQ(c.faces, brep->FaceCount());
    EXPECT_EQ(c.edges, brep->EdgeCount());
    // Closed exactly when capped: every edge is shared by two trims.
    EXPECT_EQ(c.solid, OpenEdgeCount(*brep) == 0);
    EXPECT_EQ(c.solid, brep->IsSolid());
    // Vertices sit on the ends of the edges that use them.
    for (int ei = 0; ei < brep->EdgeCount(); ++ei) {
      const ON_BrepEdge& edge = brep->m_E[ei];
      ExpectNear(edge.PointAtStart(), brep->m_V[edge.m_vi[0]].point, tol, "edge start");
      ExpectNear(edge.PointAtEnd(), brep->m_V[edge.m_vi[1]].point, tol, "edge end");
    }
    // Trims lie on their edges: the face surface at the trim's point is the edge's point.
    for (int ti = 0; ti < brep->TrimCount(); ++ti) {
      const ON_BrepTrim& trim = brep->m_T[ti];
      const ON_BrepEdge* edge = trim.Edge();
      ASSERT_NE(nullptr, edge);
      const ON_Surface* srf = trim.SurfaceOf();
      ASSERT_NE(nullptr, srf);
      for (double s : {0.0, 0.3, 1.0}) {
        const ON_3dPoint uv = trim.PointAt(trim.Domain().ParameterAt(s));
        const ON_Interval ed = edge->Domain();
        const double et = ed.ParameterAt(trim.m_bRev3d ? 1.0 - s : s);
        ExpectNear(srf->PointAt(uv.x, uv.y), edge->PointAt(et), 1e-7 * box.Diagonal().Length(), "trim on edge");
      }
    }
    // The brep's box is the extrusion's.
    const ON_BoundingBox bb = brep->BoundingBox();
    ExpectNear(bb.m_min, box.m_min, tol, "brep box min");
    ExpectNear(bb.m_max, box.m_max, tol, "brep box max");
  }
}

TEST(ExtrusionGeometry, BrepFormWithoutSmoothFacesKeepsOneFacePerProfile) {
  const std::unique_ptr<ON_Extrusion> e = BoxWithHole();
  std::unique_ptr<ON_Brep> brep(e->BrepForm(nullptr, false));
  ASSERT_NE(nullptr, brep);
  EXPECT_TRUE(brep->IsValid());
  EXPECT_EQ(4, brep->FaceCount());  // 2 sides, 2 caps
  EXPECT_EQ(0, OpenEdgeCount(*brep));
  EXPECT_EQ(e->FaceCount(), brep->FaceCount());
}

TEST(ExtrusionGeometry, EvaluateMatchesNurbsFormAndDifferences) {
  for (const Case& c : Cases()) {
    for (bool transposed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (transposed ? " transposed" : ""));
      std::unique_ptr<ON_Extrusion> e = c.make();
      if (e->ProfileCount() > 1) continue;  // a surface of one profile only
      if (transposed) e->Transpose();
      ON_NurbsSurface n;
      ASSERT_NE(0, e->GetNurbForm(n));
      for (int dir = 0; dir < 2; ++dir) {
        EXPECT_EQ(e->Domain(dir)[0], n.Domain(dir)[0]);
        EXPECT_EQ(e->Domain(dir)[1], n.Domain(dir)[1]);
      }
      const ON_Interval du = e->Domain(0), dv = e->Domain(1);
      for (double a : {0.1, 0.37, 0.8})
        for (double b : {0.0, 0.5, 0.9}) {
          const double s = du.ParameterAt(a), t = dv.ParameterAt(b);
          ON_3dPoint p, q;
          ON_3dVector ds, dt;
          ASSERT_TRUE(e->Ev1Der(s, t, p, ds, dt));
          ExpectNear(p, n.PointAt(s, t), 1e-9, "point vs NURBS form");
          const double h = 1e-6;
          const ON_3dVector fs =
              (e->PointAt(s + h * du.Length(), t) - e->PointAt(s - h * du.Length(), t)) / (2 * h * du.Length());
          const ON_3dVector ft =
              (e->PointAt(s, t + h * dv.Length()) - e->PointAt(s, t - h * dv.Length())) / (2 * h * dv.Length());
          ExpectNear(ON_3dPoint(ds), ON_3dPoint(fs), 1e-4 * (1 + fs.Length()), "d/ds");
          ExpectNear(ON_3dPoint(dt), ON_3dPoint(ft), 1e-4 * (1 + ft.Length()), "d/dt");
        }
    }
  }
}

TEST(ExtrusionGeometry, MiteredEndLiesInTheMiterPlane) {
  const std::unique_ptr<ON_Extrusion> e = MiteredCylinder();
  EXPECT_EQ(2, e->IsMitered());
  // The end plane: through (0,0,8), normal tilted 30 degrees about the profile's y axis.
  ON_Xform end;
  ASSERT_TRUE(e->GetProfileTransformation(1.0, end));
  const ON_3dPoint c = end * ON_3dPoint(0, 0, 0);
  const ON_3dVector n = end * ON_3dVector(0, 0, 1);
  ExpectNear(c, ON_3dPoint(0, 0, 8), 1e-12, "miter center");
  const ON_Interval du = e->Domain(e->ProfileParameter());
  const double t1 = e->Domain(e->PathParameter())[1];
  double zmax = -1e300, zmin = 1e300;
  for (int i = 0; i < 32; ++i) {
    const ON_3dPoint p = e->PointAt(du.ParameterAt(i / 32.0), t1);
    // The mitered profile projects onto the original circle along the path.
    EXPECT_NEAR(2.0, std::hypot(p.x, p.y), 1e-9);
    // Every point of the end is in one plane through the center.
    EXPECT_NEAR(0.0, ON_DotProduct(p - c, n), 1e-9);
    zmax = std::max(zmax, p.z);
    zmin = std::min(zmin, p.z);
  }
  // tan(30 deg) * radius above and below the center.
  EXPECT_NEAR(8.0 + 2.0 * std::tan(ON_PI / 6.0), zmax, 1e-2);
  EXPECT_NEAR(8.0 - 2.0 * std::tan(ON_PI / 6.0), zmin, 1e-2);
  std::unique_ptr<ON_Brep> brep(e->BrepForm());
  ASSERT_NE(nullptr, brep);
  EXPECT_TRUE(brep->IsValid());
  EXPECT_EQ(0, OpenEdgeCount(*brep));
}

TEST(ExtrusionGeometry, TransformMovesRigidlyAndRefusesShear) {
  std::unique_ptr<ON_Extrusion> e = BoxWithHole();
  const ON_BoundingBox before = e->BoundingBox();
  const ON_3dPoint probe = e->PointAt(e->Domain(0).Mid(), e->Domain(1).Mid());
  ON_Xform move;
  move.Translation(10, -3, 2);
  ON_Xform turn;
  turn.Rotation(ON_PI / 2, ON_3dVector(0, 0, 1), ON_3dPoint(0, 0, 0));
  const ON_Xform x = turn * move;
  ASSERT_TRUE(e->Transform(x));
  EXPECT_TRUE(e->IsValid());
  ExpectNear(e->PointAt(e->Domain(0).Mid(), e->Domain(1).Mid()), x * probe, 1e-9, "moved point");
  const ON_BoundingBox after = e->BoundingBox();
  EXPECT_NEAR(before.Diagonal().Length(), after.Diagonal().Length(), 1e-9);

  ON_Xform shear(1);
  shear.m_xform[0][1] = 0.5;
  std::unique_ptr<ON_Extrusion> f = BoxWithHole();
  EXPECT_FALSE(f->Transform(shear));
}

TEST(ExtrusionGeometry, RecordRoundTripKeepsFieldsAndMeshCache) {
  for (int version : {50, 60, 70, 80}) {
    SCOPED_TRACE(version);
    std::unique_ptr<ON_Extrusion> e = BoxWithHole();
    auto mesh = std::make_unique<ON_Mesh>(veltest::Triangle(1.0));
    ASSERT_TRUE(e->SetMesh(ON::render_mesh, mesh.release()));
    const std::vector<unsigned char> bytes = WriteRecord(*e, version);
    ASSERT_FALSE(bytes.empty());
    int rc = 0;
    std::unique_ptr<ON_Object> back = ReadRecord(bytes, version, &rc);
    ASSERT_EQ(1, rc);
    const ON_Extrusion* r = ON_Extrusion::Cast(back.get());
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(2, r->ProfileCount());
    EXPECT_EQ(2, r->CapCount());
    ExpectNear(r->PathStart(), e->PathStart(), 0, "path start");
    ExpectNear(r->PathEnd(), e->PathEnd(), 0, "path end");
    // Version 5 records have no mesh cache (their meshes are user data).
    const ON_Mesh* m = r->Mesh(ON::render_mesh);
    if (version >= 60) {
      ASSERT_NE(nullptr, m);
      EXPECT_EQ(3, m->VertexCount());
      EXPECT_EQ(1, m->FaceCount());
    } else {
      EXPECT_EQ(nullptr, m);
    }
    EXPECT_EQ(nullptr, r->Mesh(ON::analysis_mesh));
  }
}

// Once the brep forgets the extrusion's box (moved, or written and read back),
// its box comes from its faces: the cap planes reach past their trims, the
// faces' boxes do not.
TEST(ExtrusionGeometry, BrepFormBoxSurvivesATransform) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<ON_Extrusion> e = c.make();
    std::unique_ptr<ON_Brep> brep(e->BrepForm());
    ASSERT_NE(nullptr, brep);
    ON_Xform move;
    move.Translation(1, 2, 3);
    ASSERT_TRUE(e->Transform(move));
    ASSERT_TRUE(brep->Transform(move));
    brep->ClearBoundingBox();
    const ON_BoundingBox want = e->BoundingBox(), got = brep->BoundingBox();
    const double tol = 1e-9 * want.Diagonal().Length();
    ExpectNear(got.m_min, want.m_min, tol, "min");
    ExpectNear(got.m_max, want.m_max, tol, "max");
  }
}

// Files of version 2 to 4 know no extrusions: the writer puts the brep form
// in their place, and leaves out (with a warning) one that has no brep form.
TEST(ExtrusionGeometry, VersionFourFilesGetTheBrepForm) {
  ONX_Model model;
  model.m_layer_table.AppendNew().SetLayerName(L"Default");
  auto add = [&](ON_Object* o) {
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    entry.m_object = o;
    entry.m_bDeleteObject = true;
  };
  add(BoxWithHole().release());
  auto broken = OpenZigZag();
  broken->m_profile_count = 3;  // names profiles that are not there
  add(broken.release());
  add(new ON_Mesh(veltest::Triangle(0.0)));
  model.Polish();
  ON_Write3dmBufferArchive out(0, 0, 4, ON_VERSION);
  ON_wString text;
  ON_TextLog log(text);
  ASSERT_TRUE(model.Write(out, 4, nullptr, &log)) << ON_String(text).Array();
  EXPECT_NE(std::string::npos, std::string(ON_String(text).Array()).find("extrusion")) << ON_String(text).Array();

  ON_Read3dmBufferArchive in(out.SizeOfArchive(), out.Buffer(), false, 0, 0);
  ONX_Model back;
  ASSERT_TRUE(back.Read(in));
  ASSERT_EQ(2, back.m_object_table.Count());
  const ON_Brep* brep = ON_Brep::Cast(back.m_object_table[0].m_object);
  ASSERT_NE(nullptr, brep);
  EXPECT_TRUE(brep->IsValid());
  EXPECT_EQ(7, brep->FaceCount());
  EXPECT_EQ(0, OpenEdgeCount(*brep));
  EXPECT_NE(nullptr, ON_Mesh::Cast(back.m_object_table[1].m_object));
}
