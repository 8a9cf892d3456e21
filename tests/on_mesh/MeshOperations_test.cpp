// Mesh editing: quad splitting, compaction, topology, normals and appending.
#include "MeshTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using ontest::FaceIs;
using ontest::MakeMesh;

// Checks operations that change or derive data from a mesh, on meshes small enough to work out by
// hand. MakeMesh builds the input, one operation runs, and FaceIs compares the exact corner order,
// where a triangle repeats its third index in the fourth slot. Quad splitting and appending run
// from tables of named cases through parameterized fixtures, while the rest are single tests.
// Several tests also check that arrays beside the vertices, such as colours and normals, stay in
// step with them.
struct QuadCase {
  // Becomes part of the test name through the generator lambda, so it must be unique and hold only
  // letters, digits and underscores.
  const char* name;
  ON_3dPoint v[4];
  bool split_02;  // true: diagonal 0-2 is the shorter one
};

// GoogleTest finds this by argument type and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.name; }

class QuadSplit : public ::testing::TestWithParam<QuadCase> {};

TEST_P(QuadSplit, AlongTheShorterDiagonal) {
  const QuadCase& c = GetParam();
  ON_Mesh m = MakeMesh({c.v[0], c.v[1], c.v[2], c.v[3]}, {{0, 1, 2, 3}});
  // Computed before the split so that the conversion has a face normal array to keep in step with
  // the faces.
  m.ComputeFaceNormals();
  ASSERT_EQ(m.QuadCount(), 1);
  EXPECT_TRUE(m.ConvertQuadsToTriangles());
  ASSERT_EQ(m.FaceCount(), 2);
  EXPECT_EQ(m.QuadCount(), 0);
  EXPECT_EQ(m.TriangleCount(), 2);
  // The first half takes the quad's slot and the second is appended. Both halves keep the corner
  // order of the quad, so they face the same way as it did.
  if (c.split_02) {
    EXPECT_TRUE(FaceIs(m.m_F[0], 0, 1, 2, 2));
    EXPECT_TRUE(FaceIs(m.m_F[1], 0, 2, 3, 3));
  } else {
    EXPECT_TRUE(FaceIs(m.m_F[0], 0, 1, 3, 3));
    EXPECT_TRUE(FaceIs(m.m_F[1], 1, 2, 3, 3));
  }
  // Face normals follow the new faces.
  ASSERT_TRUE(m.HasFaceNormals());
  for (int i = 0; i < 2; ++i) {
    ON_3dVector N;
    // Recomputes the normal from the new corners, so an entry left over from the quad or missing
    // for the second half would show up.
    ASSERT_TRUE(m.m_F[i].ComputeFaceNormal(m.m_V.Array(), N));
    EXPECT_NEAR(m.m_FN[i].x, N.x, 1e-6);
    EXPECT_NEAR(m.m_FN[i].y, N.y, 1e-6);
    EXPECT_NEAR(m.m_FN[i].z, N.z, 1e-6);
  }
}

// The lengths of diagonals 0-2 and 1-3 are 2 and 6 for short_02, 6 and 2 for short_13, equal for
// the square, and about 5.66 and 2.83 for bent_13.
INSTANTIATE_TEST_SUITE_P(Quads, QuadSplit,
                         ::testing::Values(
                             // A kite long along 1-3: the 0-2 diagonal is shorter.
                             QuadCase{"short_02", {{0, 0, 0}, {1, -3, 0}, {2, 0, 0}, {1, 3, 0}}, true},
                             // Long along 0-2: split along 1-3.
                             QuadCase{"short_13", {{0, 0, 0}, {3, -1, 0}, {6, 0, 0}, {3, 1, 0}}, false},
                             // A square: equal diagonals use 0-2.
                             QuadCase{"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
                             // Non-planar quad, 1-3 shorter.
                             QuadCase{"bent_13", {{0, 0, 0}, {2, 0, 1}, {4, 4, 0}, {0, 2, 1}}, false}),
                         [](const ::testing::TestParamInfo<QuadCase>& info) { return std::string(info.param.name); });

TEST(QuadSplit, TrianglesAndQuadsTogether) {
  // The triangle comes first so that the test can see it keep index 0 while the quad at index 1 is
  // split into faces 1 and 2.
  ON_Mesh m = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{1, 4, 2}, {0, 1, 2, 3}});
  EXPECT_TRUE(m.ConvertQuadsToTriangles());
  ASSERT_EQ(m.FaceCount(), 3);
  EXPECT_TRUE(FaceIs(m.m_F[0], 1, 4, 2, 2));  // untouched
  EXPECT_TRUE(m.m_F[2].IsTriangle());         // second half goes to the end
}

TEST(Compact, DropsDegenerateFacesAndUnusedVertices) {
  // Vertex 4 is unused; vertex 5 sits on vertex 2.
  ON_Mesh m = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {9, 9, 9}, {1, 1, 0}, {2, 2, 0}},
                       {{0, 1, 2, 3},  // good quad
                        {0, 1, 1},     // repeated index
                        {2, 5, 6},     // two corners at one location
                        {0, 1, 7},     // index out of range
                        {1, 6, 2}});   // good triangle
  // Red holds the original vertex index, so a colour still tells which vertex it came from after
  // renumbering.
  for (int i = 0; i < m.VertexCount(); ++i) m.m_C.Append(ON_Color(i, 0, 0));
  ASSERT_TRUE(m.HasVertexColors());
  // Index 7 is out of range because the seven vertices are numbered 0 to 6.
  EXPECT_FALSE(m.IsValid());

  // Vertex 5 was used only by the face with two corners at one location, so it goes once that face
  // is dropped. Vertex 6 was in that face too, but the last triangle still needs it.
  ASSERT_TRUE(m.Compact());
  EXPECT_TRUE(m.IsValid());
  ASSERT_EQ(m.FaceCount(), 2);
  EXPECT_EQ(m.VertexCount(), 5);  // 4 and 5 are gone
  EXPECT_TRUE(FaceIs(m.m_F[0], 0, 1, 2, 3));
  EXPECT_TRUE(FaceIs(m.m_F[1], 1, 4, 2, 2));  // old vertex 6 is now 4
  EXPECT_EQ(m.Vertex(4), ON_3dPoint(2, 2, 0));
  // Colours stay with their vertices.
  ASSERT_TRUE(m.HasVertexColors());
  // Red 6 at index 4 shows that the colour moved along with old vertex 6; vertex 3 lies before the
  // removed ones and keeps its index.
  EXPECT_EQ(m.m_C[4].Red(), 6);
  EXPECT_EQ(m.m_C[3].Red(), 3);
}

TEST(Compact, QuadWithTwoCornersTogetherBecomesATriangle) {
  // Corners 2 and 3 share the point (1, 1, 0), so three distinct corners remain and the face is
  // kept as a triangle.
  ON_Mesh m = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}, {{0, 1, 2, 3}});
  ASSERT_TRUE(m.Compact());
  ASSERT_EQ(m.FaceCount(), 1);
  EXPECT_TRUE(m.m_F[0].IsTriangle());
  EXPECT_EQ(m.VertexCount(), 3);
  EXPECT_TRUE(m.IsValid());
}

TEST(Topology, CoincidentVerticesShareATopologicalVertex) {
  // Two triangles sharing an edge, each with its own copies of the shared corners.
  ON_Mesh m = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {3, 4, 5}});
  const ON_MeshTopology& top = m.Topology();
  EXPECT_EQ(top.m_mesh, &m);
  EXPECT_TRUE(top.IsValid());
  // Six vertices make four locations, since 1 coincides with 3 and 2 with 5.
  EXPECT_EQ(top.TopVertexCount(), 4);
  ASSERT_EQ(top.m_topv_map.Count(), 6);
  EXPECT_EQ(top.m_topv_map[1], top.m_topv_map[3]);
  EXPECT_EQ(top.m_topv_map[2], top.m_topv_map[5]);
  EXPECT_NE(top.m_topv_map[0], top.m_topv_map[4]);
  for (int vi = 0; vi < 6; ++vi) EXPECT_EQ(top.TopVertexPoint(top.m_topv_map[vi]), m.Vertex(vi)) << vi;
  EXPECT_EQ(top.m_topv[top.m_topv_map[1]].m_v_count, 2);
  // Two triangles have six sides, and the shared one counts once.
  EXPECT_EQ(top.TopEdgeCount(), 5);
  // TopEdge takes topological vertex indices, so mesh vertices go through m_topv_map first.
  const int shared = top.TopEdge(top.m_topv_map[1], top.m_topv_map[2]);
  ASSERT_GE(shared, 0);
  EXPECT_EQ(top.m_tope[shared].m_topf_count, 2);
  ASSERT_EQ(top.TopFaceCount(), 2);
  EXPECT_TRUE(top.m_topf[0].IsTriangle());
  // The four outer edges have a single face each, so the mesh has a boundary.
  EXPECT_FALSE(m.IsClosed());
}

TEST(Topology, FollowsChangesAndCopies) {
  ON_Mesh m = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  EXPECT_EQ(m.Topology().TopVertexCount(), 3);
  // Vertex 3 lies on vertex 1, so the topological count stays 3. The map grows from 3 to 4
  // entries, which shows that the topology was built again after the change.
  m.SetVertex(3, ON_3dPoint(1, 0, 0));
  m.SetTriangle(1, 3, 1, 2);
  EXPECT_EQ(m.Topology().TopVertexCount(), 3);
  EXPECT_EQ(m.Topology().m_topv_map.Count(), 4);
  const ON_Mesh copy(m);
  // A copy's topology must refer to the copy; a pointer taken over from m would refer to the wrong
  // mesh.
  EXPECT_EQ(copy.Topology().m_mesh, &copy);
  EXPECT_EQ(m.Topology().m_mesh, &m);
}

struct NormalCase {
  const char* name;
  // The list refers to its numbers without owning them, so a case must not outlive the array it is
  // declared in.
  std::initializer_list<int> face;
  ON_3dVector normal;
};

TEST(FaceNormals, FromCornerOrder) {
  // Normals follow the right-hand rule. For the vertical case the edges (2, 0, 0) and (0, 0, 3)
  // have the cross product (0, -6, 0), which is (0, -1, 0) at unit length.
  const NormalCase cases[] = {
      {"ccw_triangle", {0, 1, 2}, {0, 0, 1}},
      {"cw_triangle", {0, 2, 1}, {0, 0, -1}},
      {"ccw_quad", {0, 1, 3, 2}, {0, 0, 1}},
      {"vertical", {0, 1, 4}, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    ON_Mesh m = MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 0, 3}}, {c.face});
    ASSERT_TRUE(m.ComputeFaceNormals()) << c.name;
    ASSERT_TRUE(m.HasFaceNormals());
    EXPECT_NEAR(m.m_FN[0].x, c.normal.x, 1e-7) << c.name;
    EXPECT_NEAR(m.m_FN[0].y, c.normal.y, 1e-7) << c.name;
    EXPECT_NEAR(m.m_FN[0].z, c.normal.z, 1e-7) << c.name;
  }
  // A face with all corners on a line has no normal.
  ON_Mesh flat = MakeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
  EXPECT_FALSE(flat.ComputeFaceNormals());
}

TEST(VertexNormals, AverageOfTheFaces) {
  // The faces have normals +z and +y. Vertices 0 and 1 belong to both and get (0, s, s) with s
  // about 0.707, while vertex 2 belongs only to the first and keeps +z.
  ON_Mesh m = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 3, 1}});
  ASSERT_TRUE(m.ComputeVertexNormals());
  ASSERT_TRUE(m.HasVertexNormals());
  const double s = 1.0 / std::sqrt(2.0);
  EXPECT_NEAR(m.m_N[0].y, s, 1e-6);
  EXPECT_NEAR(m.m_N[0].z, s, 1e-6);
  EXPECT_NEAR(m.m_N[2].z, 1.0, 1e-6);
}

struct AppendCase {
  const char* name;
  bool a_colors, b_colors, a_empty;
  // Colours are expected when both meshes have them, or when the first is empty and the second has
  // them.
  bool result_colors;
};

void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class MeshAppend : public ::testing::TestWithParam<AppendCase> {};

TEST_P(MeshAppend, KeepsPerVertexArraysOnlyWhenBothHaveThem) {
  const AppendCase& c = GetParam();
  ON_Mesh a = c.a_empty ? ON_Mesh() : MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 3, 2}});
  ON_Mesh b = MakeMesh({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {{0, 1, 2}});
  if (c.a_colors)
    for (int i = 0; i < a.VertexCount(); ++i) a.m_C.Append(ON_Color(255, 0, 0));
  if (c.b_colors)
    for (int i = 0; i < b.VertexCount(); ++i) b.m_C.Append(ON_Color(0, 0, 255));
  // Taken before Append changes them; they mark where the vertices and faces of b begin.
  const int va = a.VertexCount(), fa = a.FaceCount();
  a.Append(b);
  EXPECT_EQ(a.VertexCount(), va + 3);
  ASSERT_EQ(a.FaceCount(), fa + 1);
  // The indices of b shift by va: 0, 1, 2 become 4, 5, 6 after four vertices and stay as they are
  // when a was empty.
  EXPECT_TRUE(FaceIs(a.m_F[fa], va, va + 1, va + 2, va + 2));
  EXPECT_EQ(a.HasVertexColors(), c.result_colors);
  if (c.result_colors) {
    // Entry va is the first colour that came from b, which is blue; those of a are red.
    EXPECT_EQ(a.m_C[va].Blue(), 255);
  }
  EXPECT_TRUE(a.IsValid());
}

INSTANTIATE_TEST_SUITE_P(Colours, MeshAppend,
                         ::testing::Values(AppendCase{"both", true, true, false, true},
                                           AppendCase{"only_first", true, false, false, false},
                                           AppendCase{"only_second", false, true, false, false},
                                           AppendCase{"neither", false, false, false, false},
                                           AppendCase{"into_empty", false, true, true, true}),
                         [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

TEST(MeshAppend, NormalsAndQuadsOfSeveralMeshes) {
  ON_Mesh total;
  ON_Mesh quad = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
  quad.ComputeVertexNormals();
  for (int i = 0; i < 3; ++i) total.Append(quad);
  EXPECT_EQ(total.VertexCount(), 12);
  EXPECT_EQ(total.QuadCount(), 3);
  EXPECT_TRUE(total.HasVertexNormals());
  // Only ComputeVertexNormals was called on quad, so this also expects that call to fill in the
  // face normals.
  EXPECT_TRUE(total.HasFaceNormals());
  // The third copy starts after two copies of four vertices, at index 8.
  EXPECT_TRUE(FaceIs(total.m_F[2], 8, 9, 10, 11));
  // Source and target are the same mesh, so the arrays being read are also the ones that grow.
  total.Append(total);  // appending itself doubles it
  EXPECT_EQ(total.FaceCount(), 6);
}

TEST(MeshCopy, IsDeepAndDestroyEmpties) {
  ON_Mesh a = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  a.ComputeVertexNormals();
  ON_Mesh b(a);
  ON_Mesh c;
  c = a;
  // b comes from the copy constructor and c from assignment. Each is changed in a different array,
  // and a must show neither change.
  b.SetVertex(0, ON_3dPoint(7, 7, 7));
  c.m_F[0].vi[0] = 2;
  EXPECT_EQ(a.Vertex(0), ON_3dPoint(0, 0, 0));
  EXPECT_EQ(a.m_F[0].vi[0], 0);
  std::unique_ptr<ON_Object> dup(a.Duplicate());
  ASSERT_NE(ON_Mesh::Cast(dup.get()), nullptr);
  EXPECT_EQ(ON_Mesh::Cast(dup.get())->m_N.Count(), 3);
  a.Destroy();
  EXPECT_EQ(a.VertexCount(), 0);
  EXPECT_EQ(a.FaceCount(), 0);
  EXPECT_FALSE(a.HasVertexNormals());
  EXPECT_FALSE(a.IsValid());
}

// The object as version 4 archive bytes, which lets two meshes be compared in one step. An empty
// vector means that the write failed.
std::vector<unsigned char> Written(const ON_Mesh& m) {
  ON_Write3dmBufferArchive out(0, 0, 4, ON_VERSION);
  return out.WriteObject(m) ? out.HarvestBuffer() : std::vector<unsigned char>();
}

// Moving takes every array (what the file keeps of a mesh is the same as the
// original's) and leaves the source an empty mesh that can be used again.
TEST(MeshMove, TakesEverythingAndLeavesTheSourceEmpty) {
  ON_Mesh a = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}, {0, 2, 3}});
  a.ComputeVertexNormals();
  for (int i = 0; i < 4; ++i) {
    a.m_T.Append(ON_2fPoint(0.25f * i, 0.5f));
    a.m_S.Append(ON_2dPoint(i, -i));
    a.m_C.Append(ON_Color(10 * i, 20, 30));
  }
  a.SetMeshParameters(ON_MeshParameters());
  const std::vector<unsigned char> original = Written(a);
  // Without this check, two failed writes would both be empty and compare equal below.
  ASSERT_FALSE(original.empty());
  (void)a.Topology();  // built for a: must not follow the arrays to their new owner

  // Covers the move constructor here and move assignment further down, so the same data changes
  // owner twice.
  ON_Mesh b(std::move(a));
  EXPECT_EQ(Written(b), original);
  EXPECT_EQ(b.Topology().TopVertexCount(), 4);
  ON_Mesh c;
  c = std::move(b);
  EXPECT_EQ(Written(c), original);
  // Reading a and b after the move is intended: the test requires both to be empty and usable.
  for (const ON_Mesh* emptied : {&a, &b}) {
    EXPECT_EQ(emptied->VertexCount(), 0);
    EXPECT_EQ(emptied->FaceCount(), 0);
    EXPECT_EQ(emptied->m_C.Count(), 0);
    EXPECT_EQ(emptied->m_T.Count(), 0);
  }
  a.SetVertex(0, ON_3dPoint(1, 2, 3));
  EXPECT_EQ(a.VertexCount(), 1);
}

TEST(MeshValidity, RejectsBadMeshes) {
  EXPECT_FALSE(ON_Mesh().IsValid());
  EXPECT_TRUE(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}).IsValid());
  EXPECT_FALSE(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 3}}).IsValid());
  ON_Mesh wrong_normals = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  // One normal for three vertices: a normal array that is not empty must have one entry per
  // vertex.
  wrong_normals.m_N.Append(ON_3fVector(0.0f, 0.0f, 1.0f));
  EXPECT_FALSE(wrong_normals.IsValid());
  ON_Mesh nan_vertex = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, NAN, 0}}, {{0, 1, 2}});
  EXPECT_FALSE(nan_vertex.IsValid());
}

TEST(MeshTransform, MovesVerticesAndKeepsNormalsUnit) {
  ON_Mesh m = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  m.ComputeVertexNormals();
  ON_Xform x;
  x.Identity();
  // Doubles x and moves by 3 along z, since the last column holds the translation. Vertex (1, 0,
  // 0) goes to (2, 0, 3), while the normal must ignore the translation and stay at length 1.
  x.m_xform[0][0] = 2.0;
  x.m_xform[2][3] = 3.0;
  ASSERT_TRUE(m.Transform(x));
  EXPECT_EQ(m.Vertex(1), ON_3dPoint(2, 0, 3));
  EXPECT_NEAR(m.m_N[0].z, 1.0, 1e-7);
  const ON_BoundingBox bb = m.BoundingBox();
  EXPECT_EQ(bb.m_min, ON_3dPoint(0, 0, 3));
  EXPECT_EQ(bb.m_max, ON_3dPoint(2, 1, 3));
}

}  // namespace
