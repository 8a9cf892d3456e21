// A second STL reader: admesh, given the files the writer produces, sees the
// kind of file, every facet and the mesh's extent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MeshFormatTestUtil.h"
#include "TestFiles.h"
#include "VelSTL.h"

namespace {

// admesh's report on `file` without any repair, or "" when it cannot be run.
std::string AdmeshReport(const std::string& file) {
  const std::string command = "admesh --no-check '" + file + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  return pclose(pipe) == 0 ? out : "";
}

// The value after `label` in the report ("Number of facets                 :  1368").
double ReportValue(const std::string& report, const std::string& label) {
  const size_t at = report.find(label);
  if (at == std::string::npos) return NAN;
  size_t p = at + label.size();
  while (p < report.size() && (report[p] == ' ' || report[p] == ':' || report[p] == '=')) ++p;
  return std::stod(report.substr(p, 32));
}

TEST(AdmeshPeer, WrittenFilesHaveTheirFacetsAndExtent) {
  if (std::system("command -v admesh >/dev/null 2>&1") != 0) GTEST_SKIP() << "admesh is not installed";
  veltest::ScratchDir dir;
  ON_Mesh mesh = meshtest::QuadMesh(40);  // 80 facets once the quads are split
  for (int i = 0; i < mesh.VertexCount(); ++i) mesh.m_V[i].z = 0.25f * std::sin(0.7f * i) - 3.5f;
  double lo[3], hi[3];
  ASSERT_TRUE(mesh.GetBBox(lo, hi));
  for (int binary : {0, 1}) {
    SCOPED_TRACE(binary);
    const std::string path = (dir / (binary ? "b.stl" : "t.stl")).string();
    ASSERT_EQ(VelSTL::MeshToSTL(mesh, path.c_str(), binary), 1);
    const std::string report = AdmeshReport(path);
    ASSERT_FALSE(report.empty());
    EXPECT_NE(report.find(binary ? "Binary STL file" : "ASCII STL file"), std::string::npos) << report;
    EXPECT_EQ(ReportValue(report, "Number of facets"), 80.0) << report;
    const char* axes[] = {"X", "Y", "Z"};
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(ReportValue(report, std::string("Min ") + axes[d]), lo[d], 1e-6) << report;
      EXPECT_NEAR(ReportValue(report, std::string("Max ") + axes[d]), hi[d], 1e-6) << report;
    }
  }
}

}  // namespace
