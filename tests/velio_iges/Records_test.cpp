// Counting and keeping the D and P records, whatever ends the lines.
#include <gtest/gtest.h>

#include "IgesFixture.h"

namespace {

using igestest::Entity;
using igestest::Probe;

const std::vector<Entity> kTwoPoints = {
    {116, "116,1.,2.,3.;"},
    {116, "116,4.,5.,6.;"},
};

// Every way of ending (or not ending) the 80-column records gives the same records.
TEST(Records, EveryLineEndGivesTheSameRecords) {
  Probe reference;
  ASSERT_EQ(reference.Load(igestest::Build(kTwoPoints)), 1);
  for (const char* eol : {"\r\n", "\r", "", "\n\n", "  \n"}) {
    SCOPED_TRACE(testing::Message() << "line end of " << std::string(eol).size() << " characters");
    Probe probe;
    ASSERT_EQ(probe.Load(igestest::Build(kTwoPoints, eol)), 1) << VelIGES::GetError();
    ASSERT_EQ(probe.m_nDirectoryLines, 4);
    ASSERT_EQ(probe.m_nParameterLines, 2);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(probe.DirectoryRecord(k), reference.DirectoryRecord(k));
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(probe.ParameterRecord(k), reference.ParameterRecord(k));
    bool ok = false;
    EXPECT_EQ(probe.Fields(2, ok), (std::vector<std::string>{"116", "4.", "5.", "6."}));
  }
}

// A line longer than 80 columns that is not a run of records is cut after
// column 80; its tail is neither a record nor shifts the next ones.
TEST(Records, OverlongLineIsCutWithoutDrift) {
  std::string text = igestest::Build(kTwoPoints);
  const std::size_t firstD = text.find("D      1");
  text.insert(firstD + 8, std::string(20, 'x') + "P      9");  // 108 columns, letters in the tail
  Probe probe;
  ASSERT_EQ(probe.Load(text), 1);
  EXPECT_EQ(probe.m_nDirectoryLines, 4);
  EXPECT_EQ(probe.m_nParameterLines, 2);
  EXPECT_EQ(probe.Directory().at(1).type, 116);
}

TEST(Records, SectionsAndTheirEnd) {
  struct Case {
    const char* name;
    std::string text;
    int result, directory, parameter;
  };
  const std::string two = igestest::Build(kTwoPoints);
  const std::string noT = two.substr(0, two.rfind("S      1G"));
  std::string noSG = two;
  noSG.erase(0, noSG.find("     116"));
  const std::string shortAndBlank = "short line\n\n" + std::string(72, ' ') + "X\n" + two;
  const std::string afterT = two + igestest::ParameterRecords("116,7.,8.,9.;", 3)[0] + "\n";
  const std::string onlyD = two.substr(0, two.find("116,1."));
  const Case cases[] = {
      {"no T record", noT, 1, 4, 2},
      {"no S or G section", noSG, 1, 4, 2},
      {"short, blank and foreign lines", shortAndBlank, 1, 4, 2},
      {"records after T", afterT, 1, 4, 2},
      {"D without P", onlyD, 0, 0, 0},
      {"empty", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VelIGES::SetError("");
    Probe probe;
    EXPECT_EQ(probe.Load(c.text), c.result);
    EXPECT_EQ(probe.m_nDirectoryLines, c.directory);
    EXPECT_EQ(probe.m_nParameterLines, c.parameter);
    EXPECT_STREQ(VelIGES::GetError(), c.result ? "" : "Invalid IGES file");
  }
}

}  // namespace
