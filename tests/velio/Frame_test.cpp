/*
 * Checks the error text that seven Vel classes each keep for themselves, and a few helpers of
 * VelIOUtils. A table of getter and setter pointers lets one loop run the same checks on each
 * class. Message boxes go to a scripted driver, which records text and type so that a test can
 * look at them afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ClassLib.h"
#include "VelIO80.h"

namespace {

struct ErrorAccess {
  const char* name;
  CString (*get)();
  void (*set)(const CString&);
};

const ErrorAccess kClasses[] = {
    {"Vel3DM", &Vel3DM::GetError, &Vel3DM::SetError},    {"VelDXF", &VelDXF::GetError, &VelDXF::SetError},
    {"VelIGES", &VelIGES::GetError, &VelIGES::SetError}, {"VelOBJ", &VelOBJ::GetError, &VelOBJ::SetError},
    {"VelRP", &VelRP::GetError, &VelRP::SetError},       {"VelSTL", &VelSTL::GetError, &VelSTL::SetError},
    {"VelTXT", &VelTXT::GetError, &VelTXT::SetError},
};

// Each test runs in its own process, so this sees the texts as the library loaded them.
TEST(ErrorText, EmptyWhenTheLibraryLoads) {
  for (const auto& c : kClasses) EXPECT_TRUE(c.get().IsEmpty()) << c.name;
}

TEST(ErrorText, EachClassKeepsItsOwn) {
  for (const auto& c : kClasses) {
    // The class name makes each text different, so two classes sharing one buffer would show up
    // below as equal texts.
    c.set(CString("failure of ") + c.name);
    for (const auto& other : kClasses) {
      if (&other == &c) continue;
      EXPECT_NE(other.get(), c.get()) << other.name << " changed by " << c.name;
    }
  }
  // This second pass runs after all the writes and so finds a text that a later class overwrote.
  for (const auto& c : kClasses) {
    EXPECT_EQ(c.get(), CString("failure of ") + c.name);
    c.set("");
    EXPECT_TRUE(c.get().IsEmpty());
  }
}

TEST(ErrorText, GetErrorHandsOutACopy) {
  Vel3DM::SetError("first");
  CString copy = Vel3DM::GetError();
  copy += " changed";
  EXPECT_EQ(Vel3DM::GetError(), CString("first"));
}

TEST(VelIOUtils, ContainsIsExactAndFindsTheFirst) {
  CStringArray list;
  list.Add("a");
  list.Add("b");
  // The second "a" must not be the answer: a search from the end would give 2 instead of 0.
  list.Add("a");
  const struct {
    const char* text;
    int index;
  } cases[] = {{"a", 0}, {"b", 1}, {"A", -1}, {"", -1}, {"a ", -1}, {"c", -1}};
  for (const auto& c : cases) EXPECT_EQ(VelIOUtils::Contains(list, c.text), c.index) << c.text;
  EXPECT_EQ(VelIOUtils::Contains(CStringArray(), "a"), -1);
}

TEST(VelIOUtils, MessageShowsTheFormattedText) {
  ScriptedUIDriver ui;
  ScopedUIDriver install(ui);
  // Even without arguments the text is a format, so %% must come out as one percent sign.
  VelIOUtils::Message("100%% done");
  VelIOUtils::Message("%d meshes in %s", 3, "a.3dm");
  VelIOUtils::Message("plain text");
  ASSERT_EQ(ui.MessageTexts().size(), 3u);
  EXPECT_EQ(ui.MessageTexts()[0], CString("100% done"));
  EXPECT_EQ(ui.MessageTexts()[1], CString("3 meshes in a.3dm"));
  EXPECT_EQ(ui.MessageTexts()[2], CString("plain text"));
  // The low four bits of a message box type hold the button set; the mask drops icon and other
  // flags.
  EXPECT_EQ(ui.Shown()[0].type & 0xF, static_cast<UINT>(MB_OK));
}

TEST(VelIOUtils, CreateUuidMakesNewRandomIds) {
  GUID a{}, b{}, nil{};
  VelIOUtils::CreateUUID(a);
  VelIOUtils::CreateUUID(b);
  EXPECT_NE(std::memcmp(&a, &b, sizeof(GUID)), 0);
  EXPECT_NE(std::memcmp(&a, &nil, sizeof(GUID)), 0);
}

}  // namespace
