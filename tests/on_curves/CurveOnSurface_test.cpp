// ON_CurveOnSurface: evaluation through the surface, copies and archive form.
#include "CurveTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A diagonal line in the parameter square of a flat surface is evaluated through that surface,
// then copied and sent through an archive. Every test starts from this one builder, so the
// expected points are the same throughout: (0, 0, 1) at the start, (2, 1, 1) in the middle and (4,
// 2, 1) at the end.
std::unique_ptr<ON_CurveOnSurface> MakeCurveOnPlane() {
  // Plane z = 1 with extents [0,4]x[0,2] over the domain [0,1]x[0,1].
  auto srf =
      std::make_unique<ON_PlaneSurface>(ON_Plane(ON_3dPoint(0, 0, 1), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
  srf->SetExtents(0, ON_Interval(0.0, 4.0));
  srf->SetExtents(1, ON_Interval(0.0, 2.0));
  auto c2 = std::make_unique<ON_LineCurve>(ON_2dPoint(0.0, 0.0), ON_2dPoint(1.0, 1.0));
  // Both release calls hand ownership to the new object. The null in the middle is the optional 3d
  // curve.
  return std::make_unique<ON_CurveOnSurface>(c2.release(), nullptr, srf.release());
}

TEST(CurveOnSurface, EvaluatesThroughTheSurface) {
  const auto cos = MakeCurveOnPlane();
  ASSERT_TRUE(cos->IsValid());
  EXPECT_EQ(cos->Dimension(), 3);
  const ON_Interval dom = cos->Domain();
  EXPECT_LT(cos->PointAtStart().DistanceTo(ON_3dPoint(0, 0, 1)), 1e-12);
  EXPECT_LT(cos->PointAtEnd().DistanceTo(ON_3dPoint(4, 2, 1)), 1e-12);
  // The middle of the line is (0.5, 0.5), which the extents 4 and 2 scale to (2, 1).
  EXPECT_LT(cos->PointAt(dom.Mid()).DistanceTo(ON_3dPoint(2, 1, 1)), 1e-12);
  // Without a 3d curve there is no NURBS form.
  ON_NurbsCurve nc;
  EXPECT_EQ(cos->GetNurbForm(nc), 0);
}

TEST(CurveOnSurface, DuplicateOwnsItsParts) {
  const auto cos = MakeCurveOnPlane();
  std::unique_ptr<ON_CurveOnSurface> dup(cos->Duplicate());
  ASSERT_TRUE(dup);
  // Separate pointers matter because each object deletes its own parts.
  EXPECT_NE(dup->m_c2, cos->m_c2);
  EXPECT_NE(dup->m_s, cos->m_s);
  EXPECT_EQ(ontest::ClassName(*dup->m_s), "ON_PlaneSurface");
  EXPECT_LT(dup->PointAtEnd().DistanceTo(cos->PointAtEnd()), 1e-12);
}

class CurveOnSurfaceArchive : public ::testing::TestWithParam<int> {};

TEST_P(CurveOnSurfaceArchive, RoundTrip) {
  const auto cos = MakeCurveOnPlane();
  const auto back = ontest::RoundTrip(*cos, GetParam());
  ASSERT_TRUE(back);
  const ON_CurveOnSurface* read = ON_CurveOnSurface::Cast(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->IsValid());
  EXPECT_EQ(ontest::ClassName(*read->m_c2), "ON_LineCurve");
  // The parameter curve must come back as 2d, not widened to 3d.
  EXPECT_EQ(read->m_c2->Dimension(), 2);
  EXPECT_LT(read->PointAt(read->Domain().Mid()).DistanceTo(ON_3dPoint(2, 1, 1)), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Versions, CurveOnSurfaceArchive, ::testing::Values(2, 3, 4));

}  // namespace
