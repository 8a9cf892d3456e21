// Every 3DM model of the corpus shown whole, as users run the programs: velio
// into binary STL, OBJ and RP (each model meshed once), meshgate into a PDF.
// The mesh formats hold the PDF's triangles in its box, their peers read them,
// meshing on one thread and on two gives the same bytes, and a model of closed
// breps gives a closed mesh that faces out.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "PRCFileReader.h"
#include "PeerReaders.h"
#include "ProgramRun.h"
#include "VelIO80.h"

namespace {

namespace fs = std::filesystem;

// Whether the model holds something that is shown as a surface.
bool HoldsSurfaces(const ONX_Model& model) {
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ON_Object* o = model.m_object_table[i].m_object;
    const ON_Geometry* g = ON_Geometry::Cast(o);
    if (g && (ON_Mesh::Cast(o) || g->HasBrepForm())) return true;
  }
  return false;
}

// Whether every object the model shows is a solid (a closed, consistently
// oriented brep): its mesh must then be closed.
bool AllClosedBreps(const ONX_Model& model) {
  int breps = 0;
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ON_Geometry* g = ON_Geometry::Cast(model.m_object_table[i].m_object);
    if (!g || !(ON_Mesh::Cast(g) || g->HasBrepForm() || ON_InstanceRef::Cast(g))) continue;
    const ON_Brep* brep = ON_Brep::Cast(g);
    if (!brep || !brep->IsSolid()) return false;
    ++breps;
  }
  return breps > 0;
}

// The triangles of the PRC file meshgate kept: their count, the box of their
// points, and whether they carry colours.
struct PrcTriangles {
  long long triangles = 0;
  ON_BoundingBox box;
  bool coloured = false;
};

PrcTriangles ReadPrcTriangles(const fs::path& file) {
  PrcTriangles kept;
  const std::string bytes = veltest::ReadFileBytes(file);
  prc::PrcFile prcFile;
  std::string error;
  EXPECT_TRUE(prc::ReadPrc(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), prcFile, error))
      << file << ": " << error;
  for (const prc::FileStructure& structure : prcFile.fileStructures)
    for (const prc::Tess3D& tess : structure.tessellations) {
      for (size_t i = 0; i + 2 < tess.coordinates.size(); i += 3)
        kept.box.Set(ON_3dPoint(tess.coordinates[i], tess.coordinates[i + 1], tess.coordinates[i + 2]), true);
      for (const prc::TessFace& face : tess.faces) {
        for (uint32_t n : face.sizesTriangulated) kept.triangles += n;
        kept.coloured = kept.coloured || face.hasVertexColours;
      }
    }
  return kept;
}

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
  int status = 0;
  const std::string out = veltest::Capture("admesh --exact " + veltest::Quote(file) + " 2>&1", &status);
  if (status != 0) return {-1, 0};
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

long long RpTriangles(const fs::path& file) {
  ON_ClassArray<ON_Mesh> meshes;
  if (!VelRP::RPToMesh(CString(file.c_str()), meshes, CString(""), 0, nullptr)) return -1;
  long long n = 0;
  for (int i = 0; i < meshes.Count(); ++i) n += meshes[i].TriangleCount() + 2 * meshes[i].QuadCount();
  return n;
}

// The text after `label` on the output line that starts with it.
std::string LineAfter(const std::string& output, const std::string& label) {
  const size_t at = output.find("\n" + label);
  if (at == std::string::npos) return std::string();
  const size_t from = at + 1 + label.size();
  return output.substr(from, output.find('\n', from) - from);
}

// The models of one version's folder, or one share of them (the larger
// folders are taken in shares, as users spread a collection over machines).
struct Share {
  const char* version;
  int k, n;
};

class WholeModelCorpus : public testing::TestWithParam<Share> {};

TEST_P(WholeModelCorpus, MeshFormatsHoldWhatMeshgateShows) {
  VEL_REQUIRE_CORPUS();
  const Share& share = GetParam();
  const std::vector<fs::path> all = veltest::CorpusFiles(std::string("3dm/") + share.version, {".3dm"});
  std::vector<fs::path> files;
  for (size_t i = share.k; i < all.size(); i += share.n) files.push_back(all[i]);
  ASSERT_FALSE(files.empty());
  veltest::ScratchDir dir;
  std::string list;
  for (const fs::path& file : all) list += file.string() + "\n";
  veltest::WriteFileBytes(dir / "models.txt", list);
  const std::string inputs =
      " --files-from models.txt --shard " + std::to_string(share.k) + "/" + std::to_string(share.n);
  for (const char* folder : {"one", "two"}) fs::create_directory(dir / folder);
  // Two models at a time each meshed on one thread, then one model at a time
  // meshed on two.
  const veltest::ProgramRun one = veltest::RunIn(
      dir.path(), veltest::Program("velio") + " convert" + inputs + " --to stl,obj,rp --binary -d one -j 2 --threads 1");
  EXPECT_LE(one.status, 1) << one.err;
  const veltest::ProgramRun two = veltest::RunIn(
      dir.path(), veltest::Program("velio") + " convert" + inputs + " --to stl --binary -d two -j 1 --threads 2");
  EXPECT_EQ(two.status, one.status) << two.err;
  for (const auto& e : fs::directory_iterator(dir / "one"))
    EXPECT_NE(e.path().filename().string().rfind(".velio-", 0), 0u) << "a staging folder is left: " << e.path();

  int withSurfaces = 0, closedModels = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    ONX_Model model;
    ASSERT_TRUE(model.Read(file.c_str()));
    const bool surfaces = HoldsSurfaces(model);
    withSurfaces += surfaces;
    const std::string stem = file.stem().string();
    const fs::path stl = dir / "one" / (stem + ".stl");
    EXPECT_TRUE(veltest::ReadFileBytes(stl) == veltest::ReadFileBytes(dir / "two" / (stem + ".stl")))
        << "one thread and two give different STL files";

    const veltest::ProgramRun run = veltest::RunIn(
        dir.path(), veltest::Program("meshgate") + " " + veltest::Quote(file) + " -o out.pdf --prc out.prc");
    if (run.status == 1 && run.err.find("nothing to write; left out: ") != std::string::npos) {
      // Nothing to show: velio wrote nothing of it either, and said why.
      EXPECT_FALSE(surfaces);
      EXPECT_NE(one.err.find("velio: " + file.string() + ": " + stem + ".stl: nothing to write; left out: "),
                std::string::npos)
          << one.err;
      for (const char* ext : {".stl", ".obj", ".rp"}) EXPECT_FALSE(fs::exists(dir / "one" / (stem + ext))) << ext;
      std::printf("%-36s nothing to show: %s\n", file.filename().c_str(),
                  LineAfter(run.err, "meshgate: " + file.string() + ": ").c_str());
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(veltest::ReadFileBytes(dir / "out.pdf").rfind("%PDF-", 0), 0u);
    const PrcTriangles shown = ReadPrcTriangles(dir / "out.prc");
    std::printf("%-36s triangles %8lld %s\n", file.filename().c_str(), shown.triangles,
                LineAfter(run.out, "  wrote ").c_str());
    if (surfaces) {
      EXPECT_GT(shown.triangles, 0);
      EXPECT_TRUE(shown.coloured);
    }
    // velio, same settings: the same triangles in the same box, in every format and peer.
    const StlShape shape = ReadStl(stl);
    EXPECT_EQ(shape.triangles, shown.triangles);
    EXPECT_EQ(RpTriangles(dir / "one" / (stem + ".rp")), shown.triangles);
    if (shown.triangles > 0) {  // an empty mesh file (of a model of no objects) is nothing for assimp
      EXPECT_EQ(veltest::AssimpTriangles(stl), shown.triangles);
      EXPECT_EQ(veltest::AssimpTriangles(dir / "one" / (stem + ".obj")), shown.triangles);
    }
    for (int k = 0; k < 3 && shown.box.IsValid(); ++k) {
      EXPECT_FLOAT_EQ(shape.box.m_min[k], shown.box.m_min[k]);
      EXPECT_FLOAT_EQ(shape.box.m_max[k], shown.box.m_max[k]);
    }
    const bool closed = AllClosedBreps(model);
    closedModels += closed;
    if (closed) {
      EXPECT_EQ(shape.openEdges, 0) << "a model of closed breps gives an open mesh";
    }
    if (shape.triangles > 0) {
      const auto [open, volume] = AdmeshOpen(stl);
      if (open >= 0) {
        EXPECT_EQ(open == 0, shape.openEdges == 0)
            << "admesh: " << open << " facets with open edges, ours " << shape.openEdges << " open edges";
        if (closed) {
          EXPECT_GT(volume, 0.0) << "the closed mesh faces inwards";
        }
      }
    }
  }
  std::printf("%d models with surfaces or meshes, %d of closed breps only\n", withSurfaces, closedModels);
}

INSTANTIATE_TEST_SUITE_P(Versions, WholeModelCorpus,
                         testing::Values(Share{"v1", 0, 2}, Share{"v1", 1, 2}, Share{"v2", 0, 3}, Share{"v2", 1, 3},
                                         Share{"v2", 2, 3}, Share{"v3", 0, 3}, Share{"v3", 1, 3}, Share{"v3", 2, 3},
                                         Share{"v4", 0, 1}, Share{"v5", 0, 1}, Share{"v6", 0, 1}, Share{"v7", 0, 1},
                                         Share{"v8", 0, 1}),
                         [](const testing::TestParamInfo<Share>& info) {
                           return std::string(info.param.version) + "_" + std::to_string(info.param.k) + "of" +
                                  std::to_string(info.param.n);
                         });

}  // namespace
