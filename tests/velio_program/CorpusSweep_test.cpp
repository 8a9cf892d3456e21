// Every corpus file of every format the library reads, converted by velio into
// every target it offers, and each output read back by the peer reader (STEP
// and IGES files: the exchange tests, which read each once).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>

#include "PeerReaders.h"
#include "ProgramRun.h"
#include "VelIO80.h"

namespace {

namespace fs = std::filesystem;
using veltest::PeerCounts;

// What the library itself reads from a source file: the expectations.
struct SourceContent {
  bool readable = false;
  long long triangles = 0;  // quads count twice
  long long faces = 0;      // quads count once
  long long meshes = 0;
  long long points = 0;
};

SourceContent ReadSource(const fs::path& file, const std::string& format) {
  SourceContent s;
  ON_ClassArray<ON_Mesh> meshes;
  const CString name(file.c_str());
  if (format == "3dm")
    s.readable = Vel3DM::_3DMToMesh(name, meshes);
  else if (format == "stl")
    s.readable = VelSTL::STLToMesh(name, meshes);
  else if (format == "obj")
    s.readable = VelOBJ::OBJToMesh(name, meshes);
  for (int i = 0; i < meshes.Count(); ++i) {
    s.faces += meshes[i].FaceCount();
    s.triangles += meshes[i].FaceCount() + meshes[i].QuadCount();
  }
  s.meshes = meshes.Count();
  if (format == "3dm" && s.readable) {
    ON_3dPointArray points;
    Vel3DM::_3DMToPoints(name, points, 0);
    s.points = points.Count();
  }
  return s;
}

struct SweepCase {
  const char* folder;
  std::vector<std::string> exts;
  const char* format;
  std::vector<std::string> targets;
};

std::string CaseName(const testing::TestParamInfo<SweepCase>& info) { return info.param.format; }

class CorpusSweep : public testing::TestWithParam<SweepCase> {};

// Inputs named in velio's failure lines ("velio: FILE: reason"), with the reason.
std::map<std::string, std::string> FailedInputs(const std::string& err) {
  std::map<std::string, std::string> failed;
  std::stringstream in(err);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("velio: ", 0) != 0) continue;
    const size_t colon = line.find(": ", 7);
    if (colon != std::string::npos) failed[line.substr(7, colon - 7)] = line.substr(colon + 2);
  }
  return failed;
}

TEST_P(CorpusSweep, EveryFileConvertsToEveryTargetAndReadsBackInThePeer) {
  VEL_REQUIRE_CORPUS();
  const SweepCase& c = GetParam();
  const std::vector<fs::path> inputs = veltest::CorpusFiles(c.folder, c.exts);
  ASSERT_FALSE(inputs.empty());
  std::map<std::string, SourceContent> source;
  for (const fs::path& in : inputs) source[in.string()] = ReadSource(in, c.format);

  veltest::ScratchDir dir;
  std::string inputList;
  for (const fs::path& in : inputs) inputList += " " + veltest::Quote(in);
  // One run writes every target, each input read once; an output that holds
  // none of its input's objects is written too (empty), so that every readable
  // input has every target. A 3DM model into mesh formats whole has tests of
  // its own (WholeModelCorpus); here it goes into them as its mesh objects
  // only, as the library's calls take it.
  std::string targets;
  for (const std::string& target : c.targets) targets += (targets.empty() ? "" : ",") + target;
  const fs::path out = dir / "out";
  fs::create_directories(out);
  const veltest::ProgramRun run =
      veltest::RunIn(dir.path(), veltest::Program("velio") + " convert" + inputList + " --to " + targets + " -d " +
                                     veltest::Quote(out) + " -j 2 --binary --allow-empty" +
                                     (c.format == std::string("3dm") ? " --meshes-only" : ""));
  EXPECT_LE(run.status, 1) << run.err;
  const std::map<std::string, std::string> failed = FailedInputs(run.err);
  // No staging folder is left behind.
  for (const auto& e : fs::directory_iterator(out))
    EXPECT_NE(e.path().filename().string().rfind(".velio-", 0), 0u) << e.path();

  for (const std::string& target : c.targets) {
    SCOPED_TRACE(std::string(c.format) + " -> " + target);
    std::vector<fs::path> outputs;
    std::map<std::string, std::string> inputOf;  // output -> input
    for (const fs::path& in : inputs) {
      const fs::path o = out / (in.stem().string() + "." + target);
      if (failed.count(in.string())) {
        // Only a file the library cannot read fails, and leaves nothing.
        EXPECT_FALSE(source[in.string()].readable) << in << " failed: " << failed.at(in.string());
        EXPECT_FALSE(fs::exists(o)) << o;
        continue;
      }
      EXPECT_TRUE(fs::exists(o)) << o << "\n" << run.err;
      if (!fs::exists(o)) continue;
      outputs.push_back(o);
      inputOf[o.string()] = in.string();
    }

    std::string why;
    if (target == "3dm") {
      const std::map<std::string, PeerCounts> peer = veltest::Rhino3dmCounts(outputs, why);
      if (!why.empty()) GTEST_SKIP() << why;
      for (const fs::path& o : outputs) {
        const PeerCounts& p = peer.count(o.string()) ? peer.at(o.string()) : PeerCounts{};
        const SourceContent& s = source[inputOf[o.string()]];
        EXPECT_TRUE(p.ok) << "rhino3dm cannot read " << o;
        EXPECT_EQ(p.triangles, s.triangles) << o;
        if (c.format == std::string("stl") || c.format == std::string("obj")) {
          EXPECT_EQ(p.meshes, s.meshes) << o;
        }
      }
    } else if (target == "stl" || target == "obj") {
      for (const fs::path& o : outputs) {
        const std::string& in = inputOf[o.string()];
        const long long triangles = source[in].triangles;
        if (triangles == 0) continue;  // an empty mesh file: nothing for the peer to read
        EXPECT_EQ(veltest::AssimpTriangles(o), triangles) << o;
      }
    } else if (target == "rp") {
      // Back to STL through velio, then into assimp.
      const fs::path back = dir / "rp-back";
      fs::create_directories(back);
      std::string rpList;
      for (const fs::path& o : outputs) rpList += " " + veltest::Quote(o);
      const veltest::ProgramRun again =
          veltest::RunIn(dir.path(), veltest::Program("velio") + " convert" + rpList +
                                         " --to stl --binary --allow-empty -d " + veltest::Quote(back));
      EXPECT_EQ(again.status, 0) << again.err;
      for (const fs::path& o : outputs) {
        const std::string& in = inputOf[o.string()];
        const long long triangles = source[in].triangles;
        if (triangles == 0) continue;
        EXPECT_EQ(veltest::AssimpTriangles(back / (o.stem().string() + ".stl")), triangles) << o;
      }
    } else if (target == "dxf") {
      const std::map<std::string, PeerCounts> peer = veltest::EzdxfCounts(outputs, why);
      if (!why.empty()) GTEST_SKIP() << why;
      for (const fs::path& o : outputs) {
        const PeerCounts& p = peer.count(o.string()) ? peer.at(o.string()) : PeerCounts{};
        EXPECT_TRUE(p.ok) << "ezdxf cannot read " << o;
        EXPECT_EQ(p.auditErrors, 0) << o;
        EXPECT_EQ(p.faces, source[inputOf[o.string()]].faces) << o << " " << p.entities;
      }
    } else if (target == "txt") {
      for (const fs::path& o : outputs) {
        const std::string text = veltest::ReadFileBytes(o);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), source[inputOf[o.string()]].points) << o;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CorpusSweep,
                         testing::Values(SweepCase{"3dm", {".3dm"}, "3dm", {"3dm", "stl", "obj", "rp", "dxf", "txt"}},
                                         SweepCase{"stl", {".stl"}, "stl", {"3dm", "stl", "obj", "rp", "dxf"}},
                                         SweepCase{"obj", {".obj"}, "obj", {"3dm", "stl", "obj", "rp", "dxf"}}),
                         CaseName);

}  // namespace
