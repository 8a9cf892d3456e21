// Evaluation at an interior knot from either side: where a curve or surface
// has a kink or a jump in a higher derivative, the derivatives from the left
// must be those of the span before the knot and from the right those of the
// span after it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "opennurbs.h"

namespace {

struct KnotCase {
  const char* name;
  int order;
  std::vector<double> knots;
  std::vector<ON_3dPoint> cvs;
  std::vector<double> weights;  // empty: not rational
  double knot;                  // the interior knot evaluated at
  int derivative;               // the derivative that jumps there
};

const KnotCase kCases[] = {
    {"kink at a double knot",
     3,
     {0, 0, 1, 1, 2, 2},
     {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}},
     {},
     1.0,
     1},
    {"second derivative jumps at a single knot",
     3,
     {0, 0, 1, 3, 3},
     {{0, 0, 0}, {1, 2, 0}, {3, 0, 1}, {4, 1, 0}},
     {},
     1.0,
     2},
    {"rational kink",
     3,
     {0, 0, 1, 1, 2, 2},
     {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}},
     {1, 2, 1, 0.5, 1},
     1.0,
     1},
    {"cubic kink at a triple knot",
     4,
     {0, 0, 0, 2, 2, 2, 3, 3, 3},
     {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {3, -1, 1}, {4, -2, 1}, {5, -2, 0}},
     {},
     2.0,
     1},
};

ON_NurbsCurve CurveOf(const KnotCase& c) {
  const int count = static_cast<int>(c.cvs.size());
  ON_NurbsCurve curve(3, !c.weights.empty(), c.order, count);
  for (int i = 0; i < count; ++i) {
    if (c.weights.empty()) {
      curve.SetCV(i, c.cvs[i]);
    } else {
      const double w = c.weights[i];
      curve.SetCV(i, ON_4dPoint(c.cvs[i].x * w, c.cvs[i].y * w, c.cvs[i].z * w, w));
    }
  }
  for (std::size_t k = 0; k < c.knots.size(); ++k) curve.SetKnot(static_cast<int>(k), c.knots[k]);
  return curve;
}

// The surface swept by the curve along z: u is the curve's direction, v linear.
ON_NurbsSurface SurfaceOf(const KnotCase& c) {
  const int count = static_cast<int>(c.cvs.size());
  ON_NurbsSurface surface(3, !c.weights.empty(), c.order, 2, count, 2);
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < 2; ++j) {
      const ON_3dPoint p = c.cvs[i] + ON_3dVector(0, 0, 10.0 * j);
      if (c.weights.empty()) {
        surface.SetCV(i, j, p);
      } else {
        const double w = c.weights[i];
        surface.SetCV(i, j, ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
      }
    }
  for (std::size_t k = 0; k < c.knots.size(); ++k) surface.SetKnot(0, static_cast<int>(k), c.knots[k]);
  surface.SetKnot(1, 0, 0.0);
  surface.SetKnot(1, 1, 1.0);
  return surface;
}

ON_3dVector At(const std::vector<double>& v, int index) {
  return ON_3dVector(v[3 * index], v[3 * index + 1], v[3 * index + 2]);
}

class KnotSide : public testing::TestWithParam<KnotCase> {};

TEST_P(KnotSide, CurveDerivativesComeFromTheSpanOnTheirSide) {
  const KnotCase& c = GetParam();
  const ON_NurbsCurve curve = CurveOf(c);
  ASSERT_TRUE(curve.IsValid());
  const int d = c.derivative;
  const double h = 1e-7;
  std::vector<double> left(3 * (d + 1)), right(3 * (d + 1)), nearLeft(3 * (d + 1)), nearRight(3 * (d + 1));
  ASSERT_TRUE(curve.Evaluate(c.knot, d, 3, left.data(), -1));
  ASSERT_TRUE(curve.Evaluate(c.knot, d, 3, right.data(), +1));
  ASSERT_TRUE(curve.Evaluate(c.knot - h, d, 3, nearLeft.data()));
  ASSERT_TRUE(curve.Evaluate(c.knot + h, d, 3, nearRight.data()));
  EXPECT_LT((At(left, 0) - At(right, 0)).Length(), 1e-12) << "the curve is continuous";
  EXPECT_GT((At(left, d) - At(right, d)).Length(), 0.1) << "the derivative jumps";
  EXPECT_LT((At(left, d) - At(nearLeft, d)).Length(), 1e-4);
  EXPECT_LT((At(right, d) - At(nearRight, d)).Length(), 1e-4);
}

TEST_P(KnotSide, SurfaceDerivativesComeFromTheQuadrantAsked) {
  const KnotCase& c = GetParam();
  const ON_NurbsSurface surface = SurfaceOf(c);
  ASSERT_TRUE(surface.IsValid());
  // Point, Ds, Dt, then Dss, Dst, Dtt: the jumping u derivative is index 1 or 3.
  const int d = c.derivative, index = d == 1 ? 1 : 3;
  const int values = d == 1 ? 3 : 6;
  const double h = 1e-7, t = 0.5;
  std::vector<double> left(3 * values), right(3 * values), nearLeft(3 * values), nearRight(3 * values);
  ASSERT_TRUE(surface.Evaluate(c.knot, t, d, 3, left.data(), 2));   // from below in u
  ASSERT_TRUE(surface.Evaluate(c.knot, t, d, 3, right.data(), 1));  // from above in u
  ASSERT_TRUE(surface.Evaluate(c.knot - h, t, d, 3, nearLeft.data()));
  ASSERT_TRUE(surface.Evaluate(c.knot + h, t, d, 3, nearRight.data()));
  EXPECT_LT((At(left, 0) - At(right, 0)).Length(), 1e-12);
  EXPECT_GT((At(left, index) - At(right, index)).Length(), 0.1);
  EXPECT_LT((At(left, index) - At(nearLeft, index)).Length(), 1e-4);
  EXPECT_LT((At(right, index) - At(nearRight, index)).Length(), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(InteriorKnots, KnotSide, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<KnotCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
