// Every corpus model with meshes through Import: the host's PDF passes qpdf's
// check and its 3D stream decodes to the file's meshes, merged and split into
// triangles, corner by corner.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImportFixture.h"
#include "PdfContents.h"
#include "PRCFileReader.h"
#include "Vel3DM.h"

namespace importtest {
namespace {

// Called while the tests are being registered, before any of them runs, so the list is fixed at
// program start.
std::vector<fs::path> CorpusModels() { return veltest::CorpusFiles("3dm", {".3dm"}); }

// Googletest takes only letters, digits and underscores in a parameter's name, so every other
// character of the path below the 3dm folder becomes an underscore: v3/v3_Soccer.3dm gives
// v3_v3_Soccer_3dm. The names must also be unique, so two paths may not differ in punctuation
// alone.
std::string TestName(const fs::path& file) {
  std::string name = fs::relative(file, veltest::CorpusDir() / "3dm").string();
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

class CorpusImport : public ImportTest, public ::testing::WithParamInterface<fs::path> {};

TEST_P(CorpusImport, BecomesAPdfHoldingItsTriangles) {
  VEL_REQUIRE_CORPUS();
  const fs::path& file = GetParam();
  ON_ClassArray<ON_Mesh> meshes;
  ASSERT_EQ(Vel3DM::_3DMToMesh(file.c_str(), meshes), 1) << Vel3DM::GetError();
  if (meshes.Count() == 0) GTEST_SKIP() << "no meshes in " << file;
  int triangles = 0;
  // The expected corners are plain numbers of their own, so the meshes can be freed before the
  // plug-in reads the same file for itself.
  const std::vector<double> corners = ExpectedCorners(meshes, triangles);
  meshes.Destroy();

  // Taken after SetUp has loaded the plug-in, so what it holds for as long as it is loaded counts
  // on both sides of the comparison.
  const HostResources before = ResourcesOf(*host_);
  Import(file);
  // The text after << is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_EQ(ResourcesOf(*host_), before);
  EXPECT_TRUE(Entries(temp_.path()).empty());
  ASSERT_EQ(host_->Documents().size(), 1u);
  const acrohost::HostDocument& doc = host_->Documents()[0];
  EXPECT_EQ(doc.title, "Model");
  EXPECT_EQ(doc.triangles, static_cast<size_t>(triangles));

  std::string output;
  EXPECT_TRUE(QpdfChecks(doc.parts.pdf, output)) << output;
  std::string why;
  const std::string stream = PrcStreamOf(doc.parts.pdf, why);
  ASSERT_EQ(stream, doc.prc) << why;

  prc::PrcFile prcFile;
  std::string error;
  ASSERT_TRUE(prc::ReadPrc(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), prcFile, error)) << error;
  EXPECT_EQ(prcFile.modelFileName, "ModelFile");
  ASSERT_EQ(prcFile.fileStructures.size(), 1u);
  const prc::FileStructure& structure = prcFile.fileStructures[0];
  ASSERT_EQ(structure.parts.size(), 1u);
  ASSERT_EQ(structure.parts[0].items.size(), 1u);
  EXPECT_EQ(structure.parts[0].items[0].tessellation, 1u);
  ASSERT_FALSE(structure.occurrences.empty());
  EXPECT_EQ(structure.occurrences[0].name, "Model");
  ASSERT_EQ(structure.tessellations.size(), 1u);
  const prc::Tess3D& tess = structure.tessellations[0];

  const auto n = static_cast<uint32_t>(triangles);
  ASSERT_EQ(tess.coordinates.size(), corners.size());
  const long diff = FirstDifference(tess.coordinates, corners);
  // Nine coordinates make a triangle, so a difference at index 31 lies in triangle 3. The sizes
  // are asserted equal first because a failure indexes both lists with the same number.
  EXPECT_EQ(diff, -1) << "triangle " << diff / 9 << ": " << tess.coordinates[diff] << " instead of " << corners[diff];
  ASSERT_EQ(tess.triangulatedIndices.size(), 4 * static_cast<size_t>(n));
  ASSERT_EQ(tess.normals.size(), 3 * static_cast<size_t>(n));
  // Four indices describe a triangle: its one normal, then its three corners, as offsets into the
  // flat arrays of numbers. Triangle 2 must read 6, 18, 21, 24. No corner is shared between
  // triangles.
  for (uint32_t i = 0; i < n; ++i) {
    const std::vector<uint32_t> expected{3 * i, 9 * i, 9 * i + 3, 9 * i + 6};
    const std::vector<uint32_t> got(tess.triangulatedIndices.begin() + 4 * i,
                                    tess.triangulatedIndices.begin() + 4 * i + 4);
    ASSERT_EQ(got, expected) << "triangle " << i;
  }
  ASSERT_EQ(tess.faces.size(), 1u);
  EXPECT_EQ(tess.faces[0].sizesTriangulated, std::vector<uint32_t>{n});
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusImport, ::testing::ValuesIn(CorpusModels()),
                         [](const auto& info) { return TestName(info.param); });
// Without corpus files the suite has no parameters, which googletest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusImport);

// Models without meshes are skipped above; these two must not be.
TEST(CorpusModels, IncludeModelsWithMeshes) {
  VEL_REQUIRE_CORPUS();
  for (const char* name : {"v3/v3_Soccer.3dm", "v5/v5_example_file.3dm"}) {
    ON_ClassArray<ON_Mesh> meshes;
    EXPECT_EQ(Vel3DM::_3DMToMesh((veltest::CorpusDir() / "3dm" / name).c_str(), meshes), 1) << name;
    EXPECT_GT(meshes.Count(), 0) << name;
  }
}

}  // namespace
}  // namespace importtest
