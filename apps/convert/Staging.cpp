#include "Staging.h"

namespace fs = std::filesystem;

StagingFolder::StagingFolder(const fs::path& destination)
    : destination_(destination), folder_(destination.string(), ".velio-") {}

StagingFolder::~StagingFolder() {
  // What a failed or interrupted conversion left; the folder goes with folder_.
  std::error_code ec;
  if (Made())
    for (const fs::directory_entry& e : fs::directory_iterator(Path(), ec)) fs::remove_all(e.path(), ec);
}

bool StagingFolder::Commit(std::string& error) const {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(Path(), ec)) {
    const fs::path target = destination_ / e.path().filename();
    fs::rename(e.path(), target, ec);  // one rename each: the old file or the new, never half of one
    if (ec) {
      error = "cannot move the result to " + target.string() + ": " + ec.message();
      return false;
    }
  }
  if (ec) error = "cannot read " + Path().string() + ": " + ec.message();
  return !ec;
}

fs::path FolderOf(const std::string& file) {
  const fs::path parent = fs::path(file).parent_path();
  return parent.empty() ? fs::path(".") : parent;
}
