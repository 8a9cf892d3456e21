// Archive forms of meshes and point objects.
#include "MeshTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ontest::MakeMesh;

// Sends meshes, points and point clouds through an in-memory archive and checks what comes back.
// RichMesh builds a grid with normals, colours and texture coordinates, RoundTrip writes and reads
// it, and ExpectSameMesh compares both sides exactly. Other tests put a mesh record together field
// by field, starting with WriteMeshHeader, so that they can store an older layout or counts that
// do not match the data. Those call ON_Mesh::Read directly, so the fields must be written in the
// order in which Read takes them.
ON_Mesh RichMesh(int grid) {
  // A grid of quads with normals, colours and texture coordinates.
  ON_Mesh m;
  for (int j = 0; j <= grid; ++j)
    for (int i = 0; i <= grid; ++i) {
      // Vertices run row by row with grid + 1 per row: for grid 3, i = 2 and j = 1 give 1 * 4 + 2
      // = 6.
      const int vi = j * (grid + 1) + i;
      m.SetVertex(vi, ON_3dPoint(i * 0.5, j * 0.25, 0.1 * i * j));
      m.SetTextureCoord(vi, static_cast<double>(i) / grid, static_cast<double>(j) / grid);
      // vi rises by one per pass, so appending keeps colour and vertex indices equal. The
      // remainder keeps channels within a byte: i = 300 gives 44.
      m.m_C.Append(ON_Color(i % 256, j % 256, 7));
    }
  int fi = 0;
  for (int j = 0; j < grid; ++j)
    for (int i = 0; i < grid; ++i) {
      // a is the cell's corner nearest the origin and a + grid + 2 the one diagonally opposite.
      // For grid 3, cell (1, 1) becomes the quad 5, 6, 10, 9.
      const int a = j * (grid + 1) + i;
      // Cells on every third diagonal get a single triangle, so both face kinds occur in one mesh.
      if ((i + j) % 3 == 0)
        m.SetTriangle(fi++, a, a + 1, a + grid + 2);
      else
        m.SetQuad(fi++, a, a + 1, a + grid + 2, a + grid + 1);
    }
  m.ComputeVertexNormals();
  return m;
}

// The counts come first because the loops index b by a's sizes. Values must match exactly, without
// a tolerance. A failing ASSERT leaves only this function, and the calling test goes on.
void ExpectSameMesh(const ON_Mesh& a, const ON_Mesh& b) {
  ASSERT_EQ(a.VertexCount(), b.VertexCount());
  ASSERT_EQ(a.FaceCount(), b.FaceCount());
  for (int i = 0; i < a.VertexCount(); ++i) ASSERT_EQ(a.m_V[i], b.m_V[i]) << i;
  for (int i = 0; i < a.FaceCount(); ++i)
    for (int k = 0; k < 4; ++k) ASSERT_EQ(a.m_F[i].vi[k], b.m_F[i].vi[k]) << i;
  ASSERT_EQ(a.HasVertexNormals(), b.HasVertexNormals());
  for (int i = 0; i < a.m_N.Count(); ++i) ASSERT_EQ(a.m_N[i], b.m_N[i]);
  ASSERT_EQ(a.HasVertexColors(), b.HasVertexColors());
  for (int i = 0; i < a.m_C.Count(); ++i) ASSERT_EQ(a.m_C[i], b.m_C[i]);
  ASSERT_EQ(a.HasTextureCoordinates(), b.HasTextureCoordinates());
  for (int i = 0; i < a.m_T.Count(); ++i) ASSERT_TRUE(a.m_T[i].x == b.m_T[i].x && a.m_T[i].y == b.m_T[i].y);
}

// The parameter is the archive version handed to RoundTrip.
class MeshArchive : public ::testing::TestWithParam<int> {};

TEST_P(MeshArchive, RoundTripOfSmallAndLargeMeshes) {
  // Sizes pick each face index width: bytes, shorts and ints.
  for (int grid : {3, 40, 300}) {
    // The grids have 16, 1681 and 90601 vertices, so the highest index lies below 256, below 65536
    // and above that.
    const ON_Mesh m = RichMesh(grid);
    ASSERT_TRUE(m.IsValid());
    const auto back = ontest::RoundTrip(m, GetParam());
    ASSERT_TRUE(back) << grid;
    EXPECT_EQ(ontest::ClassName(*back), "ON_Mesh");
    const ON_Mesh* read = ON_Mesh::Cast(back.get());
    ASSERT_NE(read, nullptr);
    ExpectSameMesh(m, *read);
    EXPECT_TRUE(read->IsValid());
  }
}

TEST_P(MeshArchive, MeshWithoutOptionalArraysAndWithMeshParameters) {
  ON_Mesh m = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  ON_MeshParameters mp;
  mp.m_tolerance = 0.25;
  mp.m_face_type = 1;
  m.SetMeshParameters(mp);
  const auto back = ontest::RoundTrip(m, GetParam());
  ASSERT_TRUE(back);
  const ON_Mesh* read = ON_Mesh::Cast(back.get());
  ExpectSameMesh(m, *read);
  // Checked before the next line dereferences the pointer, which then compares values and not
  // addresses.
  ASSERT_NE(read->MeshParameters(), nullptr);
  EXPECT_EQ(*read->MeshParameters(), mp);
}

TEST_P(MeshArchive, PointAndPointCloud) {
  const ON_Point pt(1.5, -2.0, 3.25);
  auto back = ontest::RoundTrip(pt, GetParam());
  ASSERT_TRUE(back);
  EXPECT_EQ(ontest::ClassName(*back), "ON_Point");
  EXPECT_EQ(ON_Point::Cast(back.get())->point, pt.point);

  ON_PointCloud cloud;
  for (int i = 0; i < 50; ++i) {
    cloud.AppendPoint(ON_3dPoint(i, i * 0.5, -i));
    cloud.m_N.Append(ON_3dVector(0, 0, 1));
    cloud.m_C.Append(ON_Color(i, 2 * i, 3 * i));
  }
  back = ontest::RoundTrip(cloud, GetParam());
  ASSERT_TRUE(back);
  EXPECT_EQ(ontest::ClassName(*back), "ON_PointCloud");
  const ON_PointCloud* read = ON_PointCloud::Cast(back.get());
  ASSERT_EQ(read->PointCount(), 50);
  // Follows from i = 49 in the loop above; halves are exact in binary, so plain equality works.
  EXPECT_EQ(read->m_P[49], ON_3dPoint(49, 24.5, -49));
  EXPECT_TRUE(read->HasPointNormals());
  ASSERT_TRUE(read->HasPointColors());
  EXPECT_EQ(read->m_C[10], ON_Color(10, 20, 30));
}

TEST_P(MeshArchive, TruncatedOrCorruptMeshFailsCleanly) {
  const int version = GetParam();
  const ontest::QuietErrors quiet;
  const ON_Mesh m = RichMesh(10);
  ON_Write3dmBufferArchive out(0, 0, version, 200707180u);
  ASSERT_TRUE(out.WriteObject(m));
  const std::string bytes(static_cast<const char*>(out.Buffer()), out.SizeOfArchive());
  // Tries about 17 prefixes, starting at 8 bytes and never reaching the full length. The step is
  // an integer division, so a record under 17 bytes would give a step of 0 and an endless loop.
  for (size_t keep = 8; keep < bytes.size(); keep += bytes.size() / 17) {
    ON_Read3dmBufferArchive in(keep, bytes.data(), true, version, 200707180u);
    ON_Object* p = nullptr;
    const int rc = in.ReadObject(&p);
    // Takes ownership of whatever ReadObject left in p, so an object made before the failure is
    // still deleted.
    std::unique_ptr<ON_Object> owned(p);
    EXPECT_NE(rc, 1) << keep;
  }
}

// The four TEST_P bodies run once per version, which makes twelve tests.
INSTANTIATE_TEST_SUITE_P(Versions, MeshArchive, ::testing::Values(2, 3, 4));

// Writes the fixed header of a mesh chunk of the given version.
void WriteMeshHeader(ON_BinaryArchive& out, int major, int minor, int vcount, int fcount) {
  out.Write3dmChunkVersion(major, minor);
  out.WriteInt(vcount);
  out.WriteInt(fcount);
  for (int i = 0; i < 4; ++i) out.WriteInterval(ON_Interval(0.0, 1.0));
  const double scale[2] = {0.0, 0.0};
  out.WriteDouble(2, scale);
  // One block of zeros serves the three float writes below, the longest of which takes 6.
  const float boxes[16] = {0};
  out.WriteFloat(6, boxes);
  out.WriteFloat(6, boxes);
  out.WriteFloat(4, boxes);
  out.WriteInt(-1);
  for (int i = 0; i < 5; ++i) out.WriteChar(static_cast<unsigned char>(0));
}

TEST(MeshArchive, ReadsUncompressedVersion1Layout) {
  ON_Write3dmBufferArchive out(0, 0, 2, 200707180u);
  WriteMeshHeader(out, 1, 2, 3, 1);
  out.WriteInt(1);  // one-byte indices
  // A triangle is stored as four indices with the third repeated.
  const unsigned char face[4] = {0, 1, 2, 2};
  out.WriteChar(4, face);
  ON_SimpleArray<ON_3fPoint> V;
  V.Append(ON_3fPoint(0.0f, 0.0f, 0.0f));
  V.Append(ON_3fPoint(1.0f, 0.0f, 0.0f));
  V.Append(ON_3fPoint(0.0f, 1.0f, 0.0f));
  out.WriteArray(V);
  out.WriteInt(0);  // normals
  out.WriteInt(0);  // texture coordinates
  out.WriteInt(0);  // curvatures
  ON_SimpleArray<ON_Color> C;
  for (int i = 0; i < 3; ++i) C.Append(ON_Color(1, 2, 3));
  out.WriteArray(C);
  out.WriteInt(0);  // packed texture rotation (1.2)

  // The archive version must be the one the writer was given, here 2.
  ON_Read3dmBufferArchive in(out.SizeOfArchive(), out.Buffer(), true, 2, 200707180u);
  ON_Mesh m;
  ASSERT_TRUE(m.Read(in));
  EXPECT_EQ(m.VertexCount(), 3);
  EXPECT_EQ(m.TriangleCount(), 1);
  EXPECT_TRUE(m.HasVertexColors());
  EXPECT_FALSE(m.HasVertexNormals());
  EXPECT_TRUE(m.IsValid());
}

TEST(MeshArchive, WrongCompressedSizeIsRejected) {
  // Claims 1000 vertices but stores the point buffer of 2.
  ON_Write3dmBufferArchive out(0, 0, 4, 200707180u);
  WriteMeshHeader(out, 3, 4, 1000, 0);
  out.WriteInt(4);
  // Six floats are 24 bytes, while 1000 points of three floats would take 12000.
  const float pts[6] = {0, 0, 0, 1, 1, 1};
  out.WriteCompressedBuffer(sizeof(pts), pts);
  ON_Read3dmBufferArchive in(out.SizeOfArchive(), out.Buffer(), true, 4, 200707180u);
  ON_Mesh m;
  EXPECT_FALSE(m.Read(in));
  EXPECT_EQ(m.VertexCount(), 0);
}

TEST(MeshArchive, HugeFaceCountIsRejectedBeforeAllocating) {
  ON_Write3dmBufferArchive out(0, 0, 4, 200707180u);
  // 0x7FFFFFF0 is 2147483632 faces; at four 4-byte indices each they would need about 32 GiB.
  WriteMeshHeader(out, 3, 4, 3, 0x7FFFFFF0);
  out.WriteInt(4);
  ON_Read3dmBufferArchive in(out.SizeOfArchive(), out.Buffer(), true, 4, 200707180u);
  ON_Mesh m;
  EXPECT_FALSE(m.Read(in));
}

TEST(MeshClasses, NamesAndCast) {
  const ON_Mesh mesh;
  const ON_Point point;
  const ON_PointCloud cloud;
  EXPECT_EQ(ontest::ClassName(mesh), "ON_Mesh");
  EXPECT_EQ(ontest::ClassName(point), "ON_Point");
  EXPECT_EQ(ontest::ClassName(cloud), "ON_PointCloud");
  EXPECT_NE(ON_Mesh::Cast(&mesh), nullptr);
  EXPECT_EQ(ON_Mesh::Cast(&point), nullptr);
  EXPECT_EQ(ON_Point::Cast(&cloud), nullptr);
  const struct {
    const char* name;
    const char* uuid;
  } ids[] = {
      {"ON_Mesh", "4ED7D4E4-E947-11d3-BFE5-0010830122F0"},
      {"ON_Point", "C3101A1D-F157-11d3-BFE7-0010830122F0"},
      {"ON_PointCloud", "2488F347-F8FA-11d3-BFEC-0010830122F0"},
  };
  for (const auto& id : ids) {
    // Looks the class up by its id alone, so the test ties each id to its class name.
    const ON_ClassId* cid = ON_ClassId::ClassId(ON_UuidFromString(id.uuid));
    ASSERT_NE(cid, nullptr) << id.name;
    EXPECT_STREQ(cid->ClassName(), id.name);
  }
}

TEST(PointCloud, AppendPointAndDuplicate) {
  ON_PointCloud cloud;
  cloud.AppendPoint(ON_3dPoint(1, 2, 3));
  cloud.AppendPoint(ON_3dPoint(4, 5, 6));
  EXPECT_EQ(cloud.PointCount(), 2);
  EXPECT_TRUE(cloud.IsValid());
  std::unique_ptr<ON_PointCloud> dup(cloud.Duplicate());
  // Changing the duplicate must leave the original's first point alone, which shows that the
  // points were copied.
  dup->m_P[0] = ON_3dPoint(0, 0, 0);
  EXPECT_EQ(cloud.m_P[0], ON_3dPoint(1, 2, 3));
  const ON_BoundingBox bb = cloud.BoundingBox();
  EXPECT_EQ(bb.m_min, ON_3dPoint(1, 2, 3));
  EXPECT_EQ(bb.m_max, ON_3dPoint(4, 5, 6));
}

}  // namespace
