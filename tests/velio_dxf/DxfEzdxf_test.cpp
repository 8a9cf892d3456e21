// Every DXF we write, read back by ezdxf: its recovering reader's audit finds no
// error and mends nothing, its strict reader loads the file, and the entities it sees have the
// type, layer, colour number and geometry that were passed in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "Vel3DM.h"
#include "VelDXF.h"

namespace {

// Check tests expected values with std::isnan and skips those marked this way. A plain comparison
// would not do, since NaN is not even equal to itself.
constexpr double kAny = std::numeric_limits<double>::quiet_NaN();  // not compared

// Holds both an expected entity and one read back. The meaning of values depends on type, and the
// order is fixed by the builders below, so a builder and the script's output must list the same
// numbers in the same order. Check uses the tolerance of the expected entity, so each expectation
// can set its own.
struct Entity {
  std::string type, layer;
  int color = 0;
  std::vector<double> values;
  // Six decimals in the file: a centre in object coordinates, turned back into
  // world coordinates with a normal that was rounded too, moves by a few 1e-6.
  double tolerance = 1e-5;
};

struct ReadBack {
  // Minus one is neither zero nor a count the audit could give. A file that got a FILE line but no
  // AUDIT line therefore fails the comparison with 0 instead of passing unnoticed; an empty strict
  // string fails against "ok" in the same way.
  int auditErrors = -1;
  int auditFixes = -1;  // what the recovering reader had to mend
  std::string firstAuditError;
  std::string strict;
  std::vector<Entity> entities;
};

// Tries the import in a child process and looks only at its exit status. The interpreter path is
// the same as in ReadWithEzdxf, so a positive answer holds for the Python that later runs the
// script.
bool EzdxfAvailable() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }

// Runs the script once for all files, sends its output to a scratch file and parses the
// tab-separated lines into one ReadBack per path. A non-zero exit gives an empty map, so callers
// compare the map's size with the number of files before they look anything up.
std::map<std::string, ReadBack> ReadWithEzdxf(const std::vector<std::string>& files) {
  veltest::ScratchDir dir;
  std::string command =
      "/usr/bin/python3 '" + (veltest::RepoDir() / "tests/velio_dxf/ezdxf_entities.py").string() + "'";
  // The single quotes keep a path with spaces together as one argument.
  for (const auto& f : files) command += " '" + f + "'";
  command += " > '" + (dir / "out.txt").string() + "'";
  std::map<std::string, ReadBack> result;
  if (std::system(command.c_str()) != 0) return result;
  std::ifstream in(dir / "out.txt");
  std::string line, current;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    // Splitting with getline yields no field after a trailing tab, so an entity line with an empty
    // number list arrives with four fields, not five. That is why the later fields are read only
    // after a size check.
    for (std::string s; std::getline(fields, s, '\t');) f.push_back(s);
    // A blank line gives no fields at all, and f[0] below needs at least one.
    if (f.empty()) continue;
    if (f[0] == "FILE" && f.size() > 1) {
      // The lines that follow belong to this file until the next FILE line, so the script's line
      // order matters.
      current = f[1];
      // The subscript alone creates the entry. A file without entities still counts in the size
      // that callers check.
      result[current];
    } else if (f[0] == "AUDIT" && f.size() > 1) {
      result[current].auditErrors = std::stoi(f[1]);
      if (f.size() > 2) result[current].auditFixes = std::stoi(f[2]);
      if (f.size() > 3) result[current].firstAuditError = f[3];
    } else if (f[0] == "STRICT" && f.size() > 1) {
      result[current].strict = f[1];
    } else if (f[0] == "E" && f.size() > 3) {
      // The tolerance of an entity read back stays at 0.0 because Check never consults it.
      Entity e{f[1], f[2], std::stoi(f[3]), {}, 0.0};
      std::istringstream numbers(f.size() > 4 ? f[4] : "");
      // Keeps the dot as decimal separator whatever the global C++ locale is; with a comma locale
      // "1.5" would stop after the 1.
      numbers.imbue(std::locale::classic());
      // Reading ends at the first token that is not a number. The values after it would be
      // missing, and Check would then report a different count.
      for (double v; numbers >> v;) e.values.push_back(v);
      result[current].entities.push_back(e);
    }
  }
  return result;
}

// Points and vectors are flattened to x, y, z, so that one list of doubles can describe any
// entity.
void Add(std::vector<double>& v, const ON_3dPoint& p) { v.insert(v.end(), {p.x, p.y, p.z}); }
void Add(std::vector<double>& v, const ON_3dVector& p) { v.insert(v.end(), {p.x, p.y, p.z}); }

// One file and what ezdxf must see in it.
struct Expectation {
  // Also the key for the lookup in Check, so it must be exactly the path that the script is given
  // and prints back.
  std::string file;
  std::vector<Entity> entities;
};

// What ezdxf reports for an arc: radius, angles, extrusion, start, end and middle.
Entity ArcEntity(const ON_Arc& arc, const char* layer, int color, double start = kAny, double end = kAny) {
  // Gives 15 values: three numbers and four triples. The angles are skipped by default because DXF
  // measures them from the object x axis, which need not be the x axis of the arc's plane. The
  // points make up for that, and the middle point tells the arc from the rest of its circle, which
  // has the same two ends.
  Entity e{"ARC", layer, color, {arc.Radius(), start, end}};
  Add(e.values, arc.Normal());
  Add(e.values, arc.StartPoint());
  Add(e.values, arc.EndPoint());
  Add(e.values, arc.MidPoint());
  return e;
}

// Gives seven values. The centre is in world coordinates, although the file stores it in object
// coordinates.
Entity CircleEntity(const ON_Circle& circle, const char* layer, int color) {
  Entity e{"CIRCLE", layer, color, {}};
  Add(e.values, circle.Center());
  e.values.push_back(circle.Radius());
  Add(e.values, circle.Normal());
  return e;
}

Entity PolylineEntity(const ON_Polyline& polyline, const char* layer, int color) {
  // Tolerance 0.0 asks for first and last points that are exactly equal. The repeated point is
  // then not expected as a vertex: the five points of a closed square give the flag 1 and a count
  // of 4.
  const bool closed = polyline.IsClosed(0.0);
  const int count = closed ? polyline.Count() - 1 : polyline.Count();
  // The leading 0 tells a plain polyline from a polyface, which has the same type name but starts
  // with 1.
  Entity e{"POLYLINE", layer, color, {0, closed ? 1.0 : 0.0, static_cast<double>(count)}};
  for (int i = 0; i < count; ++i) Add(e.values, polyline[i]);
  return e;
}

// A polyface of the mesh's valid faces.
Entity PolyfaceEntity(const ON_Mesh& mesh, const char* layer, int color) {
  // Faces are gathered apart from the header because the number of valid ones, which goes before
  // them, is known only after the loop.
  std::vector<double> faces;
  int faceCount = 0;
  for (int i = 0; i < mesh.m_F.Count(); ++i) {
    const ON_MeshFace& f = mesh.m_F[i];
    bool valid = true;
    // All four indices must lie between 0 and the vertex count minus one. With five vertices,
    // index 7 fails and the whole face is dropped.
    for (int k = 0; k < 4; ++k) valid = valid && f.vi[k] >= 0 && f.vi[k] < mesh.m_V.Count();
    if (!valid) continue;
    ++faceCount;
    // openNURBS stores a triangle as a quad whose last two indices are equal: 3, 2, 4, 4 has three
    // corners, 0, 1, 2, 3 has four.
    const int corners = f.vi[2] != f.vi[3] ? 4 : 3;
    faces.push_back(corners);
    for (int k = 0; k < corners; ++k) Add(faces, ON_3dPoint(mesh.m_V[f.vi[k]]));
  }
  // The vertex count covers the whole mesh, while the face count covers valid faces only.
  // TwoFaceMesh gives 1, 5, 2, then 13 values for the quad and 10 for the triangle.
  Entity e{"POLYLINE", layer, color, {1, static_cast<double>(mesh.m_V.Count()), static_cast<double>(faceCount)}};
  e.values.insert(e.values.end(), faces.begin(), faces.end());
  return e;
}

Entity FaceEntity(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c, const ON_3dPoint& d, const char* layer,
                  int color) {
  // Always four corners, so 12 values. For a triangle the caller passes the third corner twice.
  Entity e{"3DFACE", layer, color, {}};
  for (const ON_3dPoint* p : {&a, &b, &c, &d}) Add(e.values, *p);
  return e;
}

ON_Mesh TwoFaceMesh() {
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
  mesh.SetVertex(1, ON_3dPoint(2, 0, 0));
  mesh.SetVertex(2, ON_3dPoint(2, 2, 1));
  mesh.SetVertex(3, ON_3dPoint(0, 2, 1));
  mesh.SetVertex(4, ON_3dPoint(1, 3, 2));
  mesh.SetQuad(0, 0, 1, 2, 3);
  mesh.SetTriangle(1, 3, 2, 4);
  // Appended last on purpose of order: From3DMFile takes it off again with m_F.Remove(), which
  // drops the final element.
  ON_MeshFace& bad = mesh.m_F.AppendNew();  // points past the vertices: left out
  bad.vi[0] = 0, bad.vi[1] = 7, bad.vi[2] = 2, bad.vi[3] = 2;
  return mesh;
}

ON_Arc Rotated(ON_Arc arc, double degrees, const ON_3dVector& axis) {
  // The turn is about the world origin, so a centre elsewhere can move as well as the plane. The
  // arc is a copy, and the caller's one stays as it was.
  arc.Rotate(degrees * ON_PI / 180.0, axis, ON_3dPoint(0, 0, 0));
  return arc;
}

class DxfWithEzdxf : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!EzdxfAvailable()) GTEST_SKIP() << "ezdxf (python3-ezdxf) is not installed for /usr/bin/python3";
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Reads every expectation's file with ezdxf and compares.
  void Check(const std::vector<Expectation>& expectations) {
    std::vector<std::string> files;
    // All paths go to one script run, so Python and ezdxf start once per Check.
    for (const auto& x : expectations) files.push_back(x.file);
    const auto read = ReadWithEzdxf(files);
    // A failed run shows up here as size 0. Paths must differ from each other, since equal ones
    // would share one map entry and make the sizes unequal.
    ASSERT_EQ(read.size(), files.size()) << "ezdxf_entities.py failed";
    for (const auto& x : expectations) {
      SCOPED_TRACE(x.file);
      const ReadBack& r = read.at(x.file);
      EXPECT_EQ(r.auditErrors, 0) << r.firstAuditError;
      EXPECT_EQ(r.auditFixes, 0);
      EXPECT_EQ(r.strict, "ok");
      // Stops here on a mismatch, because the loop below indexes both lists together. The return
      // leaves Check only; the calling test goes on with its next statement.
      ASSERT_EQ(r.entities.size(), x.entities.size());
      for (size_t i = 0; i < x.entities.size(); ++i) {
        const Entity& want = x.entities[i];
        const Entity& got = r.entities[i];
        SCOPED_TRACE("entity " + std::to_string(i) + " " + want.type);
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.layer, want.layer);
        EXPECT_EQ(got.color, want.color);
        ASSERT_EQ(got.values.size(), want.values.size());
        for (size_t k = 0; k < want.values.size(); ++k)
          if (!std::isnan(want.values[k])) {
            EXPECT_NEAR(got.values[k], want.values[k], want.tolerance) << "value " << k;
          }
      }
    }
  }

  // GoogleTest builds a new fixture object for each test, so two tests can both use a name such as
  // polyface.dxf without meeting.
  veltest::ScratchDir dir_;
};

TEST_F(DxfWithEzdxf, EntityWritersOnOneStream) {
  const ON_Arc quarter(ON_Circle(ON_3dPoint(0, 0, 0), 2), 0.5 * ON_PI);
  const ON_Arc tilted = Rotated(quarter, 30, ON_3dVector(1, 0, 0));
  ON_Arc offCentre(ON_Circle(ON_Plane(ON_3dPoint(1, 0, 0), ON_3dVector(0, 0, 1)), 1.5), ON_Interval(1.0, 3.5));
  // The centre (1, 0, 0) lies on the axis and stays, but the normal becomes about (0, -0.5,
  // 0.866).
  offCentre = Rotated(offCentre, 30, ON_3dVector(1, 0, 0));
  // After the turns about all three axes no component of the normal is zero, so no object axis is
  // a plain swap of world axes.
  const ON_Arc oblique = Rotated(Rotated(offCentre, 50, ON_3dVector(0, 1, 0)), 20, ON_3dVector(0, 0, 1));
  ON_Arc clockwise = quarter;
  // Flip swaps the plane's x and y axes and negates its normal, so this arc runs from (0, 2, 0) to
  // (2, 0, 0).
  clockwise.plane.Flip();  // normal (0, 0, -1)
  // The sweep is 5 radians, about 286 degrees, and the interval starts below zero. It covers arcs
  // longer than half a turn that pass angle 0.
  ON_Arc big(ON_Circle(ON_Plane(ON_3dPoint(3, 4, 0), ON_3dVector(1, 0, 0)), 1), ON_Interval(-1.0, 4.0));
  const ON_Circle flat(ON_3dPoint(1, 2, 3), 4);
  const ON_Circle side(ON_Plane(ON_3dPoint(5, 2, 3), ON_3dVector(1, 0, 0)), 1.5);
  const ON_Circle slanted(ON_Plane(ON_3dPoint(-1, 0, 2), ON_3dVector(1, -2, 3)), 0.75);
  ON_Polyline open, square;
  for (auto p : {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3), ON_3dPoint(4, 1, -1)}) open.Append(p);
  for (auto p :
       {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(0, 1, 0), ON_3dPoint(0, 0, 0)})
    square.Append(p);
  ON_Mesh red = TwoFaceMesh();
  // A single vertex colour stands for the whole mesh and wins over the grey passed to WriteMesh,
  // hence colour 1 in the expectation. The plain mesh has none and keeps grey, number 8.
  red.m_C.Append(ON_Color(255, 0, 0));
  const ON_Mesh plain = TwoFaceMesh();
  // Red is the lowest byte, so 0xFF0000 is blue. The last value matches no table entry and is
  // expected as 256.
  const unsigned long green = 0x00FF00, grey = 0x808080, blue = 0xFF0000, odd = 0x010203;

  const std::string file = Path("entities.dxf");
  FILE* fp = std::fopen(file.c_str(), "w");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(VelDXF::WriteStart(fp), 1);
  EXPECT_EQ(VelDXF::WritePoint(fp, ON_3dPoint(1.5, -2, 0.25), "Survey", green), 1);
  EXPECT_EQ(VelDXF::WriteLine(fp, ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3)), "0", grey), 1);
  EXPECT_EQ(VelDXF::WritePolyline(fp, open, "P", blue), 1);
  EXPECT_EQ(VelDXF::WritePolyline(fp, square, "P", odd), 1);
  for (const ON_Circle* c : {&flat, &side, &slanted}) EXPECT_EQ(VelDXF::WriteCircle(fp, *c, "C", 0xFFFFFF), 1);
  for (const ON_Arc* a : std::vector<const ON_Arc*>{&quarter, &tilted, &offCentre, &oblique, &clockwise, &big})
    EXPECT_EQ(VelDXF::WriteArc(fp, *a, "A", 0xFFFFFF), 1);
  EXPECT_EQ(VelDXF::Write3DFace(fp, ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 1), ON_3dPoint(0, 1, 1),
                                "F", green),
            1);
  EXPECT_EQ(VelDXF::WriteMesh(fp, red, "M", grey), 1);
  EXPECT_EQ(VelDXF::WriteMeshAs3DFaces(fp, plain, "M", grey), 1);
  // WriteEnd closes the stream, so the file is complete on disk before ezdxf opens it.
  ASSERT_EQ(VelDXF::WriteEnd(fp), 1);

  Expectation x{file, {}};
  // Check pairs entities by position, so the expectations must follow the order of the write calls
  // above.
  x.entities.push_back({"POINT", "Survey", 3, {1.5, -2, 0.25}});
  x.entities.push_back({"LINE", "0", 8, {0, 0, 0, 1, 2, 3}});
  x.entities.push_back(PolylineEntity(open, "P", 5));
  x.entities.push_back(PolylineEntity(square, "P", 256));
  for (const ON_Circle* c : {&flat, &side, &slanted}) x.entities.push_back(CircleEntity(*c, "C", 7));
  // The quarter arc and the same arc tilted 30 degrees about x come back to
  // within 1e-6: their centre is the origin in every coordinate system.
  x.entities.push_back(ArcEntity(quarter, "A", 7, 0.0, 90.0));
  x.entities.back().tolerance = 1e-6;
  for (const ON_Arc* a : std::vector<const ON_Arc*>{&tilted, &offCentre, &oblique, &clockwise, &big}) {
    x.entities.push_back(ArcEntity(*a, "A", 7));
    if (a == &tilted) x.entities.back().tolerance = 1e-6;
  }
  x.entities.push_back(
      FaceEntity(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 1), ON_3dPoint(0, 1, 1), "F", 3));
  x.entities.push_back(PolyfaceEntity(red, "M", 1));
  auto v = [&plain](int i) { return ON_3dPoint(plain.m_V[i]); };
  x.entities.push_back(FaceEntity(v(0), v(1), v(2), v(3), "M", 8));
  // The triangle 3, 2, 4 repeats its last corner. The mesh's third face has no counterpart here
  // because it is skipped.
  x.entities.push_back(FaceEntity(v(3), v(2), v(4), v(4), "M", 8));
  Check({x});
}

TEST_F(DxfWithEzdxf, WholeFileConverters) {
  std::vector<Expectation> all;

  ON_3dPointArray points;
  points.Append(ON_3dPoint(1, 2, 3));
  points.Append(ON_3dPoint(-4, 5.5, 0.125));
  ASSERT_EQ(VelDXF::PointsToDXF(points, CString(Path("points.dxf"))), 1);
  all.push_back({Path("points.dxf"), {{"POINT", "0", 7, {1, 2, 3}}, {"POINT", "0", 7, {-4, 5.5, 0.125}}}});

  ON_ClassArray<ON_Line> lines;
  lines.Append(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
  ASSERT_EQ(VelDXF::LinesToDXF(lines, CString(Path("lines.dxf"))), 1);
  all.push_back({Path("lines.dxf"), {{"LINE", "0", 7, {0, 0, 0, 10, 0, 0}}}});

  ON_ClassArray<ON_Polyline> polylines;
  ON_Polyline triangle;
  for (auto p : {ON_3dPoint(0, 0, 0), ON_3dPoint(3, 0, 0), ON_3dPoint(0, 4, 0), ON_3dPoint(0, 0, 0)})
    triangle.Append(p);
  polylines.Append(triangle);
  ASSERT_EQ(VelDXF::PolylinesToDXF(polylines, CString(Path("polylines.dxf"))), 1);
  all.push_back({Path("polylines.dxf"), {PolylineEntity(triangle, "0", 7)}});

  // Curves by shape: a line, a circle, an arc and a polyline as NURBS curves.
  ON_ClassArray<ON_NurbsCurve> curves;
  // Every shape is reduced to its NURBS form first, so the converter has to recognise line,
  // circle, arc and polyline from the curve alone.
  auto nurbs = [&curves](const ON_Curve& c) {
    ON_NurbsCurve n;
    c.GetNurbForm(n);
    curves.Append(n);
  };
  const ON_Circle circle(ON_Plane(ON_3dPoint(1, 1, 1), ON_3dVector(0, 1, 1)), 2);
  const ON_Arc arc(ON_Circle(ON_3dPoint(0, 0, 0), 3), ON_Interval(0.5, 2.0));
  ON_Polyline zigzag;
  for (auto p : {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(2, 0, 1), ON_3dPoint(3, 1, 1)}) zigzag.Append(p);
  nurbs(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0)));
  nurbs(ON_ArcCurve(circle));
  nurbs(ON_ArcCurve(arc));
  nurbs(ON_PolylineCurve(zigzag));
  ASSERT_EQ(VelDXF::NurbsCurvesToDXF(curves, CString(Path("curves.dxf"))), 1);
  // Written out from the numbers given to the circle: centre, radius, then the normal at unit
  // length, because (0, 1, 1) itself has length 1.414.
  Entity circleEntity{"CIRCLE", "0", 7, {1, 1, 1, 2}};
  Add(circleEntity.values, ON_3dVector(0, 1, 1).UnitVector());
  Entity arcEntity = ArcEntity(arc, "0", 7);
  all.push_back({Path("curves.dxf"),
                 {{"LINE", "0", 7, {0, 0, 0, 3, 4, 0}}, circleEntity, arcEntity, PolylineEntity(zigzag, "0", 7)}});

  const ON_Mesh mesh = TwoFaceMesh();
  // With a last argument of 0 the mesh becomes one polyface; with 1, as below, each valid face
  // becomes a 3DFACE.
  ASSERT_EQ(VelDXF::MeshToDXF(mesh, CString(Path("polyface.dxf")), 0), 1);
  all.push_back({Path("polyface.dxf"), {PolyfaceEntity(mesh, "0", 7)}});
  ON_ClassArray<ON_Mesh> meshes;
  meshes.Append(mesh);
  ASSERT_EQ(VelDXF::MeshToDXF(meshes, CString(Path("faces.dxf")), 1), 1);
  auto v = [&mesh](int i) { return ON_3dPoint(mesh.m_V[i]); };
  all.push_back(
      {Path("faces.dxf"), {FaceEntity(v(0), v(1), v(2), v(3), "0", 7), FaceEntity(v(3), v(2), v(4), v(4), "0", 7)}});

  ON_Mesh empty;
  ASSERT_EQ(VelDXF::MeshToDXF(empty, CString(Path("empty.dxf")), 0), 1);
  // A mesh without vertices and faces still succeeds and leaves a polyface header with both counts
  // at zero.
  all.push_back({Path("empty.dxf"), {{"POLYLINE", "0", 7, {1, 0, 0}}}});
  Check(all);
}

// A 3DM file through the read session's converters into one DXF file.
TEST_F(DxfWithEzdxf, From3DMFile) {
  ON_3dPointArray points;
  points.Append(ON_3dPoint(1, 2, 3));
  points.Append(ON_3dPoint(-1, 0.5, 0));
  ON_ClassArray<ON_Line> lines;
  lines.Append(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 3, 2)));
  ON_ClassArray<ON_Polyline> polylines;
  ON_Polyline zigzag;
  for (auto p : {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(2, 0, 1), ON_3dPoint(3, 1, 1)}) zigzag.Append(p);
  polylines.Append(zigzag);
  ON_ClassArray<ON_Circle> circles;
  circles.Append(ON_Circle(ON_Plane(ON_3dPoint(1, 1, 1), ON_3dVector(0, 1, 1)), 2));
  ON_ClassArray<ON_Arc> arcs;
  arcs.Append(ON_Arc(ON_Circle(ON_Plane(ON_3dPoint(0, 0, 5), ON_3dVector(1, 0, 1)), 3), ON_Interval(0.5, 2.0)));
  ON_ClassArray<ON_NurbsCurve> curves;  // a free-form curve: no DXF entity
  ON_NurbsCurve freeform;
  freeform.Create(3, false, 4, 4);
  const ON_3dPoint cvs[] = {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 0), ON_3dPoint(3, -1, 1), ON_3dPoint(4, 0, 0)};
  for (int i = 0; i < 4; ++i) freeform.SetCV(i, cvs[i]);
  // openNURBS keeps order plus point count minus 2 knots, here 4 + 4 - 2 = 6. Three zeros and
  // three ones clamp the curve to its end points.
  for (int i = 0; i < 6; ++i) freeform.SetKnot(i, i < 3 ? 0.0 : 1.0);
  curves.Append(freeform);
  ON_ClassArray<ON_Mesh> meshes;
  ON_Mesh mesh = TwoFaceMesh();
  mesh.m_F.Remove();  // no bad face in a 3DM file
  meshes.Append(mesh);
  ON_ClassArray<ON_TextEntity2> texts;
  const CString model(Path("model.3dm"));
  ASSERT_EQ(Vel3DM::ObjectsTo3DM(points, lines, polylines, circles, arcs, curves, meshes, texts, model, 4), 1);

  Entity circle{"CIRCLE", "0", 7, {1, 1, 1, 2}};
  Add(circle.values, ON_3dVector(0, 1, 1).UnitVector());
  // The order is that of the converter's output: points, lines, polylines, circles, arcs, then
  // meshes. The free-form curve is in the model but adds nothing to this list.
  const std::vector<Entity> curveEntities = {{"POINT", "0", 7, {1, 2, 3}},
                                             {"POINT", "0", 7, {-1, 0.5, 0}},
                                             {"LINE", "0", 7, {0, 0, 0, 4, 3, 2}},
                                             PolylineEntity(zigzag, "0", 7),
                                             circle,
                                             ArcEntity(arcs[0], "0", 7)};
  ASSERT_EQ(VelDXF::_3DMToDXF(model, CString(Path("polyface.dxf")), 0), 1);
  ASSERT_EQ(VelDXF::_3DMToDXF(model, CString(Path("faces.dxf")), 1), 1);
  // Both files share the curve entities and differ only in how the mesh is written.
  Expectation polyface{Path("polyface.dxf"), curveEntities};
  polyface.entities.push_back(PolyfaceEntity(mesh, "0", 7));
  Expectation faces{Path("faces.dxf"), curveEntities};
  auto v = [&mesh](int i) { return ON_3dPoint(mesh.m_V[i]); };
  faces.entities.push_back(FaceEntity(v(0), v(1), v(2), v(3), "0", 7));
  faces.entities.push_back(FaceEntity(v(3), v(2), v(4), v(4), "0", 7));
  Check({polyface, faces});

  // A file that is not a 3DM model makes no DXF file.
  veltest::WriteFileBytes(dir_ / "bad.3dm", "not a model");
  // Clears the message first, so that the text checked below must come from this call.
  VelDXF::SetError("");
  EXPECT_EQ(VelDXF::_3DMToDXF(CString(Path("bad.3dm")), CString(Path("bad.dxf")), 0), 0);
  EXPECT_STREQ(VelDXF::GetError(), "Unable to read 3DM file");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.dxf"));
}

// Every model of the corpus converts to a file that ezdxf loads without an
// audit error; the entity counts follow the session converters' output.
TEST_F(DxfWithEzdxf, CorpusModels) {
  VEL_REQUIRE_CORPUS();
  const auto models = veltest::CorpusFiles("3dm", {".3dm"});
  ASSERT_FALSE(models.empty());
  std::vector<std::string> files;
  int converted = 0;
  for (const auto& model : models) {
    // ezdxf reads Python-fast: the largest meshes would take minutes.
    if (std::filesystem::file_size(model) > 1000000) continue;
    // The folder name is part of the output name, so models with equal names in different folders
    // do not overwrite each other.
    const std::string out = Path(model.parent_path().filename().string() + "_" + model.stem().string() + ".dxf");
    if (!VelDXF::_3DMToDXF(CString(model.string()), CString(out), 0)) continue;  // files openNURBS cannot read
    ++converted;
    files.push_back(out);
  }
  // Unreadable models are passed over without a failure, so this lower bound catches a converter
  // that refuses nearly everything.
  EXPECT_GT(converted, 100);
  const auto read = ReadWithEzdxf(files);
  ASSERT_EQ(read.size(), files.size()) << "ezdxf_entities.py failed";
  // Only the audit and the strict load are checked here; the entities read back are not compared
  // with the models.
  for (const auto& [file, r] : read) {
    EXPECT_EQ(r.auditErrors, 0) << file << ": " << r.firstAuditError;
    EXPECT_EQ(r.auditFixes, 0) << file;
    EXPECT_EQ(r.strict, "ok") << file;
  }
}

}  // namespace
