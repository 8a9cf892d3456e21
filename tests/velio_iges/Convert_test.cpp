// IGESTo3DM end to end: layers, colours, the write session's answers, errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "CommaLocale.h"
#include "IgesFixture.h"
#include "TestFiles.h"
#include "Vel3DM.h"

namespace {

using igestest::Entity;

TEST(Convert, LevelsBecomeLayersAndColourNumbersColours) {
  struct Case {
    int level, color;
    const char* layer;
    ON::object_color_source source;
    unsigned int rgb;
  } cases[] = {
      {0, 1, "0", ON::color_from_layer, 0},           {-4, 2, "0", ON::color_from_object, 0x0000FF},
      {256, 3, "0", ON::color_from_object, 0x00FF00}, {255, 4, "255", ON::color_from_object, 0xFF0000},
      {1, 5, "1", ON::color_from_object, 0x00FFFF},   {17, 6, "17", ON::color_from_object, 0xFF00FF},
      {17, 7, "17", ON::color_from_object, 0xFFFF00}, {1, 0, "1", ON::color_from_object, 0xFFFFFF},
      {1, 8, "1", ON::color_from_object, 0xFFFFFF},   {1, -12, "1", ON::color_from_object, 0xFFFFFF},
  };
  std::vector<Entity> entities;
  for (const Case& c : cases) {
    Entity e{116, "116,1.,2.,3.;"};
    e.level = c.level;
    e.color = c.color;
    entities.push_back(e);
  }
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build(entities), model), 1) << VelIGES::GetError();
  const auto objects = igestest::Objects(model);
  ASSERT_EQ(objects.size(), std::size(cases));
  for (std::size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "level " << cases[i].level << " colour " << cases[i].color);
    EXPECT_EQ(objects[i].layer, cases[i].layer);
    EXPECT_EQ(objects[i].colorSource, static_cast<int>(cases[i].source));
    if (cases[i].source == ON::color_from_object) {
      EXPECT_EQ(objects[i].color, cases[i].rgb);
    }
  }
  // Layers come into being in the order of first use, all black.
  ASSERT_EQ(model.m_layer_table.Count(), 4);
  const char* names[] = {"0", "255", "1", "17"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(CString(static_cast<const wchar_t*>(model.m_layer_table[k].LayerName())), names[k]);
    EXPECT_EQ(static_cast<unsigned int>(model.m_layer_table[k].Color()) & 0xFFFFFFu, 0u);
  }
}

TEST(Convert, FailuresAndTheirMessages) {
  veltest::ScratchDir dir;
  const std::string good = igestest::Build({{116, "116,1.,2.,3.;"}});
  const std::string onlyD = good.substr(0, good.find("116,1."));
  veltest::WriteFileBytes(dir / "good.igs", good);
  veltest::WriteFileBytes(dir / "onlyD.igs", onlyD);
  struct Case {
    const char* name;
    std::string in, out;
    const char* error;
    bool written;
  } cases[] = {
      {"missing input", (dir / "missing.igs").string(), (dir / "a.3dm").string(), "Error reading IGES file", false},
      {"no P record", (dir / "onlyD.igs").string(), (dir / "b.3dm").string(), "Invalid IGES file", false},
      {"output folder missing", (dir / "good.igs").string(), (dir / "no/such/c.3dm").string(),
       "Unable to write to 3DM file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VelIGES reader;
    VelIGES::SetError("stale");
    EXPECT_EQ(reader.IGESTo3DM(c.in.c_str(), c.out.c_str(), 4), 0);
    EXPECT_STREQ(VelIGES::GetError(), c.error);
    EXPECT_EQ(std::filesystem::exists(c.out), c.written);
  }
  // The session is closed again: a conversion right after works, and the
  // same object converts twice, starting each time with an empty error text.
  VelIGES reader;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(reader.IGESTo3DM((dir / "good.igs").c_str(), (dir / "d.3dm").c_str(), 3), 1);
    EXPECT_STREQ(VelIGES::GetError(), "");
    VelIGES::SetError("stale");
  }
}

// With another write session open the conversion touches nothing of it.
TEST(Convert, RefusedWhileAWriteSessionIsOpen) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "in.igs", igestest::Build({{116, "116,1.,2.,3.;"}}));
  ASSERT_EQ(Vel3DM::WriteStart(), 1);
  ON_Point mine(ON_3dPoint(7, 7, 7));
  ASSERT_EQ(Vel3DM::WriteObject(&mine, nullptr), 1);
  VelIGES reader;
  EXPECT_EQ(reader.IGESTo3DM((dir / "in.igs").c_str(), (dir / "out.3dm").c_str(), 4), 0);
  EXPECT_STREQ(VelIGES::GetError(), "A 3DM write process is already active");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.3dm"));
  // The open session still holds exactly its own object.
  ASSERT_EQ(Vel3DM::WriteEnd((dir / "mine.3dm").c_str(), 4, nullptr), 1);
  ONX_Model model;
  ASSERT_TRUE(model.Read((dir / "mine.3dm").c_str(), nullptr));
  ASSERT_EQ(model.m_object_table.Count(), 1);
  EXPECT_EQ(ON_Point::Cast(model.m_object_table[0].m_object)->point, ON_3dPoint(7, 7, 7));
}

// Nothing of one conversion reaches the next: a file whose first entry has a
// blank status is read the same after a file that left "physically dependent".
TEST(Convert, NothingCarriesOverBetweenConversions) {
  Entity dependent{116, "116,9.,9.,9.;"};
  dependent.status = "00010000";
  Entity blank{116, "116,1.,2.,3.;"};
  blank.status = "        ";
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "a.igs", igestest::Build({dependent}));
  veltest::WriteFileBytes(dir / "b.igs", igestest::Build({blank}));
  VelIGES reader;
  ASSERT_EQ(reader.IGESTo3DM((dir / "a.igs").c_str(), (dir / "a.3dm").c_str(), 4), 1);
  ASSERT_EQ(reader.IGESTo3DM((dir / "b.igs").c_str(), (dir / "b.3dm").c_str(), 4), 1);
  ONX_Model model;
  ASSERT_TRUE(model.Read((dir / "b.3dm").c_str(), nullptr));
  EXPECT_EQ(model.m_object_table.Count(), 1);
}

// A German locale (decimal comma) changes neither numbers read nor layer names.
TEST(Convert, LocaleDoesNotChangeTheResult) {
  Entity e{110, "110,1.5,-2.25,1.D-3,1.5E2,0.,7.;"};
  e.level = 12;
  veltest::CommaLocale comma;
  VEL_REQUIRE_COMMA_LOCALE(comma);
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({e}), model), 1);
  const auto objects = igestest::Objects(model);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].points[0], ON_3dPoint(1.5, -2.25, 0.001));
  EXPECT_EQ(objects[0].points[1], ON_3dPoint(150, 0, 7));
  EXPECT_EQ(objects[0].layer, "12");
}

}  // namespace
