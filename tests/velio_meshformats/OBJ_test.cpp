// VelOBJ: reading one mesh or one mesh per group, writing OBJ and MTL files.
#include <gtest/gtest.h>

#include <algorithm>

#include "CommaLocale.h"
#include "MeshFormatTestUtil.h"
#include "TestFiles.h"
#include "VelOBJ.h"

namespace {

using meshtest::FaceCorners;
using meshtest::SamePoint;
using veltest::ReadFileBytes;
using veltest::ScratchDir;
using veltest::WriteFileBytes;

// Six vertices: a unit square at z 0 (1-4) and two more points (5, 6).
const char kVertices[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\n";

// Each call overwrites in.obj in the scratch directory. The mesh is returned even when reading
// failed, so a caller that cares about failure must pass rc.
ON_Mesh ReadOne(const ScratchDir& dir, const std::string& text, int* rc = nullptr) {
  WriteFileBytes(dir / "in.obj", text);
  ON_Mesh mesh;
  const int r = VelOBJ::OBJToMesh((dir / "in.obj").c_str(), mesh);
  if (rc) *rc = r;
  return mesh;
}

// The check on the return code is not fatal, because ASSERT macros cannot be used in a function
// that returns a value. Callers therefore assert Count() before they index the list.
ON_ClassArray<ON_Mesh> ReadList(const ScratchDir& dir, const std::string& text) {
  WriteFileBytes(dir / "in.obj", text);
  ON_ClassArray<ON_Mesh> meshes;
  EXPECT_EQ(VelOBJ::OBJToMesh((dir / "in.obj").c_str(), meshes), 1);
  return meshes;
}

// The corners of each face as 1-based vertex numbers of kVertices.
std::vector<std::vector<int>> FaceVertexNumbers(const ON_Mesh& mesh) {
  std::vector<std::vector<int>> out;
  // Must stay in step with kVertices, in the same order. Exact comparison works because every
  // coordinate is 0 or 1.
  const ON_3fPoint table[] = {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 1.f, 0.f},
                              {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, {1.f, 0.f, 1.f}};
  for (const auto& face : FaceCorners(mesh)) {
    std::vector<int> numbers;
    for (const ON_3fPoint& p : face) {
      // 0 stands for a corner that matches no entry of the table; no expected list contains it, so
      // such a corner always fails the comparison.
      int n = 0;
      for (int i = 0; i < 6; ++i)
        if (SamePoint(p, table[i])) n = i + 1;
      numbers.push_back(n);
    }
    out.push_back(numbers);
  }
  return out;
}

using IndexFaces = std::vector<std::vector<int>>;

// A bad reference among the first four drops the whole face instead of shortening it: "f 1 2 3 7"
// does not become the triangle 1 2 3. Every case keeps at least one good face, since a file that
// yields no face makes the read return 0.
TEST(OBJRead, FaceLinesAcceptedOrSkipped) {
  ScratchDir dir;
  const struct {
    const char* name;
    std::string faces;
    IndexFaces expected;
  } cases[] = {
      {"plain triangle", "f 1 2 3\n", {{1, 2, 3}}},
      {"texture and normal references", "f 1/1/1 2/2/2 3/3/3\n", {{1, 2, 3}}},
      {"normal references only", "f 1//5 2//5 3//5\n", {{1, 2, 3}}},
      {"quad", "f 1 2 3 4\n", {{1, 2, 3, 4}}},
      {"five references make the quad of the first four", "f 1 2 3 4 5\n", {{1, 2, 3, 4}}},
      {"relative references are skipped", "f -3 -2 -1\nf 1 2 3\n", {{1, 2, 3}}},
      {"vertex 0", "f 0 1 2\nf 1 2 3\n", {{1, 2, 3}}},
      {"beyond the last vertex", "f 1 2 7\nf 1 2 3 7\nf 1 2 3\n", {{1, 2, 3}}},
      {"bad fourth reference", "f 1 2 3 -1\nf 1 2 3 0\nf 1 3 4\n", {{1, 3, 4}}},
      {"two references", "f 1 2\nf 2 3 4\n", {{2, 3, 4}}},
      {"reference that is not a number", "f 1 x 3\nf 2 3 4\n", {{2, 3, 4}}},
      {"forward references", "f 4 5 6\n", {{4, 5, 6}}},
      {"tab after the letter is not a face line", "f\t1 2 3\nf 2 3 4\n", {{2, 3, 4}}},
      {"other lines ignored", "vt 0 0\nvn 0 0 1\no obj\ns 1\nusemtl m\n# f 1 2 3\nf 1 2 3\n", {{1, 2, 3}}},
      // A face with a repeated corner is compacted to a triangle or removed.
      {"repeated corner", "f 1 2 2 3\nf 1 1 2\n", {{1, 2, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int rc = 0;
    const ON_Mesh mesh = ReadOne(dir, std::string(kVertices) + c.faces, &rc);
    ASSERT_EQ(rc, 1);
    EXPECT_EQ(FaceVertexNumbers(mesh), c.expected);
  }
}

TEST(OBJRead, SingleMeshIsCompacted) {
  ScratchDir dir;
  // The face uses only the last three of the six vertices, so compaction has to renumber its
  // corners as well as drop vertices 1 to 3.
  const ON_Mesh mesh = ReadOne(dir, std::string(kVertices) + "f 4 5 6\n");
  EXPECT_EQ(mesh.VertexCount(), 3);  // vertices no face uses are removed
  EXPECT_EQ(mesh.FaceCount(), 1);
}

TEST(OBJRead, SingleMeshFailures) {
  ScratchDir dir;
  // The error text outlives the call that set it. Clearing it first proves that the text found
  // afterwards comes from the call under test.
  VelOBJ::SetError("");
  // Starts with one face, so that a failing read which cleared or replaced its output would be
  // noticed below.
  ON_Mesh mesh = meshtest::QuadMesh(1);
  EXPECT_EQ(VelOBJ::OBJToMesh("/nonexistent/x.obj", mesh), 0);
  EXPECT_EQ(VelOBJ::GetError(), CString("Unable to read OBJ file"));
  int rc = -1;
  // The vertices are fine but the only face uses relative references and is skipped, which leaves
  // a mesh without faces.
  ReadOne(dir, std::string(kVertices) + "f -1 -2 -3\n", &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(VelOBJ::GetError(), CString("Mesh has invalid geometry"));
  EXPECT_EQ(mesh.FaceCount(), 1);  // untouched

  ON_ClassArray<ON_Mesh> list;
  // One entry is put in beforehand so that a failed read that emptied the list would show in the
  // count.
  list.AppendNew();
  VelOBJ::SetError("");
  EXPECT_EQ(VelOBJ::OBJToMesh("/nonexistent/x.obj", list), 0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(VelOBJ::GetError(), CString("Unable to read OBJ file"));
}

// A line of 10 000 characters is one line: its tail is never read as a line of its own.
TEST(OBJRead, LongLinesAreReadWhole) {
  ScratchDir dir;
  // The padding repeats " f 1 2 5", so a reader that cut the line into pieces could take a tail
  // for a face line and add the triangle 1 2 5. Read whole, the line gives only the quad of its
  // first four references.
  std::string face = "f 1 2 3 4";
  while (face.size() < 10000) face += " f 1 2 5";
  std::string group = "g first";
  while (group.size() < 10000) group += "          ";
  group += "second";
  const ON_Mesh mesh = ReadOne(dir, std::string(kVertices) + face + "\n");
  EXPECT_EQ(FaceVertexNumbers(mesh), (IndexFaces{{1, 2, 3, 4}}));

  // The name "second" stands about 10 000 characters into the group line. If it were lost, the
  // quad would be missing from the second mesh, which would then hold only the triangle from the
  // later "g second" line.
  const auto meshes = ReadList(dir, std::string(kVertices) + group + "\n" + face + "\ng second\nf 1 2 5\n");
  ASSERT_EQ(meshes.Count(), 2);
  EXPECT_EQ(FaceVertexNumbers(meshes[0]), (IndexFaces{{1, 2, 3, 4}}));
  EXPECT_EQ(FaceVertexNumbers(meshes[1]), (IndexFaces{{1, 2, 3, 4}, {1, 2, 5}}));
}

TEST(OBJRead, GroupsInOrderOfFirstAppearanceThenOutside) {
  ScratchDir dir;
  const std::string text = std::string(kVertices) +
                           "f 1 2 3\n"          // outside any group
                           "g a b\nf 1 2 4\n"   // both groups
                           "g b  a\nf 2 3 4\n"  // the same two groups
                           "g c\nf 1 2 5\n"
                           "g\nf 1 2 6\n"  // a group line with no names: outside again
                           "g \nf 3 4 5\n";
  const auto meshes = ReadList(dir, text);
  // Three named groups and the faces outside any group. The outside mesh comes last even though
  // its first face precedes every group line, and a face under "g a b" is copied into both meshes.
  ASSERT_EQ(meshes.Count(), 4);
  EXPECT_EQ(FaceVertexNumbers(meshes[0]), (IndexFaces{{1, 2, 4}, {2, 3, 4}}));  // a
  EXPECT_EQ(FaceVertexNumbers(meshes[1]), (IndexFaces{{1, 2, 4}, {2, 3, 4}}));  // b
  // "g" alone is not a group line: c goes on until "g " clears the names.
  EXPECT_EQ(FaceVertexNumbers(meshes[2]), (IndexFaces{{1, 2, 5}, {1, 2, 6}}));  // c
  EXPECT_EQ(FaceVertexNumbers(meshes[3]), (IndexFaces{{1, 2, 3}, {3, 4, 5}}));
}

// Group names never end in "\r": CR LF files name the same groups as LF files.
TEST(OBJRead, CRLFGroupNames) {
  ScratchDir dir;
  // The name a stands once in the middle of a line and once at its end. If "\r" stayed in the
  // name, the last line would open a third group next to a and b, and the count of 2 would fail.
  std::string lf = std::string(kVertices) + "g a b\nf 1 2 3\ng b\nf 1 2 4\ng a\nf 1 2 5\n";
  std::string crlf;
  for (char c : lf) crlf += (c == '\n') ? std::string("\r\n") : std::string(1, c);
  const auto from_lf = ReadList(dir, lf);
  const auto from_crlf = ReadList(dir, crlf);
  ASSERT_EQ(from_lf.Count(), 2);
  ASSERT_EQ(from_crlf.Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(FaceVertexNumbers(from_crlf[i]), FaceVertexNumbers(from_lf[i]));
  EXPECT_EQ(FaceVertexNumbers(from_crlf[1]), (IndexFaces{{1, 2, 3}, {1, 2, 4}}));
}

TEST(OBJRead, GroupNameHelpers) {
  // The using declarations make the helpers public in this local type, so the test can call them
  // directly.
  struct Access : VelOBJ {
    using VelOBJ::AddToGroupNames;
    using VelOBJ::GetLineGroupNames;
    using VelOBJ::GetVertexNumbers;
  };
  CStringArray names;
  // Only spaces separate names, and a run of them counts as one; a tab stays inside the name. The
  // line end is cut off.
  Access::GetLineGroupNames("g  one\ttab   two\r\n", names);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_EQ(names.GetAt(0), CString("one\ttab"));
  EXPECT_EQ(names.GetAt(1), CString("two"));
  // The array still holds two names from the call above, so the helper must replace its content
  // and not add to it.
  Access::GetLineGroupNames("g ", names);
  EXPECT_EQ(names.GetSize(), 0);

  CStringArray all;
  all.Add("two");
  CStringArray line;
  line.Add("x");
  line.Add("two");
  line.Add("Two");
  // Names already in the list are not added again, and case matters: "two" is dropped, while "x"
  // and "Two" go to the end in line order.
  Access::AddToGroupNames(line, all);
  ASSERT_EQ(all.GetSize(), 3);
  EXPECT_EQ(all.GetAt(1), CString("x"));
  EXPECT_EQ(all.GetAt(2), CString("Two"));

  int a, b, c, d;
  // The second argument is the number of vertices read so far. The numbers come back 1-based,
  // without their texture and normal parts, and a missing fourth one is -1. With the same limit of
  // 3, the next call is refused because of its reference 4.
  EXPECT_EQ(Access::GetVertexNumbers("f 3/1 2//4 1", 3, a, b, c, d), 1);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({3, 2, 1, -1}));
  EXPECT_EQ(Access::GetVertexNumbers("f 1 2 3 4", 3, a, b, c, d), 0);
}

TEST(OBJRead, VertexLinesWithMissingCoordinates) {
  ScratchDir dir;
  // Coordinates that are missing become 0, so a short line still takes its place in the numbering
  // and "f 1 2 3" stays valid. Values after the third are ignored.
  const ON_Mesh mesh = ReadOne(dir, "v 1 2\nv 3\nv 4 5 6 0.5 0.5 0.5\nv\t7 7 7\nf 1 2 3\n");
  const auto faces = FaceCorners(mesh);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_TRUE(SamePoint(faces[0][0], ON_3fPoint(1.f, 2.f, 0.f)));
  EXPECT_TRUE(SamePoint(faces[0][1], ON_3fPoint(3.f, 0.f, 0.f)));
  EXPECT_TRUE(SamePoint(faces[0][2], ON_3fPoint(4.f, 5.f, 6.f)));
}

TEST(OBJWrite, SingleMeshWithMaterial) {
  ScratchDir dir;
  ON_Mesh mesh = meshtest::QuadMesh(1);
  mesh.SetVertex(4, ON_3dPoint(0.5, 0.5, 1));
  // Mesh indices start at 0 and OBJ references at 1, so this face appears in the file as "f 1 2
  // 5".
  mesh.SetTriangle(1, 0, 1, 4);
  // The space becomes a hyphen only in the name of the MTL file, and the mtllib line must use that
  // same name. The OBJ file keeps the path it was given.
  const auto path = dir / "my part.obj";
  ASSERT_EQ(VelOBJ::MeshToOBJ(mesh, path.c_str(), 1), 1);
  EXPECT_EQ(ReadFileBytes(path),
            "## Wavefront OBJ file\n## Created by Velion Geometry Library\n\n"
            "mtllib my-part.mtl\n"
            "v 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\nv 1.000000 1.000000 0.000000\n"
            "v 0.000000 1.000000 0.000000\nv 0.500000 0.500000 1.000000\n"
            "g Object1\nusemtl Material1\nf 1 2 3 4\nf 1 2 5\n");
  // An opaque white material: d is the opacity.
  EXPECT_EQ(ReadFileBytes(dir / "my-part.mtl"),
            "## Wavefront MTL file\n## Created by Velion Geometry Library\n\n"
            "\nnewmtl Material1\nKa 1.000000 1.000000 1.000000\nKd 1.000000 1.000000 1.000000\n"
            "Ks 1.000000 1.000000 1.000000\nTf 0.000000 0.000000 0.000000\nd 1.000000\nNs 0\n");
}

// The alpha of ON_Color is a transparency: 0 is opaque. For 128, Tf is 128 / 255 = 0.501961 and d
// is 1 - 0.501961 = 0.498039. Colour parts are scaled the same way, so 51 gives 0.200000.
TEST(OBJWrite, MaterialColourAndAlpha) {
  ScratchDir dir;
  const struct {
    std::vector<ON_Color> vertex_colors;
    const char* expected;
  } cases[] = {
      {{ON_Color(255, 0, 51, 0)},
       "Kd 1.000000 0.000000 0.200000\nKs 1.000000 0.000000 0.200000\nTf 0.000000 0.000000 0.000000\nd 1.000000\n"},
      {{ON_Color(0, 0, 255, 128)},
       "Kd 0.000000 0.000000 1.000000\nKs 0.000000 0.000000 1.000000\nTf 0.501961 0.501961 0.501961\nd 0.498039\n"},
      // Several vertex colours: white.
      {{ON_Color(0, 0, 0, 0), ON_Color(0, 0, 0, 0), ON_Color(0, 0, 0, 0), ON_Color(0, 0, 0, 0)},
       "Kd 1.000000 1.000000 1.000000\nKs 1.000000 1.000000 1.000000\nTf 0.000000 0.000000 0.000000\nd 1.000000\n"},
  };
  for (const auto& c : cases) {
    ON_Mesh mesh = meshtest::QuadMesh(1);
    // A single entry in m_C colours the whole mesh, although it has four vertices. With one entry
    // per vertex the writer falls back to white, even when all four are equal, as in the last
    // case.
    for (const ON_Color& color : c.vertex_colors) mesh.m_C.Append(color);
    ASSERT_EQ(VelOBJ::MeshToOBJ(mesh, (dir / "c.obj").c_str(), 1), 1);
    EXPECT_NE(ReadFileBytes(dir / "c.mtl").find(c.expected), std::string::npos) << ReadFileBytes(dir / "c.mtl");
  }
}

TEST(OBJWrite, ListNumbersLaterMeshesAfterEarlierVertices) {
  ScratchDir dir;
  ON_ClassArray<ON_Mesh> meshes;
  meshes.AppendNew() = meshtest::QuadMesh(1);  // 4 vertices
  // The reference points into the array's storage, so the mesh is completed before anything else
  // is appended, which could move it.
  ON_Mesh& tri = meshes.AppendNew();
  for (int i = 0; i < 3; ++i) tri.SetVertex(i, ON_3dPoint(i, 2 * i, 5));
  tri.SetTriangle(0, 0, 1, 2);
  // Appended straight to m_F. The valid indices are 0 to 2, so the writer has to leave this face
  // out; otherwise its reference 3 + 1 + 4 = 8 would lie beyond the seven vertices of the file.
  tri.m_F.Append(ON_MeshFace{{0, 1, 3, 3}});  // names a vertex the mesh does not have
  const auto path = dir / "list.obj";
  // The third argument turns the material file on or off, and the fourth puts all meshes into one
  // object. With 0 for both there is no mtllib line and each mesh gets its own group. References
  // of the second mesh are shifted by the four vertices before it, so 0 1 2 becomes 5 6 7.
  ASSERT_EQ(VelOBJ::MeshToOBJ(meshes, path.c_str(), 0, 0), 1);
  const std::string text = ReadFileBytes(path);
  EXPECT_EQ(text.find("mtllib"), std::string::npos);
  EXPECT_NE(text.find("g Object1\nf 1 2 3 4\ng Object2\nf 5 6 7\n"), std::string::npos) << text;
  size_t vertex_lines = 0;
  for (size_t at = text.find("\nv "); at != std::string::npos; at = text.find("\nv ", at + 1)) ++vertex_lines;
  EXPECT_EQ(vertex_lines, 7u);

  // Read back per group.
  ON_ClassArray<ON_Mesh> back;
  ASSERT_EQ(VelOBJ::OBJToMesh(path.c_str(), back), 1);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back[0].FaceCount(), 1);
  EXPECT_TRUE(back[0].m_F[0].IsQuad());
  EXPECT_EQ(back[1].FaceCount(), 1);

  // Combining changes only the grouping: the vertex numbers keep running across the meshes, so the
  // second face is still 5 6 7.
  ASSERT_EQ(VelOBJ::MeshToOBJ(meshes, path.c_str(), 1, 1), 1);
  const std::string combined = ReadFileBytes(path);
  EXPECT_NE(combined.find("g Object1\nusemtl Material1\nf 1 2 3 4\nf 5 6 7\n"), std::string::npos) << combined;
  EXPECT_EQ(combined.find("Object2"), std::string::npos);
}

TEST(OBJWrite, EmptyList) {
  ScratchDir dir;
  ON_ClassArray<ON_Mesh> none;
  // An empty list is not an error: both files are written, with their headers and the mtllib line
  // but no vertices, groups or materials.
  ASSERT_EQ(VelOBJ::MeshToOBJ(none, (dir / "e.obj").c_str(), 1, 0), 1);
  EXPECT_EQ(ReadFileBytes(dir / "e.obj"),
            "## Wavefront OBJ file\n## Created by Velion Geometry Library\n\nmtllib e.mtl\n");
  EXPECT_EQ(ReadFileBytes(dir / "e.mtl"), "## Wavefront MTL file\n## Created by Velion Geometry Library\n\n");
}

TEST(OBJWrite, Failures) {
  ScratchDir dir;
  const ON_Mesh mesh = meshtest::QuadMesh(1);
  VelOBJ::SetError("");
  EXPECT_EQ(VelOBJ::MeshToOBJ(mesh, "/nonexistent/x.obj", 0), 0);
  EXPECT_EQ(VelOBJ::GetError(), CString("Unable to write to OBJ file"));
  // The MTL file comes first: when it fails no OBJ file is written.
  VelOBJ::SetError("");
  EXPECT_EQ(VelOBJ::MeshToOBJ(mesh, "/nonexistent/x.obj", 1), 0);
  EXPECT_EQ(VelOBJ::GetError(), CString("Unable to write to MTL file"));
  // A full disk.
  VelOBJ::SetError("");
  // This device opens normally and refuses the data, so the failure shows only when output is
  // written or flushed. The writer has to check for that, not just for a failed open.
  EXPECT_EQ(VelOBJ::MeshToOBJ(mesh, "/dev/full", 0), 0);
  EXPECT_EQ(VelOBJ::GetError(), CString("Unable to write to OBJ file"));
  ON_SimpleArray<ON_Color> colors;
  colors.Append(ON_Color(1, 2, 3));
  CString name;
  VelOBJ::SetError("");
  EXPECT_EQ(VelOBJ::WriteMTLFile("/nonexistent/dir/my file.obj", colors, name), 0);
  // The name is set even though the write failed: it has no directory, the space is a hyphen and
  // the extension is replaced.
  EXPECT_EQ(name, CString("my-file.mtl"));
  EXPECT_EQ(VelOBJ::GetError(), CString("Unable to write to MTL file"));
}

TEST(OBJRoundTrip, IndependentOfTheLocale) {
  ScratchDir dir;
  // In force for both writing and reading. A writer that followed it would print "0,500000", and a
  // reader that followed it would stop at the point and turn 2.25 into 2.
  veltest::CommaLocale locale;
  VEL_REQUIRE_COMMA_LOCALE(locale);
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(0.5, 0, 0));
  mesh.SetVertex(1, ON_3dPoint(1.5, 0, 0));
  mesh.SetVertex(2, ON_3dPoint(0.5, 2.25, 0));
  mesh.SetTriangle(0, 0, 1, 2);
  mesh.m_C.Append(ON_Color(0, 0, 255, 128));
  const auto path = dir / "l.obj";
  ASSERT_EQ(VelOBJ::MeshToOBJ(mesh, path.c_str(), 1), 1);
  ON_Mesh back;
  ASSERT_EQ(VelOBJ::OBJToMesh(path.c_str(), back), 1);
  EXPECT_NE(ReadFileBytes(path).find("v 0.500000 2.250000 0.000000\n"), std::string::npos);
  EXPECT_NE(ReadFileBytes(dir / "l.mtl").find("d 0.498039\n"), std::string::npos);
  ASSERT_EQ(back.VertexCount(), 3);
  EXPECT_EQ(back.m_V[2].y, 2.25f);
}

}  // namespace
