// Help looks for Meshgate.chm beside the module named Meshgate.api, or beside
// the host program when there is none. These run in a program that never
// loads the plug-in from the build's program folder: each test loads a copy
// from a folder of its own (the host unloads it again).
#include "PlugInFixture.h"

namespace {

using shelltest::PlugInTest;
namespace fs = std::filesystem;

// A folder holding a copy of the plug-in under `name` and links to the
// libraries it needs, but no help file.
void StagePlugIn(const fs::path& dir, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(veltest::BinDir())) {
    const std::string file = entry.path().filename().string();
    if (file.size() > 3 && file.compare(file.size() - 3, 3, ".so") == 0) fs::create_symlink(entry.path(), dir / file);
  }
  fs::copy_file(veltest::BinDir() / "Meshgate.api", dir / name);
}

TEST_F(PlugInTest, MissingHelpFileIsReported) {
  veltest::ScratchDir dir;
  StagePlugIn(dir.path(), "Meshgate.api");
  ASSERT_TRUE(Load({}, dir / "Meshgate.api")) << host_->LastStartup().failure;
  EXPECT_TRUE(host_->ExecuteMenuItem("ADBE:Meshgate_Help"));
  EXPECT_EQ(ui_.MessageTexts(), std::vector<CString>{"Error displaying Mesh Gate for Acrobat help file."});
  EXPECT_EQ(Opened(), "");
}

TEST_F(PlugInTest, RenamedPlugInLooksBesideTheHostProgram) {
  veltest::ScratchDir dir;
  StagePlugIn(dir.path(), "Renamed.api");
  ASSERT_TRUE(Load({}, dir / "Renamed.api")) << host_->LastStartup().failure;
  EXPECT_TRUE(host_->ExecuteMenuItem("ADBE:Meshgate_Help"));
  // This test program lives in the program folder, beside the built help file.
  EXPECT_EQ(fs::path(Opened()), veltest::BinDir() / "Meshgate.chm");
  EXPECT_TRUE(ui_.MessageTexts().empty());
}

}  // namespace
