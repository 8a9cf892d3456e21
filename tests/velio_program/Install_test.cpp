// cmake --install: the installed programs run from their links, the manual page
// is there, and a client outside the tree finds the package, links and converts.
#include <gtest/gtest.h>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

TEST(Install, AClientBuiltAgainstTheInstalledPackageConverts) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const fs::path prefix = dir / "prefix";
  veltest::ProgramRun run = veltest::RunIn(
      dir.path(), "cmake --install " + veltest::Quote(VEL_BUILD_DIR) + " --prefix " + veltest::Quote(prefix));
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* file : {"bin/velio", "bin/meshgate", "include/VelIO80/VelIO80.h", "include/VelIO80/opennurbs.h",
                           "lib/cmake/VelIO80/VelIO80Config.cmake", "share/man/man1/velio.1",
                           "lib/velio80/Meshgate.api", "lib/velio80/libVelIO80.so"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;

  // The installed programs run through their links in bin.
  run = veltest::RunIn(dir.path(), veltest::Quote(prefix / "bin/velio") + " --version");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("velio 8.0.0"), std::string::npos);
  const std::string man = veltest::ReadFileBytes(prefix / "share/man/man1/velio.1");
  EXPECT_NE(man.find(".TH VELIO 1"), std::string::npos);
  EXPECT_NE(man.find("velio convert part.stl part.3dm"), std::string::npos);

  // A client configured, built and run against the installed tree only.
  const fs::path source = veltest::RepoDir() / "tests/velio_program/client";
  run = veltest::RunIn(dir.path(), "cmake -S " + veltest::Quote(source) +
                                       " -B client -DCMAKE_PREFIX_PATH=" + veltest::Quote(prefix) +
                                       " -DCMAKE_CXX_COMPILER=" VEL_CXX_COMPILER " '-DCMAKE_CXX_FLAGS=" VEL_CLIENT_FLAGS
                                       "' && cmake --build client");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const fs::path model = veltest::CorpusDir() / "3dm/v3/v3_Soccer.3dm";
  run = veltest::RunIn(dir.path(), "./client/client " + veltest::Quote(model) + " soccer.stl");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(" meshes"), std::string::npos);
  EXPECT_GT(fs::file_size(dir / "soccer.stl"), 84u);
}

}  // namespace
