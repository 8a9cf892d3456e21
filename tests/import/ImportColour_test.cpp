// Vertex colours through the plug-in's entry for the program's whole model:
// meshes whose every vertex has a colour reach the PRC file corner by corner
// and colour the poster; meshes without them give the very file they gave
// before colours were written at all. The Import command writes none.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "Document3D.h"
#include "ImportFixture.h"
#include "PRCFileReader.h"
#include "PdfContents.h"

namespace importtest {
namespace {

// A colour that tells the point apart: the corner it is shown at must be this point.
ON_Color ColourOfPoint(const ON_3dPoint& p) {
  return ON_Color(static_cast<int>(200 + 12 * p.x), static_cast<int>(40 * p.y), static_cast<int>(30 + 20 * p.z));
}

// Paints every vertex; `blue` makes the mesh blue-dominant, else red-dominant.
ON_Mesh Painted(ON_Mesh mesh, bool blue) {
  mesh.m_C.SetCount(0);
  for (int v = 0; v < mesh.VertexCount(); ++v) {
    const ON_Color c = ColourOfPoint(mesh.m_V[v]);
    mesh.m_C.Append(blue ? ON_Color(c.Blue() / 4, c.Green() / 4, 255 - c.Red() / 8) : c);
  }
  return mesh;
}

ON_Mesh Moved(ON_Mesh mesh, double dx) {
  for (int v = 0; v < mesh.VertexCount(); ++v) mesh.m_V[v].x += static_cast<float>(dx);
  return mesh;
}

// Pixels of the poster whose red (or blue) is more than twice each other component.
std::pair<size_t, size_t> RedAndBluePixels(const doc3d::Image& image) {
  size_t red = 0, blue = 0;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    const int r = image.rgb[i], g = image.rgb[i + 1], b = image.rgb[i + 2];
    red += (r > 2 * g && r > 2 * b);
    blue += (b > 2 * r && b > 2 * g);
  }
  return {red, blue};
}

using ImportColour = ImportTest;

TEST_F(ImportColour, ColouredMeshesReachThePrcCornerByCornerAndColourThePoster) {
  const ON_Mesh red = Painted(Quad(0), false);
  const ON_Mesh blue = Painted(Moved(Triangle(0), 3.0), true);
  std::map<std::tuple<double, double, double>, ON_Color> colourAt;
  for (const ON_Mesh* m : {&red, &blue})
    for (int v = 0; v < m->VertexCount(); ++v) colourAt[{m->m_V[v].x, m->m_V[v].y, m->m_V[v].z}] = m->m_C[v];
  WriteModel(files_ / "coloured.3dm", {red, blue});
  ASSERT_EQ(OpenDisplayModel(files_ / "coloured.3dm"), 1);
  ASSERT_TRUE(Messages().empty()) << Messages().front();
  ASSERT_EQ(host_->Documents().size(), 1u);
  const acrohost::HostDocument& doc = host_->Documents().front();

  prc::PrcFile file;
  std::string error;
  ASSERT_TRUE(prc::ReadPrc(reinterpret_cast<const uint8_t*>(doc.prc.data()), doc.prc.size(), file, error)) << error;
  const prc::Tess3D& tess = file.fileStructures.at(0).tessellations.at(0);
  ASSERT_EQ(tess.faces.size(), 1u);
  const prc::TessFace& face = tess.faces[0];
  ASSERT_TRUE(face.hasVertexColours);
  EXPECT_FALSE(face.isRgba);
  ASSERT_EQ(tess.coordinates.size(), 27u);  // the quad's two triangles and the triangle
  ASSERT_EQ(face.rgbaVertices.size(), 27u);
  for (size_t corner = 0; corner < 9; ++corner) {
    const auto at = colourAt.find(
        {tess.coordinates[3 * corner], tess.coordinates[3 * corner + 1], tess.coordinates[3 * corner + 2]});
    ASSERT_NE(at, colourAt.end()) << "corner " << corner << " is none of the meshes' points";
    EXPECT_EQ(face.rgbaVertices[3 * corner], at->second.Red()) << corner;
    EXPECT_EQ(face.rgbaVertices[3 * corner + 1], at->second.Green()) << corner;
    EXPECT_EQ(face.rgbaVertices[3 * corner + 2], at->second.Blue()) << corner;
  }

  const auto [redPixels, bluePixels] = RedAndBluePixels(doc.parts.poster);
  EXPECT_GT(redPixels, 2000u);  // the 2 x 1 quad
  EXPECT_GT(bluePixels, 500u);  // the triangle, a quarter of its area
}

TEST_F(ImportColour, OneMeshWithoutColoursLeavesTheModelUncoloured) {
  // Colours only where every vertex of the merged mesh has one: no colours are
  // made up for the uncoloured part, and the poster is the usual grey-blue.
  WriteModel(files_ / "mixed.3dm", {Painted(Quad(0), false), Moved(Triangle(0), 3.0)});
  ASSERT_EQ(OpenDisplayModel(files_ / "mixed.3dm"), 1);
  ASSERT_EQ(host_->Documents().size(), 1u);
  const acrohost::HostDocument& doc = host_->Documents().front();
  prc::PrcFile file;
  std::string error;
  ASSERT_TRUE(prc::ReadPrc(reinterpret_cast<const uint8_t*>(doc.prc.data()), doc.prc.size(), file, error)) << error;
  EXPECT_FALSE(file.fileStructures.at(0).tessellations.at(0).faces.at(0).hasVertexColours);
  EXPECT_EQ(RedAndBluePixels(doc.parts.poster).first, 0u);
}

TEST_F(ImportColour, TheImportCommandWritesNoColoursAndAMissingFileIsAnAlert) {
  WriteModel(files_ / "coloured.3dm", {Painted(Quad(0), false)});
  Import(files_ / "coloured.3dm");
  ASSERT_EQ(host_->Documents().size(), 1u);
  prc::PrcFile file;
  std::string error;
  const std::string& prc = host_->Documents().front().prc;
  ASSERT_TRUE(prc::ReadPrc(reinterpret_cast<const uint8_t*>(prc.data()), prc.size(), file, error)) << error;
  EXPECT_FALSE(file.fileStructures.at(0).tessellations.at(0).faces.at(0).hasVertexColours);

  EXPECT_EQ(OpenDisplayModel(files_ / "missing.3dm"), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to read 3DM file"});
  EXPECT_EQ(host_->Documents().size(), 1u);
}

TEST_F(ImportColour, ModelsWithoutColoursGiveThePrcOfBefore) {
  VEL_REQUIRE_CORPUS();
  ScopedEnv fixed("VEL_A3D_FIXED_UUIDS", "1");
  for (const PrcBefore& b : kPrcBefore) {
    SCOPED_TRACE(b.model);
    const size_t before = host_->Documents().size();
    ASSERT_EQ(OpenDisplayModel(veltest::CorpusDir() / b.model), 1);
    ASSERT_EQ(host_->Documents().size(), before + 1);
    const std::string& prc = host_->Documents().back().prc;
    const std::string plain = PlainPrcSections(prc);
    EXPECT_EQ(plain.size(), b.plainBytes);
    EXPECT_EQ(Fingerprint(plain), b.plainFingerprint);
  }
}

}  // namespace
}  // namespace importtest
