// Placement of points and lines: matrices (type 124), scale and offset.
#include <gtest/gtest.h>

#include "IgesFixture.h"

namespace {

using igestest::Entity;
using igestest::Probe;

const char* kTranslateZ5 = "124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,5.;";
const char* kRotateZ90 = "124,0.,-1.,0.,1.,1.,0.,0.,2.,0.,0.,1.,3.;";  // and moves by (1, 2, 3)

TEST(Transform, ScaleAfterMatrixThenOffset) {
  Probe probe;
  ASSERT_EQ(probe.Load(igestest::Build({{124, kTranslateZ5}})), 1);
  struct Case {
    const char* name;
    int matrix;
    double dx, dy, dz, scale;
    ON_3dPoint expected;
  } cases[] = {
      {"offset and scale", 0, 10, 0, 0, 2, ON_3dPoint(12, 4, 6)},
      {"matrix then scale", 1, 0, 0, 0, 2, ON_3dPoint(2, 4, 16)},
      {"nothing", 0, 0, 0, 0, 1, ON_3dPoint(1, 2, 3)},
      {"negative matrix pointer applies none", -1, 0, 0, 0, 1, ON_3dPoint(1, 2, 3)},
  };
  for (const Case& c : cases) {
    ON_3dPoint p(1, 2, 3);
    probe.TransformPoint(p, c.matrix, c.dx, c.dy, c.dz, c.scale);
    EXPECT_EQ(p, c.expected) << c.name;
  }
}

TEST(Transform, PointsAndLinesArePlacedByTheirMatrix) {
  Entity point{116, "116,1.,0.,0.;"};
  point.matrix = 5;
  Entity line{110, "110,0.,0.,0.,0.,1.,0.;"};
  line.matrix = 5;
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({point, line, {124, kRotateZ90}}), model), 1) << VelIGES::GetError();
  const auto objects = igestest::Objects(model);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].points[0], ON_3dPoint(1, 3, 3));
  EXPECT_EQ(objects[1].points[0], ON_3dPoint(1, 2, 3));
  EXPECT_EQ(objects[1].points[1], ON_3dPoint(0, 2, 3));
}

// A matrix's own matrix pointer is not followed: a matrix naming another, or
// itself, gives the first matrix only, and reading it ends.
TEST(Transform, MatricesDoNotChain) {
  for (int second : {5, 3}) {  // to another matrix, to itself
    SCOPED_TRACE(second);
    Entity point{116, "116,1.,2.,3.;"};
    point.matrix = 3;
    Entity first{124, kTranslateZ5};
    first.matrix = second;
    Entity other{124, kRotateZ90};
    other.matrix = 3;  // and back
    ONX_Model model;
    ASSERT_EQ(igestest::Convert(igestest::Build({point, first, other}), model), 1);
    ASSERT_EQ(model.m_object_table.Count(), 1);
    EXPECT_EQ(igestest::Objects(model)[0].points[0], ON_3dPoint(1, 2, 8));
  }
}

// Two entities sharing a matrix each get it; a matrix that cannot be read
// fails the entity instead of leaving the previous matrix in force.
TEST(Transform, SharedAndBrokenMatrices) {
  Entity a{116, "116,0.,0.,0.;"};
  a.matrix = 5;
  Entity b = a;
  Entity broken{124, "124,1.,0.,0.;"};
  Entity c{116, "116,0.,0.,0.;"};
  c.matrix = 7;
  ONX_Model model;
  VelIGES::SetError("");
  EXPECT_EQ(igestest::Convert(igestest::Build({a, b, {124, kTranslateZ5}, broken, c}), model), 0);
  EXPECT_STREQ(VelIGES::GetError(), "IGES file has errors");
  const auto objects = igestest::Objects(model);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].points[0], ON_3dPoint(0, 0, 5));
  EXPECT_EQ(objects[1].points[0], ON_3dPoint(0, 0, 5));

  for (int pointer : {2, 11, 99}) {  // even, past the directory
    Entity d{116, "116,0.,0.,0.;"};
    d.matrix = pointer;
    VelIGES::SetError("");
    EXPECT_EQ(igestest::Convert(igestest::Build({d, {124, kTranslateZ5}}), model), 0) << pointer;
    EXPECT_STREQ(VelIGES::GetError(), "IGES file has errors");
    EXPECT_EQ(model.m_object_table.Count(), 0);
  }
}

// Coordinates that overflow when placed are an error, not an invalid object.
TEST(Transform, OverflowFailsTheEntity) {
  Entity p{116, "116,1.E308,0.,0.;"};
  p.matrix = 3;
  ONX_Model model;
  EXPECT_EQ(igestest::Convert(igestest::Build({p, {124, "124,10.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;"}}), model), 0);
  EXPECT_STREQ(VelIGES::GetError(), "IGES file has errors");
  EXPECT_EQ(model.m_object_table.Count(), 0);
}

}  // namespace
