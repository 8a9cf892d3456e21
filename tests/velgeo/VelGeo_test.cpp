/*
 * Checks geometry helpers built on OpenNURBS types against shapes whose answers are known
 * beforehand: fitted curves, recognised lines and circles, meshes and their shells, a surface
 * patch, angles and number texts. The Create functions fill an object passed in and return 0 when
 * they refuse the input. Their result is therefore asserted before the object is evaluated.
 * Expected positions come from the input points themselves or from simple arithmetic on them.
 */
#include "VelGeo80.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Lets the tests write points as nested braces; an empty list gives an empty array, which the
// refusal test uses.
ON_3dPointArray Points(std::initializer_list<ON_3dPoint> list) {
  ON_3dPointArray points;
  for (const ON_3dPoint& p : list) points.Append(p);
  return points;
}

// The curve is parametrised by chord length over [0, 1], so point i sits at the
// fraction of the polygon's length that lies before it.
std::vector<double> ChordParameters(const ON_3dPointArray& points) {
  // Sums the distances first and divides by the total afterwards. For (0,0,0), (1,1,0), (2,0,0)
  // the sums 0, 1.414, 2.828 become 0, 0.5, 1.
  std::vector<double> t(points.Count(), 0.0);
  for (int i = 1; i < points.Count(); ++i) t[i] = t[i - 1] + points[i].DistanceTo(points[i - 1]);
  // The last entry is the divisor and is itself divided last, so the total stays intact until
  // every other entry is done. The points must not all coincide, or the total would be zero.
  for (double& v : t) v /= t.back();
  return t;
}

TEST(VelNurbsCurve, FittedCubicPassesThroughItsPoints) {
  std::vector<ON_3dPointArray> cases = {
      Points({{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 0, 2}}),
      Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}, {6, 5, 5}}),
      Points({{0, 0, 0}, {10, 0, 0}}),            // two points: a line
      Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}),  // three: a parabola
  };
  // Forty points turning 0.4 radians each, about two and a half turns in all, test the fit on a
  // long curve that leaves the plane.
  ON_3dPointArray helix;
  for (int i = 0; i < 40; ++i) helix.Append(ON_3dPoint(cos(i * 0.4), sin(i * 0.4), 0.1 * i));
  cases.push_back(helix);

  for (const ON_3dPointArray& points : cases) {
    ON_NurbsCurve curve;
    ASSERT_EQ(VelNurbsCurve::Create(curve, points, 3, 1, 3), 1);
    // Two points allow only degree 1 and three only degree 2; from four points on it is 3.
    EXPECT_EQ(curve.Degree(), std::min(3, points.Count() - 1));
    EXPECT_LT(curve.PointAtStart().DistanceTo(points[0]), 1e-9);
    EXPECT_LT(curve.PointAtEnd().DistanceTo(points[points.Count() - 1]), 1e-9);
    const std::vector<double> t = ChordParameters(points);
    // Compared exactly, because the chord fractions are handed to PointAt without being scaled to
    // the domain.
    ASSERT_EQ(curve.Domain().Min(), 0.0);
    ASSERT_EQ(curve.Domain().Max(), 1.0);
    for (int i = 0; i < points.Count(); ++i)
      EXPECT_LT(curve.PointAt(t[i]).DistanceTo(points[i]), 1e-9) << "point " << i;
  }
}

TEST(VelNurbsCurve, RefusesWhatCannotMakeACurve) {
  ON_NurbsCurve curve;
  EXPECT_EQ(VelNurbsCurve::Create(curve, Points({}), 3, 1, 3), 0);
  EXPECT_EQ(VelNurbsCurve::Create(curve, Points({{1, 1, 1}}), 3, 1, 3), 0);
  // Coinciding points have a total chord length of zero, so no parameters can be derived from
  // them.
  EXPECT_EQ(VelNurbsCurve::Create(curve, Points({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), 3, 1, 3), 0);
  // Two points are accepted with 3 in the fitting test, so it is the 4 that causes the refusal.
  EXPECT_EQ(VelNurbsCurve::Create(curve, Points({{0, 0, 0}, {1, 1, 1}}), 4, 1, 3), 0);
}

TEST(VelNurbsCurve, PolylineHoldsTheControlPointsInOrder) {
  ON_3dPointArray points = Points({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {4, 2, 3}});
  ON_NurbsCurve curve;
  // With 0 in place of 1 the points become the control points instead of being passed through, so
  // they can be compared below without a tolerance.
  ASSERT_EQ(VelNurbsCurve::Create(curve, points, 3, 0, 1), 1);
  ON_Polyline polyline;
  polyline.Append(ON_3dPoint(9, 9, 9));  // replaced, not added to
  VelNurbsCurve::CreatePolylineFromControlPoints(curve, polyline);
  ASSERT_EQ(polyline.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(polyline[i], points[i]);
}

TEST(VelCurve, RecognisesLinesCirclesArcsAndPolylines) {
  ON_NurbsCurve line_curve, circle_curve, arc_curve, polyline_curve, freeform;
  ON_LineCurve(ON_Line(ON_3dPoint(1, 2, 3), ON_3dPoint(4, 6, 3))).GetNurbForm(line_curve);
  // The normal (0, 0.6, 0.8) has length 1 and is tilted, so the circle lies in none of the
  // coordinate planes.
  ON_Circle circle(ON_Plane(ON_3dPoint(1, 1, 1), ON_3dVector(0, 0.6, 0.8)), 2.5);
  ON_ArcCurve(circle).GetNurbForm(circle_curve);
  ON_Arc arc(ON_Circle(ON_xy_plane, 3.0), 2.0);
  ON_ArcCurve(arc).GetNurbForm(arc_curve);
  ASSERT_EQ(VelNurbsCurve::Create(polyline_curve, Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 1, 1}}), 3, 0, 1), 1);
  ASSERT_EQ(VelNurbsCurve::Create(freeform, Points({{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 0, 2}}), 3, 1, 3), 1);

  ON_Line line;
  ON_Circle found_circle;
  ON_Arc found_arc;
  ON_Polyline polyline;
  // Which recogniser accepts which curve: line, circle, arc, polyline.
  const struct {
    // Two rows need care: a straight line also counts as a polyline, and a full circle does not
    // count as an arc.
    const ON_NurbsCurve* curve;
    int expected[4];
  } cases[] = {{&line_curve, {1, 0, 0, 1}},
               {&circle_curve, {0, 1, 0, 0}},
               {&arc_curve, {0, 0, 1, 0}},
               {&polyline_curve, {0, 0, 0, 1}},
               {&freeform, {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    EXPECT_EQ(VelCurve::IsLine(c.curve, line), c.expected[0]);
    EXPECT_EQ(VelCurve::IsCircle(c.curve, found_circle), c.expected[1]);
    EXPECT_EQ(VelCurve::IsArc(c.curve, found_arc), c.expected[2]);
    EXPECT_EQ(VelCurve::IsPolyline(c.curve, polyline), c.expected[3]);
  }

  // Recognised again because the loop handed the same output objects to every curve, so what they
  // hold by now need not belong to this one.
  ASSERT_EQ(VelCurve::IsCircle(&circle_curve, found_circle), 1);
  EXPECT_NEAR(found_circle.Radius(), 2.5, 1e-9);
  EXPECT_LT(found_circle.Center().DistanceTo(ON_3dPoint(1, 1, 1)), 1e-9);
  ASSERT_EQ(VelCurve::IsArc(&arc_curve, found_arc), 1);
  EXPECT_NEAR(found_arc.AngleRadians(), 2.0, 1e-9);
  EXPECT_NEAR(found_arc.Radius(), 3.0, 1e-9);
  ASSERT_EQ(VelCurve::IsLine(&line_curve, line), 1);
  EXPECT_LT(line.to.DistanceTo(ON_3dPoint(4, 6, 3)), 1e-12);
  EXPECT_EQ(VelCurve::IsLine(nullptr, line), 0);
}

TEST(VelMesh, TwoSeparateCubesAreTwoShells) {
  ON_Mesh mesh;
  auto add_cube = [&](double x0) {
    ON_3dPoint c[8];
    // The bits of i pick the corner: bit 0 moves along x, bit 1 along y, bit 2 along z. Corner 6
    // is binary 110, thus (x0, 1, 1).
    for (int i = 0; i < 8; ++i) c[i] = ON_3dPoint(x0 + (i & 1), (i >> 1) & 1, (i >> 2) & 1);
    // Each face gets its own vertices, as STL files give them.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
      // Each square is cut along the diagonal from its first to its third corner, giving 12
      // triangles and 36 vertices per cube.
      VelMesh::AddTriangle(mesh, c[q[0]], c[q[1]], c[q[2]]);
      VelMesh::AddTriangle(mesh, c[q[0]], c[q[2]], c[q[3]]);
    }
  };
  add_cube(0.0);
  add_cube(5.0);
  ASSERT_EQ(mesh.FaceCount(), 24);

  ON_ClassArray<ON_Mesh> shells;
  // No two triangles share a vertex index, so they can only be joined by equal positions; going by
  // index would give 24 shells.
  EXPECT_EQ(VelMesh::ExtractShells(mesh, shells), 2);
  ASSERT_EQ(shells.Count(), 2);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(shells[s].FaceCount(), 12);
    // The shells keep the separate vertices; joining by position does not merge them.
    EXPECT_EQ(shells[s].VertexCount(), 36);
    ON_BoundingBox box = shells[s].BoundingBox();
    // Shells come in the order the cubes were added, and cube s starts at x = 5s.
    EXPECT_NEAR(box.m_min.x, 5.0 * s, 1e-6);
    EXPECT_NEAR(box.m_max.x, 5.0 * s + 1, 1e-6);
  }
}

TEST(VelMesh, AddQuadAndCombineKeepOrder) {
  ON_Mesh a, b;
  VelMesh::AddQuad(a, ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(0, 1, 0));
  VelMesh::AddTriangle(b, ON_3dPoint(0, 0, 1), ON_3dPoint(1, 0, 1), ON_3dPoint(1, 1, 1));
  ASSERT_EQ(a.QuadCount(), 1);
  EXPECT_EQ(ON_3dPoint(a.m_V[2]), ON_3dPoint(1, 1, 0));

  ON_ClassArray<ON_Mesh> list;
  list.Append(a);
  list.Append(b);
  ON_Mesh combined;
  VelMesh::Combine(list, combined);
  EXPECT_EQ(combined.VertexCount(), 7);
  EXPECT_EQ(combined.FaceCount(), 2);
  // The second mesh's indices move up by the four vertices of the first, so its corner 0 becomes 4
  // and its corner 2 becomes 6.
  EXPECT_EQ(combined.m_F[1].vi[0], 4);
  EXPECT_EQ(ON_3dPoint(combined.m_V[6]), ON_3dPoint(1, 1, 1));
}

TEST(VelNurbsSurface, CreateAndMeshAPatch) {
  // The first direction runs fastest, so point (i, j) is at index 3j + i. The far corner (2, 3) is
  // cvs[11], and only the point at (1, 1) is raised.
  ON_3dPointArray cvs;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 3; ++i) cvs.Append(ON_3dPoint(i, j, (i == 1 && j == 1) ? 1.0 : 0.0));
  ON_NurbsSurface surface;
  ASSERT_NE(VelNurbsSurface::Create(surface, 3, 4, cvs, 3, 1, 3, 4), 0);
  // Clamped: the corners are the corner control points.
  EXPECT_LT(surface.PointAt(surface.Domain(0).Min(), surface.Domain(1).Min()).DistanceTo(cvs[0]), 1e-12);
  EXPECT_LT(surface.PointAt(surface.Domain(0).Max(), surface.Domain(1).Max()).DistanceTo(cvs[11]), 1e-12);

  ON_Mesh mesh;
  ASSERT_EQ(VelNurbsSurface::GetMesh(surface, 20, 20, mesh), 1);
  // Twenty steps each way need 21 rows of 21 vertices, shared between neighbouring quads.
  EXPECT_EQ(mesh.VertexCount(), 21 * 21);
  EXPECT_EQ(mesh.QuadCount(), 400);
  EXPECT_TRUE(mesh.HasVertexNormals());
  // Looser than the surface checks because mesh vertices are stored in single precision.
  EXPECT_LT(ON_3dPoint(mesh.m_V[0]).DistanceTo(cvs[0]), 1e-6);

  ON_NurbsSurface bad;
  EXPECT_EQ(VelNurbsSurface::Create(bad, 2, 4, cvs, 3, 1, 3, 4), 0);  // fewer points than the order
  // A 4 by 4 net needs 16 points and cvs holds 12.
  EXPECT_EQ(VelNurbsSurface::Create(bad, 4, 4, cvs, 3, 1, 3, 4), 0);  // not enough points given
  EXPECT_EQ(VelNurbsSurface::GetMesh(surface, 0, 20, mesh), 0);
}

// The angle runs counterclockwise about the axis from 0 up to a full turn, so reversing the axis
// turns 90 degrees into 270. In the last row (2, 0, 5) and (0, -3, 1) flatten to (2, 0) and (0,
// -3), which gives 270 degrees.
TEST(VelVector, AngleAboutAnAxis) {
  const struct {
    ON_3dVector from, to, axis;
    double radians;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, ON_PI / 2},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 3 * ON_PI / 2},
      {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.0},
      {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, ON_PI},
      {{2, 0, 5}, {0, -3, 1}, {0, 0, 1}, 3 * ON_PI / 2},  // out-of-plane parts are ignored
  };
  for (const auto& c : cases) EXPECT_NEAR(VelVector::Angle(c.from, c.to, c.axis, 0), c.radians, 1e-12);
  // The last argument chooses the unit: 0 for radians, 1 for degrees.
  EXPECT_NEAR(VelVector::Angle({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1), 90.0, 1e-12);
}

// Fortran writes the exponent with D, so 1.5D2 is 150. Text without a number reads as 0, which a
// caller cannot tell from a real zero.
TEST(VelGeoUtils, StringToDoubleReadsIgesAndFortranNumbers) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"1.5D2", 150.0}, {"  -3.", -3.0},      {".5E-1", 0.05}, {"7", 7.0}, {"1.D0", 1.0},
               {"+2.25", 2.25},  {"-1.0d-3 ", -1e-3},  {"0", 0.0},      {"", 0.0},  {"abc", 0.0},
               {"  ", 0.0},      {"12.5E+3", 12500.0}, {"-", 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(VelGeoUtils::StringToDouble(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(VelGeoUtils::StringToDouble(nullptr), 0.0);
}

}  // namespace
