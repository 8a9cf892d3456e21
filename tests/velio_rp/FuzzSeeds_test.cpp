// The fuzz target's seeds run once through its entry (CI replays them with g++).
#include <gtest/gtest.h>

#include <filesystem>

#include "FuzzRP.h"
#include "TestFiles.h"

TEST(RPFuzzSeeds, RunOnce) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VEL_RP_SEEDS)) {
    const std::string bytes = veltest::ReadFileBytes(entry.path());
    VelFuzzRP(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++seeds;
  }
  EXPECT_GE(seeds, 3);
}
