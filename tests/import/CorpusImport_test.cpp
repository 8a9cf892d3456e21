// Every corpus model with meshes through Import: the host's PDF passes qpdf's
// check and its 3D stream decodes to the file's meshes, merged and split into
// triangles, corner by corner.

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImportFixture.h"
#include "PRCFileReader.h"
#include "Vel3DM.h"

namespace importtest {
namespace {

std::vector<fs::path> CorpusModels() {
  return veltest::CorpusFiles("3dm", {".3dm"});
}

std::string TestName(const fs::path& file) {
  std::string name = fs::relative(file, veltest::CorpusDir() / "3dm").string();
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// The corners the PRC file must hold: the meshes appended in order, quads
// split, three corners per triangle as doubles.
std::vector<double> ExpectedCorners(const ON_ClassArray<ON_Mesh>& meshes, int& triangles) {
  ON_Mesh merged;
  for (int i = 0; i < meshes.Count(); ++i) merged.Append(meshes[i]);
  merged.ConvertQuadsToTriangles();
  triangles = merged.FaceCount();
  std::vector<double> corners;
  corners.reserve(9 * static_cast<size_t>(triangles));
  for (int i = 0; i < triangles; ++i)
    for (int k = 0; k < 3; ++k) {
      const ON_3fPoint& p = merged.m_V[merged.m_F[i].vi[k]];
      corners.insert(corners.end(), {double(p.x), double(p.y), double(p.z)});
    }
  return corners;
}

// Index of the first coordinate that differs (NaN matches NaN), or -1.
long FirstDifference(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return static_cast<long>(i);
  return -1;
}

bool QpdfChecks(const std::string& pdf, std::string& output) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "model.pdf", pdf);
  const std::string command =
      "qpdf --check '" + (dir / "model.pdf").string() + "' > '" + (dir / "check.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  output = veltest::ReadFileBytes(dir / "check.txt");
  return status == 0;
}

// The 3D stream of the page's first annotation, or "" with a reason.
std::string PrcStreamOf(const std::string& pdfBytes, std::string& why) {
  QPDF pdf;
  pdf.processMemoryFile("model.pdf", pdfBytes.data(), pdfBytes.size());
  std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
  if (pages.size() != 1) return why = "pages: " + std::to_string(pages.size()), "";
  QPDFObjectHandle annots = pages[0].getKey("/Annots");
  if (!annots.isArray() || annots.getArrayNItems() < 1) return why = "no annotations", "";
  QPDFObjectHandle stream = annots.getArrayItem(0).getKey("/3DD");
  if (!stream.isStream()) return why = "no 3D stream", "";
  QPDFObjectHandle subtype = stream.getDict().getKey("/Subtype");
  if (!subtype.isName() || subtype.getName() != "/PRC") return why = "3D stream is not /PRC", "";
  auto data = stream.getStreamData(qpdf_dl_generalized);
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

class CorpusImport : public ImportTest, public ::testing::WithParamInterface<fs::path> {};

TEST_P(CorpusImport, BecomesAPdfHoldingItsTriangles) {
  VEL_REQUIRE_CORPUS();
  const fs::path& file = GetParam();
  ON_ClassArray<ON_Mesh> meshes;
  ASSERT_EQ(Vel3DM::_3DMToMesh(file.c_str(), meshes), 1) << Vel3DM::GetError();
  if (meshes.Count() == 0) GTEST_SKIP() << "no meshes in " << file;
  int triangles = 0;
  const std::vector<double> corners = ExpectedCorners(meshes, triangles);
  meshes.Destroy();

  const HostResources before = ResourcesOf(*host_);
  Import(file);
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
  EXPECT_EQ(diff, -1) << "triangle " << diff / 9 << ": " << tess.coordinates[diff] << " instead of "
                      << corners[diff];
  ASSERT_EQ(tess.triangulatedIndices.size(), 4 * static_cast<size_t>(n));
  ASSERT_EQ(tess.normals.size(), 3 * static_cast<size_t>(n));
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
