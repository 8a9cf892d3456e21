// Construction, evaluation, editing and trimming of the curve classes.
#include "CurveTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The curve classes are built, evaluated, edited in place and trimmed, and the results are
// compared with hand-computed points or with the curve they were cut from. Each test makes its own
// curves and shares no state with the others. The ellipse tests start from one NURBS ellipse in
// the plane z = 2, and one of them also measures how far sampled points lie off that ellipse. Most
// edits are checked by reading the curve back afterwards, at the edited place and at places that
// had to stay put.
ON_NurbsCurve EllipseNurbs(double a, double b) {
  ON_NurbsCurve nc;
  ON_Ellipse(ON_Plane(ON_3dPoint(0, 0, 2), ON_3dVector(0, 0, 1)), a, b).GetNurbForm(nc);
  return nc;
}

// Zero exactly on the ellipse, provided radius a lies along world x and b along world y. It is a
// relative error in x and y, not a distance: with a = 4 and b = 1.5 the point (4, 0, 2) gives 0,
// while (4.4, 0, 2) gives 0.1.
double EllipseResidual(const ON_3dPoint& P, double a, double b) {
  return std::fabs(std::hypot(P.x / a, P.y / b) - 1.0) + std::fabs(P.z - 2.0);
}

TEST(LineCurve, DefaultAndFromLine) {
  const ON_LineCurve def;
  EXPECT_EQ(def.Domain(), ON_Interval(0.0, 1.0));
  EXPECT_EQ(def.Dimension(), 3);

  // The direction is (3, 4, 0) with length 5, and the domain is the length. So 2.5 is the midpoint
  // and the derivative is the unit vector (0.6, 0.8, 0).
  const ON_Line L(ON_3dPoint(1, 1, 1), ON_3dPoint(4, 5, 1));
  const ON_LineCurve lc(L);
  EXPECT_EQ(lc.Domain(), ON_Interval(0.0, 5.0));
  EXPECT_EQ(lc.Dimension(), 3);
  EXPECT_EQ(lc.PointAt(2.5), ON_3dPoint(2.5, 3, 1));
  EXPECT_LT((lc.DerivativeAt(1.0) - ON_3dVector(0.6, 0.8, 0.0)).Length(), 1e-15);
}

TEST(PolylineCurve, ParametersAreTheIndices) {
  ON_3dPointArray pts;
  for (int i = 0; i < 5; ++i) pts.Append(ON_3dPoint(i, i * i, 0));
  const ON_PolylineCurve pc(pts);
  EXPECT_EQ(pc.Dimension(), 3);
  ASSERT_EQ(pc.m_t.Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pc.m_t[i], static_cast<double>(i));
  // Halfway between vertex 2 at (2, 4) and vertex 3 at (3, 9), hence y = 6.5.
  EXPECT_EQ(pc.PointAt(2.5), ON_3dPoint(2.5, 6.5, 0));
  EXPECT_EQ(pc.PointAtEnd(), ON_3dPoint(4, 16, 0));
  // From the left at a vertex the derivative is that of the segment before it.
  ON_3dPoint P;
  ON_3dVector D;
  // The last argument picks the side. The segment before vertex 2 runs from (1, 1) to (2, 4),
  // giving (1, 3); the one after it runs on to (3, 9), giving (1, 5).
  ASSERT_TRUE(pc.Ev1Der(2.0, P, D, -1));
  EXPECT_EQ(D, ON_3dVector(1, 3, 0));
  ASSERT_TRUE(pc.Ev1Der(2.0, P, D, 1));
  EXPECT_EQ(D, ON_3dVector(1, 5, 0));
}

TEST(ArcCurve, FromCircleAndArc) {
  // Centre and radius: a circle parallel to the world xy plane.
  const ON_Circle circle(ON_3dPoint(1, 2, 3), 2.0);
  const ON_ArcCurve cc(circle);
  EXPECT_TRUE(cc.IsClosed());
  // The parameter is arc length, not angle: the full circle of radius 2 measures 4 pi, so
  // parameter pi is a quarter turn and lands at y = 2 + 2.
  EXPECT_NEAR(cc.Domain()[1], 4.0 * ON_PI, 1e-15);
  EXPECT_LT(cc.PointAt(ON_PI).DistanceTo(ON_3dPoint(1, 4, 3)), 1e-14);

  const ON_ArcCurve ac(ON_Arc(circle, 0.5 * ON_PI));
  EXPECT_FALSE(ac.IsClosed());
  EXPECT_NEAR(ac.Domain()[1], ON_PI, 1e-15);
  EXPECT_LT(ac.PointAtEnd().DistanceTo(ON_3dPoint(1, 4, 3)), 1e-14);
}

TEST(ArcCurve, SetEndPointsKeepTheOtherEndAndItsTangent) {
  ON_ArcCurve ac(ON_Arc(ontest::CircleXY(ON_3dPoint(0, 0, 0), 1.0), 0.5 * ON_PI));
  const ON_3dPoint start = ac.PointAtStart();
  const ON_3dVector start_tangent = ac.TangentAt(ac.Domain()[0]);
  // Holding the start (1, 0) and its upward tangent while ending at (0, 2) forces a new circle:
  // centre (-1.5, 0), radius 2.5.
  ASSERT_TRUE(ac.SetEndPoint(ON_3dPoint(0, 2, 0)));
  EXPECT_LT(ac.PointAtStart().DistanceTo(start), 1e-12);
  EXPECT_LT(ac.PointAtEnd().DistanceTo(ON_3dPoint(0, 2, 0)), 1e-12);
  // Both tangents are unit vectors, so a dot product this close to 1 means the direction is
  // unchanged.
  EXPECT_GT(ac.TangentAt(ac.Domain()[0]) * start_tangent, 1.0 - 1e-12);

  // Read again here because the edit above has moved the end.
  const ON_3dPoint end = ac.PointAtEnd();
  ASSERT_TRUE(ac.SetStartPoint(ON_3dPoint(0.5, -0.5, 0)));
  EXPECT_LT(ac.PointAtStart().DistanceTo(ON_3dPoint(0.5, -0.5, 0)), 1e-12);
  EXPECT_LT(ac.PointAtEnd().DistanceTo(end), 1e-12);

  // A full circle has no free ends.
  ON_ArcCurve circle(ontest::CircleXY(ON_3dPoint(0, 0, 0), 1.0));
  EXPECT_FALSE(circle.SetEndPoint(ON_3dPoint(0, 2, 0)));
}

TEST(NurbsCurve, ClampedUniformThenSetKnot) {
  ON_3dPoint pts[5] = {{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {5, 1, 0}, {6, 0, 0}};
  ON_NurbsCurve nc;
  ASSERT_TRUE(nc.CreateClampedUniformNurbs(3, 4, 5, pts, 1.0));
  EXPECT_EQ(nc.Degree(), 3);
  EXPECT_EQ(nc.Order(), 4);
  EXPECT_EQ(nc.CVCount(), 5);
  ASSERT_EQ(nc.KnotCount(), 7);
  // There are order + CVs - 2 = 4 + 5 - 2 = 7 knots, with no extra knot at either end. Three equal
  // knots at each end clamp the cubic to its first and last points, and the two spans of length 1
  // give the domain [0, 2].
  const double expected[7] = {0, 0, 0, 1, 2, 2, 2};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(nc.Knot(i), expected[i]) << i;
  EXPECT_EQ(nc.PointAtStart(), pts[0]);
  EXPECT_EQ(nc.PointAtEnd(), pts[4]);

  // Overwrite all knots, as a reader of another format does.
  const double knots[7] = {0, 0, 0, 0.3, 1.5, 1.5, 1.5};
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(nc.SetKnot(i, knots[i]));
  // Index 7 is one past the last knot and has to be refused.
  EXPECT_FALSE(nc.SetKnot(7, 2.0));
  EXPECT_TRUE(nc.IsValid());
  EXPECT_EQ(nc.Domain(), ON_Interval(0.0, 1.5));
  // The new knots still have three equal values at each end, so the curve keeps starting and
  // ending on its outer control points.
  EXPECT_EQ(nc.PointAtStart(), pts[0]);
  EXPECT_EQ(nc.PointAtEnd(), pts[4]);
}

TEST(NurbsCurve, EvaluationMatchesBernsteinForm) {
  // One rational quadratic span: C(t) = sum B_i w_i P_i / sum B_i w_i.
  ON_NurbsCurve nc(3, true, 3, 3);
  const double K[4] = {0, 0, 2, 2};
  for (int i = 0; i < 4; ++i) nc.SetKnot(i, K[i]);
  const ON_3dPoint P[3] = {{0, 0, 0}, {1, 2, 1}, {3, 0, -1}};
  const double w[3] = {1.0, 0.5, 2.0};
  // A 4d control point is homogeneous, so the coordinates are multiplied by the weight first: P[1]
  // = (1, 2, 1) with weight 0.5 is stored as (0.5, 1, 0.5, 0.5).
  for (int i = 0; i < 3; ++i) nc.SetCV(i, ON_4dPoint(P[i].x * w[i], P[i].y * w[i], P[i].z * w[i], w[i]));
  // The knots span [0, 2], so u = t / 2 runs over [0, 1]. At t = 1 the weighted basis values are
  // 0.25, 0.25 and 0.5, which sum to 1 and give the point (1.75, 0.5, -0.25).
  auto exact = [&](double t) {
    const double u = t / 2.0;
    const double B[3] = {(1 - u) * (1 - u), 2 * u * (1 - u), u * u};
    ON_3dPoint num(0, 0, 0);
    double den = 0.0;
    for (int i = 0; i < 3; ++i) {
      num = num + P[i] * (B[i] * w[i]);
      den += B[i] * w[i];
    }
    return num * (1.0 / den);
  };
  for (double t : {0.0, 0.3, 1.0, 1.7, 2.0}) {
    EXPECT_LT(nc.PointAt(t).DistanceTo(exact(t)), 1e-14) << t;
    const double h = 1e-6;
    // A central difference inside the domain turns one-sided at 0 and 2, where the step is
    // clamped. Dividing by the step really taken keeps it correct there; its error is why the
    // tolerance is far looser than for points.
    const ON_3dVector fd = (exact(std::min(2.0, t + h)) - exact(std::max(0.0, t - h))) *
                           (1.0 / (std::min(2.0, t + h) - std::max(0.0, t - h)));
    EXPECT_LT((nc.DerivativeAt(t) - fd).Length(), 1e-5) << t;
  }
}

TEST(NurbsCurve, SetStartAndEndPoint) {
  ON_NurbsCurve nc = EllipseNurbs(3.0, 1.0);
  // A full ellipse starts and ends at the same point, so it is cut open first to get two separate
  // ends.
  ASSERT_TRUE(nc.Trim(ON_Interval(0.5, 2.5)));
  ASSERT_TRUE(nc.SetStartPoint(ON_3dPoint(10, 11, 12)));
  ASSERT_TRUE(nc.SetEndPoint(ON_3dPoint(-1, -2, -3)));
  // Both ends are read after both edits, so moving the end must not have disturbed the start.
  EXPECT_LT(nc.PointAtStart().DistanceTo(ON_3dPoint(10, 11, 12)), 1e-12);
  EXPECT_LT(nc.PointAtEnd().DistanceTo(ON_3dPoint(-1, -2, -3)), 1e-12);
}

TEST(NurbsCurve, TrimAndReverseKeepTheLocus) {
  const ON_NurbsCurve full = EllipseNurbs(3.0, 1.0);
  ON_NurbsCurve part(full);
  ASSERT_TRUE(part.Trim(ON_Interval(0.7, 4.1)));
  EXPECT_EQ(part.Domain(), ON_Interval(0.7, 4.1));
  // Trimming must not reparameterize: the same t gives the same point on the part and on the full
  // curve.
  for (double t : {0.7, 1.0, 2.2, 3.5, 4.1}) EXPECT_LT(part.PointAt(t).DistanceTo(full.PointAt(t)), 1e-12) << t;

  ON_NurbsCurve rev(part);
  ASSERT_TRUE(rev.Reverse());
  // Reversing negates the parameter, so t on the original corresponds to -t here and the domain
  // stays increasing.
  EXPECT_EQ(rev.Domain(), ON_Interval(-4.1, -0.7));
  for (double t : {0.7, 2.2, 4.1}) EXPECT_LT(rev.PointAt(-t).DistanceTo(part.PointAt(t)), 1e-12) << t;
}

TEST(TrimCurve, AcrossTheSeamOfAClosedCurve) {
  const ON_NurbsCurve ellipse = EllipseNurbs(4.0, 1.5);
  const ON_Interval dom = ellipse.Domain();
  ASSERT_TRUE(ellipse.IsClosed());
  const double t1 = 5.0, t2 = 1.0;  // runs from t1 through the seam to t2
  // The caller owns the returned curve, so the pointer goes straight into a unique_ptr.
  std::unique_ptr<ON_Curve> trimmed(ON_TrimCurve(ellipse, ON_Interval(t1, t2)));
  ASSERT_TRUE(trimmed);
  EXPECT_EQ(ontest::ClassName(*trimmed), "ON_PolyCurve");
  EXPECT_NEAR(trimmed->Domain()[0], t1, 1e-15);
  // The part after the seam is shifted by one full period, which keeps the domain increasing
  // although t2 < t1.
  EXPECT_NEAR(trimmed->Domain()[1], t2 + dom.Length(), 1e-12);
  EXPECT_LT(trimmed->PointAtStart().DistanceTo(ellipse.PointAt(t1)), 1e-12);
  EXPECT_LT(trimmed->PointAtEnd().DistanceTo(ellipse.PointAt(t2)), 1e-12);
  // Passing the seam: at dom[1] the trimmed curve is at the ellipse's start.
  EXPECT_LT(trimmed->PointAt(dom[1]).DistanceTo(ellipse.PointAtStart()), 1e-12);

  ON_NurbsCurve nc;
  ASSERT_GT(trimmed->GetNurbForm(nc), 0);
  ASSERT_TRUE(nc.IsValid());
  EXPECT_LT(nc.PointAtStart().DistanceTo(ellipse.PointAt(t1)), 1e-12);
  EXPECT_LT(nc.PointAtEnd().DistanceTo(ellipse.PointAt(t2)), 1e-12);
  for (int i = 0; i <= 200; ++i)
    ASSERT_LT(EllipseResidual(nc.PointAt(nc.Domain().ParameterAt(i / 200.0)), 4.0, 1.5), 1e-12) << i;
  // It covers the short way round through the seam: its middle is near angle 0.
  const ON_3dPoint mid = nc.PointAt(nc.Domain().Mid());
  // Since x is 4 times the cosine of the angle, x > 3 keeps the middle within about 0.72 radians
  // of angle 0. The long way round would put it on the negative x side.
  EXPECT_GT(mid.x, 3.0);
}

TEST(TrimCurve, IncreasingAndInvalidIntervals) {
  const ON_NurbsCurve ellipse = EllipseNurbs(2.0, 1.0);
  std::unique_ptr<ON_Curve> inside(ON_TrimCurve(ellipse, ON_Interval(1.0, 2.0)));
  ASSERT_TRUE(inside);
  EXPECT_EQ(ontest::ClassName(*inside), "ON_NurbsCurve");
  EXPECT_EQ(inside->Domain(), ON_Interval(1.0, 2.0));

  // A decreasing interval on an open curve has nothing to go across.
  const ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
  EXPECT_EQ(ON_TrimCurve(line, ON_Interval(7.0, 3.0)), nullptr);
  // Empty intervals give nothing.
  EXPECT_EQ(ON_TrimCurve(ellipse, ON_Interval(1.0, 1.0)), nullptr);

  // An arc curve circle goes across its seam too.
  const ON_ArcCurve circle(ontest::CircleXY(ON_3dPoint(0, 0, 0), 1.0));
  // With radius 1 the parameter equals the angle. The arc runs from 3 pi / 2 at (0, -1) to pi / 2
  // at (0, 1), which becomes 5 pi / 2 after the shift, so 2 pi lies inside its domain.
  std::unique_ptr<ON_Curve> arc(ON_TrimCurve(circle, ON_Interval(1.5 * ON_PI, 0.5 * ON_PI)));
  ASSERT_TRUE(arc);
  EXPECT_LT(arc->PointAtStart().DistanceTo(ON_3dPoint(0, -1, 0)), 1e-12);
  EXPECT_LT(arc->PointAtEnd().DistanceTo(ON_3dPoint(0, 1, 0)), 1e-12);
  EXPECT_LT(arc->PointAt(2.0 * ON_PI).DistanceTo(ON_3dPoint(1, 0, 0)), 1e-12);
}

TEST(CurveProxy, PresentsAReversedPart) {
  const ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
  // The proxy is handed the address of line, so line has to outlive it.
  ON_CurveProxy proxy(&line, ON_Interval(2.0, 6.0));
  EXPECT_EQ(proxy.PointAtStart(), ON_3dPoint(2, 0, 0));
  ASSERT_TRUE(proxy.Reverse());
  EXPECT_TRUE(proxy.ProxyCurveIsReversed());
  EXPECT_EQ(proxy.Domain(), ON_Interval(-6.0, -2.0));
  EXPECT_EQ(proxy.PointAtStart(), ON_3dPoint(6, 0, 0));
  EXPECT_EQ(proxy.PointAtEnd(), ON_3dPoint(2, 0, 0));
  // Parameter -4 stands for 4 on the line, travelled backwards, so the unit derivative changes
  // sign.
  EXPECT_EQ(proxy.DerivativeAt(-4.0), ON_3dVector(-1, 0, 0));
  ON_NurbsCurve nc;
  ASSERT_TRUE(proxy.GetNurbForm(nc));
  EXPECT_EQ(nc.Domain(), proxy.Domain());
  EXPECT_EQ(nc.PointAtStart(), ON_3dPoint(6, 0, 0));
}

TEST(PolyCurve, SegmentsAndParameters) {
  ON_PolyCurve poly;
  // Append takes over the segments, which is why they are created with new and not deleted here.
  // Their lengths 2 and 3 add up to the domain [0, 5].
  poly.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0)));
  poly.Append(new ON_LineCurve(ON_3dPoint(2, 0, 0), ON_3dPoint(2, 3, 0)));
  ASSERT_EQ(poly.Count(), 2);
  EXPECT_EQ(poly.Domain(), ON_Interval(0.0, 5.0));
  EXPECT_EQ(poly.PointAt(3.0), ON_3dPoint(2, 1, 0));
  ASSERT_TRUE(poly.SetDomain(0.0, 10.0));
  // Stretching the domain by 2 moves the joint from 2 to 4. Parameter 6 is then the old 3, one
  // unit up the second line, and the derivative is halved to 0.5.
  EXPECT_EQ(poly.SegmentDomain(1), ON_Interval(4.0, 10.0));
  EXPECT_EQ(poly.PointAt(6.0), ON_3dPoint(2, 1, 0));
  EXPECT_EQ(poly.DerivativeAt(6.0), ON_3dVector(0, 0.5, 0));
  EXPECT_FALSE(poly.IsClosed());
}

}  // namespace
