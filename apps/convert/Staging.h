// Outputs are made in a private folder beside their destination and moved
// into place only when complete, so an existing file is never left half-written.
#pragma once

#include <filesystem>
#include <string>

#include "TempFolder.h"

// A private folder (mode 0700) beside an output; whatever is still in it is
// removed with it. The conversion writes there; Commit moves the files into
// the output's folder, each replacing its namesake in one rename.
class StagingFolder {
 public:
  explicit StagingFolder(const std::filesystem::path& destination);
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  bool Made() const { return folder_.Made(); }
  const std::string& Error() const { return folder_.Error(); }
  std::filesystem::path Path() const { return folder_.Path(); }

  bool Commit(std::string& error) const;

 private:
  std::filesystem::path destination_;
  PrivateFolder folder_;
};

// The folder of a file name ("." for a bare name).
std::filesystem::path FolderOf(const std::string& file);
