// -j N runs conversions in separate processes; the results are those of -j 1.
#include <gtest/gtest.h>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = veltest::ReadFileBytes(e.path());
  return files;
}

struct ParallelCase {
  const char* folder;
  std::vector<std::string> exts;
  const char* target;
  const char* options;
};

TEST(ParallelRuns, TwoAtOnceGiveTheSameBytesAsOneAtATime) {
  VEL_REQUIRE_CORPUS();
  // 3DM files record the time of writing and fresh ids; with SOURCE_DATE_EPOCH
  // set they are reproducible and compared byte for byte like every other target.
  const ParallelCase cases[] = {
      // The mesh objects only, every model's files written even when empty:
      // meshing the same on one thread and on two is held by the tests of the
      // whole model over the corpus.
      {"3dm", {".3dm"}, "obj,stl,dxf,3dm", "--materials --binary --meshes-only --version 3 --allow-empty"},
      {"3dm", {".3dm"}, "txt", ""},
      {"stl", {".stl"}, "obj", ""},
      {"obj", {".obj"}, "stl", ""},
      {"stl", {".stl"}, "3dm", ""},
      {"obj", {".obj"}, "3dm", "--combine"},
      {"iges", {".igs", ".iges"}, "3dm", ""},
  };
  for (const ParallelCase& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " -> " + c.target);
    veltest::ScratchDir dir;
    std::string inputs;
    for (const fs::path& f : veltest::CorpusFiles(c.folder, c.exts)) inputs += " " + veltest::Quote(f);
    std::map<std::string, std::string> results[2];
    for (int jobs : {1, 2}) {
      const fs::path out = dir / ("j" + std::to_string(jobs));
      fs::create_directory(out);
      const veltest::ProgramRun run = veltest::RunIn(
          dir.path(), "SOURCE_DATE_EPOCH=1700000000 " + veltest::Program("velio") + " convert" + inputs + " --to " +
                          c.target + " -d " + veltest::Quote(out) + " -j " + std::to_string(jobs) + " " + c.options);
      EXPECT_LE(run.status, 1) << run.err;
      results[jobs - 1] = FilesIn(out);
    }
    EXPECT_FALSE(results[0].empty());
    EXPECT_EQ(results[0].size(), results[1].size());
    for (const auto& [name, bytes] : results[0]) {
      ASSERT_TRUE(results[1].count(name)) << name;
      EXPECT_TRUE(results[1].at(name) == bytes) << name << " differs between -j 1 and -j 2";
    }
  }
}

}  // namespace
