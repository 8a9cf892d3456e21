// Loads the built plug-in into a host with a scripted user, and records what
// the help opener was asked to open.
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
#include "UIDriver.h"
#include "ScopedEnv.h"

namespace shelltest {

namespace fs = std::filesystem;

using veltest::ScopedEnv;

// A desktop opener that writes the file it was given to `log` and exits with `status`.
inline fs::path WriteOpener(const veltest::ScratchDir& dir, const fs::path& log, int status) {
  fs::path script = dir / ("opener" + std::to_string(status) + ".sh");
  veltest::WriteFileBytes(
      script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + log.string() + "'\nexit " + std::to_string(status) + "\n");
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

class PlugInTest : public ::testing::Test {
 protected:
  bool Load(acrohost::HostConfig config = {}, fs::path plugIn = veltest::BinDir() / "Meshgate.api") {
    host_.reset();
    host_ = std::make_unique<acrohost::AcroHost>(std::move(config));
    return host_->LoadPlugIn(plugIn.string());
  }

  // What the opener was asked to open ("" when it did not run).
  std::string Opened() const { return fs::exists(openedLog_) ? veltest::ReadFileBytes(openedLog_) : std::string(); }

  const acrohost::UiEntry* Find(acrohost::UiEntry::Kind kind, const std::string& name) {
    entries_ = host_->UiEntries();
    for (const auto& e : entries_)
      if (e.kind == kind && e.name == name) return &e;
    return nullptr;
  }

  std::vector<CString> AboutTexts() const {
    std::vector<CString> out;
    for (const ShownUI& s : ui_.ShownOf(ShownUI::Kind::About)) out.push_back(s.text);
    return out;
  }

  veltest::ScratchDir scratch_;
  fs::path openedLog_ = scratch_ / "opened.txt";
  ScopedEnv opener_{"VEL_OPENER", WriteOpener(scratch_, openedLog_, 0).string()};
  ScriptedUIDriver ui_;
  ScopedUIDriver install_{ui_};
  std::unique_ptr<acrohost::AcroHost> host_;
  std::vector<acrohost::UiEntry> entries_;
};

}  // namespace shelltest
