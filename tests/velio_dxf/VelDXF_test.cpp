// The DXF writer's text: group codes, literal lines, colour numbers, object
// coordinates, arc angles, meshes, whole files and write errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CommaLocale.h"
#include "TestFiles.h"
#include "VelDXF.h"

namespace {

// The colour table row by row (ten entries a row, "-" for none), red green blue.
const char* const kColorRows[] = {
    "- | 255 0 0 | 255 255 0 | 0 255 0 | 0 255 255 | 0 0 255 | 255 0 255 | 255 255 255 | 128 128 128 | 192 192 192",
    "255 0 0 | 255 128 128 | 166 0 0 | 166 83 83 | 128 0 0 | 128 64 64 | 77 0 0 | 77 38 38 | 38 0 0 | 38 19 19",
    "255 64 0 | 255 159 128 | 166 41 0 | 166 104 83 | 128 32 0 | 128 80 64 | 77 19 0 | 77 48 38 | 38 10 0 | 38 24 19",
    "255 128 0 | 255 191 128 | 166 83 0 | 166 124 83 | 128 64 0 | 128 96 64 | 77 38 0 | 77 57 38 | 38 19 0 | 38 29 19",
    "255 191 0 | 255 223 128 | 166 124 0 | 166 145 83 | 128 96 0 | 128 112 64 | 77 57 0 | 77 67 38 | 38 29 0 | 38 33 "
    "19",
    "255 255 0 | 255 255 128 | 166 166 0 | 166 166 83 | 128 128 0 | 128 128 64 | 77 77 0 | 77 77 38 | 38 38 0 | 38 38 "
    "19",
    "191 255 0 | 223 255 128 | 124 166 0 | 145 166 83 | 96 128 0 | 112 128 64 | 57 77 0 | 67 77 38 | 29 38 0 | 33 38 "
    "19",
    "128 255 0 | 191 255 128 | 83 166 0 | 124 166 83 | 64 128 0 | 96 128 64 | 38 77 0 | 57 77 38 | 19 38 0 | 29 38 19",
    "64 255 0 | 159 255 128 | 41 166 0 | 104 166 83 | 32 128 0 | 80 128 64 | 19 77 0 | 48 77 38 | 10 38 0 | 24 38 19",
    "0 255 0 | 128 255 128 | 0 166 0 | 83 166 83 | 0 128 0 | 64 128 64 | 0 77 0 | 38 77 38 | 0 38 0 | 19 38 19",
    "0 255 64 | 128 255 159 | 0 166 41 | 83 166 104 | 0 128 32 | 64 128 80 | 0 77 19 | 38 77 48 | 0 38 10 | 19 38 24",
    "0 255 128 | 128 255 191 | 0 166 64 | 83 166 124 | 0 128 64 | 64 128 96 | 0 77 38 | 38 77 57 | 0 38 19 | 19 38 29",
    "0 255 191 | 128 255 223 | 0 166 124 | 83 166 145 | 0 128 96 | 64 128 112 | 0 77 57 | 38 77 67 | 0 38 29 | 19 38 "
    "33",
    "0 255 255 | 128 255 255 | 0 166 166 | 83 166 166 | 0 128 128 | 64 128 128 | 0 77 77 | 38 77 77 | 0 38 38 | 19 38 "
    "38",
    "0 191 255 | 128 223 255 | 0 124 166 | 83 145 166 | 0 96 128 | 64 112 128 | 0 57 77 | 38 67 77 | 0 29 38 | 19 33 "
    "38",
    "0 128 255 | 128 191 255 | 0 83 166 | 83 124 166 | 0 64 128 | 64 96 128 | 0 38 77 | 38 57 77 | 0 19 38 | 19 29 38",
    "0 64 255 | 128 159 255 | 0 41 166 | 83 104 166 | 0 32 128 | 64 80 128 | 0 19 77 | 38 48 77 | 0 10 38 | 19 24 38",
    "0 0 255 | 128 128 255 | 0 0 166 | 83 83 166 | 0 0 128 | 64 64 128 | 0 0 77 | 38 38 77 | 0 0 38 | 19 19 38",
    "64 0 255 | 159 128 255 | 41 0 166 | 104 83 166 | 32 0 128 | 80 64 128 | 19 0 77 | 48 38 77 | 10 0 38 | 24 19 38",
    "128 0 255 | 191 128 255 | 83 0 166 | 124 83 166 | 64 0 128 | 96 64 128 | 38 0 77 | 57 38 77 | 19 0 38 | 29 19 38",
    "191 0 255 | 223 128 255 | 124 0 166 | 145 83 166 | 96 0 128 | 112 64 128 | 57 0 77 | 67 38 77 | 29 0 38 | 33 19 "
    "38",
    "255 0 255 | 255 128 255 | 166 0 166 | 166 83 166 | 128 0 128 | 128 64 128 | 77 0 77 | 77 38 77 | 38 0 38 | 38 19 "
    "38",
    "255 0 191 | 255 128 223 | 166 0 124 | 166 83 145 | 128 0 96 | 128 64 112 | 77 0 57 | 77 38 67 | 38 0 29 | 38 19 "
    "33",
    "255 0 128 | 255 128 191 | 166 0 83 | 166 83 124 | 128 0 64 | 128 64 96 | 77 0 38 | 77 38 57 | 38 0 19 | 38 19 29",
    "255 0 64 | 255 128 159 | 166 0 41 | 166 83 104 | 128 0 32 | 128 64 80 | 77 0 19 | 77 38 48 | 38 0 10 | 38 19 24",
    "84 84 84 | 118 118 118 | 152 152 152 | 187 187 187 | 221 221 221 | 255 255 255 | - | - | - | -",
};

// Red goes into the lowest byte, green into the next and blue above it: Pack(1, 2, 3) is 0x030201.
// Each component must lie between 0 and 255, or it would spill into its neighbour.
unsigned long Pack(int r, int g, int b) {
  return static_cast<unsigned long>(r) | (static_cast<unsigned long>(g) << 8) | (static_cast<unsigned long>(b) << 16);
}

// Entries 1 to 255 of the table above.
std::vector<unsigned long> ColorTable() {
  // The 26 rows of ten cells give 260 cells, of which five are "-": the first one and the last
  // four. Leaving out the first makes table[0] entry 1, and 255 entries remain.
  std::vector<unsigned long> table;
  for (const char* row : kColorRows) {
    std::istringstream cells(row);
    std::string cell;
    while (std::getline(cells, cell, '|')) {
      std::istringstream rgb(cell);
      int r, g, b;
      // Reading "-" as a number fails, so such a cell adds nothing. A cell that has neither three
      // numbers nor a dash is a typing error in the table and fails the test, as it would shift
      // the entries after it.
      if (rgb >> r >> g >> b)
        table.push_back(Pack(r, g, b));
      else if (cell.find('-') == std::string::npos)
        ADD_FAILURE() << "bad cell " << cell;
    }
  }
  return table;  // table[i - 1] is entry i
}

// What the writer calls put in a file. `closes`: the calls end with WriteEnd,
// which closes the stream itself.
std::string Written(const std::function<void(FILE*)>& write, bool closes = false) {
  // The folder lives until the function returns. The file's bytes are read into the returned
  // string before that.
  veltest::ScratchDir dir;
  FILE* fp = std::fopen((dir / "out.dxf").c_str(), "w");
  if (!fp) return "(no file)";
  write(fp);
  // Closing flushes the buffer, so it must come before the read. After WriteEnd the stream is
  // already closed, and a second fclose on it would be undefined behaviour.
  if (!closes) std::fclose(fp);
  return veltest::ReadFileBytes(dir / "out.dxf");
}

// Counts every place where the text starts, moving on by one character after each hit, so
// overlapping hits count too. It matches parts of words: "LINE" is also found inside "POLYLINE".
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

constexpr unsigned long kRed = 0x0000FF, kWhite = 0xFFFFFF;

TEST(VelDXFColors, EveryEntryMapsToItsFirstOccurrence) {
  const std::vector<unsigned long> table = ColorTable();
  // Guards the loop below, which reads the table up to index 254.
  ASSERT_EQ(table.size(), 255u);
  for (int i = 1; i <= 255; ++i) {
    // Some colours occur more than once, and the writer must give the lowest number. Entry 10
    // repeats 255 0 0 of entry 1, so its colour is expected as 1; entry 255 is white again and is
    // expected as 7.
    int first = i;
    for (int j = 1; j < i; ++j)
      if (table[j - 1] == table[i - 1]) {
        first = j;
        break;
      }
    EXPECT_EQ(VelDXF::GetColorNumber(table[i - 1]), first) << "entry " << i;
  }
  struct Case {
    unsigned long color;
    int number;
  };
  // There is no search for the nearest colour: 255 0 1 is one step from red and still gives 256,
  // as does black, which is not in the table. The third cell of the row that starts at 110 gives
  // 112.
  for (const Case& c : std::vector<Case>{{Pack(255, 0, 0), 1},
                                         {Pack(255, 0, 1), 256},
                                         {Pack(255, 255, 255), 7},
                                         {Pack(0, 166, 64), 112},
                                         {Pack(0, 0, 0), 256},
                                         {Pack(84, 84, 84), 250},
                                         {0xFF0000FFul, 1}}) {  // the high byte is not a colour
    EXPECT_EQ(VelDXF::GetColorNumber(c.color), c.number) << std::hex << c.color;
  }
}

TEST(VelDXFText, EntitiesLineByLine) {
  // Each item is two lines: a group code padded to three characters, then its value. Coordinates
  // have six decimals, and the colour is written as its table number.
  EXPECT_EQ(Written([](FILE* fp) { VelDXF::WritePoint(fp, ON_3dPoint(1.5, -2, 0), "Survey", kRed); }),
            "  0\nPOINT\n  8\nSurvey\n 62\n1\n 10\n1.500000\n 20\n-2.000000\n 30\n0.000000\n");
  // The end point uses the codes of the start point plus one: 11, 21 and 31.
  EXPECT_EQ(Written([](FILE* fp) {
              VelDXF::WriteLine(fp, ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3)), "0", Pack(0, 255, 0));
            }),
            "  0\nLINE\n  8\n0\n 62\n3\n 10\n0.000000\n 20\n0.000000\n 30\n0.000000\n"
            " 11\n1.000000\n 21\n2.000000\n 31\n3.000000\n");
  // The corners follow one another with codes ending in 0, 1, 2 and 3. The colour 1, 2, 3 is not
  // in the table, so 256 is written.
  EXPECT_EQ(Written([](FILE* fp) {
              VelDXF::Write3DFace(fp, ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0),
                                  ON_3dPoint(0, 1, 0), "F", Pack(1, 2, 3));
            }),
            "  0\n3DFACE\n  8\nF\n 62\n256\n 10\n0.000000\n 20\n0.000000\n 30\n0.000000\n"
            " 11\n1.000000\n 21\n0.000000\n 31\n0.000000\n 12\n1.000000\n 22\n1.000000\n 32\n0.000000\n"
            " 13\n0.000000\n 23\n1.000000\n 33\n0.000000\n");
  // The true argument tells Written to leave the stream alone, because WriteEnd closes it. Between
  // the two calls nothing is written, so this is the smallest whole file.
  EXPECT_EQ(Written(
                [](FILE* fp) {
                  EXPECT_EQ(VelDXF::WriteStart(fp), 1);
                  EXPECT_EQ(VelDXF::WriteEnd(fp), 1);
                },
                true),
            "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
}

TEST(VelDXFText, ClosedPolylineIsFlaggedAndDropsItsLastPoint) {
  ON_Polyline square;
  for (auto p :
       {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(0, 1, 0), ON_3dPoint(0, 0, 0)})
    square.Append(p);
  // Builds the text of one vertex. The z value is fixed at zero because the square lies in the xy
  // plane.
  auto vertex = [](const char* x, const char* y) {
    return std::string("  0\nVERTEX\n  8\nP\n 62\n7\n 10\n") + x + "\n 20\n" + y + "\n 30\n0.000000\n";
  };
  // The part that open and closed polylines share. The closed flag, group 70, comes after it, so
  // the two expected texts differ only by that pair.
  const std::string head = "  0\nPOLYLINE\n  8\nP\n 62\n7\n 66\n     1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n";
  // The end marker is on layer 0 although the polyline and its vertices are on layer P.
  const std::string end = "  0\nSEQEND\n  8\n0\n";
  // Five points go in and four vertices come out; the flag 1 stands for the closing segment.
  EXPECT_EQ(Written([&](FILE* fp) { VelDXF::WritePolyline(fp, square, "P", kWhite); }),
            head + " 70\n    1\n" + vertex("0.000000", "0.000000") + vertex("1.000000", "0.000000") +
                vertex("1.000000", "1.000000") + vertex("0.000000", "1.000000") + end);
  // Without the repeated fifth point the ends differ, so the same four vertices now form an open
  // polyline.
  square.Remove();  // open: no flag, every point
  EXPECT_EQ(Written([&](FILE* fp) { VelDXF::WritePolyline(fp, square, "P", kWhite); }),
            head + vertex("0.000000", "0.000000") + vertex("1.000000", "0.000000") + vertex("1.000000", "1.000000") +
                vertex("0.000000", "1.000000") + end);
}

TEST(VelDXFText, CirclesInObjectCoordinates) {
  // With the normal along world z the object axes are the world axes, so the centre appears
  // unchanged.
  EXPECT_EQ(Written([](FILE* fp) { VelDXF::WriteCircle(fp, ON_Circle(ON_3dPoint(1, 2, 3), 4), "C", kWhite); }),
            "  0\nCIRCLE\n  8\nC\n 62\n7\n 10\n1.000000\n 20\n2.000000\n 30\n3.000000\n 40\n4.000000\n"
            "210\n0.000000\n220\n0.000000\n230\n1.000000\n");
  // In the plane x = 5 the object x axis is world y and the object y axis world z:
  // the centre (5, 2, 3) is (2, 3, 5) there.
  const ON_Circle side(ON_Plane(ON_3dPoint(5, 2, 3), ON_3dVector(1, 0, 0)), 1.5);
  // DXF derives the object axes from the normal alone. For (1, 0, 0) the object x axis is world z
  // cross the normal, which is world y. A reader rebuilds the same axes from groups 210 to 230, so
  // the centre and the normal must be written to match.
  EXPECT_EQ(Written([&](FILE* fp) { VelDXF::WriteCircle(fp, side, "C", kWhite); }),
            "  0\nCIRCLE\n  8\nC\n 62\n7\n 10\n2.000000\n 20\n3.000000\n 30\n5.000000\n 40\n1.500000\n"
            "210\n1.000000\n220\n0.000000\n230\n0.000000\n");
}

TEST(VelDXFText, ArcAnglesInTheArcsOwnPlane) {
  // A quarter arc from angle 0 in the world xy plane.
  const ON_Arc quarter(ON_Circle(ON_3dPoint(0, 0, 0), 2), 0.5 * ON_PI);
  // The arc is given in radians and written in degrees: half of pi becomes 90.
  EXPECT_EQ(Written([&](FILE* fp) { VelDXF::WriteArc(fp, quarter, "A", kWhite); }),
            "  0\nARC\n  8\nA\n 62\n7\n 10\n0.000000\n 20\n0.000000\n 30\n0.000000\n 40\n2.000000\n"
            " 50\n0.000000\n 51\n90.000000\n210\n0.000000\n220\n0.000000\n230\n1.000000\n");
  // In the plane x = 5, starting towards world +z (the object y axis: 90 degrees)
  // and turning a quarter about +x to world -y (the object -x axis: 180 degrees).
  ON_Plane plane(ON_3dPoint(5, 2, 3), ON_3dVector(0, 0, 1), ON_3dVector(0, -1, 0));
  // Set by hand so that the expected text can say 0.000000; a negative zero would be printed as
  // -0.000000.
  plane.zaxis = ON_3dVector(1, 0, 0);  // the cross product gives z as -0
  const ON_Arc side(ON_Circle(plane, 1), 0.5 * ON_PI);
  // Measured in the arc's own plane, whose x axis is world z, the angles would be 0 and 90. The
  // file needs them from the object x axis, world y, which adds 90 to both. The centre becomes 2,
  // 3, 5 as for the circle in this plane.
  EXPECT_EQ(Written([&](FILE* fp) { VelDXF::WriteArc(fp, side, "A", kWhite); }),
            "  0\nARC\n  8\nA\n 62\n7\n 10\n2.000000\n 20\n3.000000\n 30\n5.000000\n 40\n1.000000\n"
            " 50\n90.000000\n 51\n180.000000\n210\n1.000000\n220\n0.000000\n230\n0.000000\n");
}

// Four vertices, a quad, a triangle and a face pointing past the vertices.
ON_Mesh SmallMesh() {
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
  mesh.SetVertex(1, ON_3dPoint(1, 0, 0));
  mesh.SetVertex(2, ON_3dPoint(1, 1, 0));
  mesh.SetVertex(3, ON_3dPoint(0, 1, 0.5));
  ON_MeshFace& quad = mesh.m_F.AppendNew();
  quad.vi[0] = 0, quad.vi[1] = 1, quad.vi[2] = 2, quad.vi[3] = 3;
  // Placed between the two good faces, so a writer that stopped at the first bad face would lose
  // the triangle. Index 99 lies past the four vertices.
  ON_MeshFace& bad = mesh.m_F.AppendNew();
  bad.vi[0] = 0, bad.vi[1] = 1, bad.vi[2] = 99, bad.vi[3] = 99;
  ON_MeshFace& triangle = mesh.m_F.AppendNew();
  // A repeated last index marks a triangle in openNURBS.
  triangle.vi[0] = 0, triangle.vi[1] = 2, triangle.vi[2] = 3, triangle.vi[3] = 3;
  ON_MeshFace& negative = mesh.m_F.AppendNew();
  // A negative index must be refused as well as one that is too large.
  negative.vi[0] = -1, negative.vi[1] = 0, negative.vi[2] = 1, negative.vi[3] = 1;
  return mesh;
}

TEST(VelDXFText, PolyfaceMeshSkipsBadFaces) {
  ON_Mesh mesh = SmallMesh();
  mesh.m_C.Append(ON_Color(255, 0, 0));  // one vertex colour: the mesh's colour
  const std::string text = Written([&](FILE* fp) { EXPECT_EQ(VelDXF::WriteMesh(fp, mesh, "M", kWhite), 1); });
  // The flag 192 is 128 plus 64 and marks a polyface vertex that carries a position.
  auto vertex = [](const char* x, const char* y, const char* z) {
    return std::string("  0\nVERTEX\n  8\nM\n 62\n1\n 10\n") + x + "\n 20\n" + y + "\n 30\n" + z + "\n 70\n   192\n";
  };
  // The flag 128 alone marks a face record. Its coordinates are placeholders, and the corner
  // indices follow as groups 71 to 74.
  const std::string face = "  0\nVERTEX\n  8\nM\n 62\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n   128\n";
  // Group 71 holds the vertex count and group 72 the face count. The mesh has four faces, but 2 is
  // written, since the header must agree with the face records that follow. Indices count from 1:
  // the triangle 0, 2, 3 is written as 1, 3, 4 and has no group 74.
  EXPECT_EQ(text,
            "  0\nPOLYLINE\n  8\nM\n 62\n1\n 66\n     1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n    64\n"
            " 71\n     4\n 72\n     2\n" +
                vertex("0.000000", "0.000000", "0.000000") + vertex("1.000000", "0.000000", "0.000000") +
                vertex("1.000000", "1.000000", "0.000000") + vertex("0.000000", "1.000000", "0.500000") + face +
                " 71\n     1\n 72\n     2\n 73\n     3\n 74\n     4\n" +  // the quad
                face + " 71\n     1\n 72\n     3\n 73\n     4\n" +        // the triangle
                "  0\nSEQEND\n  8\n0\n");
}

TEST(VelDXFText, MeshAs3DFacesSkipsBadFaces) {
  ON_Mesh mesh = SmallMesh();
  mesh.m_C.Append(ON_Color(255, 0, 0));
  mesh.m_C.Append(ON_Color(255, 0, 0));  // two vertex colours: the colour passed
  const std::string text =
      Written([&](FILE* fp) { EXPECT_EQ(VelDXF::WriteMeshAs3DFaces(fp, mesh, "M", Pack(0, 0, 255)), 1); });
  // Of the four faces only the quad and the triangle are written.
  EXPECT_EQ(Occurrences(text, "3DFACE"), 2u);
  // Both faces carry number 5, the blue that was passed in, and not the red of the vertices.
  EXPECT_EQ(Occurrences(text, " 62\n5\n"), 2u);
  // The triangle's fourth corner repeats its third.
  EXPECT_NE(text.find(" 12\n0.000000\n 22\n1.000000\n 32\n0.500000\n 13\n0.000000\n 23\n1.000000\n 33\n0.500000\n"),
            std::string::npos);
}

TEST(VelDXFText, LargeMeshesBecome3DFaces) {
  struct Case {
    int vertices, faces;
    bool polyface;
  };
  // The cases sit on both sides of the limit, once for the vertices and once for the faces. With
  // 32766 of either the mesh is still a polyface; with 32767 it is written face by face.
  for (const Case& c : std::vector<Case>{{32766, 1, true}, {32767, 1, false}, {3, 32766, true}, {3, 32767, false}}) {
    ON_Mesh mesh;
    for (int i = 0; i < c.vertices; ++i) mesh.SetVertex(i, ON_3dPoint(i, i % 7, 0));
    // Every triangle uses the first three vertices, so all faces are valid even when the mesh has
    // only three vertices.
    for (int i = 0; i < c.faces; ++i) mesh.SetTriangle(i, 0, 1, 2);
    const std::string text = Written([&](FILE* fp) { EXPECT_EQ(VelDXF::WriteMesh(fp, mesh, "0", kWhite), 1); });
    EXPECT_EQ(Occurrences(text, "POLYLINE"), c.polyface ? 1u : 0u) << c.vertices << " " << c.faces;
    // In the last case this means 32767 separate entities, one for each face, so none is lost in
    // the change of form.
    EXPECT_EQ(Occurrences(text, "3DFACE"), c.polyface ? 0u : static_cast<size_t>(c.faces)) << c.vertices;
  }
}

// Gives the curve's NURBS form by value, so the test can pass temporary curves.
ON_NurbsCurve Nurbs(const ON_Curve& curve) {
  ON_NurbsCurve nurbs;
  curve.GetNurbForm(nurbs);
  return nurbs;
}

TEST(VelDXFFiles, CurvesByShape) {
  veltest::ScratchDir dir;
  const CString file((dir / "curves.dxf").string());
  ON_ClassArray<ON_NurbsCurve> curves;
  ON_3dPointArray cvs;
  for (auto p : {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 0), ON_3dPoint(3, -1, 1), ON_3dPoint(4, 0, 0)}) cvs.Append(p);
  ON_NurbsCurve freeform;
  freeform.Create(3, false, 4, 4);
  for (int i = 0; i < 4; ++i) freeform.SetCV(i, cvs[i]);
  // Six knots, order plus point count minus 2, clamp the cubic to its first and last points.
  for (int i = 0; i < 6; ++i) freeform.SetKnot(i, i < 3 ? 0.0 : 1.0);
  curves.Append(freeform);
  // A curve that fits none of the known shapes is left out without an error: the call still
  // returns 1, and the file holds just an empty section.
  ASSERT_EQ(VelDXF::NurbsCurvesToDXF(curves, file), 1);
  EXPECT_EQ(veltest::ReadFileBytes(dir / "curves.dxf"), "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");

  // The free-form curve stays first in the array, so this also shows that skipping it does not
  // stop the curves after it.
  curves.Append(Nurbs(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0))));
  curves.Append(Nurbs(ON_ArcCurve(ON_Circle(ON_3dPoint(1, 1, 1), 2))));
  curves.Append(Nurbs(ON_ArcCurve(ON_Arc(ON_Circle(ON_3dPoint(0, 0, 0), 1), 1.0))));
  ON_Polyline zigzag;
  for (auto p : {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(2, 0, 0), ON_3dPoint(3, 1, 0)}) zigzag.Append(p);
  curves.Append(Nurbs(ON_PolylineCurve(zigzag)));
  // The same file name is used again, and the new contents replace the empty section.
  ASSERT_EQ(VelDXF::NurbsCurvesToDXF(curves, file), 1);
  // The names searched for below have a line break on both sides. Without them "LINE" would also
  // be found in the polyline's type name.
  const std::string text = veltest::ReadFileBytes(dir / "curves.dxf");
  std::vector<std::string> types;
  for (const char* type : {"\nLINE\n", "\nCIRCLE\n", "\nARC\n", "\nPOLYLINE\n"})
    EXPECT_EQ(Occurrences(text, type), 1u) << type;
}

TEST(VelDXFFiles, WholeFileFrameAndWhiteLayerZero) {
  veltest::ScratchDir dir;
  ON_3dPointArray points;
  points.Append(ON_3dPoint(1, 2, 3));
  ASSERT_EQ(VelDXF::PointsToDXF(points, CString((dir / "p.dxf").string())), 1);
  // No layer or colour is passed in, so the converter supplies them: layer 0 and number 7, white.
  EXPECT_EQ(veltest::ReadFileBytes(dir / "p.dxf"),
            "  0\nSECTION\n  2\nENTITIES\n"
            "  0\nPOINT\n  8\n0\n 62\n7\n 10\n1.000000\n 20\n2.000000\n 30\n3.000000\n"
            "  0\nENDSEC\n  0\nEOF\n");

  // The list form of MeshToDXF writes every mesh; the switch picks 3DFACEs.
  ON_ClassArray<ON_Mesh> meshes;
  meshes.Append(SmallMesh());
  meshes.Append(SmallMesh());
  ASSERT_EQ(VelDXF::MeshToDXF(meshes, CString((dir / "m.dxf").string()), 1), 1);
  // Two meshes with two valid faces each make four entities.
  EXPECT_EQ(Occurrences(veltest::ReadFileBytes(dir / "m.dxf"), "3DFACE"), 4u);
  ASSERT_EQ(VelDXF::MeshToDXF(meshes, CString((dir / "m.dxf").string()), 0), 1);
  // One polyface for each mesh. The second call writes to the same name, and its output takes the
  // place of the 3DFACEs.
  EXPECT_EQ(Occurrences(veltest::ReadFileBytes(dir / "m.dxf"), "POLYLINE"), 2u);
}

TEST(VelDXFFiles, WriteFailuresAreReported) {
  veltest::ScratchDir dir;
  ON_3dPointArray points;
  points.Append(ON_3dPoint(1, 2, 3));
  ON_ClassArray<ON_Line> lines;
  lines.Append(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1)));
  // A folder that does not exist, and a device that takes no bytes (a full disk).
  for (const CString& file : {CString((dir / "missing" / "x.dxf").string()), CString("/dev/full")}) {
    // The message is cleared before each call, so one left by the call before cannot satisfy the
    // next check.
    VelDXF::SetError("");
    // The two files fail at different moments. The missing folder already stops the opening, while
    // /dev/full opens normally and refuses the bytes only when the buffer is flushed. For output
    // this small that can be as late as the close, so its result has to count too.
    EXPECT_EQ(VelDXF::PointsToDXF(points, file), 0) << file.GetString();
    EXPECT_STREQ(VelDXF::GetError(), "Unable to write to DXF file");
    VelDXF::SetError("");
    EXPECT_EQ(VelDXF::LinesToDXF(lines, file), 0) << file.GetString();
    EXPECT_STREQ(VelDXF::GetError(), "Unable to write to DXF file");
    VelDXF::SetError("");
    // The mesh converter must report the same failure with the same text, though it goes through
    // another entity writer.
    EXPECT_EQ(VelDXF::MeshToDXF(SmallMesh(), file, 0), 0) << file.GetString();
    EXPECT_STREQ(VelDXF::GetError(), "Unable to write to DXF file");
  }

  // Entity writers on an unbuffered stream see the failure at once; WriteEnd
  // reports it from the closing.
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  // The buffering must be set before anything else is done with the stream. Without a buffer each
  // write reaches the device and fails during the call itself.
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(VelDXF::WritePoint(full, ON_3dPoint(1, 2, 3), "0", kWhite), 0);
  EXPECT_EQ(VelDXF::WriteMesh(full, SmallMesh(), "0", kWhite), 0);
  // The stream is closed by this call even though it reports failure, so it must not be used or
  // closed again afterwards.
  EXPECT_EQ(VelDXF::WriteEnd(full), 0);
  FILE* buffered = std::fopen("/dev/full", "w");
  ASSERT_NE(buffered, nullptr);
  // The few bytes of the section start fit into the buffer, so success here says nothing yet about
  // the disk.
  EXPECT_EQ(VelDXF::WriteStart(buffered), 1);  // still in the buffer
  // The flush on closing is the first time the device sees the data, so a caller must check this
  // result and not only those of the entity writers.
  EXPECT_EQ(VelDXF::WriteEnd(buffered), 0);

  // A null stream, as a failed fopen returns it, is reported as 0 and not used.
  EXPECT_EQ(VelDXF::WritePoint(nullptr, ON_3dPoint(1, 2, 3), "0", kWhite), 0);
  EXPECT_EQ(VelDXF::WriteEnd(nullptr), 0);
}

TEST(VelDXFLocale, NumbersIgnoreTheProcessLocale) {
  veltest::CommaLocale locale;
  VEL_REQUIRE_COMMA_LOCALE(locale);
  // The decimal sign must stay a dot even where the process locale uses a comma, since a DXF
  // reader would not take "1,500000" as a number. The million shows that there is no digit
  // grouping and no exponent.
  EXPECT_EQ(Written([](FILE* fp) { VelDXF::WritePoint(fp, ON_3dPoint(1.5, -0.25, 1e6), "0", kWhite); }),
            "  0\nPOINT\n  8\n0\n 62\n7\n 10\n1.500000\n 20\n-0.250000\n 30\n1000000.000000\n");
}

}  // namespace
