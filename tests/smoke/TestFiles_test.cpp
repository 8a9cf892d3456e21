#include "TestFiles.h"

#include <gtest/gtest.h>

// The shared corpus sits beside the repository; the tests that need it skip
// with a message when it is missing, so check here that it was found.
TEST(TestFiles, CorpusIsFound) {
  VEL_REQUIRE_CORPUS();
  EXPECT_FALSE(veltest::CorpusFiles("3dm", {".3dm"}).empty());
}

TEST(TestFiles, ScratchDirIsRemoved) {
  veltest::fs::path kept;
  {
    veltest::ScratchDir dir;
    kept = dir.path();
    veltest::WriteFileBytes(dir / "a.bin", std::string("x\0y", 3));
    EXPECT_EQ(veltest::ReadFileBytes(dir / "a.bin"), std::string("x\0y", 3));
  }
  EXPECT_FALSE(veltest::fs::exists(kept));
}
