// Annotation objects: round trips, the setters the IGES reader uses, and
// placement by transformation.
#include "TablesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using ontables_test::RoundTrip;

namespace {

// The parameter is the 3dm archive version. Each test passes it to RoundTrip, so one body covers
// every version listed in the instantiation below.
class AnnotationRoundTrip : public ::testing::TestWithParam<int> {};

// A plane off the origin with no axis in its default direction, so a plane that was lost and reset
// cannot pass. The x axis is normalised to about (0.707, 0.707, 0), which makes z about (0.707,
// -0.707, 0).
ON_Plane TiltedPlane() {
  return ON_Plane(ON_3dPoint(1.0, 2.0, 3.0), ON_3dVector(1.0, 1.0, 0.0), ON_3dVector(0.0, 0.0, 1.0));
}

// Compares without a tolerance, because the coordinates are stored as doubles and should come back
// unchanged.
void ExpectSamePlane(const ON_Plane& a, const ON_Plane& b) {
  EXPECT_EQ(a.origin, b.origin);
  EXPECT_EQ(a.xaxis, b.xaxis);
  EXPECT_EQ(a.yaxis, b.yaxis);
  EXPECT_EQ(a.zaxis, b.zaxis);
}

TEST_P(AnnotationRoundTrip, TextEntity2KeepsPlaneTextHeightAndStyle) {
  ON_TextEntity2 text;
  text.SetStyleIndex(2);
  text.SetPlane(TiltedPlane());
  // The text holds a non-ASCII degree sign. The space after the escape is needed, since a hex
  // escape takes in all hex digits that follow and would swallow the 1.
  text.SetUserText(L"NOTE \x00B0 1");
  text.SetHeight(2.5);
  text.SetTextDisplayMode(ON::dtHorizontal);

  auto back = RoundTrip(text, GetParam());
  ASSERT_TRUE(back);
  // The type is never set here, so the text block type has to come from the class itself.
  EXPECT_EQ(back->Type(), ON::dtTextBlock);
  ExpectSamePlane(back->Plane(), text.Plane());
  EXPECT_TRUE(back->UserText() == ON_wString(L"NOTE \x00B0 1"));
  EXPECT_STREQ(back->TextValue(), L"NOTE \x00B0 1");
  EXPECT_DOUBLE_EQ(back->Height(), 2.5);
  EXPECT_EQ(back->StyleIndex(), 2);
  EXPECT_EQ(back->TextDisplayMode(), ON::dtHorizontal);
}

TEST_P(AnnotationRoundTrip, Leader2KeepsItsPointsInOrder) {
  ON_Leader2 leader;
  // Given only an origin and a normal, the plane picks its own x and y axes. The leader's points
  // are 2D coordinates in that plane, so the height 5 lives in the plane alone.
  leader.SetPlane(ON_Plane(ON_3dPoint(0, 0, 5), ON_3dVector(0, 0, 1)));
  leader.SetStyleIndex(0);
  leader.SetType(ON::dtLeader);
  leader.SetTextDisplayMode(ON::dtNormal);
  leader.SetHeight(0.75);
  ON_SimpleArray<ON_2dPoint> points;
  points.Append(ON_2dPoint(0.0, 0.0));
  points.Append(ON_2dPoint(4.0, 1.0));
  points.Append(ON_2dPoint(6.0, 1.0));
  leader.SetPoints(points);

  auto back = RoundTrip(leader, GetParam());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Type(), ON::dtLeader);
  EXPECT_EQ(back->TextDisplayMode(), ON::dtNormal);
  EXPECT_DOUBLE_EQ(back->Height(), 0.75);
  EXPECT_EQ(back->Plane().origin, ON_3dPoint(0, 0, 5));
  ASSERT_EQ(back->PointCount(), 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(back->Point(i).x, points[i].x);
    EXPECT_EQ(back->Point(i).y, points[i].y);
  }
}

TEST_P(AnnotationRoundTrip, AngularDimension2KeepsAngleAndRadius) {
  ON_AngularDimension2 dim;
  dim.SetAngle(0.75);
  dim.SetRadius(12.0);
  dim.SetPoint(0, ON_3dPoint(1, 0, 0));
  dim.SetPoint(1, ON_3dPoint(0, 1, 0));
  auto back = RoundTrip(dim, GetParam());
  ASSERT_TRUE(back);
  EXPECT_DOUBLE_EQ(back->Angle(), 0.75);
  EXPECT_DOUBLE_EQ(back->Radius(), 12.0);
  EXPECT_EQ(back->PointCount(), 2);
  // The angle is held in radians but reported in degrees: 0.75 * 180 / pi is about 42.97.
  EXPECT_NEAR(back->NumericValue(), 0.75 * 180.0 / ON_PI, 1e-12);
}

TEST_P(AnnotationRoundTrip, LinearAndRadialDimensionsKeepTheirPoints) {
  ON_LinearDimension2 linear;
  // Gives the points (0, 0), (2, 1), (4, 2) and (6, 3).
  for (int i = 0; i < 4; i++) linear.SetPoint(i, ON_3dPoint(i * 2.0, i, 0));
  auto l = RoundTrip(linear, GetParam());
  ASSERT_TRUE(l);
  // old readers get a fifth point for the text; it comes back as written
  ASSERT_EQ(l->PointCount(), 5);
  EXPECT_EQ(l->Point(4).x, 2.0);
  // The fifth point must not be taken as a sign that a user moved the text.
  EXPECT_FALSE(l->UserPositionedText());

  ON_RadialDimension2 radial;
  radial.SetType(ON::dtDimDiameter);
  for (int i = 0; i < 4; i++) radial.SetPoint(i, ON_3dPoint(i, 0, 0));
  auto r = RoundTrip(radial, GetParam());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Type(), ON::dtDimDiameter);
  EXPECT_EQ(r->PointCount(), 4);
  // Points 0 and 1 lie 1.0 apart, so the radius is 1.0, and the diameter type doubles it to 2.0.
  EXPECT_DOUBLE_EQ(r->NumericValue(), 2.0);
}

// The older classes have their own setters and their own stored form, so they get the same checks
// as the second generation.
TEST_P(AnnotationRoundTrip, FirstGenerationTextAndLeader) {
  ON_TextEntity text;
  text.SetPlane(TiltedPlane());
  text.SetUserText(L"old text");
  ON_wString face(L"Arial");
  text.SetFaceName(face);
  text.SetFontWeight(700);
  text.SetHeight(3.0);
  auto t = RoundTrip(text, GetParam());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Type(), ON::dtTextBlock);
  ExpectSamePlane(t->Plane(), text.Plane());
  EXPECT_TRUE(t->UserText() == ON_wString(L"old text"));
  EXPECT_TRUE(t->FaceName() == ON_wString(L"Arial"));
  EXPECT_EQ(t->FontWeight(), 700);
  EXPECT_DOUBLE_EQ(t->Height(), 3.0);

  ON_Leader leader;
  ON_SimpleArray<ON_2dPoint> points;
  points.Append(ON_2dPoint(1, 1));
  points.Append(ON_2dPoint(2, 3));
  leader.SetPoints(points);
  auto l = RoundTrip(leader, GetParam());
  ASSERT_TRUE(l);
  ASSERT_EQ(l->PointCount(), 2);
  EXPECT_EQ(l->Point(1).y, 3.0);

  ON_AngularDimension angular;
  angular.SetAngle(1.25);
  angular.SetRadius(4.0);
  auto a = RoundTrip(angular, GetParam());
  ASSERT_TRUE(a);
  EXPECT_DOUBLE_EQ(a->Angle(), 1.25);
  EXPECT_DOUBLE_EQ(a->Radius(), 4.0);
}

TEST_P(AnnotationRoundTrip, DotsAndArrows) {
  ON_TextDot dot;
  dot.SetPoint(ON_3dPoint(1, 2, 3));
  dot.SetTextString(L"P1");
  dot.SetHeight(12);
  auto d = RoundTrip(dot, GetParam());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Point(), ON_3dPoint(1, 2, 3));
  EXPECT_STREQ(d->TextString(), L"P1");
  EXPECT_EQ(d->Height(), 12);

  ON_AnnotationTextDot old_dot;
  old_dot.point = ON_3dPoint(4, 5, 6);
  old_dot.m_text = L"A";
  auto od = RoundTrip(old_dot, GetParam());
  ASSERT_TRUE(od);
  EXPECT_EQ(od->point, ON_3dPoint(4, 5, 6));
  EXPECT_TRUE(od->m_text == ON_wString(L"A"));

  ON_AnnotationArrow arrow;
  arrow.m_tail = ON_3dPoint(0, 0, 0);
  arrow.m_head = ON_3dPoint(1, 1, 0);
  auto ar = RoundTrip(arrow, GetParam());
  ASSERT_TRUE(ar);
  EXPECT_EQ(ar->Head(), ON_3dPoint(1, 1, 0));
  // The vector is head minus tail and keeps its length; it is not scaled to a unit vector.
  EXPECT_EQ(ar->Vector(), ON_3dVector(1, 1, 0));
}

// Names the runs V2, V3 and V4. GoogleTest allows only letters, digits and underscores in these
// names.
INSTANTIATE_TEST_SUITE_P(Versions, AnnotationRoundTrip, ::testing::Values(2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "V" + std::to_string(info.param); });

TEST(Annotation, RotateTurnsThePlaneAboutTheAxis) {
  ON_TextEntity2 text;
  text.SetPlane(ON_Plane(ON_3dPoint(1, 0, 0), ON_3dVector(0, 0, 1)));
  // The axis passes through the plane's own origin, so the origin must stay put while the x axis
  // turns from (1, 0, 0) to (0, 1, 0).
  ASSERT_TRUE(text.Rotate(ON_PI / 2.0, ON_3dVector(0, 0, 1), ON_3dPoint(1, 0, 0)));
  const ON_Plane p = text.Plane();
  // A tolerance is needed because the cosine of the double nearest pi / 2 is about 6e-17, not
  // zero.
  EXPECT_NEAR(p.origin.x, 1.0, 1e-12);
  EXPECT_NEAR(p.origin.y, 0.0, 1e-12);
  EXPECT_NEAR(p.xaxis.x, 0.0, 1e-12);
  EXPECT_NEAR(p.xaxis.y, 1.0, 1e-12);
}

TEST(Annotation, BoundingBoxCoversThePointsInTheWorld) {
  ON_Leader2 leader;
  leader.SetPlane(ON_Plane(ON_3dPoint(0, 0, 2), ON_3dVector(0, 0, 1)));
  leader.AddPoint(ON_2dPoint(-1, 0));
  leader.AddPoint(ON_2dPoint(3, 4));
  // The box is in world coordinates, so the plane's height must show up in it: (-1, 0) becomes
  // (-1, 0, 2) and (3, 4) becomes (3, 4, 2).
  const ON_BoundingBox box = leader.BoundingBox();
  EXPECT_EQ(box.m_min, ON_3dPoint(-1, 0, 2));
  EXPECT_EQ(box.m_max, ON_3dPoint(3, 4, 2));
}

TEST(Annotation, FormulaStaysInMemoryAndSetPointAppendsAtTheEnd) {
  ON_TextEntity2 text;
  text.SetTextFormula(L"%<Area>%");
  // Formula and value are separate strings, so setting one must leave the other alone.
  text.SetTextValue(L"12.5");
  EXPECT_STREQ(text.TextFormula(), L"%<Area>%");
  EXPECT_STREQ(text.TextValue(), L"12.5");
  // The text has no points yet, so index 0 equals the count and the call appends. The next call,
  // at index 5 with a count of 1, leaves a gap and adds nothing.
  text.SetPoint(0, ON_3dPoint(1, 2, 0));
  text.SetPoint(5, ON_3dPoint(9, 9, 0));  // past the end: ignored
  EXPECT_EQ(text.PointCount(), 1);
}

}  // namespace
