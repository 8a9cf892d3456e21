// Paths the tests need: the repository, the shared test corpus beside it, the
// build's program folder, and private scratch folders that clean up after themselves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace veltest {

namespace fs = std::filesystem;

fs::path RepoDir();
fs::path BinDir();

// ../shared/corpus from the repository root, or an empty path when it is absent.
fs::path CorpusDir();

// Every regular file under CorpusDir()/sub whose extension matches one of exts
// (lower-case, with the dot), sorted by path.
std::vector<fs::path> CorpusFiles(const std::string& sub, const std::vector<std::string>& exts);

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string ReadFileBytes(const fs::path& file);
void WriteFileBytes(const fs::path& file, const std::string& bytes);

}  // namespace veltest

// Skips the current test, saying where the corpus was looked for, when it is absent.
#define VEL_REQUIRE_CORPUS()                                                      \
  do {                                                                            \
    if (::veltest::CorpusDir().empty())                                           \
      GTEST_SKIP() << "shared test corpus not found at "                          \
                   << (::veltest::RepoDir().parent_path() / "shared" / "corpus"); \
  } while (0)
