// The meshgate program as users run it.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PRCFileReader.h"
#include "opennurbs.h"
#include "PdfContents.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string output;  // both streams
};

ProgramRun Meshgate(const std::string& args, const fs::path& dir, const std::string& environment = "") {
  const std::string command = "cd '" + dir.string() + "' && " + environment + " '" +
                              (veltest::BinDir() / "meshgate").string() + "' " + args + " < /dev/null > out.txt 2>&1";
  ProgramRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.output = veltest::ReadFileBytes(dir / "out.txt");
  return run;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

bool QpdfChecks(const fs::path& pdf) {
  return std::system(("qpdf --check " + Quote(pdf) + " > /dev/null 2>&1").c_str()) == 0;
}

TEST(MeshgateProgram, WritesThePdfThePrcAndThePoster) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const fs::path model = veltest::CorpusDir() / "3dm/v5/v5_example_file.3dm";
  const ProgramRun run = Meshgate(Quote(model) + " -o out.pdf --prc out.prc --png out.png", dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* name : {"out.pdf", "out.prc", "out.png"}) {
    ASSERT_TRUE(fs::is_regular_file(dir / name)) << name;
    EXPECT_GT(fs::file_size(dir / name), 0u) << name;
  }
  EXPECT_TRUE(QpdfChecks(dir / "out.pdf"));
  const std::string prc = veltest::ReadFileBytes(dir / "out.prc");
  EXPECT_EQ(prc.substr(0, 3), "PRC");
  EXPECT_NE(veltest::ReadFileBytes(dir / "out.pdf").find(prc), std::string::npos) << "the PDF does not hold the PRC";
  EXPECT_EQ(veltest::ReadFileBytes(dir / "out.png").substr(1, 3), "PNG");
  EXPECT_NE(run.output.find("triangles"), std::string::npos) << run.output;
}

TEST(MeshgateProgram, ConvertsTheBundledSampleWithoutAModel) {
  veltest::ScratchDir dir;
  const ProgramRun run = Meshgate("-o sample.pdf", dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(QpdfChecks(dir / "sample.pdf"));
}

TEST(MeshgateProgram, FailsWithThePlugInsMessage) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "notes.3dm", "these are notes, not a model\n");
  for (const char* model : {"notes.3dm", "missing.3dm"}) {
    SCOPED_TRACE(model);
    const ProgramRun run = Meshgate(std::string(model) + " -o out.pdf", dir.path());
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Unable to read 3DM file"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "out.pdf"));
  }
}

TEST(MeshgateProgram, RefusesBadMesherOptionsWithStatus2) {
  veltest::ScratchDir dir;
  const char* const kBad[] = {
      "--tolerance abc",
      "--tolerance 0",
      "--tolerance -1",
      "--tolerance 1,5",
      "--tolerance nan",
      "--angle 0",
      "--angle 90.5",
      "--angle ten",
      "--angle 1e999",
      "--meshes-only --tolerance 0.1",
      "--angle 10 --meshes-only",
      "--tolerance",  // takes the model's name as its value
  };
  for (const char* args : kBad) {
    const ProgramRun run = Meshgate(std::string(args) + " model.3dm -o out.pdf", dir.path());
    EXPECT_EQ(run.status, 2) << args << "\n" << run.output;
    EXPECT_FALSE(fs::exists(dir / "out.pdf")) << args;
  }
}

// What the PRC file meshgate kept holds.
struct KeptPrc {
  bool read = false;
  std::vector<double> coordinates;
  size_t triangles = 0;
  bool coloured = false;
};

KeptPrc ReadKeptPrc(const fs::path& file) {
  KeptPrc kept;
  const std::string bytes = veltest::ReadFileBytes(file);
  prc::PrcFile prcFile;
  std::string error;
  kept.read = prc::ReadPrc(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), prcFile, error);
  EXPECT_TRUE(kept.read) << file << ": " << error;
  for (const prc::FileStructure& structure : prcFile.fileStructures)
    for (const prc::Tess3D& tess : structure.tessellations) {
      kept.coordinates.insert(kept.coordinates.end(), tess.coordinates.begin(), tess.coordinates.end());
      for (const prc::TessFace& face : tess.faces) {
        for (uint32_t n : face.sizesTriangulated) kept.triangles += n;
        kept.coloured = kept.coloured || face.hasVertexColours;
      }
    }
  return kept;
}

TEST(MeshgateProgram, ShowsTheWholeModelOfABrepModelAndOnlyItsMeshesWhenAsked) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const fs::path model = veltest::CorpusDir() / "3dm/v5/v5_my_brep.3dm";  // breps, no mesh objects

  const ProgramRun whole = Meshgate(Quote(model) + " -o whole.pdf --prc whole.prc", dir.path());
  ASSERT_EQ(whole.status, 0) << whole.output;
  EXPECT_TRUE(QpdfChecks(dir / "whole.pdf"));
  const KeptPrc shown = ReadKeptPrc(dir / "whole.prc");
  EXPECT_GT(shown.triangles, 0u);
  EXPECT_TRUE(shown.coloured) << "the objects' colours are missing";
  EXPECT_NE(whole.output.find("  wrote "), std::string::npos) << whole.output;
  EXPECT_NE(whole.output.find("objects meshed: "), std::string::npos) << whole.output;
  EXPECT_EQ(whole.output.find("\033[K"), std::string::npos) << "a progress line where there is no terminal";

  // Import as it is: a model without mesh objects gives an empty document,
  // made only when asked for; otherwise the program says why and fails.
  const ProgramRun refused = Meshgate(Quote(model) + " --meshes-only -o meshes.pdf", dir.path());
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("nothing to write; left out: "), std::string::npos) << refused.output;
  EXPECT_FALSE(fs::exists(dir / "meshes.pdf"));
  const ProgramRun meshes =
      Meshgate(Quote(model) + " --meshes-only --allow-empty -o meshes.pdf --prc meshes.prc", dir.path());
  ASSERT_EQ(meshes.status, 0) << meshes.output;
  EXPECT_TRUE(QpdfChecks(dir / "meshes.pdf"));
  EXPECT_EQ(ReadKeptPrc(dir / "meshes.prc").triangles, 0u);
  EXPECT_EQ(meshes.output.find("not meshed"), std::string::npos) << meshes.output;
}

TEST(MeshgateProgram, MeshesOnlyWritesThePrcImportWroteBefore) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  for (const importtest::PrcBefore& b : importtest::kPrcBefore) {
    SCOPED_TRACE(b.model);
    // The library's fixed identifiers, through the program's environment.
    const ProgramRun fixed =
        Meshgate("--meshes-only --allow-empty " + Quote(veltest::CorpusDir() / b.model) + " -o out.pdf --prc out.prc",
                 dir.path(),
                 "VEL_A3D_FIXED_UUIDS=1");
    ASSERT_EQ(fixed.status, 0) << fixed.output;
    const std::string prc = veltest::ReadFileBytes(dir / "out.prc");
    const std::string plain = importtest::PlainPrcSections(prc);
    EXPECT_EQ(plain.size(), b.plainBytes);
    EXPECT_EQ(importtest::Fingerprint(plain), b.plainFingerprint);
  }
}

TEST(MeshgateProgram, MeshObjectsKeepTheirTrianglesAndGainTheirColours) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  const fs::path model = veltest::CorpusDir() / "3dm/v5/v5_my_mesh.3dm";  // one mesh object
  const ProgramRun whole = Meshgate(Quote(model) + " -o whole.pdf --prc whole.prc", dir.path());
  ASSERT_EQ(whole.status, 0) << whole.output;
  const ProgramRun meshes = Meshgate(Quote(model) + " --meshes-only -o meshes.pdf --prc meshes.prc", dir.path());
  ASSERT_EQ(meshes.status, 0) << meshes.output;
  const KeptPrc a = ReadKeptPrc(dir / "whole.prc"), b = ReadKeptPrc(dir / "meshes.prc");
  EXPECT_GT(a.triangles, 0u);
  EXPECT_EQ(a.coordinates, b.coordinates);
  EXPECT_TRUE(a.coloured);
  EXPECT_FALSE(b.coloured);
  EXPECT_NE(whole.output.find("1 mesh objects"), std::string::npos) << whole.output;
  EXPECT_NE(whole.output.find("  wrote 1 mesh ("), std::string::npos) << whole.output;
}

}  // namespace

namespace {

// Whether the model holds something that is shown as a surface.
bool HoldsSurfaces(const ONX_Model& model) {
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ON_Object* o = model.m_object_table[i].m_object;
    const ON_Geometry* g = ON_Geometry::Cast(o);
    if (g && (ON_Mesh::Cast(o) || g->HasBrepForm())) return true;
  }
  return false;
}

// The text after `label` on the program's output line that starts with it.
std::string LineAfter(const std::string& output, const std::string& label) {
  const size_t at = output.find("\n" + label);
  if (at == std::string::npos) return std::string();
  const size_t from = at + 1 + label.size();
  return output.substr(from, output.find('\n', from) - from);
}

}  // namespace

// A binary STL file's triangles: their count, box, and the edges used by one
// triangle only once corners at the same place are one (-1 when unreadable).
struct StlShape {
  long long triangles = -1;
  ON_BoundingBox box;
  long long openEdges = 0;
};
StlShape ReadStl(const fs::path& file) {
  StlShape shape;
  const std::string bytes = veltest::ReadFileBytes(file);
  uint32_t n = 0;
  if (bytes.size() < 84) return shape;
  std::memcpy(&n, bytes.data() + 80, 4);
  if (bytes.size() != 84 + 50ull * n) return shape;
  shape.triangles = n;
  std::map<std::array<float, 3>, int> ids;
  std::map<std::pair<int, int>, int> uses;
  for (uint32_t t = 0; t < n; ++t) {
    int id[3];
    for (int k = 0; k < 3; ++k) {
      std::array<float, 3> p;
      std::memcpy(p.data(), bytes.data() + 84 + 50ull * t + 12 + 12 * k, 12);
      shape.box.Set(ON_3dPoint(p[0], p[1], p[2]), true);
      id[k] = ids.emplace(p, static_cast<int>(ids.size())).first->second;
    }
    for (int k = 0; k < 3; ++k) ++uses[{std::min(id[k], id[(k + 1) % 3]), std::max(id[k], id[(k + 1) % 3])}];
  }
  for (const auto& u : uses) shape.openEdges += u.second == 1;
  return shape;
}

// admesh's count of facets with an edge no other facet shares exactly, and the
// volume it finds; -1 when it cannot be run.
std::pair<long long, double> AdmeshOpen(const fs::path& file) {
  const std::string command = "admesh --exact '" + file.string() + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, 0};
  std::string out;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  if (pclose(pipe) != 0) return {-1, 0};
  auto value = [&](const std::string& label, bool last) {
    const size_t at = out.find(label);
    if (at == std::string::npos) return std::nan("");
    const std::string line = out.substr(at + label.size(), out.find('\n', at) - at - label.size());
    std::stringstream in(line.substr(line.find(':') + 1));
    double a = 0, b = 0;
    in >> a;
    return last && (in >> b) ? b : a;
  };
  return {static_cast<long long>(value("Total disconnected facets", true)), value("Volume", false)};
}

// Whether every object the model shows is a solid (a closed, consistently
// oriented brep): its mesh must then be closed.
bool AllClosedBreps(const ONX_Model& model) {
  int breps = 0;
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ONX_Model_Object& mo = model.m_object_table[i];
    const ON_Geometry* g = ON_Geometry::Cast(mo.m_object);
    if (!g || !(ON_Mesh::Cast(g) || g->HasBrepForm() || ON_InstanceRef::Cast(g))) continue;
    const ON_Brep* brep = ON_Brep::Cast(g);
    if (!brep || !brep->IsSolid()) return false;
    ++breps;
  }
  return breps > 0;
}

// Every 3DM model of the corpus shown whole, as users run it: each one with
// surfaces or meshes gives a PDF with coloured triangles, and velio's binary
// STL of it holds the same triangles in the same box; a model of closed breps
// gives a closed mesh (by our count and by admesh's). A model with nothing to
// show is refused with the reason.
TEST(MeshgateProgram, EveryCorpusModelWithSurfacesGivesANonEmptyPdf) {
  VEL_REQUIRE_CORPUS();
  veltest::ScratchDir dir;
  int withSurfaces = 0, closedModels = 0;
  const bool admesh = std::system("command -v admesh >/dev/null 2>&1") == 0;
  // velio's binary STL of every model, two at a time, each meshed on one
  // thread (meshgate meshes on every core: the same triangles either way).
  const std::vector<fs::path> files = veltest::CorpusFiles("3dm", {".3dm"});
  std::string inputs;
  for (const fs::path& file : files) inputs += " " + Quote(file);
  fs::create_directory(dir / "stl");
  std::system(("cd '" + dir.path().string() + "' && '" + (veltest::BinDir() / "velio").string() + "' convert" +
               inputs + " --to stl --binary -d stl -j 2 --threads 1 > /dev/null 2>&1")
                  .c_str());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    ONX_Model model;
    if (!model.Read(file.c_str())) continue;
    const bool surfaces = HoldsSurfaces(model);
    withSurfaces += surfaces;
    std::remove((dir / "out.prc").c_str());
    const ProgramRun run = Meshgate(Quote(file) + " -o out.pdf --prc out.prc", dir.path());
    if (run.status == 1 && run.output.find("nothing to write; left out: ") != std::string::npos) {
      EXPECT_FALSE(fs::exists(dir / "out.prc"));
      std::printf("%-36s nothing to show: %s\n", file.filename().c_str(),
                  LineAfter(run.output, "meshgate: " + file.string() + ": ").c_str());
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(veltest::ReadFileBytes(dir / "out.pdf").rfind("%PDF-", 0), 0u);
    const KeptPrc kept = ReadKeptPrc(dir / "out.prc");
    std::printf("%-36s triangles %8zu %s\n", file.filename().c_str(), kept.triangles,
                LineAfter(run.output, "  wrote ").c_str());
    if (surfaces) {
      EXPECT_GT(kept.triangles, 0u);
      EXPECT_TRUE(kept.coloured);
    }
    // velio, same settings: the same triangles, the same box.
    const fs::path stlFile = dir / "stl" / (file.stem().string() + ".stl");
    ASSERT_TRUE(fs::exists(stlFile) || kept.triangles == 0);
    const StlShape stl = ReadStl(stlFile);
    EXPECT_EQ(std::max(0LL, stl.triangles), static_cast<long long>(kept.triangles));
    ON_BoundingBox prcBox;
    for (size_t i = 0; i + 2 < kept.coordinates.size(); i += 3)
      prcBox.Set(ON_3dPoint(kept.coordinates[i], kept.coordinates[i + 1], kept.coordinates[i + 2]), true);
    for (int k = 0; k < 3 && prcBox.IsValid(); ++k) {
      EXPECT_FLOAT_EQ(stl.box.m_min[k], prcBox.m_min[k]);
      EXPECT_FLOAT_EQ(stl.box.m_max[k], prcBox.m_max[k]);
    }
    if (AllClosedBreps(model)) {
      ++closedModels;
      EXPECT_EQ(stl.openEdges, 0) << "a model of closed breps gives an open mesh";
    }
    if (admesh && stl.triangles > 0) {
      const auto [open, volume] = AdmeshOpen(stlFile);
      EXPECT_EQ(open == 0, stl.openEdges == 0) << "admesh: " << open << " facets with open edges, ours "
                                                << stl.openEdges << " open edges";
      if (AllClosedBreps(model)) {
        EXPECT_GT(volume, 0.0) << "the closed mesh faces inwards";
      }
    }
  }
  std::printf("%d models with surfaces or meshes, %d of closed breps only\n", withSurfaces, closedModels);
  EXPECT_GE(withSurfaces, 100);
  EXPECT_GT(closedModels, 0);
}
