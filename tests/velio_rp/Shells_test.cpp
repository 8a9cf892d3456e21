// The RP list reader hands its mesh to VelMesh::ExtractShells; a file of many
// separate triangles must not cost shells x vertices.
#include <gtest/gtest.h>

#include "VelGeo80.h"

TEST(RPShells, BowTieSharingOneVertexIsTwoShellsWithTheirOwnCopies) {
  // The two triangles have only vertex 0 in common and no edge, which is not enough to make them
  // one shell.
  ON_Mesh m;
  const ON_3dPoint p[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  for (int i = 0; i < 5; ++i) m.SetVertex(i, p[i]);
  m.SetTriangle(0, 0, 1, 2);
  m.SetTriangle(1, 0, 3, 4);
  ON_ClassArray<ON_Mesh> shells;
  ASSERT_EQ(VelMesh::ExtractShells(m, shells), 2);
  for (int s = 0; s < 2; ++s) {
    ASSERT_EQ(shells[s].VertexCount(), 3);
    ASSERT_EQ(shells[s].FaceCount(), 1);
    for (int k = 0; k < 3; ++k) {
      // Each shell numbers its own vertices, so positions are compared and not indices. Shell s
      // must come from face s, with its corners in the same order.
      EXPECT_EQ(ON_3dPoint(shells[s].m_V[shells[s].m_F[0].vi[k]]), p[m.m_F[s].vi[k]]) << s << " " << k;
    }
  }
}

TEST(RPShells, SoupOfSeparateTrianglesIsOneShellEach) {
  constexpr int kTriangles = 40000;
  ON_Mesh m;
  for (int i = 0; i < kTriangles; ++i) {
    // Triangles are 1 wide and start 3 apart, so none touch. The largest x, 3 * 39999 + 1 =
    // 119998, is still exact in single precision.
    const double x = 3.0 * i;
    m.SetVertex(3 * i, ON_3dPoint(x, 0, 0));
    m.SetVertex(3 * i + 1, ON_3dPoint(x + 1, 0, 0));
    m.SetVertex(3 * i + 2, ON_3dPoint(x, 1, 0));
    m.SetTriangle(i, 3 * i, 3 * i + 1, 3 * i + 2);
  }
  ON_ClassArray<ON_Mesh> shells;
  ASSERT_EQ(VelMesh::ExtractShells(m, shells), kTriangles);
  EXPECT_EQ(shells[kTriangles - 1].m_V[0], ON_3fPoint(3.0f * (kTriangles - 1), 0, 0));
}
