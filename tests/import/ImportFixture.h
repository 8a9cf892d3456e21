// The built plug-in loaded into a fresh host, a scripted user, and a private
// folder the "temp" variable points at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AcroHost.h"
#include "TestFiles.h"
#include "TestMeshes.h"
#include "UIDriver.h"
#include "opennurbs.h"
#include "ScopedEnv.h"

namespace importtest {

namespace fs = std::filesystem;

using veltest::ScopedEnv;

// Names of the entries of `dir`, sorted.
std::vector<std::string> Entries(const fs::path& dir);

// Writes a version 4 model with a layer, a point and `meshes` (may be none).
void WriteModel(const fs::path& file, const std::vector<ON_Mesh>& meshes);

using veltest::Quad;
using veltest::Triangle;

// Host resources plug-ins hold.
struct HostResources {
  size_t blocks = 0, pathNames = 0, texts = 0;
  bool operator==(const HostResources& o) const {
    return blocks == o.blocks && pathNames == o.pathNames && texts == o.texts;
  }
};
HostResources ResourcesOf(const acrohost::AcroHost& host);
std::ostream& operator<<(std::ostream& out, const HostResources& r);

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Answers the file dialog with `file` (none: cancels) and runs Import from the menu.
  void Import(const std::optional<fs::path>& file);
  // The plug-in's entry for the program's whole model: `file` opened as Import
  // would, keeping the meshes' vertex colours. Its return value.
  int OpenDisplayModel(const fs::path& file);

  // The alert texts, which the host also shows as message boxes.
  std::vector<std::string> Messages() const;

  veltest::ScratchDir temp_;
  veltest::ScratchDir files_;
  ScopedEnv tempVar_{"temp", temp_.path().string()};
  ScriptedUIDriver ui_;
  ScopedUIDriver install_{ui_};
  std::unique_ptr<acrohost::AcroHost> host_;
};

}  // namespace importtest
