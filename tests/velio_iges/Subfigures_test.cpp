// Subfigure definitions and their instances: placements, nesting, bounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "IgesFixture.h"

namespace {

using igestest::Dependent;
using igestest::Entity;

std::vector<ON_3dPoint> PointsOf(const ONX_Model& model) {
  std::vector<ON_3dPoint> points;
  for (const auto& o : igestest::Objects(model))
    if (o.kind == "point") points.push_back(o.points[0]);
  return points;
}

void ExpectPoints(const std::vector<ON_3dPoint>& got, const std::vector<ON_3dPoint>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_LT(got[i].DistanceTo(want[i]), 1e-12)
        << "copy " << i << ": " << got[i].x << " " << got[i].y << " " << got[i].z;
}

// Entries: 1 member point (1, 1, 0), 3 the definition, 5 the instance.
TEST(Subfigures, SingularInstanceAndDefinitionAtTopLevel) {
  ONX_Model model;
  ASSERT_EQ(
      igestest::Convert(
          igestest::Build({Dependent(116, "116,1.,1.,0.;"), {308, "308,0,4HPART,1,1;"}, {408, "408,3,10.,0.,0.,2.;"}}),
          model),
      1)
      << VelIGES::GetError();
  ExpectPoints(PointsOf(model), {{12, 2, 0}});
}

// A 2 x 3 rectangular array, written column by column; and one turned by a quarter turn.
TEST(Subfigures, RectangularArray) {
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({Dependent(116, "116,0.,0.,0.;"),
                                               {308, "308,0,1HA,1,1;"},
                                               {412, "412,3,1.,5.,7.,1.,2,3,2.,3.,0.,0,0;"},
                                               {412, "412,3,1.,0.,0.,0.,2,1,4.,1.,1.5707963267948966,0,0;"}}),
                              model),
            1)
      << VelIGES::GetError();
  ExpectPoints(PointsOf(model),
               {{5, 7, 1}, {5, 10, 1}, {5, 13, 1}, {7, 7, 1}, {7, 10, 1}, {7, 13, 1}, {0, 0, 0}, {0, 4, 0}});
}

// A circular array of 4 inside a definition placed by a scaled singular
// instance: the outer offset and scale apply to the array's positions.
TEST(Subfigures, CircularArrayInsideAScaledInstance) {
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({Dependent(116, "116,0.,0.,0.;"),
                                               Dependent(308, "308,0,1HB,1,1;"),
                                               Dependent(414, "414,3,4,0.,0.,0.,1.,0.,1.5707963267948966,0,0;"),
                                               {308, "308,1,1HC,1,5;"},
                                               {408, "408,7,10.,0.,0.,2.;"}}),
                              model),
            1)
      << VelIGES::GetError();
  ExpectPoints(PointsOf(model), {{12, 0, 0}, {10, 2, 0}, {8, 0, 0}, {10, -2, 0}});
}

// Nested singular instances compose: inner (1, 0, 0) scale 3 inside outer (10, 0, 0) scale 2.
TEST(Subfigures, NestedInstancesCompose) {
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({Dependent(116, "116,1.,1.,0.;"),
                                               Dependent(308, "308,0,1HI,1,1;"),
                                               Dependent(408, "408,3,1.,0.,0.,3.;"),
                                               {308, "308,1,1HO,1,5;"},
                                               {408, "408,7,10.,0.,0.,2.;"}}),
                              model),
            1)
      << VelIGES::GetError();
  // 10 + 2 * (1 + 3 * 1) = 18, 2 * 3 * 1 = 6.
  ExpectPoints(PointsOf(model), {{18, 6, 0}});
}

// An instance's own matrix places the whole copy around the members' own
// matrices, also inside an outer instance. Entries 1 and 3: a shift by (1, 0, 0)
// and a quarter turn about z.
TEST(Subfigures, InstanceMatrixGoesAroundTheMembersMatrices) {
  Entity shift{124, "124,1.,0.,0.,1.,0.,1.,0.,0.,0.,0.,1.,0.;"};
  Entity turn{124, "124,0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0.;"};
  Entity member = Dependent(116, "116,0.,0.,0.;");
  member.matrix = 1;
  Entity turned{408, "408,7,0.,0.,5.,2.;"};
  turned.matrix = 3;
  Entity inner = Dependent(408, "408,7,1.,0.,0.,1.;");
  inner.matrix = 3;
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({shift,
                                               turn,
                                               member,
                                               Dependent(308, "308,0,1HM,1,5;"),
                                               turned,
                                               inner,
                                               {308, "308,1,1HN,1,11;"},
                                               {408, "408,13,10.,0.,0.,2.;"}}),
                              model),
            1)
      << VelIGES::GetError();
  // (0,0,0) shifted (1,0,0), scaled 2 (2,0,0), offset (2,0,5), turned (0,2,5).
  // Inside the outer copy: (1,0,0), offset (2,0,0), turned (0,2,0), scaled 2 and offset (10,4,0).
  ExpectPoints(PointsOf(model), {{0, 2, 5}, {10, 4, 0}});
}

// A definition that holds an instance of itself, a huge array of an empty
// definition, a definition whose member list is short: clear errors, no hang.
TEST(Subfigures, SelfNestingAndHugeCountsEndWithAnError) {
  const std::vector<std::vector<Entity>> files = {
      {Dependent(116, "116,0.,0.,0.;"),
       {308, "308,0,1HS,2,1,5;"},
       Dependent(408, "408,3,1.,0.,0.,1.;"),
       {408, "408,3,0.,0.,0.,1.;"}},
      {{308, "308,0,1HE,0;"}, {412, "412,1,1.,0.,0.,0.,2000000000,2000000000,1.,1.,0.,0,0;"}},
      {{308, "308,0,1HE,0;"}, {414, "414,1,2000000000,0.,0.,0.,1.,0.,0.1,0,0;"}},
      {Dependent(116, "116,0.,0.,0.;"), {308, "308,0,1HS,3,1;"}, {408, "408,3,0.,0.,0.,1.;"}},
      {{408, "408,77,0.,0.,0.,1.;"}},
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "file " << i);
    const auto begin = std::chrono::steady_clock::now();
    ONX_Model model;
    EXPECT_EQ(igestest::Convert(igestest::Build(files[i]), model), 0);
    EXPECT_STREQ(VelIGES::GetError(), "IGES file has errors");
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
  }
}

// A definition with no members writes nothing and succeeds.
TEST(Subfigures, EmptyDefinition) {
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({{308, "308,0,1HE,0;"}, {408, "408,1,0.,0.,0.,1.;"}}), model), 1);
  EXPECT_EQ(model.m_object_table.Count(), 0);
}

}  // namespace
