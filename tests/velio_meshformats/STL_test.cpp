// VelSTL: text and binary reading, writing, and the damaged files it must survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <random>

#include "CommaLocale.h"
#include "MeshFormatTestUtil.h"
#include "TestFiles.h"
#include "VelSTL.h"

namespace {

using meshtest::BinarySTL;
using meshtest::FaceCorners;
using meshtest::SomeTriangles;
using veltest::ReadFileBytes;
using veltest::ScratchDir;
using veltest::WriteFileBytes;

// Two facets that share the diagonal of a unit square. "vertex 0 0 0" and "vertex 1 1 0" each
// occur once, in the first and the second facet, so a test can damage one facet by replacing that
// text and leave the other intact. Changing these lines can stop such replacements from matching.
const char kTwoFacets[] =
    "solid part\n"
    "  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n      vertex 0 1 0\n"
    "    endloop\n  endfacet\n"
    "  facet normal 0 0 1\n    outer loop\n      vertex 1 0 0\n      vertex 1 1 0\n      vertex 0 1 0\n"
    "    endloop\n  endfacet\n"
    "endsolid part\n";

// rc starts at -1, which is neither the 1 of a successful read nor the 0 of a failed one, so a
// result that was not filled in fails both checks.
struct ReadResult {
  int rc = -1;
  ON_ClassArray<ON_Mesh> meshes;
};

// Each call overwrites the same in.stl and reads into a new, empty list, so the counts belong to
// these bytes alone even when a test loops over many cases with one directory.
ReadResult ReadBytes(const ScratchDir& dir, const std::string& bytes) {
  const auto path = dir / "in.stl";
  WriteFileBytes(path, bytes);
  ReadResult r;
  r.rc = VelSTL::STLToMesh(path.c_str(), r.meshes);
  return r;
}

int TotalFaces(const ON_ClassArray<ON_Mesh>& meshes) {
  int n = 0;
  for (int i = 0; i < meshes.Count(); ++i) n += meshes[i].FaceCount();
  return n;
}

// The search resumes behind the inserted text. Without that, turning "\n" into "\r\n" would find
// its own "\n" again and not end. The text to find must not be empty, since an empty string
// matches at every position. When nothing matches, the text comes back unchanged without notice.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

TEST(STLRead, TextFilesByLineLayout) {
  ScratchDir dir;
  // The second solid has one facet against the first one's two, so the expected {2, 1} shows the
  // order as well as the number of meshes. Its lines have no indentation and its normal is zero,
  // and the facet still counts.
  const std::string two_solids =
      std::string(kTwoFacets) + "solid second\n" +
      "facet normal 0 0 0\nouter loop\nvertex 5 5 5\nvertex 6 5 5\nvertex 5 6 5\nendloop\nendfacet\n"
      "endsolid second\n";
  // faces_per_mesh has one entry for each expected mesh, so its length is the expected mesh count.
  // An empty list means that the read succeeds with no mesh, as for a solid without facets or one
  // that is not closed.
  const struct {
    const char* name;
    std::string text;
    std::vector<int> faces_per_mesh;
  } cases[] = {
      {"one solid", kTwoFacets, {2}},
      {"keywords in capitals",
       Replace(Replace(Replace(kTwoFacets, "facet", "FACET"), "vertex", "VERTEX"), "solid", "SOLID"),
       {2}},
      {"two solids in file order", two_solids, {2, 1}},
      {"CR LF endings", Replace(kTwoFacets, "\n", "\r\n"), {2}},
      {"CR endings", Replace(kTwoFacets, "\n", "\r"), {2}},
      {"closed by \"end\"", Replace(kTwoFacets, "endsolid part", "end"), {2}},
      {"solid never closed", Replace(kTwoFacets, "endsolid part\n", ""), {}},
      {"empty solid", "solid nothing\nendsolid nothing\n", {}},
      {"second solid line drops what came before",
       Replace(kTwoFacets, "  facet normal 0 0 1\n    outer loop\n      vertex 1 0 0",
               "solid again\n  facet normal 0 0 1\n    outer loop\n      vertex 1 0 0"),
       {1}},
      // A vertex line without three numbers: the facet goes, nothing of it is kept.
      {"vertex line with two numbers", Replace(kTwoFacets, "vertex 1 1 0", "vertex 1 1"), {1}},
      {"vertex line with a word", Replace(kTwoFacets, "vertex 1 1 0", "vertex 1 x 0"), {1}},
      {"keyword run on", Replace(kTwoFacets, "vertex 1 1 0", "vertexx 1 1 0"), {1}},
      {"tabs and form feeds between numbers", Replace(kTwoFacets, "vertex 1 1 0", "vertex\t1\f1\v0"), {2}},
      {"blank line inside a facet",
       Replace(kTwoFacets, "outer loop\n      vertex 1 0 0", "outer loop\n\n      vertex 1 0 0"),
       {1}},
      // A facet cut short: the next facet line is still read as a facet.
      {"facet cut short",
       Replace(kTwoFacets, "      vertex 1 0 0\n      vertex 0 1 0\n    endloop\n  endfacet\n  facet", "  facet"),
       {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = ReadBytes(dir, c.text);
    EXPECT_EQ(r.rc, 1);
    // This has to stop the test on a mismatch, because the loop below indexes faces_per_mesh by
    // mesh number.
    ASSERT_EQ(r.meshes.Count(), static_cast<int>(c.faces_per_mesh.size()));
    for (int i = 0; i < r.meshes.Count(); ++i) EXPECT_EQ(r.meshes[i].FaceCount(), c.faces_per_mesh[i]);
  }
}

TEST(STLRead, TextCornersInFileOrderAsSinglePrecision) {
  ScratchDir dir;
  // Covers a leading plus sign, an exponent and a fraction that binary floating point cannot hold
  // exactly. The expected values are float literals, so 0.1 has to arrive as 0.1f.
  std::string text = Replace(kTwoFacets, "vertex 0 0 0", "vertex 0.1 -2.5e3 +7");
  // This is the second corner of the second facet, checked below as faces[1][1]. It mixes tabs
  // with spaces, has digits missing on either side of the point, and ends in words that must be
  // ignored.
  text = Replace(text, "vertex 1 1 0", "vertex\t-0.5  +2.\t.25 trailing words");
  ReadResult r = ReadBytes(dir, text);
  ASSERT_EQ(r.meshes.Count(), 1);
  const auto faces = FaceCorners(r.meshes[0]);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_TRUE(meshtest::SamePoint(faces[0][0], ON_3fPoint(0.1f, -2500.0f, 7.0f)));
  EXPECT_TRUE(meshtest::SamePoint(faces[0][1], ON_3fPoint(1.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(meshtest::SamePoint(faces[1][1], ON_3fPoint(-0.5f, 2.0f, 0.25f)));
}

// Lines are read whole: a 10 000-character line is one line, not a run of pieces
// that would be misread as further keywords.
TEST(STLRead, LongLinesAreReadWhole) {
  ScratchDir dir;
  const std::string padding(10000, ' ');
  // The pattern also matches the tail of "endsolid part", so the opening and the closing line both
  // grow past 10 000 characters.
  std::string text = Replace(kTwoFacets, "solid part\n", "solid " + std::string(10000, 'n') + "\n");
  text = Replace(text, "vertex 1 1 0", "vertex 1 1 0" + padding + "facet endsolid");
  ReadResult r = ReadBytes(dir, text);
  ASSERT_EQ(r.meshes.Count(), 1);
  EXPECT_EQ(r.meshes[0].FaceCount(), 2);
}

TEST(STLRead, BinaryFilesKeepTheFacetsPresent) {
  ScratchDir dir;
  // A binary file is 80 header bytes, a 4-byte count and 50 bytes per facet. The cut at 84 + 125
  // therefore keeps two whole records and half of the third, and the expected 2 shows that the
  // half record is dropped.
  const struct {
    const char* name;
    std::string bytes;
    int faces;
  } cases[] = {
      {"count matches", BinarySTL("header", 3, SomeTriangles(3)), 3},
      {"count 0", BinarySTL("header", 0, {}), 0},
      // A huge count must not drive the allocation: the three facets present are read.
      {"count 2^31-1 with 3 facets", BinarySTL("header", 2147483647, SomeTriangles(3)), 3},
      {"negative count", BinarySTL("header", -5, SomeTriangles(3)), 0},
      {"file ends inside the third record", BinarySTL("header", 3, SomeTriangles(3)).substr(0, 84 + 125), 2},
      {"shorter than the count field", std::string("solid-less header bytes"), 0},
      {"empty file", std::string(), 0},
      // Header and data with the token "facet": the size says binary.
      {"header holding \"facet\"", BinarySTL("facet normal 0 0 1\nouter loop\n", 2, SomeTriangles(2)), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = ReadBytes(dir, c.bytes);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(TotalFaces(r.meshes), c.faces);
    // A file without facets adds no mesh at all, rather than one empty mesh.
    EXPECT_EQ(r.meshes.Count(), c.faces > 0 ? 1 : 0);
  }
}

TEST(STLRead, BinaryVerticesAreNotShared) {
  ScratchDir dir;
  auto tris = SomeTriangles(2);
  // With identical corners in both facets, a reader that merged equal points would give 3 vertices
  // instead of the 6 expected below.
  tris[1] = tris[0];  // the same corners twice
  ReadResult r = ReadBytes(dir, BinarySTL("", 2, tris));
  ASSERT_EQ(r.meshes.Count(), 1);
  const ON_Mesh& m = r.meshes[0];
  EXPECT_EQ(m.VertexCount(), 6);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(m.m_F[i].vi[0], 3 * i);
    EXPECT_EQ(m.m_F[i].vi[1], 3 * i + 1);
    EXPECT_EQ(m.m_F[i].vi[2], 3 * i + 2);
    // openNURBS marks a triangle by repeating the third index as the fourth, so the second facet
    // is 3, 4, 5, 5.
    EXPECT_EQ(m.m_F[i].vi[3], 3 * i + 2);
  }
  EXPECT_FALSE(m.HasVertexNormals());
}

TEST(STLRead, MissingFileLeavesTheListAndSetsTheError) {
  // The error text outlives a call, so it is cleared first. Otherwise a message left by an earlier
  // failure could satisfy the check below.
  VelSTL::SetError("");
  ON_ClassArray<ON_Mesh> meshes;
  // A mesh already in the list shows whether a failed read clears or extends it. The single-mesh
  // form is checked the same way below.
  meshes.AppendNew() = meshtest::QuadMesh(1);
  EXPECT_EQ(VelSTL::STLToMesh("/nonexistent/dir/x.stl", meshes), 0);
  EXPECT_EQ(meshes.Count(), 1);
  EXPECT_EQ(VelSTL::GetError(), CString("Unable to read STL file"));

  ON_Mesh mesh = meshtest::QuadMesh(2);
  EXPECT_EQ(VelSTL::STLToMesh("/nonexistent/dir/x.stl", mesh), 0);
  EXPECT_EQ(mesh.FaceCount(), 2);
}

TEST(STLRead, SingleMeshFormMergesAndReplaces) {
  ScratchDir dir;
  const auto path = dir / "two.stl";
  // Two closed solids in one file are two meshes in the list form. Here they must merge into 2 + 2
  // faces with 4 x 3 unshared vertices, and the five faces the mesh held before must be gone.
  WriteFileBytes(path, std::string(kTwoFacets) + kTwoFacets);
  ON_Mesh mesh = meshtest::QuadMesh(5);
  ASSERT_EQ(VelSTL::STLToMesh(path.c_str(), mesh), 1);
  EXPECT_EQ(mesh.FaceCount(), 4);
  EXPECT_EQ(mesh.VertexCount(), 12);
  EXPECT_TRUE(mesh.IsValid());

  // The same mesh is reused with its four faces, so the result of 3 shows that the binary path
  // replaces the old content too.
  WriteFileBytes(path, BinarySTL("", 3, SomeTriangles(3)));
  ASSERT_EQ(VelSTL::STLToMesh(path.c_str(), mesh), 1);
  EXPECT_EQ(mesh.FaceCount(), 3);
  EXPECT_TRUE(mesh.IsValid());
}

TEST(STLWrite, BinaryLayout) {
  ScratchDir dir;
  const auto path = dir / "out.stl";
  ASSERT_EQ(VelSTL::MeshToSTL(meshtest::QuadMesh(2), path.c_str(), 1), 1);
  const std::string bytes = ReadFileBytes(path);
  // Each quad is written as two triangles, so two quads give four records and 284 bytes.
  ASSERT_EQ(bytes.size(), 84u + 4 * 50);
  const std::string header = "Binary STL file\nCreated by VelIO (Velion Input Output Library)\n";
  ASSERT_EQ(header.size(), 63u);
  EXPECT_EQ(bytes.substr(0, 63), header);
  EXPECT_EQ(bytes.substr(63, 17), std::string(17, '\0'));
  std::int32_t count;
  // The count follows the 80 header bytes. It is copied out because the bytes of a string need not
  // be aligned for an integer.
  std::memcpy(&count, bytes.data() + 80, 4);
  EXPECT_EQ(count, 4);
  for (int i = 0; i < 4; ++i) {
    float normal[3];
    // Record i starts at 84 + 50 * i with 12 bytes of normal, then 36 bytes of corners, then two
    // attribute bytes at offset 48. For i = 3 those last two are bytes 282 and 283, the end of the
    // file.
    std::memcpy(normal, bytes.data() + 84 + 50 * i, 12);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[1], 0.0f);
    EXPECT_EQ(normal[2], 1.0f);
    EXPECT_EQ(bytes.substr(84 + 50 * i + 48, 2), std::string(2, '\0'));
  }
}

TEST(STLWrite, TextLayoutWithSinglePrecisionValues) {
  ScratchDir dir;
  const auto path = dir / "out.stl";
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(0.1, 0, 0));
  mesh.SetVertex(1, ON_3dPoint(0.1, 2, 0));
  mesh.SetVertex(2, ON_3dPoint(0.1, 0, -3.25));
  // The edges from the first corner are (0, 2, 0) and (0, 0, -3.25). Their cross product is (-6.5,
  // 0, 0), hence the normal of -1 along x in the expected text.
  mesh.SetTriangle(0, 0, 1, 2);
  ASSERT_EQ(VelSTL::MeshToSTL(mesh, path.c_str(), 0), 1);
  // 0.1 in single precision is 0.100000001490116..., shown with six decimals.
  EXPECT_EQ(ReadFileBytes(path),
            "solid\n"
            "  facet normal -1.000000 0.000000 0.000000\n"
            "    outer loop\n"
            "      vertex 0.100000 0.000000 0.000000\n"
            "      vertex 0.100000 2.000000 0.000000\n"
            "      vertex 0.100000 0.000000 -3.250000\n"
            "    endloop\n"
            "  endfacet\n"
            "endsolid\n");
}

// The facet normal is openNURBS's ON_3dVector::PerpendicularTo over the corners,
// bit for bit, for triangles of every shape and size.
TEST(STLWrite, NormalsAreThoseOfPerpendicularTo) {
  ScratchDir dir;
  ON_Mesh mesh;
  // A fixed seed repeats the same triangles on each run, so a facet number in a failure message
  // can be looked up again.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
  // At 1e-30 and 1e30 the products of two coordinates lie outside the range of float but well
  // inside that of double, so a normal worked out in single precision would differ here.
  const double scales[] = {1e-30, 1e-6, 1.0, 1e6, 1e30};
  const int n = 3001;  // 4 x 750 + 1: the last facet is written on its own
  for (int i = 0; i < n; ++i) {
    // The periods 5, 7, 11 and 13 share no factor, so flat, point and segment triangles each meet
    // every scale. Facet 35, for example, is flat at scale 1e-30.
    const double scale = scales[i % 5];
    for (int k = 0; k < 3; ++k)
      mesh.SetVertex(3 * i + k, ON_3dPoint(scale * coordinate(random), scale * coordinate(random),
                                           (i % 7 == 0 ? 0.0 : scale) * coordinate(random)));
    if (i % 11 == 0) mesh.m_V[3 * i + 2] = mesh.m_V[3 * i + 1] = mesh.m_V[3 * i];  // a point
    if (i % 13 == 0) mesh.m_V[3 * i + 2] = mesh.m_V[3 * i + 1];                    // a segment
    mesh.SetTriangle(i, 3 * i, 3 * i + 1, 3 * i + 2);
  }
  const auto path = dir / "n.stl";
  ASSERT_EQ(VelSTL::MeshToSTL(mesh, path.c_str(), 1), 1);
  const std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 84u + 50u * n);
  for (int i = 0; i < n; ++i) {
    // The expected normal is computed from the stored single-precision vertices, not from the
    // doubles that were generated, because rounding the corners already changes the result.
    ON_3dVector expected;
    expected.PerpendicularTo(ON_3dPoint(mesh.m_V[3 * i]), ON_3dPoint(mesh.m_V[3 * i + 1]),
                             ON_3dPoint(mesh.m_V[3 * i + 2]));
    const ON_3fVector e(expected);
    float written[3];
    std::memcpy(written, bytes.data() + 84 + 50 * i, 12);
    // Comparing bytes also tells -0 from 0, which == would not. It relies on x, y and z of the
    // vector lying next to each other.
    ASSERT_EQ(std::memcmp(written, &e.x, 12), 0) << "facet " << i << ": " << written[0] << " " << written[1] << " "
                                                 << written[2] << " instead of " << e.x << " " << e.y << " " << e.z;
  }
}

TEST(STLWrite, DegenerateTriangleGetsZeroNormal) {
  ScratchDir dir;
  const auto path = dir / "out.stl";
  ON_Mesh mesh;
  // The corners (0, 0, 0), (1, 1, 1) and (2, 2, 2) give parallel edges and a cross product of
  // zero, which has no direction to scale to unit length. The facet is still written.
  for (int i = 0; i < 3; ++i) mesh.SetVertex(i, ON_3dPoint(i, i, i));  // on one line
  mesh.SetTriangle(0, 0, 1, 2);
  ASSERT_EQ(VelSTL::MeshToSTL(mesh, path.c_str(), 0), 1);
  EXPECT_NE(ReadFileBytes(path).find("facet normal 0.000000 0.000000 0.000000\n"), std::string::npos);
}

// Faces naming vertices the mesh does not have are left out, and the binary
// count says how many facets were written.
TEST(STLWrite, FacesOutOfRangeAreSkipped) {
  ScratchDir dir;
  const auto path = dir / "out.stl";
  ON_Mesh mesh = meshtest::QuadMesh(1);
  mesh.m_F.Append(ON_MeshFace{{0, 1, 99, 99}});
  mesh.m_F.Append(ON_MeshFace{{-1, 1, 2, 2}});
  // The first three corners are usable and only the fourth is not. The face is left out whole,
  // without writing half of the quad, so the count stays at the two triangles of the original
  // quad.
  mesh.m_F.Append(ON_MeshFace{{0, 1, 2, 7}});
  ASSERT_EQ(VelSTL::MeshToSTL(mesh, path.c_str(), 1), 1);
  const std::string bytes = ReadFileBytes(path);
  std::int32_t count;
  std::memcpy(&count, bytes.data() + 80, 4);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(bytes.size(), 84u + 2 * 50);
}

TEST(STLWrite, EmptyListWritesNoFacets) {
  ScratchDir dir;
  const ON_ClassArray<ON_Mesh> none;
  ASSERT_EQ(VelSTL::MeshToSTL(none, (dir / "a.stl").c_str(), 0), 1);
  // Text without facets still has its opening and closing line, and the binary file below is just
  // the header and the count.
  EXPECT_EQ(ReadFileBytes(dir / "a.stl"), "solid\nendsolid\n");
  ASSERT_EQ(VelSTL::MeshToSTL(none, (dir / "b.stl").c_str(), 1), 1);
  EXPECT_EQ(ReadFileBytes(dir / "b.stl").size(), 84u);
}

TEST(STLWrite, FailuresGiveTheWriteError) {
  for (int binary : {0, 1}) {
    SCOPED_TRACE(binary);
    VelSTL::SetError("");
    EXPECT_EQ(VelSTL::MeshToSTL(meshtest::QuadMesh(1), "/nonexistent/dir/x.stl", binary), 0);
    EXPECT_EQ(VelSTL::GetError(), CString("Unable to write to STL file"));
    // A full disk: opening works, the data never lands.
    VelSTL::SetError("");
    // Output this small can sit in a buffer until it is flushed or closed, so the failure may show
    // up only there, and success must not be reported before that.
    EXPECT_EQ(VelSTL::MeshToSTL(meshtest::QuadMesh(1), "/dev/full", binary), 0);
    EXPECT_EQ(VelSTL::GetError(), CString("Unable to write to STL file"));
  }
}

TEST(STLRoundTrip, BothKindsGiveBackTheTriangles) {
  ScratchDir dir;
  ON_ClassArray<ON_Mesh> source;
  source.AppendNew() = meshtest::QuadMesh(3);
  // The reference is taken after the last append, since growing the array can move its elements.
  ON_Mesh& second = source.AppendNew();
  // The coordinates differ widely in size. In text 1e-7 shrinks to 0.000000, while 123456.789 has
  // more digits than a float can hold.
  second.SetVertex(0, ON_3dPoint(1e-7, 123456.789, -0.5));
  second.SetVertex(1, ON_3dPoint(3, 4, 5));
  second.SetVertex(2, ON_3dPoint(-3, 4, 5e10));
  second.SetTriangle(0, 0, 1, 2);
  for (int binary : {0, 1}) {
    SCOPED_TRACE(binary);
    const auto path = dir / "rt.stl";
    ASSERT_EQ(VelSTL::MeshToSTL(source, path.c_str(), binary), 1);
    ON_ClassArray<ON_Mesh> back;
    ASSERT_EQ(VelSTL::STLToMesh(path.c_str(), back), 1);
    ASSERT_EQ(back.Count(), 1);
    // Three quads give six triangles and the second mesh adds one. Both source meshes come back as
    // a single mesh, because the writer puts them into one solid.
    EXPECT_EQ(back[0].FaceCount(), 7);
    // Binary keeps the floats; text keeps six decimals.
    // The triangle of the second mesh: binary keeps its floats, text six decimals.
    const auto faces = FaceCorners(back[0]);
    // The triangle is found by its second corner, (3, 4, 5), instead of by its place in the file.
    auto it = std::find_if(faces.begin(), faces.end(),
                           [](const auto& f) { return meshtest::SamePoint(f[1], ON_3fPoint(3.0f, 4.0f, 5.0f)); });
    ASSERT_NE(it, faces.end());
    // Exact for both kinds: 5e10 as a float is the whole number 49999998976, which six decimals do
    // not shorten.
    EXPECT_EQ((*it)[2].z, 5e10f);
    if (binary)
      EXPECT_EQ((*it)[0].y, 123456.789f);
    else
      EXPECT_NEAR((*it)[0].y, 123456.789f, 0.01);
  }
}

// Numbers are written and read the same whatever the process locale says.
TEST(STLRoundTrip, IndependentOfTheLocale) {
  ScratchDir dir;
  veltest::CommaLocale locale;
  VEL_REQUIRE_COMMA_LOCALE(locale);
  char probe[16];
  // Shows that the comma is really in force. Without this the test could pass under a locale that
  // writes a point anyway.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");
  const auto path = dir / "l.stl";
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(0.5, 0, 0));
  mesh.SetVertex(1, ON_3dPoint(1.5, 0, 0));
  mesh.SetVertex(2, ON_3dPoint(0.5, 2.25, 0));
  mesh.SetTriangle(0, 0, 1, 2);
  const int written = VelSTL::MeshToSTL(mesh, path.c_str(), 0);
  ON_Mesh back;
  const int read = VelSTL::STLToMesh(path.c_str(), back);
  // Both results are stored and checked only after the numeric locale is back to "C", because a
  // failing ASSERT leaves the test at once and would skip this call.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(written, 1);
  ASSERT_EQ(read, 1);
  EXPECT_NE(ReadFileBytes(path).find("vertex 0.500000 2.250000 0.000000"), std::string::npos);
  ASSERT_EQ(back.VertexCount(), 3);
  // A reader that took the comma as its decimal sign would stop at the point and return 2 here.
  EXPECT_EQ(back.m_V[2].y, 2.25f);
}

}  // namespace
