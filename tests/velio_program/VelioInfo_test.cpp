// velio info --json on every corpus file: it parses as JSON, and its counts are
// those of the peer readers (rhino3dm for 3DM, assimp for STL, Open CASCADE's
// directory entries for IGES).
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "OcctIges.h"
#include "PeerReaders.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

TEST(VelioInfo, JsonOfEveryCorpusFileParsesAndCountsAsThePeersDo) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  std::vector<fs::path> files = veltest::CorpusFiles("3dm", {".3dm"});
  for (const char* sub : {"stl", "obj", "iges"})
    for (const fs::path& f : veltest::CorpusFiles(sub, {".stl", ".obj", ".igs", ".iges"})) files.push_back(f);

  // One run describes them all: a JSON object a line for each file read, and
  // for each file the library refuses a line on stderr naming it.
  std::string list;
  for (const fs::path& f : files) list += " " + veltest::Quote(f);
  const veltest::ProgramRun run = veltest::RunIn(dir.path(), veltest::Program("velio") + " info --json" + list);
  EXPECT_LE(run.status, 1) << run.err;
  const long long described = std::count(run.out.begin(), run.out.end(), '\n');
  long long refused = 0;
  for (const fs::path& f : files) refused += run.err.find("velio: " + f.string() + ": ") != std::string::npos;
  EXPECT_EQ(described + refused, static_cast<long long>(files.size())) << run.err;
  EXPECT_EQ(run.status, refused > 0 ? 1 : 0);
  veltest::WriteFileBytes(dir / "info.jsonl", run.out);

  int status = 0;
  const std::string peers =
      veltest::Capture("node " + veltest::Quote(veltest::RepoDir() / "tests/velio_program/peers.js") + " info " +
                           veltest::Quote(dir / "info.jsonl") + " 2>&1",
                       &status);
  if (status != 0) GTEST_SKIP() << "rhino3dm could not be run: " << peers.substr(0, 300);
  int compared = 0;
  std::stringstream in(peers);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> p = veltest::SplitTabs(line);
    if (p.empty()) continue;
    EXPECT_NE(p[0], "BADJSON") << line;
    if (p[0] == "CMP" && p.size() == 5) {
      EXPECT_EQ(p[3], p[4]) << p[1] << ": " << p[2] << " ours " << p[3] << ", rhino3dm " << p[4];
      ++compared;
    }
    if (p[0] == "INFO" && p.size() == 6 && p[2] == "stl" && std::stoll(p[4]) > 0) {
      EXPECT_EQ(std::stoll(p[4]), veltest::AssimpTriangles(p[1])) << p[1];
      ++compared;
    }
    if (p[0] == "TYPES" && p.size() == 3) {
      std::map<int, int> occt;
      for (const occtiges::Entry& e : occtiges::Read(p[1]).entries) ++occt[e.type];
      std::map<std::string, int> byName;  // velio lists types in text order
      for (const auto& [type, count] : occt) byName[std::to_string(type)] = count;
      std::string expectedByName;
      for (const auto& [type, count] : byName)
        expectedByName += (expectedByName.empty() ? "" : ",") + type + "=" + std::to_string(count);
      EXPECT_EQ(p[2], expectedByName) << p[1];
      ++compared;
    }
  }
  EXPECT_GT(compared, 400);
}

TEST(VelioInfo, TextReportNamesFormatAndCounts) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const veltest::ProgramRun run = veltest::RunIn(
      dir.path(), veltest::Program("velio") + " info " + veltest::Quote(veltest::CorpusDir() / "3dm/v3/v3_Soccer.3dm"));
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* key : {"format", "version", "classes", "layers", "triangles", "bounding box"})
    EXPECT_NE(run.out.find(key), std::string::npos) << key << "\n" << run.out;
}

}  // namespace
