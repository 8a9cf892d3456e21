// The one-shot writers and the export options dialog. rhino3dm reads every
// writer's file, in every version, with the geometry that went in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "UIDriver.h"
#include "Vel3DMTestSupport.h"

namespace {

using vel3dm_test::Cubic;
using vel3dm_test::ReadBack;
using vel3dm_test::Triangle;
using vel3dm_test::Zigzag;
namespace fs = std::filesystem;

// Stands in for a mesh whose copy fails, so that a one-shot writer can be tested with a valid
// pointer it still cannot store.
class UncopyableMesh : public ON_Mesh {
 public:
  ON_Object* DuplicateObject() const override { return nullptr; }
};

// A single sloped face, one unit wide from x, rising from z = 0 to 0.5. With x = 3 its coordinates
// are exact as floats, so storing them in the mesh loses nothing.
ON_Mesh Quad(double x) {
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(x, 0, 0));
  mesh.SetVertex(1, ON_3dPoint(x + 1, 0, 0));
  mesh.SetVertex(2, ON_3dPoint(x + 1, 1, 0.5));
  mesh.SetVertex(3, ON_3dPoint(x, 1, 0.5));
  mesh.SetQuad(0, 0, 1, 2, 3);
  return mesh;
}

// What one object of a written file should be, as rhino3dm reports it.
struct Expected {
  // The meaning of the points depends on the class: a line holds its two ends, a mesh its
  // vertices. The other fields keep their defaults unless the class uses them, and CompareObject
  // reads just those that belong to the class.
  explicit Expected(std::string c, std::vector<ON_3dPoint> p = {}) : cls(std::move(c)), points(std::move(p)) {}
  std::string cls;
  std::vector<ON_3dPoint> points;  // mesh vertices, cloud points, polyline points, curve CVs, ends
  int faces = 0;
  double radius = 0, angle = 0;  // arcs
  int order = 0;                 // NURBS curves
  std::string text;              // text entities
};

Expected Of(const ON_Mesh& m) {
  Expected e("Mesh");
  // Takes the vertices from the mesh's own float array and not from the numbers it was built with,
  // so rounding to float is already part of the expectation.
  for (int i = 0; i < m.VertexCount(); ++i) e.points.push_back(ON_3dPoint(m.m_V[i]));
  e.faces = m.FaceCount();
  return e;
}
Expected OfPoint(const ON_3dPoint& p) { return Expected("Point", {p}); }
Expected OfLine(const ON_Line& l) { return Expected("LineCurve", {l.from, l.to}); }
Expected OfPolyline(const ON_Polyline& p) {
  Expected e("PolylineCurve");
  for (int i = 0; i < p.Count(); ++i) e.points.push_back(p[i]);
  return e;
}
// Keeps the ends as well as radius and angle, because two arcs of equal size can lie in different
// places.
Expected OfArc(const ON_Arc& a) {
  Expected e("ArcCurve", {a.StartPoint(), a.EndPoint()});
  e.radius = a.Radius();
  e.angle = a.AngleRadians();
  return e;
}
Expected OfNurbs(const ON_NurbsCurve& c) {
  Expected e("NurbsCurve");
  for (int i = 0; i < c.CVCount(); ++i) {
    ON_3dPoint p;
    // Reads the control point as a plain 3D point, so for a rational curve the weight is already
    // divided out.
    c.GetCV(i, p);
    e.points.push_back(p);
  }
  // The order is the degree plus one: a curve of degree 3 has order 4.
  e.order = c.Order();
  return e;
}

// A tolerance of 0 demands exact equality. The size check comes first so that no missing
// coordinate is read, and on failure it leaves this helper only.
void ExpectPoint(const minijson::Value& v, const ON_3dPoint& p, double tolerance, const std::string& what) {
  ASSERT_GE(v.size(), 3u) << what;
  EXPECT_NEAR(v[0].num, p.x, tolerance) << what;
  EXPECT_NEAR(v[1].num, p.y, tolerance) << what;
  EXPECT_NEAR(v[2].num, p.z, tolerance) << what;
}

void CompareObject(const minijson::Value& o, const Expected& e, const std::string& what) {
  // Must stop here on a mismatch: the branches below read keys that belong to one class and would
  // add misleading failures for another.
  ASSERT_EQ(o["cls"].str, e.cls) << what;
  const size_t n = e.points.size();
  if (e.cls == "Mesh") {
    EXPECT_EQ(o["faces"].Int(), e.faces) << what;
    ASSERT_EQ(o["all"].size(), n) << what;
    // Mesh vertices are compared with a small tolerance, while points, lines and polylines, which
    // keep doubles, have to match exactly.
    for (size_t i = 0; i < n; ++i) ExpectPoint(o["all"][i], e.points[i], 1e-6, what);  // float vertices
  } else if (e.cls == "Point") {
    ExpectPoint(o["location"], e.points[0], 0, what);
  } else if (e.cls == "PointCloud") {
    ASSERT_EQ(o["all"].size(), n) << what;
    for (size_t i = 0; i < n; ++i) ExpectPoint(o["all"][i], e.points[i], 0, what);
  } else if (e.cls == "LineCurve") {
    ExpectPoint(o["start"], e.points[0], 0, what);
    ExpectPoint(o["end"], e.points[1], 0, what);
  } else if (e.cls == "PolylineCurve") {
    ASSERT_EQ(o["all"].size(), n) << what;
    for (size_t i = 0; i < n; ++i) ExpectPoint(o["all"][i], e.points[i], 0, what);
    // One parameter per point: 0, 1, ..., n - 1.
    EXPECT_EQ(o["domain"][0].num, 0.0) << what;
    // Four points give the domain 0 to 3. The subtraction is unsigned, so the polyline needs at
    // least one point.
    EXPECT_EQ(o["domain"][1].num, static_cast<double>(n - 1)) << what;
  } else if (e.cls == "ArcCurve") {
    // The ends of an arc are computed from its angle on both sides, so tiny rounding differences
    // are allowed here.
    ExpectPoint(o["start"], e.points[0], 1e-9, what);
    ExpectPoint(o["end"], e.points[1], 1e-9, what);
    EXPECT_NEAR(o["radius"].num, e.radius, 1e-12) << what;
    EXPECT_NEAR(o["angle"].num, e.angle, 1e-12) << what;
  } else if (e.cls == "NurbsCurve") {
    EXPECT_EQ(o["order"].Int(), e.order) << what;
    ASSERT_EQ(o["all"].size(), n) << what;
    for (size_t i = 0; i < n; ++i) ExpectPoint(o["all"][i], e.points[i], 0, what);
  } else if (e.cls == "Text") {
    EXPECT_EQ(o["text"].str, e.text) << what;
  }
}

// Keeps the version that was asked for. The one expected in the file is worked out later, where
// the dump is checked.
struct WrittenFile {
  std::string path;
  int version;
  std::vector<Expected> objects;
};

TEST(Writers, Rhino3dmReadsEveryWritersFileInEveryVersion) {
  vel3dm_test::SessionGuard guard;
  veltest::ScratchDir dir;

  const ON_Mesh triangle = Triangle(1), quad = Quad(3), third = Triangle(-2);
  ON_ClassArray<ON_Mesh> meshes;
  meshes.Append(triangle);
  meshes.Append(quad);
  meshes.Append(third);
  ON_ClassArray<ON_Mesh> oneMesh;
  oneMesh.Append(quad);
  ON_3dPointArray points;
  // The steps 1.5, 1 and 0.25 are exact in binary, which suits the comparison without tolerance.
  // The last point is (6, -4, 1).
  for (int i = 0; i < 5; ++i) points.Append(ON_3dPoint(i * 1.5, -i, i * 0.25));
  ON_ClassArray<ON_Line> lines;
  lines.Append(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3)));
  lines.Append(ON_Line(ON_3dPoint(-1, 4, 0), ON_3dPoint(5, 5, 5)));
  ON_ClassArray<ON_Polyline> polylines;
  polylines.Append(Zigzag(0));
  polylines.Append(Zigzag(2));
  ON_ClassArray<ON_Circle> circles;
  circles.Append(ON_Circle(ON_3dPoint(1, 1, 0), 2.5));
  ON_ClassArray<ON_Arc> arcs;
  // An open arc of 60 degrees with radius 3, lifted to z = 1. Its ends differ, unlike those of the
  // full circle above.
  arcs.Append(ON_Arc(ON_Circle(ON_3dPoint(0, 0, 1), 3), ON_PI / 3));
  ON_ClassArray<ON_NurbsCurve> curves;
  curves.Append(Cubic());
  ON_ClassArray<ON_TextEntity2> texts;
  // The reference points into the array and stays good only as long as nothing more is appended to
  // it.
  ON_TextEntity2& text = texts.AppendNew();
  text.SetTextValue(L"Label");
  text.SetPoint(0, ON_3dPoint(2, 3, 0));
  text.SetHeight(1.0);

  ON_Mesh union3;
  // Joins the meshes in list order, the way the combined file is expected to hold them: one mesh
  // with the vertices and faces of all three.
  for (int i = 0; i < meshes.Count(); ++i) union3.Append(meshes[i]);

  std::vector<WrittenFile> written;
  // Runs one writer and records what its file should contain. The writer is called at once, so the
  // lambdas passed in may capture locals of the loop by reference.
  auto write = [&](const char* name, int version, std::function<int(const char*)> writer,
                   std::vector<Expected> expected) {
    const std::string path = (dir / (std::string(name) + "_v" + std::to_string(version) + ".3dm")).string();
    Vel3DM::SetError("");
    ASSERT_EQ(writer(path.c_str()), 1) << path;
    // The return value alone is not enough: a writer also returns 1 when its file could not be
    // written, and then only the error text tells.
    ASSERT_EQ(Vel3DM::GetError(), CString("")) << path;
    // Recorded after the checks passed. The assertions leave just this lambda, so a failed file is
    // not added, and the list keeps matching the files given to node.
    written.push_back({path, version, std::move(expected)});
  };

  // Versions 2 to 4 are written as asked; 0, 1 and 5 lie outside that range and test the fallback
  // to 4.
  for (int version : {0, 1, 2, 3, 4, 5}) {
    write("geometry", version, [&](const char* f) { return Vel3DM::GeometryTo3DM(&curves[0], f, version); },
          {OfNurbs(curves[0])});
    write("mesh", version, [&](const char* f) { return Vel3DM::MeshTo3DM(triangle, f, version); }, {Of(triangle)});
    write("meshes", version, [&](const char* f) { return Vel3DM::MeshTo3DM(meshes, f, 0, version); },
          {Of(triangle), Of(quad), Of(third)});
    // The flag before the version selects the layout: 0 above writes an object per mesh, 1 writes
    // a single joined mesh.
    write("combined", version, [&](const char* f) { return Vel3DM::MeshTo3DM(meshes, f, 1, version); }, {Of(union3)});
    // Combining a list of one must give that mesh unchanged.
    write("onemesh", version, [&](const char* f) { return Vel3DM::MeshTo3DM(oneMesh, f, 1, version); }, {Of(quad)});
    std::vector<Expected> each;
    for (int i = 0; i < points.Count(); ++i) each.push_back(OfPoint(points[i]));
    Expected cloud("PointCloud");
    for (int i = 0; i < points.Count(); ++i) cloud.points.push_back(points[i]);
    write(
        "points", version, [&](const char* f) { return Vel3DM::PointsTo3DM(points, f, version, 0); }, each);
    // Only the value 1 asks for a point cloud. Here 2 behaves like 0 and gives separate points.
    write(
        "points2", version, [&](const char* f) { return Vel3DM::PointsTo3DM(points, f, version, 2); }, each);
    write("cloud", version, [&](const char* f) { return Vel3DM::PointsTo3DM(points, f, version, 1); }, {cloud});
    write("lines", version, [&](const char* f) { return Vel3DM::LinesTo3DM(lines, f, version); },
          {OfLine(lines[0]), OfLine(lines[1])});
    write("polylines", version, [&](const char* f) { return Vel3DM::PolylinesTo3DM(polylines, f, version); },
          {OfPolyline(polylines[0]), OfPolyline(polylines[1])});

    // The expected list follows the order in which ObjectsTo3DM writes: points, lines, polylines,
    // circles, arcs, curves, meshes, texts. That makes 16 objects here, and a changed order would
    // fail the comparison by position.
    std::vector<Expected> all = each;
    all.push_back(OfLine(lines[0]));
    all.push_back(OfLine(lines[1]));
    all.push_back(OfPolyline(polylines[0]));
    all.push_back(OfPolyline(polylines[1]));
    // A circle is stored as an arc curve of a full turn, so its start and end are the same point
    // and its angle is 2 * pi.
    Expected circle("ArcCurve", {circles[0].PointAt(0), circles[0].PointAt(0)});
    circle.radius = 2.5;
    circle.angle = 2 * ON_PI;
    all.push_back(circle);
    all.push_back(OfArc(arcs[0]));
    all.push_back(OfNurbs(curves[0]));
    all.push_back(Of(triangle));
    all.push_back(Of(quad));
    all.push_back(Of(third));
    Expected label("Text");
    label.text = "Label";
    all.push_back(label);
    write(
        "objects", version,
        [&](const char* f) {
          return Vel3DM::ObjectsTo3DM(points, lines, polylines, circles, arcs, curves, meshes, texts, f, version);
        },
        all);
  }

  std::vector<std::string> paths;
  for (const WrittenFile& w : written) paths.push_back(w.path);
  // The switch goes in front of the file names and gets no entry in the dump. The list of written
  // files is left as it is, so both keep the same indices: 11 files in each of 6 versions, 66 in
  // all.
  paths.insert(paths.begin(), "--full");
  minijson::Value dump;
  VEL_RHINO3DM_OR_SKIP("tests/rhino3dm/dump3dm.js", paths, &dump);
  ASSERT_EQ(dump.size(), written.size());
  for (size_t f = 0; f < written.size(); ++f) {
    const WrittenFile& w = written[f];
    SCOPED_TRACE(w.path);
    const minijson::Value& file = dump[f];
    ASSERT_TRUE(file["ok"].b) << file["error"].str;
    // Repeats the rule the writers follow: 2, 3 and 4 stay, while 0, 1 and 5 become 4.
    const int version = w.version >= 2 && w.version <= 4 ? w.version : 4;
    EXPECT_EQ(file["archiveVersion"].Int(), version);
    ASSERT_EQ(file["objects"].size(), w.objects.size());
    for (size_t i = 0; i < w.objects.size(); ++i) {
      CompareObject(file["objects"][i], w.objects[i], "object " + std::to_string(i));
    }
  }
}

TEST(Writers, LineCurvesOfLinesTo3DMKeepTheDefaultDomainThoseOfObjectsTo3DMDoNot) {
  veltest::ScratchDir dir;
  ON_ClassArray<ON_Line> lines;
  // A line from the origin to (3, 4, 0) has length 5, so a domain that follows the length differs
  // clearly from the default 0 to 1.
  lines.Append(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(3, 4, 0)));
  ON_ClassArray<ON_Polyline> polylines;
  polylines.Append(Zigzag(1));
  ON_3dPointArray points;
  ON_ClassArray<ON_Circle> circles;
  ON_ClassArray<ON_Arc> arcs;
  ON_ClassArray<ON_NurbsCurve> curves;
  ON_ClassArray<ON_Mesh> meshes;
  ON_ClassArray<ON_TextEntity2> texts;
  const fs::path a = dir / "lines.3dm", b = dir / "objects.3dm", c = dir / "polylines.3dm";
  ASSERT_EQ(Vel3DM::LinesTo3DM(lines, a.c_str(), 4), 1);
  ASSERT_EQ(Vel3DM::ObjectsTo3DM(points, lines, polylines, circles, arcs, curves, meshes, texts, b.c_str(), 4), 1);
  ASSERT_EQ(Vel3DM::PolylinesTo3DM(polylines, c.c_str(), 4), 1);
  ONX_Model ma, mb, mc;
  ReadBack(a, ma);
  ReadBack(b, mb);
  ReadBack(c, mc);
  const ON_LineCurve* plain = ON_LineCurve::Cast(ma.m_object_table[0].m_object);
  const ON_LineCurve* built = ON_LineCurve::Cast(mb.m_object_table[0].m_object);
  // The casts give null for an object of another class, so this has to stop the test before the
  // pointers are used.
  ASSERT_TRUE(plain && built);
  EXPECT_EQ(plain->Domain(), ON_LineCurve().Domain());
  // A curve built from a line takes the line's length as its domain, here 0 to 5. Both files hold
  // the same line and differ only in how it is parametrised.
  EXPECT_EQ(built->Domain(), ON_LineCurve(lines[0]).Domain());
  EXPECT_EQ(plain->m_line.to, built->m_line.to);

  // The same polyline curve from both writers: its points and parameters 0 .. n-1.
  const ON_PolylineCurve* p1 = ON_PolylineCurve::Cast(mb.m_object_table[1].m_object);
  const ON_PolylineCurve* p2 = ON_PolylineCurve::Cast(mc.m_object_table[0].m_object);
  ASSERT_TRUE(p1 && p2);
  ASSERT_EQ(p1->m_t.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p1->m_t[i], static_cast<double>(i));
    EXPECT_EQ(p2->m_t[i], p1->m_t[i]);
    EXPECT_EQ(p2->m_pline[i], p1->m_pline[i]);
  }
}

TEST(Writers, EmptyListsWriteAFileWithoutObjects) {
  veltest::ScratchDir dir;
  ON_ClassArray<ON_Mesh> none;
  // An empty list is not an error: the result is 1 and a readable file of the version asked for.
  ASSERT_EQ(Vel3DM::MeshTo3DM(none, (dir / "none.3dm").c_str(), 0, 3), 1);
  ONX_Model model;
  ReadBack(dir / "none.3dm", model);
  EXPECT_EQ(model.m_object_table.Count(), 0);
  EXPECT_EQ(model.m_3dm_file_version, 3);
}

TEST(Writers, AFileThatCannotBeWrittenStillReturnsOneWithTheErrorText) {
  veltest::ScratchDir dir;
  // The folder in between does not exist, and the writer does not create it.
  const fs::path file = dir / "missing" / "mesh.3dm";
  Vel3DM::SetError("");
  // A caller that must know whether the file exists cannot go by the 1 returned here. It has to
  // clear the error text before the call and read it afterwards.
  EXPECT_EQ(Vel3DM::MeshTo3DM(Triangle(0), file.c_str(), 4), 1);
  EXPECT_EQ(Vel3DM::GetError(), CString("Unable to write to 3DM file"));
  EXPECT_FALSE(fs::exists(file));
  // The session was closed: the next writer works.
  EXPECT_EQ(Vel3DM::MeshTo3DM(Triangle(0), (dir / "next.3dm").c_str(), 4), 1);
  EXPECT_TRUE(fs::exists(dir / "next.3dm"));
}

TEST(Writers, AnItemThatCannotBeCopiedIsLeftOutOfTheFile) {
  veltest::ScratchDir dir;
  UncopyableMesh bad;
  Vel3DM::SetError("");
  EXPECT_EQ(Vel3DM::GeometryTo3DM(&bad, (dir / "bad.3dm").c_str(), 4), 1);
  // The text survives the successful end of the session that follows it, so an error about a
  // single object still reaches the caller although the result is 1.
  EXPECT_EQ(Vel3DM::GetError(), CString("Unable to write object"));
  ONX_Model model;
  ReadBack(dir / "bad.3dm", model);
  // The file exists and can be read, but the object is missing from it.
  EXPECT_EQ(model.m_object_table.Count(), 0);
}

// A null geometry used to be dereferenced: now it fails before any session.
TEST(Writers, NullGeometryFailsWithoutWritingAFile) {
  veltest::ScratchDir dir;
  Vel3DM::SetError("");
  // Null gives 0 and no file, unlike the object that cannot be copied, which gives 1 and an empty
  // file.
  EXPECT_EQ(Vel3DM::GeometryTo3DM(nullptr, (dir / "null.3dm").c_str(), 4), 0);
  EXPECT_EQ(Vel3DM::GetError(), CString("Unable to write object"));
  EXPECT_FALSE(fs::exists(dir / "null.3dm"));
  EXPECT_EQ(Vel3DM::WriteStart(), 1);  // no session was left open
  // Ends the session opened by the line above. Left open, it would make the writers of later tests
  // refuse.
  EXPECT_EQ(Vel3DM::WriteEnd((dir / "after.3dm").c_str(), 4, nullptr), 1);
}

// A writer called while the caller has a write session open must neither write
// the caller's objects under its own file name nor empty the caller's model.
TEST(Writers, AWriterRefusesWhileAWriteSessionIsOpen) {
  // Closes the caller's session if an ASSERT leaves the test early, so that later tests do not
  // find it active.
  vel3dm_test::SessionGuard guard;
  veltest::ScratchDir dir;
  ASSERT_EQ(Vel3DM::WriteStart(), 1);
  // These coordinates occur in none of the lists below, so a point that a writer added to the
  // model could not be mistaken for this one.
  const ON_Point mine(7, 7, 7);
  ASSERT_EQ(Vel3DM::WriteObject(&mine, nullptr), 1);

  ON_3dPointArray points;
  points.Append(ON_3dPoint(1, 1, 1));
  ON_ClassArray<ON_Line> lines;
  lines.Append(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
  ON_ClassArray<ON_Polyline> polylines;
  polylines.Append(Zigzag(0));
  ON_ClassArray<ON_Mesh> meshes;
  meshes.Append(Triangle(1));
  meshes.Append(Triangle(2));
  ON_ClassArray<ON_Circle> circles;
  ON_ClassArray<ON_Arc> arcs;
  ON_ClassArray<ON_NurbsCurve> curves;
  ON_ClassArray<ON_TextEntity2> texts;
  const ON_Mesh triangle = Triangle(3);
  // Every writer gets valid input, so the open session is the one reason to refuse. The lambdas
  // capture by reference, and the lists have to outlive the loop.
  const std::vector<std::pair<const char*, std::function<int(const char*)>>> writers = {
      {"GeometryTo3DM", [&](const char* f) { return Vel3DM::GeometryTo3DM(&triangle, f, 4); }},
      {"MeshTo3DM", [&](const char* f) { return Vel3DM::MeshTo3DM(triangle, f, 4); }},
      {"MeshTo3DM list", [&](const char* f) { return Vel3DM::MeshTo3DM(meshes, f, 0, 4); }},
      {"MeshTo3DM combined", [&](const char* f) { return Vel3DM::MeshTo3DM(meshes, f, 1, 4); }},
      {"PointsTo3DM", [&](const char* f) { return Vel3DM::PointsTo3DM(points, f, 4, 0); }},
      {"PointsTo3DM cloud", [&](const char* f) { return Vel3DM::PointsTo3DM(points, f, 4, 1); }},
      {"LinesTo3DM", [&](const char* f) { return Vel3DM::LinesTo3DM(lines, f, 4); }},
      {"PolylinesTo3DM", [&](const char* f) { return Vel3DM::PolylinesTo3DM(polylines, f, 4); }},
      {"ObjectsTo3DM",
       [&](const char* f) {
         return Vel3DM::ObjectsTo3DM(points, lines, polylines, circles, arcs, curves, meshes, texts, f, 4);
       }},
  };
  for (const auto& [name, writer] : writers) {
    Vel3DM::SetError("");
    const fs::path file = dir / (std::string(name) + ".3dm");
    EXPECT_EQ(writer(file.c_str()), 0) << name;
    EXPECT_EQ(Vel3DM::GetError(), CString("A 3DM write process is already active")) << name;
    // The refusal has to come before the file is opened; otherwise an empty or partial file would
    // be left behind.
    EXPECT_FALSE(fs::exists(file)) << name;
  }
  ASSERT_EQ(Vel3DM::WriteEnd((dir / "mine.3dm").c_str(), 4, nullptr), 1);
  ONX_Model model;
  ReadBack(dir / "mine.3dm", model);
  // A count of 1 covers both ways to go wrong: a writer that added its objects to the caller's
  // model, and one that emptied it.
  ASSERT_EQ(model.m_object_table.Count(), 1);
  EXPECT_EQ(ON_Point::Cast(model.m_object_table[0].m_object)->point, ON_3dPoint(7, 7, 7));
}

// ---- Export options dialog --------------------------------------------------

struct DialogRun {
  // The value -99 is neither the 1 of OK nor the 0 of Cancel, so a run that stored no result
  // cannot pass for either.
  int result = -99;
  int version = 0;
  ShownUI shown;
  CWnd* parent = nullptr;
};

// Shows the dialog once with a scripted answer and collects what it displayed and returned. The
// answer is taken by value because a step is added to it, and the driver is installed only until
// the function returns.
DialogRun RunExportOptions(int version, DialogAnswer answer, HWND const* parent = nullptr) {
  ScriptedUIDriver ui;
  ScopedUIDriver install(ui);
  DialogRun run;
  // The parent can be asked for only while the dialog is up, so it is noted in a step of the
  // answer. The step must be added before the answer is queued.
  answer.Do([&](CDialog& d) { run.parent = d.GetParentWindow(); });
  ui.PushDialogAnswer(answer);
  run.version = version;
  // The version goes in and out through the same variable: it selects the entry shown at first and
  // receives the choice.
  run.result = Vel3DM::Get3DMExportOptions(run.version, parent);
  const auto dialogs = ui.ShownOf(ShownUI::Kind::Dialog);
  // This has to be EXPECT, since ASSERT cannot be used in a function that returns a value. The
  // test for emptiness below then guards the access.
  EXPECT_EQ(dialogs.size(), 1u);
  if (!dialogs.empty()) run.shown = dialogs[0];
  return run;
}

TEST(Get3DMExportOptions, ShowsTemplate19000FromTheLibrarysResources) {
  const DialogRun run = RunExportOptions(4, DialogAnswer::Ok());
  EXPECT_EQ(run.shown.templateId, 19000u);
  EXPECT_EQ(run.shown.caption, CString("3DM Export Options"));
  // The module name shows that the template was found in the library's own resources and not in
  // those of the test program.
  EXPECT_NE(run.shown.module.Find("VelIO80"), -1) << run.shown.module;
  // The combo box has the same number as the template, 19000, but the two are looked up
  // separately.
  const ControlSnapshot* list = ShownUI::Find(run.shown.initial, 19000);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->kind, DialogControlKind::ComboBox);
  ASSERT_EQ(list->items.size(), 3u);
  // The position in the list determines the version: entry 0 is 2, entry 1 is 3 and entry 2 is 4,
  // so the order of the texts matters.
  EXPECT_EQ(list->items[0], CString("2.0"));
  EXPECT_EQ(list->items[1], CString("3.0"));
  EXPECT_EQ(list->items[2], CString("4.0"));
  const ControlSnapshot* ok = ShownUI::Find(run.shown.initial, IDOK);
  const ControlSnapshot* cancel = ShownUI::Find(run.shown.initial, IDCANCEL);
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->caption, CString("&OK"));
  EXPECT_EQ(cancel->caption, CString("&Cancel"));
}

TEST(Get3DMExportOptions, PreselectsMapsBackAndCancelLeavesTheVersion) {
  struct Case {
    const char* what;
    int version;
    // A function and not a finished answer, so every row builds a fresh one when its turn comes.
    std::function<DialogAnswer()> answer;
    int preselected, result, after;
  };
  // Tracing "3, choose 2.0": version 3 preselects entry 1, the user picks entry 0, and OK returns
  // 1 with version 2. The unknown versions 9 and 0 preselect entry 2; OK then turns 9 into 4,
  // while Cancel leaves it at 9.
  const std::vector<Case> cases = {
      {"3, Cancel", 3, [] { return DialogAnswer::Cancel(); }, 1, 0, 3},
      {"3, choose 2.0", 3, [] { return DialogAnswer::Ok().Select(19000, 0); }, 1, 1, 2},
      {"2, OK", 2, [] { return DialogAnswer::Ok(); }, 0, 1, 2},
      {"4, choose 3.0", 4, [] { return DialogAnswer::Ok().Select(19000, 1); }, 2, 1, 3},
      {"9, OK", 9, [] { return DialogAnswer::Ok(); }, 2, 1, 4},
      {"0, choose 4.0", 0, [] { return DialogAnswer::Ok().Select(19000, 2); }, 2, 1, 4},
      {"9, Cancel", 9, [] { return DialogAnswer::Cancel(); }, 2, 0, 9},
      // No entry selected: OK keeps the caller's version.
      {"3, nothing selected", 3,
       [] { return DialogAnswer::Ok().Do([](CDialog& d) { d.GetItem(19000)->curSel = -1; }); }, 1, 1, 3},
  };
  for (const Case& c : cases) {
    const DialogRun run = RunExportOptions(c.version, c.answer());
    const ControlSnapshot* list = ShownUI::Find(run.shown.initial, 19000);
    ASSERT_NE(list, nullptr) << c.what;
    // The snapshot holds the controls as first shown, before the scripted choice, so this checks
    // the preselection and not the answer.
    EXPECT_EQ(list->curSel, c.preselected) << c.what;
    EXPECT_EQ(run.result, c.result) << c.what;
    EXPECT_EQ(run.version, c.after) << c.what;
  }
}

TEST(Get3DMExportOptions, TheParentIsTheGivenWindowOrNone) {
  CWnd owner;
  const HWND handle = owner.CreateHandle();
  // The handle is passed by address, so a null pointer can mean that no parent was given. The
  // dialog must find the CWnd that belongs to the handle.
  EXPECT_EQ(RunExportOptions(4, DialogAnswer::Ok(), &handle).parent, &owner);
  EXPECT_EQ(RunExportOptions(4, DialogAnswer::Ok(), nullptr).parent, nullptr);  // no main window
}

// On the console without a terminal nobody can answer: the dialog is cancelled
// at once and the version stays.
TEST(Get3DMExportOptions, OnTheConsoleWithoutATerminalItIsCancelled) {
  // Reading from /dev/null gives an end of file at once and is not a terminal, so the test cannot
  // hang waiting for input.
  const int devNull = open("/dev/null", O_RDONLY);
  ASSERT_GE(devNull, 0);
  // An unnamed temporary file collects what the console driver prints and disappears when it is
  // closed.
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  int version = 3;
  {
    // The inner scope removes the driver before the output is read and the descriptor closed. Of
    // the two objects, the installation goes first and the console after it.
    ConsoleUIDriver console(devNull, out);
    ScopedUIDriver install(console);
    EXPECT_EQ(Vel3DM::Get3DMExportOptions(version, nullptr), 0);
  }
  EXPECT_EQ(version, 3);
  std::rewind(out);
  char text[512] = {};
  // One byte is left free in the buffer, and the string is built from the count actually read.
  const size_t n = std::fread(text, 1, sizeof text - 1, out);
  // The dialog is still announced by its caption before it is cancelled, so someone reading the
  // output can see which question went unanswered.
  EXPECT_NE(std::string(text, n).find("3DM Export Options"), std::string::npos) << std::string(text, n);
  std::fclose(out);
  close(devNull);
}

}  // namespace
