// Loading, binding, version check and initialisation of the 3D library, and the plug-in
// error text those steps leave.

#include "A3DBinding.h"
#include "HiddenLibrary.h"
#include "PRCWriter.h"
#include "PlugInError.h"
#include "TestEnv.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const char* const kLoadText = "Unable to load Acrobat 3D Library (A3DLIB.DLL)";
const char* const kMajorText = "Incompatible Acrobat 3D Library [Invalid major version]";
const char* const kMinorText = "Incompatible Acrobat 3D Library [Invalid minor version]";
const char* const kInitText = "Unable to initialize the Acrobat 3D Library";

// Serves two checks: each name must have a slot in the entry table, and loading must bind this set
// and nothing more.
const std::set<std::string> kCalledEntries = {"A3DDllGetVersion",
                                              "A3DDllInitialize",
                                              "A3DDllTerminate",
                                              "A3DTess3DCreate",
                                              "A3DTessBaseSet",
                                              "A3DRiPolyBrepModelCreate",
                                              "A3DRiRepresentationItemSet",
                                              "A3DAsmPartDefinitionCreate",
                                              "A3DAsmProductOccurrenceCreate",
                                              "A3DRootBaseSet",
                                              "A3DAsmModelFileCreate",
                                              "A3DAsmModelFileWriteToFile",
                                              "A3DAsmModelFileDelete"};

}  // namespace

// The set drops duplicates, so 199 distinct names prove that none repeats. Looking each name up
// again must return its own index, which ties the two lookups together.
TEST(A3DBinding, EntryTableNamesEveryEntryPointOnce) {
  std::set<std::string> names;
  for (int i = 0; i < kA3DEntryPointCount; ++i) {
    ASSERT_NE(A3DEntryPointName(i), nullptr);
    names.insert(A3DEntryPointName(i));
    EXPECT_EQ(A3DEntryPointSlot(A3DEntryPointName(i)), i);
  }
  EXPECT_EQ(names.size(), 199u);
  EXPECT_STREQ(A3DEntryPointName(0), "A3DXXXGet");
  EXPECT_STREQ(A3DEntryPointName(198), "A3DTopoMultipleVertexCreate");
  // One past the last slot, 198, gives null instead of reading beyond the table.
  EXPECT_EQ(A3DEntryPointName(199), nullptr);
  EXPECT_EQ(A3DEntryPointSlot("NoSuchFunction"), -1);
  for (const std::string& name : kCalledEntries) EXPECT_GE(A3DEntryPointSlot(name.c_str()), 0) << name;
}

TEST(A3DBinding, LoadingBindsWhatTheLibraryExports) {
  HMODULE module = LoadA3DLibrary();
  ASSERT_NE(module, nullptr);
  // Comparing sets catches both a called function left unbound and an unexpected one that was
  // bound.
  std::set<std::string> bound;
  for (int i = 0; i < kA3DEntryPointCount; ++i)
    if (A3DEntryPointAddress(i)) bound.insert(A3DEntryPointName(i));
  // The stand-in exports exactly the functions the plug-in calls; the other slots stay null.
  EXPECT_EQ(bound, kCalledEntries);
  FreeA3DLibrary(module);
}

TEST(A3DBinding, VersionCheckAndInitialisation) {
  struct Case {
    const char* version;
    bool fail;
    const char* text;  // null: accepted, the earlier text stays
  };
  // The accepted versions all have major 2, with minor 12 as good as 0. "1.-1" is wrong in both
  // parts and gets the major text, so the major number is judged first. The last row has a good
  // version, so only the initialisation can fail.
  const Case cases[] = {
      {"2.0", false, nullptr},     {"2.7", false, nullptr},     {"2.12", false, nullptr},
      {"1.9", false, kMajorText},  {"3.0", false, kMajorText},  {"0.0", false, kMajorText},
      {"2.-1", false, kMinorText}, {"1.-1", false, kMajorText}, {"2.0", true, kInitText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.fail ? " with failing initialisation" : ""));
    ScopedEnv version("VEL_A3D_VERSION", c.version);
    ScopedEnv fail("VEL_A3D_INIT_FAIL", c.fail ? "1" : nullptr);
    // A known text is planted before each attempt, so an accepted version can be seen to leave it
    // alone and a refused one to replace it.
    SetPlugInError("earlier text");
    HMODULE module = LoadA3DLibrary();
    // Loading succeeds even for versions that are refused; the refusal comes from InitA3DLibrary.
    ASSERT_NE(module, nullptr);
    const int ok = InitA3DLibrary();
    EXPECT_EQ(ok, c.text ? 0 : 1);
    EXPECT_STREQ(GetPlugInError().GetString(), c.text ? c.text : "earlier text");
    if (ok) {
      // Termination is paired only with a successful initialisation, while the module is freed in
      // either case.
      EXPECT_EQ(TerminateA3DLibrary(), kA3DSuccess);
    }
    FreeA3DLibrary(module);
  }
}

TEST(A3DBinding, MissingFunctionsFailWithATextInsteadOfACall) {
  HMODULE module = LoadA3DLibrary();
  ASSERT_NE(module, nullptr);
  // The module stays loaded while its slots are cleared, so the handle still has to be freed at
  // the end.
  BindA3DEntryPoints(nullptr);  // as a library exporting nothing would leave the table
  EXPECT_EQ(InitA3DLibrary(), 0);
  // The version function is the one named because initialisation needs it before any other.
  EXPECT_STREQ(GetPlugInError().GetString(), "Incompatible Acrobat 3D Library [Missing function A3DDllGetVersion]");
  // With the table empty, termination must report an error code instead of calling through a null
  // slot.
  EXPECT_EQ(TerminateA3DLibrary(), kA3DNotInitialized);
  FreeA3DLibrary(module);
}

TEST(A3DBinding, NoLibraryGivesTheLoadTextOverAnyEarlierText) {
  // Hiding lasts until the end of the test, so it covers both the direct load and the one made
  // inside WriteMeshesToPRC.
  ScopedHiddenA3DLibrary hidden;
  SetPlugInError(kMajorText);
  EXPECT_EQ(LoadA3DLibrary(), nullptr);
  EXPECT_STREQ(GetPlugInError().GetString(), kLoadText);

  veltest::ScratchDir dir;
  const std::string path = (dir / "VelTemp.prc").string();
  // The direct load has already left the load text. Planting a different one shows that the
  // writer's own attempt sets it again.
  SetPlugInError(kInitText);
  ON_ClassArray<ON_Mesh> meshes;
  EXPECT_EQ(WriteMeshesToPRC(meshes, path.c_str()), 0);
  EXPECT_STREQ(GetPlugInError().GetString(), kLoadText);
  EXPECT_FALSE(veltest::fs::exists(path));
}
