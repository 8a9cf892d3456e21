// Exact NURBS forms of conics: every sample of the NURBS curve lies on the
// conic, with the same end points and direction.
#include "CurveTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// Arcs, circles, ellipses, lines, polylines and poly curves are converted to NURBS curves, which
// are then sampled and measured against the shape they came from. Conics are placed on this tilted
// plane, away from the origin, so that a mix-up of axes or a lost offset cannot go unnoticed. The
// parameterized test covers the conics as plain geometry, while the later tests look at span
// counts, exact closure and the domains kept by the curve classes.
ON_Plane TiltedPlane() {
  ON_3dVector x(1.0, 2.0, 0.5), y(-2.0, 1.0, 0.3);
  x.Unitize();
  // Removes the part of y along x, so the two axes are perpendicular before y is made a unit
  // vector.
  y = y - x * (y * x);
  y.Unitize();
  return ON_Plane(ON_3dPoint(3.0, -4.0, 7.0), x, y);
}

// Distance from P to the ellipse with radii a, b on plane (exact when P is on it:
// the angle of (x/a, y/b) gives P's own parameter).
double DistanceToEllipse(const ON_Plane& plane, double a, double b, const ON_3dPoint& P) {
  const ON_3dVector w = P - plane.origin;
  const double x = w * plane.xaxis, y = w * plane.yaxis, z = w * plane.zaxis;
  // Dividing by the radii turns the ellipse into a unit circle, where the angle is the parameter
  // itself: with a = 4 and b = 1.5, the point (0, 1.5) gives pi / 2 and Q = P. Off the ellipse Q
  // need not be the nearest point, so the result is then at least the true distance.
  const double t = std::atan2(y / b, x / a);
  const ON_3dPoint Q = plane.PointAt(a * std::cos(t), b * std::sin(t));
  return std::sqrt(P.DistanceTo(Q) * P.DistanceTo(Q) + z * z);
}

struct ConicCase {
  const char* name;
  double a, b;            // radii (a == b: circle or arc)
  double angle0, angle1;  // arc angles; 0..2pi for closed conics
  bool ellipse;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const ConicCase& c, std::ostream* os) { *os << c.name; }

class ConicNurbsForm : public ::testing::TestWithParam<ConicCase> {};

TEST_P(ConicNurbsForm, LiesOnTheConicWithSameEndsAndDirection) {
  const ConicCase& c = GetParam();
  const ON_Plane plane = TiltedPlane();
  ON_NurbsCurve nc;
  ON_3dPoint start, end;
  ON_3dVector start_tangent;
  int rc = 0;
  // The full circle is recognised by exact comparison, which works because the case table writes
  // its angles with the same expressions. Any other pair of angles is built as an arc.
  if (c.ellipse) {
    const ON_Ellipse e(plane, c.a, c.b);
    rc = e.GetNurbForm(nc);
    start = e.PointAt(0.0);
    end = start;
    start_tangent = e.TangentAt(0.0);
  } else if (c.angle0 == 0.0 && c.angle1 == 2.0 * ON_PI) {
    const ON_Circle circle(plane, c.a);
    rc = circle.GetNurbForm(nc);
    start = circle.PointAt(0.0);
    end = start;
    start_tangent = circle.TangentAt(0.0);
  } else {
    const ON_Arc arc(ON_Circle(plane, c.a), ON_Interval(c.angle0, c.angle1));
    rc = arc.GetNurbForm(nc);
    start = arc.StartPoint();
    end = arc.EndPoint();
    // The arc's tangent is asked for by angle, so its start is angle0 and not 0.
    start_tangent = arc.TangentAt(c.angle0);
  }
  // 2 means the shape is exact but the parameters differ from those of the conic, as they must for
  // a rational quadratic. The samples below are therefore tested for lying on the conic, not for
  // matching it at equal parameters.
  ASSERT_EQ(rc, 2);
  ASSERT_TRUE(nc.IsValid());
  EXPECT_EQ(nc.Degree(), 2);
  EXPECT_TRUE(nc.IsRational());
  // Rounding grows with the size of the coordinates. The origin is about 8.6 from zero, so a
  // circle of radius 3 gets a tolerance near 1.16e-11.
  const double scale = std::max(c.a, c.b) + plane.origin.DistanceTo(ON_3dPoint(0, 0, 0));
  EXPECT_LT(nc.PointAtStart().DistanceTo(start), 1e-12 * scale);
  EXPECT_LT(nc.PointAtEnd().DistanceTo(end), 1e-12 * scale);
  ON_3dVector t0 = nc.TangentAt(nc.Domain()[0]);
  EXPECT_GT(t0 * start_tangent, 1.0 - 1e-12);

  const ON_Interval dom = nc.Domain();
  for (int i = 0; i <= 1000; ++i) {
    const ON_3dPoint P = nc.PointAt(dom.ParameterAt(i / 1000.0));
    const double d = DistanceToEllipse(plane, c.a, c.b, P);
    ASSERT_LT(d, 1e-12 * scale) << "sample " << i;
  }
  // The NURBS runs the same way round: a quarter of the domain in is a quarter turn on.
  if (c.ellipse) {
    const ON_3dPoint Q = nc.PointAt(dom.ParameterAt(0.25));
    const ON_3dVector w = Q - plane.origin;
    // A quarter turn ends on the y axis at height b. Running the other way would give -b.
    EXPECT_GT(w * plane.yaxis, 0.9 * c.b);
  }
}

// The case names become part of the test names, so they may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Conics, ConicNurbsForm,
                         ::testing::Values(ConicCase{"quarter_arc", 2.0, 2.0, 0.0, 0.5 * ON_PI, false},
                                           ConicCase{"obtuse_arc", 5.0, 5.0, 0.3, 2.5, false},
                                           ConicCase{"three_span_arc", 1.5, 1.5, -1.0, 2.9, false},
                                           ConicCase{"almost_full_arc", 0.7, 0.7, 1.0, 1.0 + 1.9 * ON_PI, false},
                                           ConicCase{"circle", 3.0, 3.0, 0.0, 2.0 * ON_PI, false},
                                           ConicCase{"ellipse", 4.0, 1.5, 0.0, 2.0 * ON_PI, true},
                                           ConicCase{"tall_ellipse", 0.25, 9.0, 0.0, 2.0 * ON_PI, true}),
                         [](const ::testing::TestParamInfo<ConicCase>& info) { return std::string(info.param.name); });

TEST(ConicNurbsForm, ArcSpanCountFollowsTheAngle) {
  struct {
    double angle;
    int cvs;
  } cases[] = {{0.25 * ON_PI, 3}, {0.5 * ON_PI, 3}, {0.75 * ON_PI, 5}, {ON_PI, 5}, {1.2 * ON_PI, 7}, {1.9 * ON_PI, 9}};
  for (const auto& c : cases) {
    ON_NurbsCurve nc;
    ASSERT_EQ(ON_Arc(ontest::CircleXY(ON_3dPoint(0, 0, 0), 1.0), c.angle).GetNurbForm(nc), 2);
    // Each span covers at most a quarter turn, and n spans need 2n + 1 control points. 0.75 pi
    // takes two spans and 5 points; 1.9 pi takes four spans and 9 points.
    EXPECT_EQ(nc.CVCount(), c.cvs) << c.angle;
    // Order 3 gives CVs + 3 - 2 knots.
    EXPECT_EQ(nc.KnotCount(), c.cvs + 1);
  }
}

TEST(ConicNurbsForm, CircleClosesExactly) {
  ON_NurbsCurve nc;
  ASSERT_EQ(ON_Circle(TiltedPlane(), 2.5).GetNurbForm(nc), 2);
  ON_4dPoint first, last;
  nc.GetCV(0, first);
  nc.GetCV(nc.CVCount() - 1, last);
  // Compared for equality with no tolerance: the first and last control points must hold identical
  // coordinates, not merely close ones.
  EXPECT_EQ(first.x, last.x);
  EXPECT_EQ(first.y, last.y);
  EXPECT_EQ(first.z, last.z);
  EXPECT_TRUE(nc.IsClosed());
}

TEST(ArcCurveNurbsForm, KeepsTheCurveDomainAndEnds) {
  const ON_Arc arc(ON_Circle(TiltedPlane(), 2.0), ON_Interval(0.2, 2.2));
  const ON_ArcCurve ac(arc);
  ON_NurbsCurve nc;
  EXPECT_EQ(ac.GetNurbForm(nc), 2);
  // The arc has radius 2 and spans 2 radians, so its length domain is [0, 4], and the NURBS form
  // must take it over.
  EXPECT_EQ(nc.Domain(), ac.Domain());
  EXPECT_LT(nc.PointAtStart().DistanceTo(ac.PointAtStart()), 1e-12);
  EXPECT_LT(nc.PointAtEnd().DistanceTo(ac.PointAtEnd()), 1e-12);

  // With a sub-domain only that part is converted.
  const ON_Interval sub(ac.Domain().ParameterAt(0.25), ac.Domain().ParameterAt(0.75));
  // The sub-domain is in the curve's own parameters, here [1, 3], and the result keeps them.
  EXPECT_EQ(ac.GetNurbForm(nc, 0.0, &sub), 2);
  EXPECT_EQ(nc.Domain(), sub);
  EXPECT_LT(nc.PointAtStart().DistanceTo(ac.PointAt(sub[0])), 1e-12);
  EXPECT_LT(nc.PointAtEnd().DistanceTo(ac.PointAt(sub[1])), 1e-12);
}

TEST(CurveNurbsForm, LinePolylineAndPolyCurveKeepTheirPoints) {
  const ON_LineCurve line(ON_Line(ON_3dPoint(1, 2, 3), ON_3dPoint(4, 6, 3)));
  ON_NurbsCurve nc;
  // 1 means the parameters agree as well, so the same t can be compared directly on both curves.
  EXPECT_EQ(line.GetNurbForm(nc), 1);
  EXPECT_EQ(nc.Degree(), 1);
  EXPECT_EQ(nc.Domain(), line.Domain());
  EXPECT_EQ(nc.PointAt(2.5), line.PointAt(2.5));

  ON_3dPointArray pts;
  pts.Append(ON_3dPoint(0, 0, 0));
  pts.Append(ON_3dPoint(1, 0, 0));
  pts.Append(ON_3dPoint(1, 2, 0));
  const ON_PolylineCurve pl(pts);
  EXPECT_EQ(pl.GetNurbForm(nc), 1);
  ASSERT_EQ(nc.CVCount(), 3);
  ON_3dPoint cv;
  nc.GetCV(2, cv);
  EXPECT_EQ(cv, ON_3dPoint(1, 2, 0));
  // Halfway along the second segment, from (1, 0) to (1, 2).
  EXPECT_EQ(nc.PointAt(1.5), ON_3dPoint(1, 1, 0));

  // A line followed by a quarter arc: one rational quadratic curve through both.
  ON_PolyCurve poly;
  poly.Append(new ON_LineCurve(ON_3dPoint(0, -1, 0), ON_3dPoint(1, -1, 0)));
  // The arc starts at (1, -1), where the line ends, and finishes at (2, 0).
  ON_Arc quarter(ontest::CircleXY(ON_3dPoint(1, 0, 0), 1.0), ON_Interval(-0.5 * ON_PI, 0.0));
  poly.Append(new ON_ArcCurve(quarter));
  ASSERT_TRUE(poly.IsValid());
  EXPECT_EQ(poly.GetNurbForm(nc), 2);
  ASSERT_TRUE(nc.IsValid());
  EXPECT_EQ(nc.Domain(), poly.Domain());
  EXPECT_LT(nc.PointAtStart().DistanceTo(ON_3dPoint(0, -1, 0)), 1e-12);
  EXPECT_LT(nc.PointAtEnd().DistanceTo(ON_3dPoint(2, 0, 0)), 1e-12);
  for (int i = 0; i <= 100; ++i) {
    const ON_3dPoint P = nc.PointAt(poly.Domain().ParameterAt(i / 100.0));
    // Samples up to x = 1 belong to the line y = -1, the rest to the unit circle around (1, 0, 0).
    if (P.x <= 1.0)
      EXPECT_NEAR(P.y, -1.0, 1e-12);
    else
      EXPECT_NEAR(P.DistanceTo(ON_3dPoint(1, 0, 0)), 1.0, 1e-12);
  }
}

}  // namespace
