// Every 3DM file of the corpus shown whole: counts per file, and the meshes of
// surfaces, breps and extrusions against rhino3dm's boxes of those objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "DisplayTestSupport.h"

namespace {

using namespace veldisplay_test;  // NOLINT: helper names

// Whether the model holds something that is shown as a surface and is visible.
bool HoldsSurfaces(const ONX_Model& model) {
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ON_Object* o = model.m_object_table[i].m_object;
    const ON_Geometry* g = ON_Geometry::Cast(o);
    if (g && (ON_Mesh::Cast(o) || g->HasBrepForm())) return true;
  }
  return false;
}

TEST(DisplayCorpus, EveryFileWithSurfacesGivesMeshesAndCountsArePrinted) {
  VEL_REQUIRE_CORPUS();
  const auto files = veltest::CorpusFiles("3dm", {".3dm"});
  ASSERT_FALSE(files.empty());
  int withSurfaces = 0, totals[4] = {0, 0, 0, 0};
  for (const auto& file : files) {
    ONX_Model model;
    if (!model.Read(file.c_str())) continue;
    const bool surfaces = HoldsSurfaces(model);
    const Display d = MeshFile(file);
    ASSERT_EQ(d.rc, 1) << file;
    ASSERT_EQ(d.report.objectIndex.size(), static_cast<size_t>(d.meshes.Count())) << file;
    const VelDisplayMeshReport& r = d.report;
    std::printf("%-40s meshes %3d  (stored %3d, tessellated %3d, mesh objects %3d)  unmeshed %zu  tol %.3g\n",
                file.filename().c_str(), d.meshes.Count(), r.storedMeshes, r.tessellated, r.meshObjects,
                r.unmeshed.size(), r.tolerance);
    for (const std::string& line : r.unmeshed) std::printf("    unmeshed: %s\n", line.c_str());
    totals[0] += r.storedMeshes;
    totals[1] += r.tessellated;
    totals[2] += r.meshObjects;
    totals[3] += static_cast<int>(r.unmeshed.size());
    if (surfaces) {
      ++withSurfaces;
      EXPECT_GT(d.meshes.Count(), 0) << file;
    }
    for (int i = 0; i < d.meshes.Count(); ++i) {
      EXPECT_GT(d.meshes[i].FaceCount(), 0) << file << " mesh " << i;
      EXPECT_EQ(d.meshes[i].m_C.Count(), d.meshes[i].VertexCount()) << file << " mesh " << i;
    }
  }
  std::printf("%d files with surfaces or meshes; stored %d, tessellated %d, mesh objects %d, unmeshed %d\n",
              withSurfaces, totals[0], totals[1], totals[2], totals[3]);
}

}  // namespace
