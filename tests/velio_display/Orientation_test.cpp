// Which way the triangles face: a closed brep's mesh encloses its volume with
// outward triangles whatever way its faces run against their surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "DisplayTestSupport.h"
#include "OcctMesher.h"

namespace {

using namespace veldisplay_test;  // NOLINT: helper names

// A box of size L as a brep built face by face: every face a bilinear NURBS
// surface, every edge shared by two trims. The faces named in `reversed` run
// against their surface: its parameters are swapped (the surface normal
// points in) and the face says so with m_bRev.
std::unique_ptr<ON_Brep> BoxBrep(const double L[3], const std::vector<int>& reversed) {
  auto brep = std::make_unique<ON_Brep>();
  auto corner = [&](int bits) { return ON_3dPoint(bits & 1 ? L[0] : 0, bits & 2 ? L[1] : 0, bits & 4 ? L[2] : 0); };
  for (int i = 0; i < 8; ++i) brep->NewVertex(corner(i), 1e-9);
  std::map<std::pair<int, int>, int> edges;
  for (int d = 0; d < 3; ++d)
    for (int side = 0; side < 2; ++side) {
      const int fiNext = brep->m_F.Count();
      const bool rev = std::find(reversed.begin(), reversed.end(), fiNext) != reversed.end();
      // Axes a, b with a x b = +d; side 0 faces -d, so its axes swap; a
      // reversed face swaps them once more.
      int a = (d + 1) % 3, b = (d + 2) % 3;
      if ((side == 0) != rev) std::swap(a, b);
      const int base = side ? 1 << d : 0;
      auto bitsAt = [&](int u, int v) { return base | (u ? 1 << a : 0) | (v ? 1 << b : 0); };
      auto* srf = new ON_NurbsSurface(3, false, 2, 2, 2, 2);
      for (int k = 0; k < 2; ++k) {
        srf->SetKnot(0, k, k);
        srf->SetKnot(1, k, k);
      }
      for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) srf->SetCV(u, v, corner(bitsAt(u, v)));
      ON_BrepFace& face = brep->NewFace(brep->AddSurface(srf));
      face.m_bRev = rev;
      ON_BrepLoop& loop = brep->NewLoop(ON_BrepLoop::outer, face);
      const int uv[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
      for (int k = 0; k < 4; ++k) {
        const int v0 = bitsAt(uv[k][0], uv[k][1]), v1 = bitsAt(uv[k + 1][0], uv[k + 1][1]);
        const std::pair<int, int> key(std::min(v0, v1), std::max(v0, v1));
        auto it = edges.find(key);
        if (it == edges.end()) {
          const int c3 = brep->AddEdgeCurve(new ON_LineCurve(corner(key.first), corner(key.second)));
          it = edges.emplace(key, brep->NewEdge(brep->m_V[key.first], brep->m_V[key.second], c3, nullptr, 1e-9)
                                      .m_edge_index)
                   .first;
        }
        const int c2 = brep->AddTrimCurve(
            new ON_LineCurve(ON_2dPoint(uv[k][0], uv[k][1]), ON_2dPoint(uv[k + 1][0], uv[k + 1][1])));
        ON_BrepTrim& t = brep->NewTrim(brep->m_E[it->second], v0 > v1, loop, c2);
        t.m_type = ON_BrepTrim::mated;
        t.m_tolerance[0] = t.m_tolerance[1] = 1e-9;
      }
    }
  return brep;
}

TEST(DisplayOrientation, ReversedFacesOfAClosedBrepFaceOutwards) {
  const double L[3] = {2.0, 3.0, 5.0};
  const struct {
    const char* name;
    std::vector<int> reversed;
  } cases[] = {{"no face reversed", {}}, {"two faces reversed", {1, 4}}, {"every face reversed", {0, 1, 2, 3, 4, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<ON_Brep> brep = BoxBrep(L, c.reversed);
    ASSERT_TRUE(brep->IsValid());
    for (const bool parallel : {false, true}) {
      velocct::MeshSettings settings;
      settings.chordal = 0.01;
      settings.parallel = parallel;
      ON_Mesh mesh;
      std::string why;
      std::vector<int> faceOf;
      ASSERT_EQ(velocct::MeshBrep(*brep, settings, mesh, &why, nullptr, &faceOf), 6) << why;
      ASSERT_EQ(faceOf.size(), static_cast<size_t>(mesh.FaceCount()));
      EXPECT_EQ(NakedEdgeCount(mesh), 0);
      EXPECT_NEAR(SignedVolume(mesh), L[0] * L[1] * L[2], 1e-4);
      const OrientationCheck check = CheckOrientation(*brep, mesh, faceOf, 1e-6, 1000);
      EXPECT_EQ(check.checked, mesh.FaceCount());
      EXPECT_EQ(check.against, 0) << check.firstAgainst;
      // The vertex normals point outwards as well.
      for (int i = 0; i < mesh.m_F.Count(); ++i) {
        const ON_MeshFace& f = mesh.m_F[i];
        const ON_3dVector n = ON_CrossProduct(mesh.Vertex(f.vi[1]) - mesh.Vertex(f.vi[0]),
                                              mesh.Vertex(f.vi[2]) - mesh.Vertex(f.vi[0]));
        for (int k = 0; k < 3; ++k) EXPECT_GT(ON_3dVector(mesh.m_N[f.vi[k]]) * n, 0.0) << "triangle " << i;
      }
    }
  }
}

TEST(DisplayOrientation, WeldingJoinsSmoothEdgesAndKeepsCreases) {
  // The box through the whole model: its faces meet at right angles, so each
  // corner keeps a vertex per face, and the mesh stays closed.
  const double L[3] = {1.0, 1.0, 1.0};
  veltest::ScratchDir dir;
  std::vector<std::unique_ptr<ON_Object>> objects;
  objects.push_back(BoxBrep(L, {2}));
  WriteModel(dir / "box.3dm", std::move(objects));
  VelDisplayMeshOptions options;
  options.tolerance = 0.01;
  const Display d = MeshFile(dir / "box.3dm", options);
  ASSERT_EQ(d.meshes.Count(), 1);
  EXPECT_EQ(NakedEdgeCount(d.meshes[0]), 0);
  EXPECT_GT(SignedVolume(d.meshes[0]), 0.99);
  // A vertex is never repeated with the same normal.
  std::map<std::tuple<float, float, float, float, float, float>, int> seen;
  for (int i = 0; i < d.meshes[0].VertexCount(); ++i) {
    const ON_3fPoint& p = d.meshes[0].m_V[i];
    const ON_3fVector& n = d.meshes[0].m_N[i];
    const auto key = std::make_tuple(p.x, p.y, p.z, n.x, n.y, n.z);
    EXPECT_EQ(seen[key]++, 0) << "vertex " << i;
  }

  // A mesh of two triangles meeting along a smooth edge (equal normals) welds to
  // four vertices; across a crease it keeps six.
  for (const bool crease : {false, true}) {
    ON_Mesh m;
    const float z = crease ? 1.0f : 0.0f;
    const ON_3fPoint pts[6] = {ON_3fPoint(0.0f, 0.0f, 0.0f), ON_3fPoint(1.0f, 0.0f, 0.0f), ON_3fPoint(0.0f, 1.0f, 0.0f),
                               ON_3fPoint(1.0f, 0.0f, 0.0f), ON_3fPoint(1.0f, 1.0f, z),    ON_3fPoint(0.0f, 1.0f, 0.0f)};
    for (const ON_3fPoint& p : pts) m.m_V.Append(p);
    for (int t = 0; t < 2; ++t) {
      ON_MeshFace f;
      f.vi[0] = 3 * t;
      f.vi[1] = 3 * t + 1;
      f.vi[2] = f.vi[3] = 3 * t + 2;
      m.m_F.Append(f);
    }
    m.ComputeVertexNormals();
    EXPECT_EQ(VelWeldMeshVertices(m, ON_PI / 180.0), crease ? 0 : 2);
    EXPECT_EQ(m.VertexCount(), crease ? 6 : 4);
    EXPECT_EQ(m.m_N.Count(), m.VertexCount());
    EXPECT_EQ(m.m_F[1].vi[0], crease ? 3 : 1);
  }
}

}  // namespace
