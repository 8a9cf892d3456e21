// The five session converters on a small fixture: what each takes, appends or
// replaces, and curves whose NURBS form cannot be made.
#include <gtest/gtest.h>

#include "UIDriver.h"
#include "Vel3DMTestSupport.h"

namespace {

using namespace vel3dm_test;  // NOLINT: fixture names
namespace fs = std::filesystem;

// Each test gets its own scratch directory with the fixture file in it, and starts with an empty
// error text. Members are built in the order they are declared, so dir_ must stand before file_,
// whose path is made from it.
class Converters : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFixture(file_);
    Vel3DM::SetError("");
  }
  veltest::ScratchDir dir_;
  fs::path file_ = dir_ / "fixture.3dm";
  SessionGuard guard_;
};

// A NURBS form is the same curve as its source: same ends, and points between
// on the source (an arc's NURBS form runs at another speed, so its points are
// checked against the circle).
void ExpectSameCurve(const ON_NurbsCurve& nurbs, const ON_Curve& source, const std::string& what) {
  // The two domains may differ, so s is a fraction of each domain and not a parameter shared by
  // both curves.
  const ON_Interval dn = nurbs.Domain(), ds = source.Domain();
  const ON_ArcCurve* arc = ON_ArcCurve::Cast(&source);
  for (double s : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
    const ON_3dPoint p = nurbs.PointAt(dn.ParameterAt(s));
    // The radius check alone would accept any stretch of the circle. Comparing the ends point by
    // point fixes where the curve starts and stops.
    if (arc && s != 0.0 && s != 1.0) {
      EXPECT_NEAR(p.DistanceTo(arc->m_arc.Center()), arc->m_arc.Radius(), 1e-9) << what << " at " << s;
    } else {
      EXPECT_LT(p.DistanceTo(source.PointAt(ds.ParameterAt(s))), 1e-9) << what << " at " << s;
    }
  }
}

TEST_F(Converters, PointsTakePointObjectsAndCloudPointsOnlyWithSwitchZero) {
  ON_3dPointArray points;
  ASSERT_EQ(Vel3DM::_3DMToPoints(file_.c_str(), points, 0), 1);
  // In file order: a point object, the three points of the cloud, and a second point object.
  const std::vector<ON_3dPoint> all = {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 5, 5}};
  ASSERT_EQ(points.Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(points[i], all[i]) << i;

  // The value 2 must act like 1, so the switch may not be tested for equality with 1.
  for (int bPointCloud : {1, 2}) {
    ON_3dPointArray only;
    ASSERT_EQ(Vel3DM::_3DMToPoints(file_.c_str(), only, bPointCloud), 1);
    ASSERT_EQ(only.Count(), 2) << bPointCloud;
    EXPECT_EQ(only[0], ON_3dPoint(1, 2, 3));
    EXPECT_EQ(only[1], ON_3dPoint(5, 5, 5));
  }
  ASSERT_EQ(Vel3DM::_3DMToPoints(file_.c_str(), points, 0), 1);  // appends
  // The list still holds the five points of the first call, and 5 + 5 = 10.
  EXPECT_EQ(points.Count(), 10);
}

TEST_F(Converters, LinesAndPolylinesAppendToWhatTheCallerHolds) {
  ON_ClassArray<ON_Line> lines;
  lines.Append(ON_Line(ON_3dPoint(9, 9, 9), ON_3dPoint(8, 8, 8)));
  ASSERT_EQ(Vel3DM::_3DMToLines(file_.c_str(), lines), 1);
  ASSERT_EQ(Vel3DM::_3DMToLines(file_.c_str(), lines), 1);
  // One line from the caller and one from each of the two calls.
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[1].to, ON_3dPoint(4, 0, 0));
  EXPECT_EQ(lines[2].to, ON_3dPoint(4, 0, 0));

  // Polyline curves, and NURBS curves of degree 1 as their control points; the
  // cubic is passed over.
  ON_ClassArray<ON_Polyline> polylines;
  ASSERT_EQ(Vel3DM::_3DMToPolylines(file_.c_str(), polylines), 1);
  ASSERT_EQ(polylines.Count(), 2);
  const ON_Polyline zigzag = Zigzag(1);
  ASSERT_EQ(polylines[0].Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(polylines[0][i], zigzag[i]);
  ASSERT_EQ(polylines[1].Count(), 3);
  // The control points of the linear NURBS curve are (0, 0, 1), (1, 2, 1) and (2, 4, 1).
  for (int i = 0; i < 3; ++i) EXPECT_EQ(polylines[1][i], ON_3dPoint(i, 2 * i, 1));
  ASSERT_EQ(Vel3DM::_3DMToPolylines(file_.c_str(), polylines), 1);
  EXPECT_EQ(polylines.Count(), 4);
}

TEST_F(Converters, CurvesAndObjectsReplaceWhatTheCallerHolds) {
  ONX_Model model;
  // A separate copy of the file's objects, which gives the source curves to compare with.
  ReadBack(file_, model);
  // The curve objects in file order, which is also the order of the converter's output, so i
  // indexes both.
  const int curveObjects[] = {kFixtureLine,  kFixturePolyline,    kFixtureArc,
                              kFixtureCubic, kFixtureLinearNurbs, kFixturePolyCurve};
  // The second round repeats the calls with new lists, so anything the first one left behind in
  // the library would show.
  for (int round = 0; round < 2; ++round) {
    ON_ClassArray<ON_NurbsCurve> curves;
    // An entry of the caller's own; the count of 6 below, not 7, shows that it was dropped.
    curves.Append(Cubic());
    ASSERT_EQ(Vel3DM::_3DMToCurves(file_.c_str(), curves), 1);
    ASSERT_EQ(curves.Count(), 6);
    for (int i = 0; i < 6; ++i) {
      const ON_Curve* source = ON_Curve::Cast(model.m_object_table[curveObjects[i]].m_object);
      ASSERT_NE(source, nullptr);
      ExpectSameCurve(curves[i], *source, "curve " + std::to_string(i));
    }

    ON_3dPointArray points;
    points.Append(ON_3dPoint(7, 7, 7));
    ON_ClassArray<ON_NurbsCurve> objectCurves;
    ON_ClassArray<ON_Brep> breps;
    breps.AppendNew();
    ON_ClassArray<ON_Mesh> meshes;
    meshes.Append(Triangle(9));
    ASSERT_EQ(Vel3DM::_3DMToObjects(file_.c_str(), points, objectCurves, breps, meshes), 1);
    ASSERT_EQ(points.Count(), 2);  // the cloud is not taken
    EXPECT_EQ(points[0], ON_3dPoint(1, 2, 3));
    EXPECT_EQ(points[1], ON_3dPoint(5, 5, 5));
    EXPECT_EQ(objectCurves.Count(), 6);
    // The list is emptied even though the file yields nothing to put in its place.
    EXPECT_EQ(breps.Count(), 0);
    ASSERT_EQ(meshes.Count(), 1);
    // The file's mesh has z = 3; the caller's triangle with z = 9 is gone.
    EXPECT_EQ(meshes[0].m_V[0].z, 3.0f);
  }
}

// The mended fault: a curve whose NURBS form cannot be made used to be appended
// with the data the previous curve left in the shared NURBS object.
TEST_F(Converters, ACurveWithoutNurbsFormIsSkipped) {
  ONX_Model model;
  auto add = [&](ON_Object* object) {
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    entry.m_object = object;
    entry.m_bDeleteObject = true;
    entry.m_attributes.m_uuid = NewUuid();
  };
  add(new ON_PolylineCurve(Zigzag(0)));
  // The typed pointer is kept because the domain can be changed only after construction.
  auto* degenerate = new ON_LineCurve(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
  degenerate->m_t.Set(1, 1);  // an empty domain has no NURBS form
  add(degenerate);
  // Stands after the curve without a NURBS form, to show that the conversion goes on past it.
  add(new ON_ArcCurve(ON_Circle(ON_3dPoint(0, 0, 0), 1)));
  model.Polish();
  ASSERT_TRUE(model.Write((dir_ / "bad.3dm").c_str(), 4));
  ONX_Model check;
  ReadBack(dir_ / "bad.3dm", check);
  ASSERT_EQ(check.m_object_table.Count(), 3);
  ON_NurbsCurve probe;
  // Confirms the premise: the empty domain survived writing and reading, and GetNurbForm returns 0
  // for this curve. Otherwise the counts below would prove nothing about skipping.
  ASSERT_EQ(ON_Curve::Cast(check.m_object_table[1].m_object)->GetNurbForm(probe), 0);

  ON_ClassArray<ON_NurbsCurve> curves;
  ASSERT_EQ(Vel3DM::_3DMToCurves((dir_ / "bad.3dm").c_str(), curves), 1);
  ASSERT_EQ(curves.Count(), 2);
  // The four points of the zigzag become four control points. Order 3 means degree 2, which sets
  // the arc apart from the linear curve in front of it.
  EXPECT_EQ(curves[0].CVCount(), 4);
  EXPECT_EQ(curves[1].Order(), 3);  // the arc

  ON_3dPointArray points;
  ON_ClassArray<ON_Brep> breps;
  ON_ClassArray<ON_Mesh> meshes;
  ASSERT_EQ(Vel3DM::_3DMToObjects((dir_ / "bad.3dm").c_str(), points, curves, breps, meshes), 1);
  // The list came in with the two curves of the call before; they are replaced, so the count is 2
  // and not 4.
  EXPECT_EQ(curves.Count(), 2);
}

// Arc curves come out as openNURBS converts arc curves: 1, 2 or 4 spans, never 3.
TEST_F(Converters, ArcsBecomeNurbsCurvesOfOneTwoOrFourSpans) {
  // Pairs of arc angle and expected control point count. A quadratic curve here has 2 * spans + 1
  // of them: 0.5 pi takes one span and 3 points, 0.75 pi two spans and 5. An angle of 1.2 pi would
  // fit into three quarter turns but gets four spans, hence 9.
  const std::vector<std::pair<double, int>> cases = {{0.25 * ON_PI, 3}, {0.5 * ON_PI, 3}, {0.75 * ON_PI, 5},
                                                     {ON_PI, 5},        {1.2 * ON_PI, 9}, {1.5 * ON_PI, 9},
                                                     {1.9 * ON_PI, 9},  {2.0 * ON_PI, 9}};
  ONX_Model model;
  for (const auto& [angle, cvs] : cases) {
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    entry.m_object = new ON_ArcCurve(ON_Arc(ON_Circle(ON_3dPoint(1, 2, 3), 2), angle));
    entry.m_bDeleteObject = true;
    entry.m_attributes.m_uuid = NewUuid();
  }
  model.Polish();
  ASSERT_TRUE(model.Write((dir_ / "arcs.3dm").c_str(), 4));
  ON_ClassArray<ON_NurbsCurve> curves;
  ASSERT_EQ(Vel3DM::_3DMToCurves((dir_ / "arcs.3dm").c_str(), curves), 1);
  ASSERT_EQ(curves.Count(), static_cast<int>(cases.size()));
  for (size_t k = 0; k < cases.size(); ++k) {
    const ON_NurbsCurve& c = curves[static_cast<int>(k)];
    EXPECT_EQ(c.CVCount(), cases[k].second) << cases[k].first;
    EXPECT_EQ(c.Degree(), 2);
    // The file holds nothing but these arcs and their order is kept, so entry k of the model is
    // the source of curve k.
    const ON_ArcCurve* arc = ON_ArcCurve::Cast(model.m_object_table[static_cast<int>(k)].m_object);
    ExpectSameCurve(c, *arc, "arc " + std::to_string(cases[k].first));
  }
}

// The read session is reached through static calls and shared by the whole class. A converter
// needs it for itself, so it returns 0 with a message while the caller's session is open, and that
// session stays usable.
TEST_F(Converters, RefuseWhileTheCallerHasAReadSessionOpen) {
  ScriptedUIDriver ui;
  ScopedUIDriver install(ui);
  ON_3dmProperties properties;
  int count = 0;
  ASSERT_EQ(Vel3DM::ReadStart(file_.c_str(), properties, count), 1);

  ON_3dPointArray points;
  points.Append(ON_3dPoint(7, 7, 7));
  ON_ClassArray<ON_Line> lines;
  ON_ClassArray<ON_Polyline> polylines;
  ON_ClassArray<ON_NurbsCurve> curves;
  curves.Append(Cubic());
  ON_ClassArray<ON_Brep> breps;
  ON_ClassArray<ON_Mesh> meshes;
  EXPECT_EQ(Vel3DM::_3DMToPoints(file_.c_str(), points, 0), 0);
  EXPECT_EQ(Vel3DM::_3DMToLines(file_.c_str(), lines), 0);
  EXPECT_EQ(Vel3DM::_3DMToPolylines(file_.c_str(), polylines), 0);
  EXPECT_EQ(Vel3DM::_3DMToCurves(file_.c_str(), curves), 0);
  EXPECT_EQ(Vel3DM::_3DMToObjects(file_.c_str(), points, curves, breps, meshes), 0);
  // Each of the five refused calls shows one message.
  EXPECT_EQ(ui.MessageTexts().size(), 5u);
  EXPECT_EQ(points.Count(), 1);
  // The caller's curve survives both converters that would otherwise replace the list, so the
  // refusal comes before any list is emptied.
  EXPECT_EQ(curves.Count(), 1);
  EXPECT_EQ(lines.Count(), 0);

  // The caller's session still answers.
  EXPECT_EQ(Vel3DM::ReadGetObjectTableSize(), count);
  EXPECT_EQ(Vel3DM::ReadGetPoint(kFixturePoint).point, ON_3dPoint(1, 2, 3));
}

// The converters that replace their lists must not empty them until the file has proved readable,
// so a failed call costs the caller nothing.
TEST_F(Converters, AnUnreadableFileLeavesTheOutputsAlone) {
  ON_3dPointArray points;
  points.Append(ON_3dPoint(7, 7, 7));
  ON_ClassArray<ON_NurbsCurve> curves;
  curves.Append(Cubic());
  ON_ClassArray<ON_Brep> breps;
  ON_ClassArray<ON_Mesh> meshes;
  meshes.Append(Triangle(1));
  const fs::path missing = dir_ / "missing.3dm";
  EXPECT_EQ(Vel3DM::_3DMToCurves(missing.c_str(), curves), 0);
  EXPECT_EQ(Vel3DM::GetError(), CString("Unable to read file"));
  EXPECT_EQ(Vel3DM::_3DMToObjects(missing.c_str(), points, curves, breps, meshes), 0);
  EXPECT_EQ(Vel3DM::_3DMToPoints(missing.c_str(), points, 0), 0);
  EXPECT_EQ(points.Count(), 1);
  EXPECT_EQ(curves.Count(), 1);
  EXPECT_EQ(meshes.Count(), 1);
  // And the session is closed again: a caller can start one.
  ON_3dmProperties properties;
  EXPECT_EQ(Vel3DM::ReadStart(file_.c_str(), properties), 1);
}

}  // namespace
