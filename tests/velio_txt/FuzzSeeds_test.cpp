// Every seed of the point text fuzz target, run once through its entry.
#include <gtest/gtest.h>

#include <filesystem>

#include "FuzzPointText.h"
#include "TestFiles.h"

TEST(PointTextFuzzSeeds, EverySeedRuns) {
  const auto folder = veltest::RepoDir() / "fuzz" / "seeds" / "txt";
  int seeds = 0, read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = veltest::ReadFileBytes(entry.path());
    read += VelFuzzPointText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) ? 1 : 0;
    ++seeds;
  }
  EXPECT_GE(seeds, 5);
  EXPECT_EQ(read, seeds - 1);  // one seed asks for a refused layout
}
