// Why a conversion failed, beside its error text: the directory entry (as the
// file numbers its D records), the entity type and the fault, or the line of a
// damaged record; and the survey of a directory without converting it.
#include <gtest/gtest.h>

#include "IgesFixture.h"
#include "TestFiles.h"

namespace {

using igestest::Entity;

// A file of `entities` converted with a fresh reader; its result, error text and reason.
struct Outcome {
  int result;
  std::string error, reason;
};

Outcome ConvertText(const std::string& text) {
  ONX_Model model;
  const int result = igestest::Convert(text, model);
  return {result, VelIGES::GetError().str(), VelIGES::GetReadFailure().str()};
}

// In the files built below the S and G records take lines 1 and 2, two D
// records each entity the next lines, then the P records: with two entities of
// one P record each, the second entity's parameter data is on line 8.
TEST(ReadFailure, EachDamageSaysWhereAndWhy) {
  const Entity point{116, "116,1.,2.,3.;"};
  Entity unknownMatrix = point;
  unknownMatrix.matrix = 4;  // an even number names no entry
  Entity outsideP = point;
  outsideP.parameterPointer = 99;
  Entity shortMatrixUser = point;
  shortMatrixUser.matrix = 3;
  const std::string two = igestest::Build({point, point});
  const std::string onlyD = two.substr(0, two.find("116,1."));

  struct Case {
    const char* name;
    std::string text;
    const char* error;   // as before: the reason never changes it
    const char* reason;  // a part of the reason
  } cases[] = {
      {"empty file", "", "Invalid IGES file", "the file is empty"},
      {"D records without P records", onlyD, "Invalid IGES file", "no P record in the file's 6 lines"},
      {"T record before the directory", two.substr(0, 81) + two.substr(two.rfind("S      1G")), "Invalid IGES file",
       "line 2: the T record ends the file before any D record"},
      {"parameter pointer past the P section", igestest::Build({point, outsideP}), "IGES file has errors",
       "parameter data of entity 116 at D entry 3: its pointer 99 lies outside the 2 P records"},
      {"counts calling for more parameters than present",
       igestest::Build({point, {126, "126,999999,1,0,0,1,0,0.,0.,1.,1.;"}}), "IGES file has errors",
       "parameter data of entity 126 at D entry 3 (line 8): its counts call for 5000010 parameters, 10 present"},
      {"a coordinate missing", igestest::Build({point, {116, "116,1.,2.;"}}), "",
       "parameter data of entity 116 at D entry 3 (line 8): 3 parameters needed, 2 present"},
      {"a coordinate not finite", igestest::Build({point, {116, "116,1.,nan,3.;"}}), "IGES file has errors",
       "parameter data of entity 116 at D entry 3 (line 8): parameter 2 (nan) is not a finite number"},
      {"a knot below the one before",
       igestest::Build({{126, "126,1,1,0,0,1,0,0.,1.,0.,1.,1.,1.,0.,0.,0.,1.,1.,1.,0.,1.;"}}), "IGES file has errors",
       "parameter data of entity 126 at D entry 1 (line 5): knot 3 is below knot 2"},
      {"a surface of degree 0", igestest::Build({{128, "128,1,1,0,0,0,0,1,0,0,0.,0.,1.;"}}), "IGES file has errors",
       "parameter data of entity 128 at D entry 1 (line 5): upper indices 1, 1 and degrees 0, 0 make no surface"},
      {"a composite curve holding itself", igestest::Build({{102, "102,1,1;"}}), "IGES file has errors",
       "entity 102 at D entry 1 (line 3): it is reached again through the entities it refers to"},
      {"a matrix pointer naming no entry", igestest::Build({unknownMatrix}), "IGES file has errors",
       "entity 116 at D entry 1 (line 3): its matrix pointer 4 names no directory entry"},
      // The matrix's own fault is told, not the failure of the entity using it.
      {"a matrix of too few parameters", igestest::Build({shortMatrixUser, {124, "124,1.,0.;"}}),
       "IGES file has errors", "parameter data of entity 124 at D entry 3 (line 8): 12 parameters needed, 2 present"},
      {"a subfigure definition of no members",
       igestest::Build({igestest::Dependent(308, "308,0,1HA;"), {408, "408,1,0.,0.,0.,1.;"}}), "IGES file has errors",
       "parameter data of entity 308 at D entry 1 (line 7): the member count is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = ConvertText(c.text);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.error, c.error);
    EXPECT_NE(o.reason.find(c.reason), std::string::npos) << o.reason;
  }
}

// The first failure's reason is kept however the failure travels up, and the
// next conversion starts without it.
TEST(ReadFailure, FirstReasonKeptAndClearedByTheNextConversion) {
  // Entry 3 fails in the composite curve at entry 1, which then fails too.
  const Outcome broken = ConvertText(igestest::Build({{102, "102,1,3;"}, igestest::Dependent(116, "116,1.,nan,3.;")}));
  EXPECT_EQ(broken.result, 0);
  EXPECT_EQ(broken.reason,
            "parameter data of entity 116 at D entry 3 (line 8): parameter 2 (nan) is not a finite number");
  const Outcome good = ConvertText(igestest::Build({{116, "116,1.,2.,3.;"}}));
  EXPECT_EQ(good.result, 1);
  EXPECT_EQ(good.reason, "");
  VelIGES reader;
  EXPECT_EQ(reader.IGESTo3DM("/nonexistent/in.igs", "/nonexistent/out.3dm", 4), 0);
  EXPECT_STREQ(VelIGES::GetError(), "Error reading IGES file");
  EXPECT_STREQ(VelIGES::GetReadFailure(), "the file cannot be opened");
}

// The survey counts every entry by type: those converted on their own, those
// never converted, and (neither) those read through the entities that use them.
TEST(ReadFailure, SurveyCountsEntriesByType) {
  Entity parametric{116, "116,0.,0.,0.;"};
  parametric.status = "00000500";
  const std::string text = igestest::Build({{116, "116,1.,2.,3.;"},
                                            igestest::Dependent(116, "116,4.,5.,6.;"),
                                            parametric,
                                            {110, "110,0.,0.,0.,1.,1.,1.;"},
                                            {124, "124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;"},
                                            {9999, "9999;"}});
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "in.igs", text);
  veltest::WriteFileBytes(dir / "onlyD.igs", text.substr(0, text.find("116,1.")));

  VelIGESSurvey survey;
  survey.entries[1] = 7;  // emptied first
  ASSERT_EQ(VelIGES::SurveyFile((dir / "in.igs").c_str(), survey), 1) << VelIGES::GetError();
  using Counts = std::map<int, long long>;
  EXPECT_EQ(survey.entries, (Counts{{110, 1}, {116, 3}, {124, 1}, {9999, 1}}));
  EXPECT_EQ(survey.converted, (Counts{{110, 1}, {116, 1}}));
  EXPECT_EQ(survey.skipped, (Counts{{116, 1}, {124, 1}, {9999, 1}}));
  EXPECT_STREQ(VelIGES::GetReadFailure(), "");

  struct Case {
    const char* name;
    std::string file;
    const char *error, *reason;
  } cases[] = {
      {"missing file", (dir / "missing.igs").string(), "Error reading IGES file", "the file cannot be opened"},
      {"D records without P records", (dir / "onlyD.igs").string(), "Invalid IGES file",
       "no P record in the file's 14 lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VelIGES::SurveyFile(c.file.c_str(), survey), 0);
    EXPECT_STREQ(VelIGES::GetError(), c.error);
    EXPECT_STREQ(VelIGES::GetReadFailure(), c.reason);
  }
}

}  // namespace
