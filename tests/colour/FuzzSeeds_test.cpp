// The PRC fuzz target's seeds run once through its entry (CI replays them with g++).
#include <gtest/gtest.h>

#include <filesystem>

#include "FuzzPrc.h"
#include "TestFiles.h"

TEST(PrcFuzzSeeds, RunOnce) {
  int seeds = 0, decoded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VEL_PRC_SEEDS)) {
    const std::string bytes = veltest::ReadFileBytes(entry.path());
    decoded += VelFuzzPrc(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++seeds;
  }
  EXPECT_GE(seeds, 3);
  EXPECT_GE(decoded, 3) << "the tessellation seeds no longer decode inside the template file";
}
