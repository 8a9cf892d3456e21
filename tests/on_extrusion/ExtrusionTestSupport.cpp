/*
 * Builds the small extrusions that the tests share and counts a brep's open edges. The three
 * builders set the path and up direction first, then hand over a heap-allocated 2d profile, then
 * add any hole or miter. A step that fails is reported through gtest, but the extrusion is still
 * returned.
 */
#include "ExtrusionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace onext_test {

ON_PolylineCurve* Polygon2d(const std::vector<ON_2dPoint>& points) {
  ON_Polyline pl;
  for (const ON_2dPoint& p : points) pl.Append(ON_3dPoint(p.x, p.y, 0.0));
  // Repeats the first point to close the polygon, so points must not be empty; four corners give
  // five points.
  pl.Append(ON_3dPoint(points[0].x, points[0].y, 0.0));
  auto* c = new ON_PolylineCurve(pl);
  c->ChangeDimension(2);
  return c;
}

ON_NurbsCurve* Circle2d(double cx, double cy, double r) {
  // Nine control points, quarter arcs of weight sqrt(2)/2 at the corners.
  auto* c = new ON_NurbsCurve(2, true, 3, 9);
  const double w = std::sqrt(0.5);
  const double px[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  const double py[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  for (int i = 0; i < 9; ++i) {
    const double wi = (i % 2) ? w : 1.0;
    // Control points are stored multiplied by their weight: for radius 2 about the origin, corner
    // (2, 2) becomes about (1.414, 1.414, 0, 0.707).
    c->SetCV(i, ON_4dPoint((cx + r * px[i]) * wi, (cy + r * py[i]) * wi, 0.0, wi));
  }
  // openNURBS keeps order + point count - 2 knots, here 3 + 9 - 2 = 10.
  const double knots[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  for (int k = 0; k < 10; ++k) c->m_knot[k] = knots[k];
  return c;
}

std::unique_ptr<ON_Extrusion> BoxWithHole() {
  auto e = std::make_unique<ON_Extrusion>();
  EXPECT_TRUE(e->SetPathAndUp(ON_3dPoint(1, 2, 0), ON_3dPoint(1, 2, 5), ON_3dVector(0, 1, 0)));
  EXPECT_TRUE(e->SetOuterProfile(Polygon2d({{-2, -1.5}, {2, -1.5}, {2, 1.5}, {-2, 1.5}}), true));
  EXPECT_TRUE(e->AddInnerProfile(Circle2d(0.5, 0.25, 0.5)));
  return e;
}

std::unique_ptr<ON_Extrusion> OpenZigZag() {
  auto e = std::make_unique<ON_Extrusion>();
  EXPECT_TRUE(e->SetPathAndUp(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0), ON_3dVector(0, 0, 1)));
  ON_Polyline pl;
  pl.Append(ON_3dPoint(0, 0, 0));
  pl.Append(ON_3dPoint(1, 1, 0));
  pl.Append(ON_3dPoint(2, 0, 0));
  pl.Append(ON_3dPoint(3, 1, 0));
  auto* c = new ON_PolylineCurve(pl);
  c->ChangeDimension(2);
  EXPECT_TRUE(e->SetOuterProfile(c, false));
  return e;
}

std::unique_ptr<ON_Extrusion> MiteredCylinder() {
  auto e = std::make_unique<ON_Extrusion>();
  EXPECT_TRUE(e->SetPathAndUp(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 8), ON_3dVector(0, 1, 0)));
  EXPECT_TRUE(e->SetOuterProfile(Circle2d(0, 0, 2), true));
  const double a = ON_PI / 6.0;
  // Index 1 is the path's end; the start stays square to the path.
  EXPECT_TRUE(e->SetMiterPlaneNormal(ON_3dVector(std::sin(a), 0.0, std::cos(a)), 1));
  return e;
}

int OpenEdgeCount(const ON_Brep& brep) {
  int open = 0;
  // An edge with three or more trims counts as well, not just one with a single trim.
  for (int ei = 0; ei < brep.m_E.Count(); ++ei)
    if (brep.m_E[ei].m_ti.Count() != 2) ++open;
  return open;
}

}  // namespace onext_test
