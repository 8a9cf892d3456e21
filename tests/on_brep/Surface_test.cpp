// Surface evaluation, NURBS forms and surface archive layouts.
#include "opennurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bicubic patch with uneven interior knots; rational when weights differ from 1.
ON_NurbsSurface MakeBicubic(bool rational) {
  // The arguments are dimension, rational flag, orders and control point counts. Knot vectors here
  // leave out the two outermost textbook knots, so a direction needs order + count - 2 values: 4 +
  // 5 - 2 = 7 in u and 3 + 4 - 2 = 5 in v.
  ON_NurbsSurface s(3, rational, 4, 3, 5, 4);
  // End knots repeated degree times clamp the patch. The domains are [0, 1] with an interior knot
  // at 0.3, and [-1, 2] with one at 0.5; the derivative samples are placed around those two.
  const double k0[] = {0, 0, 0, 0.3, 1.0, 1.0, 1.0};
  const double k1[] = {-1, -1, 0.5, 2, 2};
  for (int i = 0; i < 7; ++i) s.SetKnot(0, i, k0[i]);
  for (int i = 0; i < 5; ++i) s.SetKnot(1, i, k1[i]);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      s.SetCV(i, j, ON_3dPoint(i + 0.1 * j * j, j - 0.2 * i, std::sin(i + 2.0 * j)));
      // Weights cycle through 0.5, 0.75 and 1.0. The weight is set after the point.
      if (rational) s.SetWeight(i, j, 0.5 + 0.25 * ((i + j) % 3));
    }
  return s;
}

// Central difference with step 1e-6; dir 0 differentiates along u and other values along v. The
// caller must keep the parameter at least one step inside the domain.
ON_3dVector Fd(const ON_Surface& s, double u, double v, int dir) {
  const double h = 1e-6;
  const ON_3dPoint a = dir == 0 ? s.PointAt(u - h, v) : s.PointAt(u, v - h);
  const ON_3dPoint b = dir == 0 ? s.PointAt(u + h, v) : s.PointAt(u, v + h);
  return (b - a) * (0.5 / h);
}

TEST(NurbsSurface, BilinearPatchInterpolatesCorners) {
  ON_NurbsSurface s;
  ASSERT_TRUE(s.Create(3, false, 2, 2, 2, 2));
  // P[0][0] + P[1][1] differs from P[0][1] + P[1][0], so the patch is twisted and the mixed term
  // of the bilinear form counts.
  const ON_3dPoint P[2][2] = {{ON_3dPoint(0, 0, 0), ON_3dPoint(0, 2, 1)}, {ON_3dPoint(3, 0, 2), ON_3dPoint(4, 5, -1)}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) s.SetCV(i, j, P[i][j]);
  // Neither domain is [0, 1], so mixing up normalized and real parameters would show.
  s.SetKnot(0, 0, 0.0);
  s.SetKnot(0, 1, 2.0);
  s.SetKnot(1, 0, 1.0);
  s.SetKnot(1, 1, 3.0);
  ASSERT_TRUE(s.IsValid());
  EXPECT_EQ(s.Domain(0), ON_Interval(0.0, 2.0));
  EXPECT_EQ(s.Domain(1), ON_Interval(1.0, 3.0));
  for (double a : {0.0, 0.25, 0.5, 1.0})
    for (double b : {0.0, 0.3, 1.0}) {
      const ON_3dPoint expected =
          (1 - a) * (1 - b) * P[0][0] + (1 - a) * b * P[0][1] + a * (1 - b) * P[1][0] + a * b * P[1][1];
      // Maps the unit square to the domains: a = 0.5, b = 0.5 is evaluated at (1, 2), the point
      // used for the derivative below.
      EXPECT_LT(s.PointAt(2.0 * a, 1.0 + 2.0 * b).DistanceTo(expected), 1e-14) << a << "," << b;
    }
  ON_3dPoint p;
  ON_3dVector ds, dt;
  ASSERT_TRUE(s.Ev1Der(1.0, 2.0, p, ds, dt));
  // d/ds of the bilinear form at b = 0.5 is ((P10+P11) - (P00+P01)) / 2 / domain length.
  const ON_3dVector expected_ds = ((P[1][0] - P[0][0]) + (P[1][1] - P[0][1])) * 0.25;
  // With these corners the differences along s are (3, 0, 2) and (4, 3, -2), so the expected
  // derivative is (7, 3, 0) / 4 = (1.75, 0.75, 0).
  EXPECT_LT((ds - expected_ds).Length(), 1e-14);
}

TEST(NurbsSurface, RationalQuarterCylinderLiesOnCylinder) {
  // Quadratic rational quarter circle of radius 2 swept linearly along z.
  ON_NurbsSurface s(3, true, 3, 2, 3, 2);
  // The middle weight of a quadratic arc is the cosine of half its angle, here cos 45 degrees.
  const double w = std::sqrt(0.5);
  const ON_3dPoint arc[3] = {ON_3dPoint(2, 0, 0), ON_3dPoint(2, 2, 0), ON_3dPoint(0, 2, 0)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      s.SetCV(i, j, arc[i] + ON_3dVector(0, 0, 5.0 * j));
      // The radius check relies on SetWeight leaving the point at (2, 2, z). At u = 0.5, x is (0.5
      // + 0.7071) / 0.8536 = 1.4142, and y is the same, which gives radius 2.
      if (i == 1) s.SetWeight(i, j, w);
    }
  const double k0[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) s.SetKnot(0, i, k0[i]);
  s.SetKnot(1, 0, 0);
  s.SetKnot(1, 1, 1);
  ASSERT_TRUE(s.IsRational());
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 4; ++j) {
      const ON_3dPoint p = s.PointAt(i / 10.0, j / 4.0);
      EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-13);
      EXPECT_NEAR(p.z, 5.0 * j / 4.0, 1e-13);
    }
  // The normal of a cylinder points away from its axis.
  const ON_3dVector n = s.NormalAt(0.5, 0.5);
  const ON_3dPoint p = s.PointAt(0.5, 0.5);
  // Dropping z leaves the radial direction. The ratio is 1 for a unit normal parallel to it, and
  // the absolute value accepts either orientation.
  EXPECT_NEAR(std::fabs(n * ON_3dVector(p.x, p.y, 0.0)) / std::hypot(p.x, p.y), 1.0, 1e-12);
}

// Holds a factory instead of a surface, so a test owns a fresh object and cannot affect another
// test through it.
struct DerivativeCase {
  const char* name;
  std::function<std::unique_ptr<ON_Surface>()> make;
};

class SurfaceDerivatives : public ::testing::TestWithParam<DerivativeCase> {};

TEST_P(SurfaceDerivatives, FirstDerivativesMatchDifferences) {
  const std::unique_ptr<ON_Surface> s = GetParam().make();
  ASSERT_TRUE(s && s->IsValid());
  const ON_Interval d0 = s->Domain(0), d1 = s->Domain(1);
  // 0.29 and 0.31 lie on either side of the bicubic u knot at 0.3. In v, 0.49 and 0.51 map to 0.47
  // and 0.53, around the knot at 0.5.
  for (double a : {0.05, 0.29, 0.31, 0.5, 0.77, 0.95})
    for (double b : {0.1, 0.49, 0.51, 0.9}) {
      const double u = d0.ParameterAt(a), v = d1.ParameterAt(b);
      ON_3dPoint p;
      ON_3dVector ds, dt;
      ASSERT_TRUE(s->Ev1Der(u, v, p, ds, dt));
      // The tolerance grows with the derivative's length, because the rounding error of the
      // difference quotient grows with the size of the surface.
      EXPECT_LT((ds - Fd(*s, u, v, 0)).Length(), 1e-6 * (1.0 + ds.Length())) << GetParam().name << " " << a << "," << b;
      EXPECT_LT((dt - Fd(*s, u, v, 1)).Length(), 1e-6 * (1.0 + dt.Length())) << GetParam().name << " " << a << "," << b;
    }
}

TEST_P(SurfaceDerivatives, NurbFormHasTheSameShape) {
  const std::unique_ptr<ON_Surface> s = GetParam().make();
  ON_NurbsSurface n;
  // A result of 1 means equal parameterization; 2 means the same shape with parameters that may
  // differ inside.
  const int rc = s->GetNurbForm(n);
  ASSERT_GT(rc, 0);
  ASSERT_TRUE(n.IsValid());
  const ON_Interval d0 = s->Domain(0), d1 = s->Domain(1);
  const ON_Interval n0 = n.Domain(0), n1 = n.Domain(1);
  // Corners always agree; with rc == 1 every parameter does.
  for (double a : {0.0, 0.4, 1.0})
    for (double b : {0.0, 0.7, 1.0}) {
      const bool corner = (a == 0.0 || a == 1.0) && (b == 0.0 || b == 1.0);
      if (rc != 1 && !corner) continue;
      const ON_3dPoint p = s->PointAt(d0.ParameterAt(a), d1.ParameterAt(b));
      const ON_3dPoint q = n.PointAt(n0.ParameterAt(a), n1.ParameterAt(b));
      EXPECT_LT(p.DistanceTo(q), 1e-10) << GetParam().name << " " << a << "," << b;
    }
}

std::unique_ptr<ON_Surface> MakeRevCylinder(double degrees) {
  auto rev = std::make_unique<ON_RevSurface>();
  // The surface takes ownership of the curve, hence the bare new. Turning this line about the z
  // axis gives radius 3 and height 4.
  rev->m_curve = new ON_LineCurve(ON_3dPoint(3, 0, 0), ON_3dPoint(3, 0, 4));
  rev->m_axis = ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1));
  rev->SetAngleDegrees(0.0, degrees);
  return rev;
}

const DerivativeCase kDerivativeCases[] = {
    {"bicubic", [] { return std::unique_ptr<ON_Surface>(new ON_NurbsSurface(MakeBicubic(false))); }},
    {"rational bicubic", [] { return std::unique_ptr<ON_Surface>(new ON_NurbsSurface(MakeBicubic(true))); }},
    {"plane",
     [] {
       auto p =
           std::make_unique<ON_PlaneSurface>(ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 1, 0), ON_3dVector(0, 0, 1)));
       p->SetExtents(0, ON_Interval(-2, 5));
       p->SetExtents(1, ON_Interval(1, 3));
       // Extents of length 7 on a domain of length 1 make the u derivative 7 long, so an evaluator
       // that ignores this scale fails.
       p->SetDomain(0, 10, 11);
       return std::unique_ptr<ON_Surface>(std::move(p));
     }},
    {"revolution 270", [] { return MakeRevCylinder(270.0); }},
    {"sum",
     [] {
       auto s = std::make_unique<ON_SumSurface>();
       ON_NurbsCurve c;
       const ON_3dPoint pts[] = {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 0), ON_3dPoint(3, 1, 1), ON_3dPoint(4, 0, 0)};
       c.CreateClampedUniformNurbs(3, 3, 4, pts);
       // Both curves are gone when the lambda returns, so the surface has to hold its own copies.
       s->Create(c, ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 5)));
       return std::unique_ptr<ON_Surface>(std::move(s));
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SurfaceDerivatives, ::testing::ValuesIn(kDerivativeCases), [](const auto& info) {
  // GoogleTest accepts letters, digits and underscores in test names: "rational bicubic" becomes
  // "rational_bicubic". The results must stay distinct.
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(RevSurface, FullTurnIsClosedAndRoundInItsNurbsForm) {
  const std::unique_ptr<ON_Surface> s = MakeRevCylinder(360.0);
  EXPECT_TRUE(s->IsClosed(0));
  EXPECT_FALSE(s->IsClosed(1));
  ON_NurbsSurface n;
  ASSERT_EQ(s->GetNurbForm(n), 2);
  // A quadratic arc has three control points and neighbours share one: 4 * 2 + 1 = 9.
  EXPECT_EQ(n.CVCount(0), 9);  // four 90 degree arcs
  for (int i = 0; i <= 40; ++i) {
    const ON_3dPoint p = n.PointAt(n.Domain(0).ParameterAt(i / 40.0), n.Domain(1).ParameterAt(0.5));
    EXPECT_NEAR(std::hypot(p.x, p.y), 3.0, 1e-12);
  }
}

TEST(SurfaceProxy, TransposedProxySwapsParameters) {
  const ON_NurbsSurface s = MakeBicubic(true);
  ON_SurfaceProxy proxy(&s);
  // The proxy refers to s without copying it. After the swap, proxy (0.2, 0.6) is s (0.6, 0.2),
  // and the two partial derivatives trade places.
  proxy.Transpose();
  EXPECT_EQ(proxy.Domain(0), s.Domain(1));
  ON_3dPoint p, q;
  ON_3dVector ps, pt, qs, qt;
  ASSERT_TRUE(proxy.Ev1Der(0.2, 0.6, p, ps, pt));
  ASSERT_TRUE(s.Ev1Der(0.6, 0.2, q, qs, qt));
  EXPECT_LT(p.DistanceTo(q), 1e-15);
  EXPECT_LT((ps - qt).Length(), 1e-15);
  EXPECT_LT((pt - qs).Length(), 1e-15);
}

TEST(NurbsSurface, TransformMovesControlPointsAndKeepsWeights) {
  ON_NurbsSurface s = MakeBicubic(true);
  const ON_3dPoint before = s.PointAt(0.5, 0.7);
  ON_Xform xf;
  xf.Translation(ON_3dVector(1, -2, 3));
  ASSERT_TRUE(s.Transform(xf));
  EXPECT_LT(s.PointAt(0.5, 0.7).DistanceTo(before + ON_3dVector(1, -2, 3)), 1e-12);
  EXPECT_DOUBLE_EQ(s.Weight(1, 1), MakeBicubic(true).Weight(1, 1));
}

// --- archive round trips ---------------------------------------------------

std::unique_ptr<ON_Object> RoundTrip(const ON_Object& obj, int version) {
  // EXPECT is used because ASSERT needs a void function. The result is therefore null after a
  // failed read, and callers have to check it.
  ON_Write3dmBufferArchive out(0, 0, version, 200707180);
  EXPECT_TRUE(out.WriteObject(obj));
  ON_Read3dmBufferArchive in(out.SizeOfArchive(), out.Buffer(), true, version, 200707180);
  ON_Object* read = nullptr;
  EXPECT_EQ(in.ReadObject(&read), 1);
  return std::unique_ptr<ON_Object>(read);
}

TEST(SurfaceArchive, EverySurfaceClassRoundTripsAtVersions2To4) {
  std::vector<std::unique_ptr<ON_Surface>> surfaces;
  for (const auto& c : kDerivativeCases) surfaces.push_back(c.make());
  for (int version : {2, 3, 4}) {
    for (const auto& s : surfaces) {
      const std::unique_ptr<ON_Object> copy = RoundTrip(*s, version);
      const ON_Surface* r = ON_Surface::Cast(copy.get());
      ASSERT_NE(r, nullptr);
      // The class must survive too; a surface that came back as its NURBS form would fail here.
      EXPECT_STREQ(r->ClassId()->ClassName(), s->ClassId()->ClassName());
      for (double a : {0.0, 0.35, 1.0})
        for (double b : {0.0, 0.6, 1.0}) {
          const double u = s->Domain(0).ParameterAt(a), v = s->Domain(1).ParameterAt(b);
          // Compared without tolerance: the doubles are stored in binary, so evaluation must
          // repeat exactly.
          EXPECT_EQ(r->PointAt(u, v), s->PointAt(u, v)) << s->ClassId()->ClassName() << " v" << version;
        }
    }
  }
}

TEST(SurfaceArchive, TruncatedNurbsSurfaceFailsCleanly) {
  const ON_NurbsSurface s = MakeBicubic(true);
  ON_Write3dmBufferArchive out(0, 0, 3, 200707180);
  ASSERT_TRUE(out.WriteObject(s));
  const auto* bytes = static_cast<const unsigned char*>(out.Buffer());
  // The loop stops short of the full size, so at least one byte is missing in each attempt.
  for (size_t n = 0; n < out.SizeOfArchive(); n += 7) {
    ON_Read3dmBufferArchive in(n, bytes, false, 3, 200707180);
    ON_Object* obj = nullptr;
    EXPECT_NE(in.ReadObject(&obj), 1) << n;
    delete obj;
  }
}

TEST(SurfaceArchive, HugeCountsAreRefused) {
  // Chunk version 1.0, dim 3, non-rational, orders 4 x 4, 2^30 x 2^30 control points.
  ON_Write3dmBufferArchive out(0, 0, 3, 200707180);
  out.Write3dmChunkVersion(1, 0);
  // These counts would need 3 * 2^60 doubles, or 3 * 2^63 bytes, which overflows a 64-bit size;
  // the reader must reject them before multiplying blindly.
  for (int v : {3, 0, 4, 4, 1 << 30, 1 << 30, 0, 0}) out.WriteInt(v);
  ON_Read3dmBufferArchive in(out.SizeOfArchive(), out.Buffer(), false, 3, 200707180);
  ON_NurbsSurface s;
  EXPECT_FALSE(s.Read(in));
  EXPECT_EQ(s.m_cv, nullptr);
}

}  // namespace

namespace {

TEST(NurbsSurface, PeriodicTubeIsClosedAndPeriodicInOneDirection) {
  // Cubic periodic ring of 6 points (3 repeated) in u, straight in v.
  const int n = 6 + 3;
  ON_NurbsSurface s(3, false, 4, 2, n, 2);
  for (int i = 0; i < n; ++i) {
    // Indices 6, 7 and 8 repeat points 0, 1 and 2, the degree-many overlap that a cubic periodic
    // ring needs.
    const double a = 2.0 * ON_PI * (i % 6) / 6.0;
    for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(std::cos(a), std::sin(a), 3.0 * j));
  }
  // There are 4 + 9 - 2 = 11 knots running from -2 to 8, and the domain goes from knot 2 to knot
  // 8, that is [0, 6].
  for (int k = 0; k < s.KnotCount(0); ++k) s.SetKnot(0, k, k - 2.0);
  s.SetKnot(1, 0, 0.0);
  s.SetKnot(1, 1, 1.0);
  ASSERT_TRUE(s.IsValid());
  EXPECT_TRUE(s.IsPeriodic(0));
  EXPECT_TRUE(s.IsClosed(0));
  EXPECT_FALSE(s.IsPeriodic(1));
  EXPECT_FALSE(s.IsClosed(1));
  // The knots still increase (-2, -0.5, 0), but the first gaps are now 1.5 and 0.5 while those at
  // the other end stay 1.
  s.SetKnot(0, 1, -0.5);  // uneven spacing breaks the wrap-around
  EXPECT_FALSE(s.IsPeriodic(0));
}

}  // namespace
