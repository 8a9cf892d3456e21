// Parameter entries: fields, strings, defaults, numbers and the text helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "CommaLocale.h"
#include "IgesFixture.h"

namespace {

using igestest::Entity;
using igestest::Probe;
using Fields = std::vector<std::string>;

// The fields of the first entity's parameter entry.
Fields FieldsOf(const std::vector<Entity>& entities, bool& ok) {
  Probe probe;
  // ASSERT macros need a void function, so a failed load is only recorded here.
  EXPECT_EQ(probe.Load(igestest::Build(entities)), 1);
  return probe.Fields(1, ok);
}

TEST(Parameters, SplitIntoFields) {
  // 4 + 60 characters fill the first record, and the entry's 148 characters take three. The second
  // boundary, after character 128, falls inside the last run of blanks, which must come back
  // unbroken.
  const std::string longEntry = "126," + std::string(60, ' ') + ",1.5,  2.5 ," + std::string(70, ' ') + "3;";
  // In `5HA,B;C` the count covers the five characters after the H, so the comma and semicolon
  // among them are text and the next comma ends the field.
  struct Case {
    const char* name;
    std::string text;
    Fields fields;
  } cases[] = {
      {"a line", "110,1.,2.,3.,4.,5.,6.;", {"110", "1.", "2.", "3.", "4.", "5.", "6."}},
      {"empty fields keep their place", "110,,2.,,4.,5.,;", {"110", "", "2.", "", "4.", "5.", ""}},
      {"blank fields are empty", "110,  ,2.;", {"110", "", "2."}},
      {"Hollerith string with delimiters", "212,5HA,B;C,1.;", {"212", "5HA,B;C", "1."}},
      {"Hollerith string of blanks", "212, 3H   ,7;", {"212", " 3H   ", "7"}},
      {"digits then H inside a number are no string", "212,12,1H;;", {"212", "12", "1H;"}},
      {"comment after the end", "116,1.,2.,3.;comment, with ; marks", {"116", "1.", "2.", "3."}},
      {"three records joined, leading blanks kept", longEntry, {"126", "", "1.5", "  2.5", std::string(70, ' ') + "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool ok = false;
    // The directory says type 110 in each case, even where the text starts with 212, so the
    // splitting has to follow from the text alone.
    EXPECT_EQ(FieldsOf({{110, c.text}}, ok), c.fields);
    EXPECT_TRUE(ok);
  }
}

// A string that runs over a record boundary keeps the blanks at the end of the first record.
TEST(Parameters, HollerithStringAcrossRecords) {
  // 60 characters precede the string, so the first record ends after `10Ha` and the other nine
  // counted characters, three blanks among them, stand on the second.
  const std::string text = "212," + std::string(56, ' ') + "10Habc   defg,1;";
  bool ok = false;
  EXPECT_EQ(FieldsOf({{212, text}}, ok), (Fields{"212", std::string(56, ' ') + "10Habc   defg", "1"}));
}

// Without its ";" an entry ends where the next entity's data begins, and a
// string count larger than the entry stops there too.
TEST(Parameters, UnendedEntryStopsAtTheNextEntity) {
  // The count of twenty nines does not fit in 64 bits either, so it also tries the overflow of the
  // count itself.
  for (const std::string& first : {std::string("116,1.,2.,3."), std::string("212,99999999999999999999HAB")}) {
    SCOPED_TRACE(first);
    Probe probe;
    ASSERT_EQ(probe.Load(igestest::Build({{116, first}, {116, "116,4.,5.,6.;"}})), 1);
    bool ok = false;
    const Fields fields = probe.Fields(1, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(fields.size(), first[0] == '1' && first[1] == '1' ? 4u : 2u);
    EXPECT_EQ(probe.Fields(2, ok), (Fields{"116", "4.", "5.", "6."}));
  }
}

TEST(Parameters, ValuesAsIgesWritesThem) {
  Probe probe;
  // The type number is not among the values: v[0] comes from the field after 110. D works as an
  // exponent letter (1.5D2 is 150), blanks inside a number are dropped, and an empty field reads
  // as 0.
  ASSERT_EQ(probe.Load(igestest::Build({{110, "110,1.5D2, - 3. 25 ,.5E-1,7,,1.D0;"}})), 1);
  double v[6] = {};
  ASSERT_EQ(probe.ReadParameterValues(1, v, 6), 1);
  const double expected[6] = {150.0, -3.25, 0.05, 7.0, 0.0, 1.0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(v[k], expected[k]) << "value " << k;
}

// Pointers and counts come from the file: each is checked before use.
TEST(Parameters, PointersAndCountsAreChecked) {
  Probe probe;
  ASSERT_EQ(probe.Load(igestest::Build({{116, "116,1.,2.,3.;"}, {116, "116,1.,nan,3.;"}})), 1);
  double v[8] = {};
  // Pointers 1 and 2 name the two entries and 3 is just past them. A bad pointer or number sets
  // the error text, while a count that does not suit the entry fails without one.
  struct Case {
    const char* name;
    long pointer;
    int count;
    const char* error;
  } cases[] = {
      {"pointer 0", 0, 3, "IGES file has errors"},
      {"negative pointer", -1, 3, "IGES file has errors"},
      {"pointer past the section", 3, 3, "IGES file has errors"},
      {"huge pointer", 0x7fffffffL, 3, "IGES file has errors"},
      {"more values than fields", 1, 4, ""},
      {"negative count", 1, -1, ""},
      {"not a finite number", 2, 3, "IGES file has errors"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The error text is shared by all readers, so it is cleared to keep one case from passing on
    // another's message.
    VelIGES::SetError("");
    EXPECT_EQ(probe.ReadParameterValues(c.pointer, v, c.count), 0);
    EXPECT_STREQ(VelIGES::GetError(), c.error);
  }
  EXPECT_EQ(probe.ReadParameterValues(1, v, 3), 1);
  EXPECT_EQ(v[2], 3.0);
  EXPECT_EQ(probe.ParameterCount(1), 3);
  EXPECT_EQ(probe.ParameterCount(3), -1);
}

// Numbers do not depend on the process locale.
TEST(Parameters, ValuesIgnoreTheLocale) {
  // In such a locale the C library's own conversion would stop at the point and read 1.5 as 1, so
  // the locale must be in force before the values are read.
  veltest::CommaLocale comma;
  VEL_REQUIRE_COMMA_LOCALE(comma);
  Probe probe;
  ASSERT_EQ(probe.Load(igestest::Build({{116, "116,1.5,2.25D0,-0.5E1;"}})), 1);
  double v[3] = {};
  ASSERT_EQ(probe.ReadParameterValues(1, v, 3), 1);
  EXPECT_EQ(v[0], 1.5);
  EXPECT_EQ(v[1], 2.25);
  EXPECT_EQ(v[2], -5.0);
}

TEST(Parameters, ProcessTextString) {
  struct Case {
    const char* text;
    unsigned int count;
    // The first result is split into two literals because B is a hex digit and would otherwise be
    // taken into the \xB0 escape.
    const char* result;
  } cases[] = {
      {"3HA$B", 3,
       "A\xB0"
       "B"},
      {"5HHELLO", 5, "HELLO"},
      {"2H~x", 9, "2H\xB0x"},
      {"", 4, ""},
      {"7Habc", 0xFFFFFFFFu, "7Habc"},
  };
  Probe probe;
  for (const Case& c : cases) {
    CString text(c.text);
    probe.ProcessTextString(text, c.count);
    EXPECT_STREQ(text, c.result) << c.text;
  }
}

TEST(Parameters, ExtractString) {
  // Both positions count from 0 and are inclusive: 1 to 3 gives BCD. Ranges reaching past either
  // end are clipped, and reversed ones give an empty string.
  struct Case {
    int first, last;
    const char* result;
  } cases[] = {{1, 3, "BCD"}, {0, 0, "A"}, {3, 2, ""}, {4, 100, "EF"}, {10, 12, ""}, {-5, 1, "AB"}};
  Probe probe;
  char source[] = "ABCDEF";
  for (const Case& c : cases) {
    // Filled beforehand, so an empty result shows only if the call really writes it.
    char target[16] = "garbage";
    probe.ExtractString(source, target, c.first, c.last);
    EXPECT_STREQ(target, c.result) << c.first << ".." << c.last;
  }
}

TEST(Parameters, ShowParametersOnTheUIDriver) {
  ScriptedUIDriver ui;
  // Declared after `ui`, so it is destroyed first and never outlives the driver it refers to.
  ScopedUIDriver install(ui);
  CStringArray fields;
  fields.Add("116");
  fields.Add("1.");
  Probe().ShowParameters(fields);
  ASSERT_EQ(ui.MessageTexts().size(), 1u);
  EXPECT_STREQ(ui.MessageTexts()[0], "Parameters :\n116\n1.\n");
  // The low four bits of a message box type hold its buttons; the mask leaves the icon out of the
  // comparison.
  EXPECT_EQ(ui.Shown()[0].type & 0xF, static_cast<UINT>(MB_OK));
}

}  // namespace
