// Math value types: transformations, frames, conics and polylines.
#include "opennurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Checks geometry results against hand-worked numbers, or against a property that must hold, such
// as a matrix times its inverse being the identity. ExpectNear compares points axis by axis, so
// its tolerance bounds each coordinate and not the distance, and 0.0 demands equal values. Several
// tests walk a table of cases and print the case name on failure. The ellipse test instead
// measures the library against BruteForceEllipseParameter, a slow search that uses nothing but
// PointAt and distances.
void ExpectNear(const ON_3dPoint& a, const ON_3dPoint& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(OnXform, DefaultIsZeroWithUnitCorner) {
  const ON_Xform x;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(x.m_xform[i][j], (i == 3 && j == 3) ? 1.0 : 0.0) << i << "," << j;
  ON_Xform id;
  id.Identity();
  EXPECT_TRUE(id.IsIdentity());
  // A default matrix sends every point to the origin, so code that wants the identity has to ask
  // for it with Identity() or ON_Xform(1).
  EXPECT_FALSE(x.IsIdentity());
  EXPECT_TRUE(ON_Xform(1).IsIdentity());
}

TEST(OnXform, ScaleTranslateRotateActOnPoints) {
  ON_Xform s, t, r;
  s.Scale(2.0, 3.0, 4.0);
  t.Translation(1.0, -2.0, 5.0);
  // A quarter turn about the vertical line through (1, 1): the point (2, 1, 7) lies at offset (1,
  // 0), which turns into (0, 1) and gives (1, 2, 7). The cosine of a rounded half pi is not quite
  // zero, hence the small tolerance.
  r.Rotation(0.5 * ON_PI, ON_zaxis, ON_3dPoint(1.0, 1.0, 0.0));
  ExpectNear(s * ON_3dPoint(1, 1, 1), ON_3dPoint(2, 3, 4), 0.0);
  ExpectNear(t * ON_3dPoint(1, 1, 1), ON_3dPoint(2, -1, 6), 0.0);
  ExpectNear(r * ON_3dPoint(2, 1, 7), ON_3dPoint(1, 2, 7), 1e-15);
  // Vectors ignore the translation part.
  const ON_3dVector v = t * ON_3dVector(1, 2, 3);
  EXPECT_EQ(v, ON_3dVector(1, 2, 3));
  // Composition applies the right operand first.
  ExpectNear((t * s) * ON_3dPoint(1, 1, 1), ON_3dPoint(3, 1, 9), 0.0);
}

TEST(OnXform, InvertRoundTripsAndRefusesSingular) {
  ON_Xform a, b, c;
  a.Rotation(0.3, ON_3dVector(1, 2, 3), ON_3dPoint(4, 5, 6));
  b.Scale(ON_3dPoint(1, 0, 2), 3.5);
  c.Translation(7, 8, 9);
  const ON_Xform m = a * b * c;
  ON_Xform inv = m;
  ASSERT_TRUE(inv.Invert());
  EXPECT_TRUE((m * inv).IsIdentity(1e-12));
  EXPECT_TRUE((inv * m).IsIdentity(1e-12));
  // Rotation and translation have determinant 1 and the uniform scale multiplies volume by 3.5
  // three times, so the product is 42.875.
  EXPECT_NEAR(m.Determinant(), 3.5 * 3.5 * 3.5, 1e-12);

  ON_Xform singular;
  // A zero y scale flattens space onto a plane, which cannot be undone. Invert has to report that
  // and leave the matrix as it was.
  singular.Scale(1.0, 0.0, 1.0);
  const ON_Xform before = singular;
  EXPECT_FALSE(singular.Invert());
  EXPECT_EQ(singular, before);
}

// One change of frame: coordinates measured in p0 are to be expressed in p1.
struct BasisCase {
  const char* name;
  ON_Plane p0, p1;
};

TEST(OnXform, ChangeBasisMapsPlaneCoordinates) {
  const ON_Plane tilted(ON_3dPoint(1, 2, 3), ON_3dVector(1, 1, 0), ON_3dVector(-1, 1, 1));
  const ON_Plane other(ON_3dPoint(-4, 0.5, 2), ON_3dVector(0, 0, 1), ON_3dVector(1, 0, 0));
  const BasisCase cases[] = {
      {"world to world", ON_xy_plane, ON_xy_plane}, {"tilted to world", tilted, ON_xy_plane},
      {"world to tilted", ON_xy_plane, tilted},     {"tilted to other", tilted, other},
      {"yz to zx", ON_yz_plane, ON_zx_plane},
  };
  const double abc[][3] = {{0, 0, 0}, {1, 0, 0}, {0.5, -2, 3}, {10, 20, -30}};
  for (const BasisCase& c : cases) {
    ON_Xform cb;
    ASSERT_TRUE(cb.ChangeBasis(c.p0, c.p1)) << c.name;
    for (const auto& q : abc) {
      // P = p0.origin + a0 X0 + b0 Y0 + c0 Z0 must equal p1's evaluation of the mapped coordinates.
      const ON_3dPoint P = c.p0.PointAt(q[0], q[1], q[2]);
      // The matrix converts coordinates and does not move the point. For "tilted to world", the
      // coordinates (0, 0, 0) mean the tilted origin, so they must map to (1, 2, 3).
      const ON_3dPoint m = cb * ON_3dPoint(q[0], q[1], q[2]);
      ExpectNear(c.p1.PointAt(m.x, m.y, m.z), P, 1e-12);
    }
    // A corner of exactly 1 keeps the homogeneous weight from rescaling the mapped coordinates.
    EXPECT_EQ(cb.m_xform[3][3], 1.0) << c.name;
  }
}

TEST(OnXform, ChangeBasisVectorFormWithNonOrthogonalFrame) {
  const ON_3dVector X0(1, 0, 0), Y0(0, 1, 0), Z0(0, 0, 1);
  const ON_3dVector X1(2, 0, 0), Y1(1, 1, 0), Z1(0, 1, 3);
  ON_Xform cb;
  ASSERT_TRUE(cb.ChangeBasis(X0, Y0, Z0, X1, Y1, Z1));
  // The target axes are neither unit nor perpendicular, so dot products would not give the
  // coordinates; a linear system has to be solved. For (3, 4, 5) the result is (1/3, 7/3, 5/3),
  // and adding up those multiples of X1, Y1 and Z1 returns the start.
  const ON_3dPoint a = cb * ON_3dPoint(3, 4, 5);
  const ON_3dVector back = a.x * X1 + a.y * Y1 + a.z * Z1;
  EXPECT_NEAR(back.x, 3, 1e-12);
  EXPECT_NEAR(back.y, 4, 1e-12);
  EXPECT_NEAR(back.z, 5, 1e-12);
  // A degenerate target frame is refused.
  EXPECT_FALSE(cb.ChangeBasis(X0, Y0, Z0, X1, 2.0 * X1, Z1));
}

// When ok is false the points span no single plane and expected is not compared. Otherwise
// expected is the unit normal by the right-hand rule, so swapping Q and R flips its sign.
struct PerpCase {
  ON_3dPoint P, Q, R;
  bool ok;
  ON_3dVector expected;
};

TEST(OnVector, PerpendicularToThreePoints) {
  const PerpCase cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true, {0, 0, 1}},
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, true, {0, 0, -1}},
      {{5, 5, 5}, {5, 6, 5}, {5, 5, 7}, true, {1, 0, 0}},
      {{0, 0, 0}, {1e6, 0, 0}, {0, 1e-6, 0}, true, {0, 0, 1}},  // sliver
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, false, {0, 0, 0}},      // collinear
      {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}, false, {0, 0, 0}},      // repeated point
  };
  for (const PerpCase& c : cases) {
    // Starts from a value that matches no expected normal, so a call that returns true without
    // writing n fails.
    ON_3dVector n(9, 9, 9);
    EXPECT_EQ(n.PerpendicularTo(c.P, c.Q, c.R), c.ok);
    if (c.ok) {
      EXPECT_NEAR(n.x, c.expected.x, 1e-12);
      EXPECT_NEAR(n.y, c.expected.y, 1e-12);
      EXPECT_NEAR(n.z, c.expected.z, 1e-12);
    }
  }
}

TEST(OnVector, PerpendicularToVectorUnitizeAndAngles) {
  const ON_3dVector vs[] = {{1, 0, 0}, {0, 0, 5}, {1, 2, 3}, {-3, 1e-9, 2}, {1e-300, 1e-300, 0}};
  for (const ON_3dVector& v : vs) {
    ON_3dVector p;
    ASSERT_TRUE(p.PerpendicularTo(v));
    // The bound grows with both lengths, which makes it a test of the angle and not of size. The
    // 1e-300 vector is short but not zero, so it must still get a perpendicular.
    EXPECT_NEAR(p * v, 0.0, 1e-12 * v.Length() * p.Length());
  }
  ON_3dVector z(0, 0, 0);
  EXPECT_FALSE(z.Unitize());
  // Squaring these components underflows to zero, so a plain square root of the sum would report
  // no length. The true length is 5e-310, and 3/5 gives 0.6.
  ON_3dVector tiny(3e-310, 4e-310, 0);  // subnormal components
  ASSERT_TRUE(tiny.Unitize());
  EXPECT_NEAR(tiny.x, 0.6, 1e-12);
  EXPECT_NEAR(ON_Angle(ON_xaxis, ON_yaxis), 0.5 * ON_PI, 1e-15);
  // Close to pi the cosine is flat: cos(pi - 1e-9) rounds to -1, so an arc cosine alone would lose
  // the 1e-9 this line looks for.
  EXPECT_NEAR(ON_Angle(ON_xaxis, ON_3dVector(-1, 1e-9, 0)), ON_PI - 1e-9, 1e-15);
  EXPECT_EQ(ON_CrossProduct(ON_xaxis, ON_yaxis), ON_zaxis);
  // -1 means parallel but pointing the opposite way.
  EXPECT_EQ(ON_xaxis.IsParallelTo(ON_3dVector(-2, 0, 0)), -1);
}

struct PolylineCase {
  const char* name;
  std::vector<ON_3dPoint> pts;
  double tol;
  bool closed;
};

TEST(OnPolyline, IsClosed) {
  // Meeting ends are not enough. A path of three points out and back stays open, and so does one
  // whose points all lie within the tolerance of the start. An end 1e-9 away counts as closed at
  // tolerance 1e-6 but not at 0.0.
  const PolylineCase cases[] = {
      {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, 0.0, true},
      {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, 0.0, true},
      {"three points back", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 0.0, false},
      {"open", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0.0, false},
      {"near end, exact test", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1e-9, 0, 0}}, 0.0, false},
      {"near end, tolerance", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1e-9, 0, 0}}, 1e-6, true},
      {"all within tolerance", {{0, 0, 0}, {1e-7, 0, 0}, {0, 1e-7, 0}, {0, 0, 0}}, 1e-6, false},
      {"empty", {}, 0.0, false},
  };
  for (const PolylineCase& c : cases) {
    ON_Polyline pl;
    for (const ON_3dPoint& p : c.pts) pl.Append(p);
    EXPECT_EQ(pl.IsClosed(c.tol), c.closed) << c.name;
  }
  ON_Polyline sq;
  // Reuses the first row, so the square has to stay at the top of the table.
  for (const ON_3dPoint& p : cases[0].pts) sq.Append(p);
  EXPECT_DOUBLE_EQ(sq.Length(), 4.0);
  EXPECT_EQ(sq.SegmentCount(), 4);
  // The whole part of the parameter picks the segment and the fraction the place along it: 1.5 is
  // halfway from (1, 0, 0) to (1, 1, 0).
  ExpectNear(sq.PointAt(1.5), ON_3dPoint(1, 0.5, 0), 0.0);
}

// Reference closest-point parameter: dense sampling then golden-section search.
double BruteForceEllipseParameter(const ON_Ellipse& e, const ON_3dPoint& P) {
  // The distance can have more than one local minimum around the ellipse, and golden-section
  // search finds just one, so the scan first picks the right valley.
  const int n = 20000;
  double best_t = 0.0, best_d = 1e300;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * ON_PI * i / n;
    const double d = e.PointAt(t).DistanceTo(P);
    if (d < best_d) {
      best_d = d;
      best_t = t;
    }
  }
  // Brackets the best sample by one step on each side. The bracket may reach below 0 or past a
  // full turn, which does no harm because the ellipse repeats.
  double a = best_t - 2.0 * ON_PI / n, b = best_t + 2.0 * ON_PI / n;
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  for (int i = 0; i < 200; ++i) {
    // Both probes lie inside [a, b] with c below d. The part beyond the worse probe is dropped, so
    // each pass keeps about 0.618 of the width.
    const double c = b - g * (b - a), d = a + g * (b - a);
    if (e.PointAt(c).DistanceTo(P) < e.PointAt(d).DistanceTo(P))
      b = d;
    else
      a = c;
  }
  return 0.5 * (a + b);
}

TEST(OnEllipse, ClosestPointMatchesReference) {
  const ON_Plane planes[] = {ON_xy_plane, ON_Plane(ON_3dPoint(3, -2, 1), ON_3dVector(1, 2, 2))};
  // Long axis first, long axis second, a circle, and a very thin ellipse.
  const double radii[][2] = {{5, 2}, {2, 5}, {1, 1}, {10, 0.1}};
  // The fixed seed repeats the same points on every run, so a failure can be reproduced.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u(-12.0, 12.0);
  for (const ON_Plane& pl : planes) {
    for (const auto& r : radii) {
      const ON_Ellipse e(pl, r[0], r[1]);
      ASSERT_TRUE(e.IsValid());
      // The centre and the points on the axes are the awkward ones, where several parameters can
      // be equally near or nearly so.
      std::vector<ON_3dPoint> pts = {pl.origin, pl.PointAt(0.3, 0.0), pl.PointAt(0.0, 0.3), pl.PointAt(r[0], 0.0, 4.0),
                                     pl.PointAt(0.0, -r[1] * 0.5)};
      for (int i = 0; i < 40; ++i) pts.push_back(ON_3dPoint(u(rng), u(rng), u(rng)));
      for (const ON_3dPoint& P : pts) {
        double t = -1.0;
        ASSERT_TRUE(e.ClosestPointTo(P, &t));
        EXPECT_GE(t, 0.0);
        EXPECT_LT(t, 2.0 * ON_PI);
        const double d = e.PointAt(t).DistanceTo(P);
        const double dref = e.PointAt(BruteForceEllipseParameter(e, P)).DistanceTo(P);
        // Distances are compared, not parameters, because a point such as the centre has more than
        // one correct answer. The slack grows with the distance.
        EXPECT_LE(d, dref + 1e-12 * (1.0 + dref)) << "radii " << r[0] << "," << r[1];
        // Optimality: the offset is normal to the ellipse.
        const ON_3dVector off = P - e.PointAt(t);
        const ON_3dVector tan = e.TangentAt(t);
        // A point practically on the curve leaves an offset too short to have a dependable
        // direction.
        if (off.Length() > 1e-9) {
          EXPECT_NEAR(off.UnitVector() * tan, 0.0, 1e-9);
        }
      }
    }
  }
}

TEST(OnArcCircle, DomainsPointsAndClosestPoints) {
  const ON_Arc arc(ON_3dPoint(1, 0, 0), ON_3dPoint(0, 1, 0), ON_3dPoint(-1, 0, 0));
  ASSERT_TRUE(arc.IsValid());
  EXPECT_NEAR(arc.AngleRadians(), ON_PI, 1e-14);
  EXPECT_NEAR(arc.Radius(), 1.0, 1e-14);
  ExpectNear(arc.StartPoint(), ON_3dPoint(1, 0, 0), 1e-14);
  ExpectNear(arc.MidPoint(), ON_3dPoint(0, 1, 0), 1e-14);
  ExpectNear(arc.EndPoint(), ON_3dPoint(-1, 0, 0), 1e-14);
  // The domain is the angle interval itself, so curve parameters on an arc are radians.
  EXPECT_EQ(arc.Domain(), arc.m_angle);
  double t = 0.0;
  // The nearest point of the full circle would be on the missing lower half. At x = 0.2 the start
  // (1, 0) is closer than the end (-1, 0), so t is 0.
  ASSERT_TRUE(arc.ClosestPointTo(ON_3dPoint(0.2, -5, 0), &t));  // outside the arc: nearest end
  EXPECT_DOUBLE_EQ(t, 0.0);
  ASSERT_TRUE(arc.ClosestPointTo(ON_3dPoint(0, 3, 0), &t));
  EXPECT_NEAR(t, 0.5 * ON_PI, 1e-14);

  // Given by start, start direction and end. Leaving the origin along x and ending at (1, 1) puts
  // the centre at (0, 1) with radius 1, a quarter turn.
  const ON_Arc tangent_arc(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dPoint(1, 1, 0));
  ASSERT_TRUE(tangent_arc.IsValid());
  EXPECT_NEAR(tangent_arc.AngleRadians(), 0.5 * ON_PI, 1e-14);
  ExpectNear(tangent_arc.EndPoint(), ON_3dPoint(1, 1, 0), 1e-14);
  EXPECT_NEAR(tangent_arc.TangentAt(tangent_arc.m_angle[0]) * ON_xaxis, 1.0, 1e-14);

  const ON_Circle c(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0), ON_3dPoint(1, 1, 0));
  ExpectNear(c.Center(), ON_3dPoint(1, 0, 0), 1e-14);
  EXPECT_NEAR(c.Radius(), 1.0, 1e-14);
  EXPECT_FALSE(ON_Circle().Create(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1), ON_3dPoint(2, 2, 2)));
}

TEST(OnPlane, FramesEquationAndClosestPoint) {
  ON_Plane p;
  ASSERT_TRUE(p.CreateFromNormal(ON_3dPoint(1, 2, 3), ON_3dVector(0, 0, 2)));
  EXPECT_TRUE(p.IsValid());
  EXPECT_NEAR(p.plane_equation.ValueAt(ON_3dPoint(5, 5, 3)), 0.0, 1e-15);
  EXPECT_NEAR(p.DistanceTo(ON_3dPoint(0, 0, 10)), 7.0, 1e-15);
  ON_Plane f;
  // The second vector only tells which side y lies on. Its part along x is removed and the rest
  // scaled to unit length, so (1, 3, 0) gives the y axis.
  ASSERT_TRUE(f.CreateFromFrame(ON_3dPoint(0, 0, 0), ON_3dVector(2, 0, 0), ON_3dVector(1, 3, 0)));
  EXPECT_EQ(f.yaxis, ON_yaxis);
  EXPECT_EQ(f.zaxis, ON_zaxis);
  double s = 0, t = 0;
  const ON_Plane tilted(ON_3dPoint(1, 1, 1), ON_3dVector(1, 1, 0), ON_3dVector(0, 0, 1));
  // Lifts the point 4 units off the plane; the closest-point parameters must ignore that and
  // return 2.5 and -1.5.
  const ON_3dPoint Q = tilted.PointAt(2.5, -1.5) + 4.0 * tilted.zaxis;
  ASSERT_TRUE(tilted.ClosestPointTo(Q, &s, &t));
  EXPECT_NEAR(s, 2.5, 1e-14);
  EXPECT_NEAR(t, -1.5, 1e-14);
}

TEST(OnBoundingBox, EmptyGrowTransform) {
  ON_BoundingBox b;
  EXPECT_FALSE(b.IsValid());
  b.Set(ON_3dPoint(1, 2, 3), true);  // growing an empty box starts it
  // Each axis is grown on its own, so the corners mix coordinates of both points: the minimum
  // takes x and z from this one and y from the first.
  b.Set(ON_3dPoint(-1, 5, 0), true);
  EXPECT_EQ(b.m_min, ON_3dPoint(-1, 2, 0));
  EXPECT_EQ(b.m_max, ON_3dPoint(1, 5, 3));
  ON_Xform t;
  t.Translation(1, 1, 1);
  ASSERT_TRUE(b.Transform(t));
  EXPECT_EQ(b.m_min, ON_3dPoint(0, 3, 1));
  ON_3dPointArray pts;
  pts.Append(ON_3dPoint(0, 0, 0));
  pts.Append(ON_3dPoint(2, -1, 4));
  const ON_BoundingBox pb = pts.BoundingBox();
  EXPECT_EQ(pb.m_min, ON_3dPoint(0, -1, 0));
  EXPECT_EQ(pb.m_max, ON_3dPoint(2, 0, 4));
}

}  // namespace
