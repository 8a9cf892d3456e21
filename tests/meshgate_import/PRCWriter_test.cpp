// Meshes written to PRC through the 3D library stand-in and decoded again with the
// independent reader.

#include "PRCWriter.h"
#include "PlugInError.h"
#include "PRCFileReader.h"
#include "TestAllocator.h"
#include "TestEnv.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using P = std::array<float, 3>;

// Appends three vertices of its own for each triangle, so nothing is shared between faces and
// corner order equals vertex order. Repeating the third index in vi[3] is how openNURBS marks a
// face as a triangle.
void AddTriangle(ON_Mesh& m, const P& a, const P& b, const P& c) {
  const int base = m.m_V.Count();
  for (const P& p : {a, b, c}) m.m_V.Append(ON_3fPoint(p[0], p[1], p[2]));
  ON_MeshFace f;
  f.vi[0] = base;
  f.vi[1] = base + 1;
  f.vi[2] = f.vi[3] = base + 2;
  m.m_F.Append(f);
}

// Four distinct indices make the face a quad, which the writer has to split; the corners must be
// given in order around the outline.
void AddQuad(ON_Mesh& m, const P& a, const P& b, const P& c, const P& d) {
  const int base = m.m_V.Count();
  for (const P& p : {a, b, c, d}) m.m_V.Append(ON_3fPoint(p[0], p[1], p[2]));
  ON_MeshFace f;
  for (int k = 0; k < 4; ++k) f.vi[k] = base + k;
  m.m_F.Append(f);
}

// Every float is exactly representable as a double, so tests can compare the decoded coordinates
// with == and need no tolerance.
std::vector<double> Widened(const std::vector<P>& corners) {
  std::vector<double> out;
  for (const P& p : corners)
    for (float v : p) out.push_back(static_cast<double>(v));
  return out;
}

// Gives each test an empty allocation record and its own scratch folder, and fails any test whose
// host blocks are not all returned, including those where writing is meant to fail.
class PRCWriterTest : public ::testing::Test {
 protected:
  // Also clears the failing switch, so a test that stopped early with it set cannot spoil the next
  // one.
  void SetUp() override { testalloc::Reset(); }
  void TearDown() override { EXPECT_EQ(testalloc::Outstanding(), 0) << "host blocks not freed"; }

  std::string Path(const char* name = "VelTemp.prc") const { return (m_dir / name).string(); }

  // Decodes the file and checks the frame every written file shares; returns its tessellation.
  prc::Tess3D Decode(const std::string& path) {
    prc::PrcFile f;
    std::string error;
    EXPECT_TRUE(prc::ReadPrcFile(path, f, error)) << error;
    EXPECT_EQ(f.modelFileName, "ModelFile");
    EXPECT_EQ(f.unit, 1.0);
    // The single tessellation is indexed below, so a wrong count has to end here. ASSERT macros
    // cannot be used in a function that returns a value, hence the recorded failure and the empty
    // result.
    if (f.fileStructures.size() != 1 || f.fileStructures[0].tessellations.size() != 1) {
      ADD_FAILURE() << "expected one file structure with one tessellation";
      return prc::Tess3D();
    }
    const prc::FileStructure& fs = f.fileStructures[0];
    EXPECT_EQ(fs.occurrences.size(), 1u);
    if (!fs.occurrences.empty()) {
      EXPECT_EQ(fs.occurrences[0].name, "Model");
      // The only part is referred to as 1, not 0, as is the only tessellation further down: these
      // references count from one.
      EXPECT_EQ(fs.occurrences[0].part, 1u);
    }
    EXPECT_EQ(fs.parts.size(), 1u);
    if (!fs.parts.empty()) {
      EXPECT_EQ(fs.parts[0].items.size(), 1u);
      if (!fs.parts[0].items.empty()) {
        EXPECT_EQ(fs.parts[0].items[0].type, prc::kTypeRiPolyBrepModel);
        EXPECT_EQ(fs.parts[0].items[0].tessellation, 1u);
      }
    }
    const prc::Tess3D& t = fs.tessellations[0];
    EXPECT_EQ(t.faces.size(), 1u);
    if (!t.faces.empty()) {
      EXPECT_EQ(t.faces[0].usedEntities, 32u);
      EXPECT_EQ(t.faces[0].startTriangulated, 0u);
    }
    // Returned by value, because the decoded file it belongs to is local to this function.
    return t;
  }

  veltest::ScratchDir m_dir;
};

}  // namespace

// Two separate meshes must end up as one tessellation with the second mesh's offsets following the
// first's. The triangles face different ways, so swapped or shared normals would show.
TEST_F(PRCWriterTest, TwoMeshesOfOneTriangleEach) {
  const std::vector<P> corners = {{0.1f, 0.2f, 0.3f},   {1.1f, 0.2f, 0.3f},   {0.1f, 1.7f, 0.3f},
                                  {5.0f, -1.0f, 0.25f}, {5.0f, -1.0f, 1.25f}, {5.0f, 0.5f, 0.25f}};
  ON_ClassArray<ON_Mesh> meshes;
  AddTriangle(meshes.AppendNew(), corners[0], corners[1], corners[2]);  // normal +z
  AddTriangle(meshes.AppendNew(), corners[3], corners[4], corners[5]);  // normal -x

  ASSERT_EQ(WriteMeshesToPRC(meshes, Path().c_str()), 1);
  const prc::Tess3D t = Decode(Path());
  EXPECT_EQ(t.coordinates, Widened(corners));  // exactly the floats, widened
  EXPECT_EQ(t.normals, (std::vector<double>{0, 0, 1, -1, 0, 0}));
  // Each triangle takes four entries: the offset of its normal, then those of its three points,
  // counted in doubles rather than in points. The second triangle's normal therefore starts at 3
  // and its points at 9, 12 and 15.
  EXPECT_EQ(t.triangulatedIndices, (std::vector<uint32_t>{0, 0, 3, 6, 3, 9, 12, 15}));
  ASSERT_EQ(t.faces.size(), 1u);
  // One group holding two triangles, not one group per mesh.
  EXPECT_EQ(t.faces[0].sizesTriangulated, std::vector<uint32_t>{2});
  // The three arrays came from the host allocator, sized exactly, and went back to it.
  EXPECT_EQ(testalloc::Sizes(), (std::vector<size_t>{2 * 72, 2 * 24, 2 * 16}));
}

// No meshes is a valid input and not an error: the file keeps its full frame around an empty
// tessellation.
TEST_F(PRCWriterTest, EmptyListStillWritesAFile) {
  ON_ClassArray<ON_Mesh> meshes;
  ASSERT_EQ(WriteMeshesToPRC(meshes, Path().c_str()), 1);
  const prc::Tess3D t = Decode(Path());
  EXPECT_TRUE(t.coordinates.empty());
  EXPECT_TRUE(t.normals.empty());
  EXPECT_TRUE(t.triangulatedIndices.empty());
  ASSERT_EQ(t.faces.size(), 1u);
  // The face still carries one group, with a count of zero.
  EXPECT_EQ(t.faces[0].sizesTriangulated, std::vector<uint32_t>{0});
  // The three requests are made even for zero bytes. The test allocator answers them with real
  // blocks, so TearDown also checks that these are freed.
  EXPECT_EQ(testalloc::Sizes(), (std::vector<size_t>{0, 0, 0}));
}

TEST_F(PRCWriterTest, QuadSplitsAlongItsShorterDiagonal) {
  // Diagonal a-c is about 4.5 long, b-d about 3.2: both triangles hold b and d.
  const P a{0, 0, 0}, b{3, 0, 0}, c{4, 2, 0}, d{0, 1, 0};
  ON_ClassArray<ON_Mesh> meshes;
  AddQuad(meshes.AppendNew(), a, b, c, d);
  ASSERT_EQ(WriteMeshesToPRC(meshes, Path().c_str()), 1);
  const prc::Tess3D t = Decode(Path());
  ASSERT_EQ(t.coordinates.size(), 18u);
  EXPECT_EQ(t.triangulatedIndices, (std::vector<uint32_t>{0, 0, 3, 6, 3, 9, 12, 15}));
  // Both halves face +z, so the split has kept the quad's winding.
  EXPECT_EQ(t.normals, (std::vector<double>{0, 0, 1, 0, 0, 1}));
  // Collects the corners of both triangles with repeats, while the inner set holds one triangle's.
  // Sets are used because neither the order of the triangles nor the corner each starts from
  // matters here.
  std::multiset<std::vector<double>> seen;
  for (int tri = 0; tri < 2; ++tri) {
    std::set<std::vector<double>> triangle;
    for (int k = 0; k < 3; ++k) {
      const size_t at = static_cast<size_t>(9 * tri + 3 * k);
      triangle.insert({t.coordinates[at], t.coordinates[at + 1], t.coordinates[at + 2]});
      seen.insert({t.coordinates[at], t.coordinates[at + 1], t.coordinates[at + 2]});
    }
    EXPECT_EQ(triangle.count({3, 0, 0}), 1u) << "triangle " << tri << " lacks b";
    EXPECT_EQ(triangle.count({0, 1, 0}), 1u) << "triangle " << tri << " lacks d";
  }
  // The ends of the longer diagonal belong to one triangle each, so a and c must each occur
  // exactly once among the six corners.
  EXPECT_EQ(seen.count({0, 0, 0}), 1u);
  EXPECT_EQ(seen.count({4, 2, 0}), 1u);
}

// Only positions and face normals are written: not vertex normals, texture
// coordinates or (unless asked for, as the whole-model path does) vertex colours.
TEST_F(PRCWriterTest, OnlyPositionsAndFaceNormalsAreWrittenUnlessColoursAreAskedFor) {
  ON_Mesh mesh;
  AddTriangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  AddQuad(mesh, {0, 0, 1}, {0, 2, 1}, {2, 2, 1}, {2, 0, 1});  // faces -z
  for (int i = 0; i < mesh.m_V.Count(); ++i) {
    mesh.m_N.Append(ON_3fVector(1.0f, 0.0f, 0.0f));  // deliberately unlike the face normals
    mesh.m_T.Append(ON_2fPoint(0.25f, 0.75f));
    mesh.m_C.Append(ON_Color(255, 0, 0));
  }
  // The mesh must really carry all three kinds of data, or finding them absent from the file would
  // prove nothing.
  ASSERT_TRUE(mesh.HasVertexNormals() && mesh.HasTextureCoordinates() && mesh.HasVertexColors());
  // The mesh has two faces, one of them a quad. Had the writer split it in place, the counts would
  // become three and zero.
  const int facesBefore = mesh.FaceCount();
  const int quadsBefore = mesh.QuadCount();

  // The same mesh is written twice to the same path, so the second pass also replaces an existing
  // file. Only the colour flag may differ between the two results.
  for (const PRCColours colours : {PRCColours::None, PRCColours::FromVertices}) {
    const bool coloured = colours == PRCColours::FromVertices;
    SCOPED_TRACE(coloured ? "colours asked for" : "as Import writes");
    ASSERT_EQ(WriteMeshToPRC(mesh, Path().c_str(), colours), 1);
    EXPECT_EQ(mesh.FaceCount(), facesBefore);  // the writer works on a copy
    EXPECT_EQ(mesh.QuadCount(), quadsBefore);

    const prc::Tess3D t = Decode(Path());
    EXPECT_EQ(t.coordinates.size(), 27u);  // three triangles, points not shared
    // The quad's two triangles each carry a full copy of its normal. The planted vertex normals
    // point along +x and must not appear.
    EXPECT_EQ(t.normals, (std::vector<double>{0, 0, 1, 0, 0, -1, 0, 0, -1}));
    EXPECT_TRUE(t.textureCoordinates.empty());
    ASSERT_EQ(t.faces.size(), 1u);
    EXPECT_EQ(t.faces[0].textureCoordIndexCount, 0u);
    // The flag is checked in both directions: set when colours were requested, and clear otherwise
    // even though the mesh has them.
    EXPECT_EQ(t.faces[0].hasVertexColours, coloured);
  }
}

// Checks 2100 triangles spread over three meshes for exact values, where the small tests could
// miss a slip in the running offsets. The fixed seed makes runs repeatable.
TEST_F(PRCWriterTest, LargeMeshDecodesExactly) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-500.0f, 500.0f);
  ON_ClassArray<ON_Mesh> meshes;
  std::vector<P> corners;
  for (int m = 0; m < 3; ++m) {
    // The reference is used only until the next AppendNew, which may move the array's elements.
    ON_Mesh& mesh = meshes.AppendNew();
    for (int i = 0; i < 700; ++i) {
      const P a{coord(rng), coord(rng), coord(rng)}, b{coord(rng), coord(rng), coord(rng)},
          c{coord(rng), coord(rng), coord(rng)};
      AddTriangle(mesh, a, b, c);
      // Recorded in the order the triangles are added, which is the order the file must keep
      // across the three meshes.
      corners.insert(corners.end(), {a, b, c});
    }
  }
  ON_Mesh expected;  // the normals the writer should hand over: the face normals, widened
  for (int i = 0; i < meshes.Count(); ++i) expected.Append(meshes[i]);
  // Computed on the merged mesh with openNURBS in float, so the comparison below can ask for
  // equality after widening instead of closeness.
  expected.ComputeFaceNormals();

  ASSERT_EQ(WriteMeshesToPRC(meshes, Path().c_str()), 1);
  const prc::Tess3D t = Decode(Path());
  EXPECT_EQ(t.coordinates, Widened(corners));
  // The sizes are asserted before the loops index into the arrays, so a short result ends the test
  // instead of reading out of range.
  ASSERT_EQ(t.normals.size(), 3u * 2100u);
  ASSERT_EQ(expected.m_FN.Count(), 2100);
  for (int i = 0; i < 2100; ++i)
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(t.normals[static_cast<size_t>(3 * i + k)], static_cast<double>(expected.m_FN[i][k])) << i;
  ASSERT_EQ(t.triangulatedIndices.size(), 4u * 2100u);
  for (uint32_t i = 0; i < 2100; ++i) {
    // For the last triangle, i = 2099, this gives normal offset 6297 and point offsets 18891,
    // 18894 and 18897, the last point ending exactly at 18900 coordinates.
    const uint32_t want[4] = {3 * i, 9 * i, 9 * i + 3, 9 * i + 6};
    for (uint32_t k = 0; k < 4; ++k) ASSERT_EQ(t.triangulatedIndices[4 * i + k], want[k]) << i;
  }
  ASSERT_EQ(t.faces.size(), 1u);
  EXPECT_EQ(t.faces[0].sizesTriangulated, std::vector<uint32_t>{2100});
}

// Each refusal must return 0, set its own text and leave no file. The successes that follow show
// that a failure does not block later writes.
TEST_F(PRCWriterTest, LibraryFailuresWriteNothingAndSuccessKeepsTheText) {
  struct Case {
    const char* version;
    bool initFails;
    const char* text;
  };
  const Case cases[] = {
      {"1.9", false, "Incompatible Acrobat 3D Library [Invalid major version]"},
      {"3.0", false, "Incompatible Acrobat 3D Library [Invalid major version]"},
      {"2.-3", false, "Incompatible Acrobat 3D Library [Invalid minor version]"},
      {"2.7", true, "Unable to initialize the Acrobat 3D Library"},
  };
  ON_ClassArray<ON_Mesh> meshes;
  AddTriangle(meshes.AppendNew(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The settings end with each pass, so one case's version or failure flag does not reach the
    // next.
    ScopedEnv version("VEL_A3D_VERSION", c.version);
    ScopedEnv fail("VEL_A3D_INIT_FAIL", c.initFails ? "1" : nullptr);
    // The mesh list holds a real triangle, so the 0 comes from the library's refusal and not from
    // having nothing to write.
    EXPECT_EQ(WriteMeshesToPRC(meshes, Path().c_str()), 0);
    EXPECT_STREQ(GetPlugInError().GetString(), c.text);
    EXPECT_FALSE(veltest::fs::exists(Path()));
    EXPECT_TRUE(testalloc::Sizes().empty());  // nothing allocated before the library was usable
  }
  // A later success writes the file and leaves the last failure's words.
  for (const char* version : {"2.0", "2.7"}) {
    // Version 2.7 also appears in the failing cases, where only the initialisation flag stopped
    // it; here that flag is gone and the same version succeeds.
    ScopedEnv ok("VEL_A3D_VERSION", version);
    EXPECT_EQ(WriteMeshesToPRC(meshes, Path().c_str()), 1) << version;
    EXPECT_TRUE(veltest::fs::exists(Path()));
    EXPECT_STREQ(GetPlugInError().GetString(), "Unable to initialize the Acrobat 3D Library");
  }
}

TEST_F(PRCWriterTest, HostOutOfMemoryIsAFailureWithAText) {
  ON_ClassArray<ON_Mesh> meshes;
  // At least one triangle is needed: an empty list asks only for zero bytes, and the test
  // allocator grants those even while failing.
  AddTriangle(meshes.AppendNew(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  testalloc::SetFailing(true);
  EXPECT_EQ(WriteMeshesToPRC(meshes, Path().c_str()), 0);
  EXPECT_STREQ(GetPlugInError().GetString(), "Not enough memory to write the PRC file");
  EXPECT_FALSE(veltest::fs::exists(Path()));
  // Memory is made available again for a second write in the same process, which would suffer if
  // the first had left the library initialised.
  testalloc::SetFailing(false);
  EXPECT_EQ(WriteMeshesToPRC(meshes, Path().c_str()), 1);  // the library was released properly
}

TEST_F(PRCWriterTest, SetEntityNameNeedsAnEntity) { EXPECT_EQ(SetEntityName("Model", nullptr), 0); }
