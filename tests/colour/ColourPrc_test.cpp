// Vertex colours through the document path: the 3D library stand-in's records, the
// PRC it writes, the independent reader, the triangles and poster of the document,
// and the 3DM files and merged meshes they start from.

#include "A3DLibAPI.h"
#include "Document3D.h"
#include "PRCFileReader.h"
#include "ScopedEnv.h"
#include "TestFiles.h"
#include "TestMeshes.h"
#include "Vel3DM.h"
#include "opennurbs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Two triangles side by side in the plane z = 0, one normal each.
struct TwoTriangles {
  std::vector<double> coordinates{0, 0, 0, 1, 0, 0, 0, 1, 0, /**/ 1, 0, 0, 1, 1, 0, 0, 1, 0};
  std::vector<double> normals{0, 0, 1, 0, 0, 1};
  std::vector<uint32_t> indices{0, 0, 3, 6, 3, 9, 12, 15};
};

class ColourPrc : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(A3DDllInitialize(2, 0), kA3DSuccess); }
  void TearDown() override { A3DDllTerminate(); }

  // The tessellation from `face` (its triangle counts filled in here), written as a PRC
  // file; the status of the first call that failed.
  A3DStatus Write(A3DTessFaceRecord face, const std::string& path) {
    const TwoTriangles t;
    uint32_t count = 2;
    face.usedEntities = 32;
    face.triangleCountSize = 1;
    face.triangleCounts = &count;
    A3DTess3DRecord tess = A3DClearedRecord<A3DTess3DRecord>();
    tess.normalCount = 6;
    tess.normals = t.normals.data();
    tess.triangleIndexCount = 8;
    tess.triangleIndices = t.indices.data();
    tess.faceCount = 1;
    tess.faces = &face;
    A3DEntity* tessellation = nullptr;
    if (const A3DStatus s = A3DTess3DCreate(&tess, &tessellation); s != kA3DSuccess) return s;
    A3DTessBaseRecord base = A3DClearedRecord<A3DTessBaseRecord>();
    base.coordinateCount = 18;
    base.coordinates = t.coordinates.data();
    A3DTessBaseSet(tessellation, &base);
    A3DPolyBrepModelRecord poly = A3DClearedRecord<A3DPolyBrepModelRecord>();
    A3DEntity* model = nullptr;
    A3DRiPolyBrepModelCreate(&poly, &model);
    A3DRepresentationItemRecord item = A3DClearedRecord<A3DRepresentationItemRecord>();
    item.tessellation = tessellation;
    A3DRiRepresentationItemSet(model, &item);
    A3DPartDefinitionRecord part = A3DClearedRecord<A3DPartDefinitionRecord>();
    part.representationItemCount = 1;
    part.representationItems = &model;
    A3DEntity* partEntity = nullptr;
    A3DAsmPartDefinitionCreate(&part, &partEntity);
    A3DProductOccurrenceRecord occ = A3DClearedRecord<A3DProductOccurrenceRecord>();
    occ.partDefinition = partEntity;
    A3DEntity* occurrence = nullptr;
    A3DAsmProductOccurrenceCreate(&occ, &occurrence);
    A3DModelFileRecord file = A3DClearedRecord<A3DModelFileRecord>();
    file.unit = 1.0;
    file.occurrenceCount = 1;
    file.occurrences = &occurrence;
    A3DEntity* modelFile = nullptr;
    A3DAsmModelFileCreate(&file, &modelFile);
    A3DPrcExportRecord params = A3DClearedRecord<A3DPrcExportRecord>();
    const A3DStatus written = A3DAsmModelFileWriteToFile(modelFile, &params, path.c_str());
    A3DAsmModelFileDelete(modelFile);
    return written;
  }

  veltest::ScratchDir m_dir;
};

TEST_F(ColourPrc, CornerColoursComeBackFromTheFileAndTheDocumentTriangles) {
  // Runs of equal colours and changes from one corner to the next, RGB and RGBA.
  const std::vector<uint8_t> rgb{255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 10, 200, 30};
  std::vector<uint8_t> rgba;
  for (size_t i = 0; i < rgb.size(); i += 3)
    rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], static_cast<uint8_t>(i * 7)});
  for (const bool withAlpha : {false, true}) {
    SCOPED_TRACE(withAlpha ? "RGBA" : "RGB");
    const std::vector<uint8_t>& colours = withAlpha ? rgba : rgb;
    A3DTessFaceRecord face = A3DClearedRecord<A3DTessFaceRecord>();
    face.m_pucRGBAVertices = colours.data();
    face.m_uiRGBAVerticesSize = static_cast<uint32_t>(colours.size());
    face.m_bIsRGBA = withAlpha;
    const std::string path = (m_dir / "coloured.prc").string();
    ASSERT_EQ(Write(face, path), kA3DSuccess);

    prc::PrcFile file;
    std::string error;
    ASSERT_TRUE(prc::ReadPrcFile(path, file, error)) << error;
    const prc::TessFace& read = file.fileStructures.at(0).tessellations.at(0).faces.at(0);
    EXPECT_TRUE(read.hasVertexColours);
    EXPECT_EQ(read.isRgba, withAlpha);
    EXPECT_EQ(read.rgbaVertices, colours);

    doc3d::TriangleSet set;
    ASSERT_TRUE(doc3d::TrianglesFromPrc(veltest::ReadFileBytes(path), set, error)) << error;
    ASSERT_EQ(set.triangles.size(), 2u);
    ASSERT_EQ(set.corner_colours.size(), 2u);
    EXPECT_EQ(set.corner_colours[0][0], (doc3d::Rgb{255, 0, 0}));
    EXPECT_EQ(set.corner_colours[1][0], (doc3d::Rgb{0, 0, 255}));
    EXPECT_EQ(set.corner_colours[1][2], (doc3d::Rgb{10, 200, 30}));
  }
}

TEST_F(ColourPrc, FacesWithoutColoursAreWrittenAsBefore) {
  // An older caller's face record ends before the colour fields; a zero colour size
  // means no colours. Both give the file a face without colours gives.
  const std::string plain = (m_dir / "plain.prc").string(), older = (m_dir / "older.prc").string();
  {
    const veltest::ScopedEnv fixedUuids("VEL_A3D_FIXED_UUIDS", "1");
    A3DTessFaceRecord face = A3DClearedRecord<A3DTessFaceRecord>();
    ASSERT_EQ(Write(face, plain), kA3DSuccess);
    const uint8_t ignored[3] = {1, 2, 3};
    face.m_pucRGBAVertices = ignored;  // size 0: not read
    face.size = static_cast<uint16_t>(offsetof(A3DTessFaceRecord, m_pucRGBAVertices));
    ASSERT_EQ(Write(face, older), kA3DSuccess);
  }
  EXPECT_EQ(veltest::ReadFileBytes(plain), veltest::ReadFileBytes(older));
  prc::PrcFile file;
  std::string error;
  ASSERT_TRUE(prc::ReadPrcFile(plain, file, error)) << error;
  EXPECT_FALSE(file.fileStructures.at(0).tessellations.at(0).faces.at(0).hasVertexColours);
  doc3d::TriangleSet set;
  ASSERT_TRUE(doc3d::TrianglesFromPrc(veltest::ReadFileBytes(plain), set, error)) << error;
  EXPECT_TRUE(set.corner_colours.empty());
}

TEST_F(ColourPrc, ColourCountsThatDoNotFitTheTrianglesAreRefused) {
  const std::vector<uint8_t> colours(4 * 6 + 1, 7);
  struct Case {
    uint32_t size;
    bool rgba;
  };
  // Two triangles have six corners: 18 bytes as RGB, 24 as RGBA.
  for (const Case c : {Case{17, false}, Case{19, false}, Case{24, false}, Case{18, true}, Case{25, true}}) {
    SCOPED_TRACE(c.size);
    A3DTessFaceRecord face = A3DClearedRecord<A3DTessFaceRecord>();
    face.m_pucRGBAVertices = colours.data();
    face.m_uiRGBAVerticesSize = c.size;
    face.m_bIsRGBA = c.rgba;
    EXPECT_EQ(Write(face, (m_dir / "bad.prc").string()), kA3DInvalidRecord);
  }
  A3DTessFaceRecord face = A3DClearedRecord<A3DTessFaceRecord>();
  face.m_uiRGBAVerticesSize = 18;  // a size without colours
  EXPECT_EQ(Write(face, (m_dir / "bad.prc").string()), kA3DInvalidRecord);
}

// Share of red in the poster's pixels that are not background white.
struct PixelCount {
  size_t model = 0, redDominant = 0;
};
PixelCount CountPixels(const doc3d::Image& image) {
  PixelCount count;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    const int r = image.rgb[i], g = image.rgb[i + 1], b = image.rgb[i + 2];
    if (r == 255 && g == 255 && b == 255) continue;
    ++count.model;
    if (r > 2 * g && r > 2 * b) ++count.redDominant;
  }
  return count;
}

TEST(ColourPoster, ShadesTheCornerColoursInsteadOfTheDefault) {
  doc3d::TriangleSet set;
  set.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  set.triangles = {{0, 1, 2}, {0, 2, 3}};
  const doc3d::View view = doc3d::DefaultView(doc3d::BoundsOf(set));

  const PixelCount plain = CountPixels(doc3d::RenderPoster(set, view, 160, 120));
  ASSERT_GT(plain.model, 500u);
  EXPECT_EQ(plain.redDominant, 0u);

  const doc3d::Rgb red{230, 20, 10};
  set.corner_colours = {{red, red, red}, {red, red, red}};
  const PixelCount coloured = CountPixels(doc3d::RenderPoster(set, view, 160, 120));
  EXPECT_EQ(coloured.model, plain.model);
  // Every pixel of the model, anti-aliased edges aside, is red.
  EXPECT_GT(coloured.redDominant, coloured.model * 9 / 10);

  // Black is lifted to a dark grey that still shows the shading, never to white.
  const doc3d::Rgb black{0, 0, 0};
  set.corner_colours = {{black, black, black}, {black, black, black}};
  const doc3d::Image dark = doc3d::RenderPoster(set, view, 160, 120);
  const size_t centre = (60 * 160 + 80) * 3;
  EXPECT_GT(dark.rgb[centre], 10);
  EXPECT_LT(dark.rgb[centre], 90);
  EXPECT_EQ(dark.rgb[centre], dark.rgb[centre + 1]);
}

TEST(ColourMeshes, ThreeDmFilesAndMergedMeshesKeepVertexColours) {
  veltest::ScratchDir dir;
  ON_ClassArray<ON_Mesh> meshes;
  meshes.Append(veltest::Triangle(0));
  meshes.Append(veltest::Quad(1));
  for (int m = 0; m < 2; ++m)
    for (int v = 0; v < meshes[m].VertexCount(); ++v)
      meshes[m].m_C.Append(ON_Color(40 * v + 1, m == 0 ? 200 : 10, 7 * v));
  const std::string file = (dir / "coloured.3dm").string();
  ASSERT_EQ(Vel3DM::MeshTo3DM(meshes, file.c_str(), 0, 4), 1) << Vel3DM::GetError();
  ON_ClassArray<ON_Mesh> read;
  ASSERT_EQ(Vel3DM::_3DMToMesh(file.c_str(), read), 1) << Vel3DM::GetError();
  ASSERT_EQ(read.Count(), 2);
  for (int m = 0; m < 2; ++m) {
    ASSERT_TRUE(read[m].HasVertexColors()) << m;
    for (int v = 0; v < meshes[m].VertexCount(); ++v)
      EXPECT_EQ(static_cast<unsigned>(read[m].m_C[v]), static_cast<unsigned>(meshes[m].m_C[v])) << m << " " << v;
  }

  ON_Mesh merged;
  merged.Append(read[0]);
  merged.Append(read[1]);
  merged.ConvertQuadsToTriangles();
  ASSERT_TRUE(merged.HasVertexColors());
  EXPECT_EQ(static_cast<unsigned>(merged.m_C[3]), static_cast<unsigned>(meshes[1].m_C[0]));
  // One part without colours: the merged mesh has none rather than misplaced ones.
  merged.Append(veltest::Triangle(2));
  EXPECT_FALSE(merged.HasVertexColors());
  EXPECT_EQ(merged.m_C.Count(), 0);
}

}  // namespace
