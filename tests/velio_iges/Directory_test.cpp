// Directory entries: fields, status filter, dispatch and the guards on pointers
// and references.
#include <gtest/gtest.h>

#include "IgesFixture.h"

namespace {

using igestest::Entity;
using igestest::Probe;

TEST(Directory, FieldsOfAnEntry) {
  Entity e{110, "110,0.,0.,0.,1.,1.,1.;"};
  e.level = 255;
  e.matrix = -7;
  e.color = -3;
  e.form = 2;
  e.status = "00010203";
  Probe probe;
  ASSERT_EQ(probe.Load(igestest::Build({e})), 1);
  const igestest::DirectoryFields f = probe.Fields(1);
  EXPECT_EQ(f.type, 110);
  EXPECT_EQ(f.parameterPointer, 1);
  EXPECT_EQ(f.level, 255);
  EXPECT_EQ(f.matrix, -7);
  EXPECT_EQ(f.color, -3);
  EXPECT_EQ(f.form, 2);
  EXPECT_EQ(f.subordinate, 1);
  EXPECT_EQ(f.use, 2);
}

// Each entry's status pairs are its own: a blank or unreadable pair is 0, never
// what the entry before had.
TEST(Directory, StatusIsDecodedPerEntry) {
  struct Case {
    const char* status;
    int subordinate, use;
  } cases[] = {
      {"00010500", 1, 5}, {"        ", 0, 0}, {"   10500", 1, 5}, {"00000000", 0, 0},
      {"00030400", 3, 4}, {"0004 6xx", 0, 0}, {"00xx0100", 0, 1}, {"", 0, 0},
  };
  std::vector<Entity> entities;
  for (const Case& c : cases) {
    Entity e{116, "116,0.,0.,0.;"};
    e.status = c.status;
    entities.push_back(e);
  }
  Probe probe;
  ASSERT_EQ(probe.Load(igestest::Build(entities)), 1);
  const auto directory = probe.Directory();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(directory[i].subordinate, cases[i].subordinate) << "'" << cases[i].status << "'";
    EXPECT_EQ(directory[i].use, cases[i].use) << "'" << cases[i].status << "'";
  }
}

// Which entries are converted at the top level.
TEST(Directory, StatusAndTypeDecideWhatIsConverted) {
  struct Case {
    const char* name;
    int type;
    const char* status;
    std::size_t objects;
  } cases[] = {
      {"independent point", 116, "00000000", 1},
      {"2D parametric", 116, "00000500", 0},
      {"physically dependent", 116, "00010000", 0},
      {"logically dependent", 110, "00020000", 1},
      {"both", 110, "00030000", 1},
      {"blanked", 110, "01000000", 1},
      {"matrix entity", 124, "00000000", 0},
      {"subfigure definition", 308, "00000000", 0},
      {"parametric spline surface", 114, "00000000", 0},
      {"unknown type", 9999, "00000000", 0},
      {"blank status after a 2D parametric one", 116, "        ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity before{116, "116,9.,9.,9.;"};
    before.status = "00000500";  // skipped itself; its status must not carry over
    Entity e{c.type, c.type == 110 ? "110,1.,2.,3.,4.,5.,6.;" : "116,1.,2.,3.;"};
    if (c.type == 124) e.parameters = "124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;";
    e.status = c.status;
    ONX_Model model;
    EXPECT_EQ(igestest::Convert(igestest::Build({before, e}), model), 1) << VelIGES::GetError();
    EXPECT_EQ(static_cast<std::size_t>(model.m_object_table.Count()), c.objects);
  }
}

// A dependent entity is converted when it is read through its parent.
TEST(Directory, DependentsAreReadThroughTheirParent) {
  Entity e{116, "116,1.,2.,3.;"};
  e.status = "00010000";
  Probe probe;
  ASSERT_EQ(probe.Load(igestest::Build({e})), 1);
  probe.m_bReadDependents = 0;
  EXPECT_EQ(probe.ReadDirectoryRecord(1, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(probe.m_nSubordinate, 1);
}

// Directory pointers that name no entry read nothing; a parameter pointer
// outside the P section fails the entity.
TEST(Directory, PointersAreChecked) {
  Probe probe;
  Entity bad{116, "116,1.,2.,3.;"};
  bad.parameterPointer = 99;
  ASSERT_EQ(probe.Load(igestest::Build({{116, "116,1.,2.,3.;"}, bad})), 1);
  for (int entry : {0, -1, 2, 4, 5, 0x7fffffff, -0x7fffffff - 1}) {
    VelIGES::SetError("");
    EXPECT_EQ(probe.ReadDirectoryRecord(entry, 0, 0, 0, 0, 1), 1) << entry;
    EXPECT_STREQ(VelIGES::GetError(), "") << entry;
  }
  EXPECT_EQ(probe.ReadDirectoryRecord(3, 0, 0, 0, 0, 1), 0);
  EXPECT_STREQ(VelIGES::GetError(), "IGES file has errors");
}

// An entry already being read, or one nested too deep, is not read again:
// references end even when the file makes them run in a circle.
TEST(Directory, ReferenceCyclesAndDepthAreBounded) {
  Probe probe;
  ASSERT_EQ(probe.Load(igestest::Build({{116, "116,1.,2.,3.;"}, {116, "116,4.,5.,6.;"}})), 1);
  probe.m_readStack = {3, 1};
  VelIGES::SetError("");
  EXPECT_EQ(probe.ReadDirectoryRecord(1, 0, 0, 0, 0, 1), 0);
  EXPECT_STREQ(VelIGES::GetError(), "IGES file has errors");
  probe.m_readStack.assign(200, 3);
  EXPECT_EQ(probe.ReadDirectoryRecord(1, 0, 0, 0, 0, 1), 0);
  probe.m_readStack.clear();
  EXPECT_EQ(probe.ReadDirectoryRecord(1, 0, 0, 0, 0, 1), 1);
  EXPECT_TRUE(probe.m_readStack.empty());
}

// The walk stops at the first entry that fails; what came before is written.
TEST(Directory, WalkStopsAtTheFirstFailure) {
  Entity broken{116, "116,1.,2.;"};  // a point with two coordinates
  ONX_Model model;
  EXPECT_EQ(igestest::Convert(igestest::Build({{116, "116,1.,2.,3.;"}, broken, {116, "116,7.,8.,9.;"}}), model), 0);
  ASSERT_EQ(model.m_object_table.Count(), 1);
  EXPECT_EQ(igestest::Objects(model)[0].points[0], ON_3dPoint(1, 2, 3));
}

}  // namespace
