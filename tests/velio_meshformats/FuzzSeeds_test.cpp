// Every seed of the STL and OBJ fuzz targets, and every input a fuzzer once
// found troublesome (fuzz_regressions/), runs once through the fuzz entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "FuzzMeshFormats.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The entry's return value is dropped: a file passes as long as the entry returns without crashing
// or recording a failure of its own, and the trace then names the file.
void Replay(const std::vector<fs::path>& files, bool (*entry)(const std::uint8_t*, std::size_t)) {
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string bytes = veltest::ReadFileBytes(file);
    entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
}

std::vector<fs::path> Regressions(const std::string& prefix) {
  std::vector<fs::path> files;
  const fs::path dir = veltest::RepoDir() / "tests" / "velio_meshformats" / "fuzz_regressions";
  // directory_iterator would throw on a missing directory, so its absence simply means there are
  // no regressions to replay.
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) files.push_back(entry.path());
  // The iterator gives files in no specified order; sorting keeps the replay order the same from
  // run to run.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzSeeds, STL) {
  // Regressions come before the corpus check, so they are replayed whatever that check decides.
  Replay(Regressions("stl-"), &VelFuzzSTL);
  VEL_REQUIRE_CORPUS();
  const auto seeds = veltest::CorpusFiles("stl", {});
  ASSERT_FALSE(seeds.empty());
  Replay(seeds, &VelFuzzSTL);
}

TEST(FuzzSeeds, OBJ) {
  Replay(Regressions("obj-"), &VelFuzzOBJ);
  VEL_REQUIRE_CORPUS();
  const auto seeds = veltest::CorpusFiles("obj", {});
  ASSERT_FALSE(seeds.empty());
  Replay(seeds, &VelFuzzOBJ);
}

}  // namespace
