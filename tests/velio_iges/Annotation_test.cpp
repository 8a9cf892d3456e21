// Annotation entities: notes, leaders and the entities that are drawn as their parts.
#include <gtest/gtest.h>

#include <map>

#include "CommaLocale.h"
#include "IgesFixture.h"
#include "TestFiles.h"

namespace {

using igestest::Dependent;
using igestest::Entity;
namespace fs = std::filesystem;

std::wstring TextOf(const ON_TextEntity2& note) {
  const wchar_t* text = note.TextValue();
  return text ? std::wstring(text) : std::wstring();
}

TEST(Annotation, GeneralNoteStrings) {
  // One string HELLO of height 2.5 at (1, 2, 0); then two strings, the second
  // turned a quarter turn, with "$" and "~" and a comma kept inside the string.
  const std::string one = "212,1,5,10.,2.5,1,0.,0.,0,0,1.,2.,0.,5HHELLO;";
  const std::string two =
      "212,2,3,1.,1.,1,0.,0.,0,0,0.,0.,0.,3HA,B,4,1.,4.,1,0.,1.5707963267948966,0,0,5.,0.,0.,"
      "4H1$2~;";
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({{212, one}, {212, two}, {212, "212,0;"}}), model), 1)
      << VelIGES::GetError();
  ASSERT_EQ(model.m_object_table.Count(), 3);
  const ON_TextEntity2* a = ON_TextEntity2::Cast(model.m_object_table[0].m_object);
  const ON_TextEntity2* b = ON_TextEntity2::Cast(model.m_object_table[1].m_object);
  const ON_TextEntity2* c = ON_TextEntity2::Cast(model.m_object_table[2].m_object);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(TextOf(*a), L"HELLO");
  EXPECT_EQ(a->Height(), 2.5);
  EXPECT_EQ(a->Plane().origin, ON_3dPoint(1, 2, 0));
  EXPECT_EQ(TextOf(*b), L"A,B");
  EXPECT_EQ(TextOf(*c), L"1\u00B02\u00B0");
  EXPECT_EQ(c->Height(), 4.0);
  EXPECT_LT((c->Plane().xaxis - ON_3dVector(0, 1, 0)).Length(), 1e-12);
  EXPECT_EQ(c->Plane().origin, ON_3dPoint(5, 0, 0));
}

// IGES text is 8-bit Windows-1252, decoded the same under any locale.
TEST(Annotation, TextIsWindows1252) {
  veltest::CommaLocale comma;
  const ON_wString wide = igestest::Probe::WideText(CString("\x80\xB0\xE9\x93x"));
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(wide)), L"\u20AC\u00B0\u00E9\u201Cx");
}

// A note whose string count runs past its fields writes the strings before and fails.
TEST(Annotation, NoteCountCheckedAgainstFields) {
  ONX_Model model;
  EXPECT_EQ(igestest::Convert(igestest::Build({{212, "212,3,2,1.,1.,1,0.,0.,0,0,0.,0.,0.,2HOK;"}}), model), 0);
  EXPECT_STREQ(VelIGES::GetError(), "IGES file has errors");
  EXPECT_EQ(model.m_object_table.Count(), 1);
  EXPECT_EQ(igestest::Convert(igestest::Build({{214, "214,999999999,1.,1.,0.,0.,0.;"}}), model), 0);
}

TEST(Annotation, LeaderPoints) {
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({{214, "214,2,0.5,0.2,3.,1.,1.,2.,1.,2.,2.;"}}), model), 1);
  ASSERT_EQ(model.m_object_table.Count(), 1);
  const ON_Leader2* leader = ON_Leader2::Cast(model.m_object_table[0].m_object);
  ASSERT_NE(leader, nullptr);
  ASSERT_EQ(leader->PointCount(), 3);
  EXPECT_EQ(leader->Point(0), ON_2dPoint(1, 1));
  EXPECT_EQ(leader->Point(2), ON_2dPoint(2, 2));
  EXPECT_EQ(leader->Plane().origin, ON_3dPoint(0, 0, 3));
  EXPECT_EQ(leader->Height(), 0.5);
}

// A linear dimension is its note, two leaders and two witness lines; a
// general label with N = 0 its note alone.
TEST(Annotation, DimensionsAreTheirParts) {
  ONX_Model model;
  ASSERT_EQ(igestest::Convert(igestest::Build({Dependent(212, "212,1,1,1.,1.,1,0.,0.,0,0,0.,0.,0.,1HX;"),
                                               Dependent(214, "214,1,1.,1.,0.,0.,0.,1.,0.;"),
                                               Dependent(214, "214,1,1.,1.,0.,5.,0.,4.,0.;"),
                                               Dependent(106, "106,1,2,0.,0.,0.,0.,1.;"),
                                               Dependent(106, "106,1,2,0.,5.,0.,5.,1.;"),
                                               {216, "216,1,3,5,7,9;"},
                                               {210, "210,1,0;"}}),
                              model),
            1)
      << VelIGES::GetError();
  std::vector<std::string> kinds;
  for (const auto& o : igestest::Objects(model)) kinds.push_back(o.kind);
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"ON_TextEntity2", "ON_Leader2", "ON_Leader2", "line", "line", "ON_TextEntity2"}));
}

// For the whole corpus: entries per type that a reader converts (at the top
// level or through the entities that point to them) and that are passed over.
TEST(Corpus, EntityCountsPerType) {
  VEL_REQUIRE_CORPUS();
  struct Counts {
    int converted = 0, parametric = 0, passedOver = 0;
  };
  std::map<int, Counts> table;
  for (const fs::path& file : veltest::CorpusFiles("iges", {".igs", ".iges"})) {
    igestest::Probe probe;
    if (!probe.Load(veltest::ReadFileBytes(file))) continue;
    for (const auto& e : probe.Directory()) {
      Counts& c = table[e.type];
      if (!igestest::Probe::FindReader(e.type))
        ++c.passedOver;
      else if (e.use == 5)
        ++c.parametric;
      else
        ++c.converted;
    }
  }
  std::printf("%6s %10s %14s %12s\n", "type", "converted", "2D parametric", "passed over");
  for (const auto& [type, c] : table)
    std::printf("%6d %10d %14d %12d\n", type, c.converted, c.parametric, c.passedOver);
  EXPECT_GT(table[126].converted, 500);
  EXPECT_EQ(table[124].converted, 0);
}

}  // namespace
