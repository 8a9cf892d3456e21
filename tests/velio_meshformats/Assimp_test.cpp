// The readers and writers against the Open Asset Import Library, which users
// would otherwise use for STL and OBJ: every corpus file reads to what assimp
// reads, and every file the writers produce reads back in assimp to the mesh
// that was written.
//
// Differences by design, applied before comparing:
// - assimp keeps empty solids and faces of one or two corners (points, lines);
//   the readers keep neither.
// - OBJ faces of more than four corners are the quad of their first four here;
//   assimp is read without triangulation, and only its first four corners count.
// - The OBJ readers compact their meshes (degenerate faces go); the same
//   compaction is applied to assimp's faces.
// - assimp parses numbers with its own fast routine, which can be a unit in the
//   last place away from the correctly rounded single-precision value.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <assimp/Importer.hpp>
#include <cmath>
#include <sstream>

#include "MeshFormatTestUtil.h"
#include "TestFiles.h"
#include "VelOBJ.h"
#include "VelSTL.h"

namespace {

namespace fs = std::filesystem;
using Corner = std::array<float, 3>;
using Face = std::vector<Corner>;
using Faces = std::vector<Face>;

// The faces of every mesh assimp reads, without post-processing (no triangulation,
// no vertex joining). Faces of more than four corners keep their first four.
bool AssimpFaces(const fs::path& file, std::vector<Faces>& meshes, std::string& error) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(file.string(), 0);
  if (!scene) {
    error = importer.GetErrorString();
    return false;
  }
  meshes.clear();
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    Faces faces;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices < 3) continue;
      Face corners;
      for (unsigned k = 0; k < std::min(face.mNumIndices, 4u); ++k) {
        const aiVector3D& p = mesh->mVertices[face.mIndices[k]];
        corners.push_back({p.x, p.y, p.z});
      }
      faces.push_back(corners);
    }
    if (!faces.empty()) meshes.push_back(faces);
  }
  return true;
}

Faces OurFaces(const ON_Mesh& mesh) {
  Faces faces;
  for (const auto& corners : meshtest::FaceCorners(mesh)) {
    Face face;
    for (const ON_3fPoint& p : corners) face.push_back({p.x, p.y, p.z});
    faces.push_back(face);
  }
  return faces;
}

// The faces as a mesh of unshared vertices, compacted as the OBJ reader compacts.
Faces Compacted(const Faces& faces) {
  ON_Mesh mesh;
  for (const Face& f : faces) {
    const int v = mesh.VertexCount();
    for (const Corner& c : f) mesh.m_V.Append(ON_3fPoint(c[0], c[1], c[2]));
    mesh.m_F.Append(ON_MeshFace{{v, v + 1, v + 2, f.size() == 4 ? v + 3 : v + 2}});
  }
  mesh.Compact();
  return OurFaces(mesh);
}

bool Close(float a, float b, float tolerance) {
  return std::fabs(a - b) <= tolerance * (1.0f + std::max(std::fabs(a), std::fabs(b)));
}

// Face for face (in order), corner for corner; the first difference in `why`.
bool SameFaces(const Faces& ours, const Faces& peer, float tolerance, std::string& why) {
  if (ours.size() != peer.size()) {
    why = "face counts " + std::to_string(ours.size()) + " and " + std::to_string(peer.size());
    return false;
  }
  for (size_t i = 0; i < ours.size(); ++i) {
    if (ours[i].size() != peer[i].size()) {
      why = "face " + std::to_string(i) + " corner counts differ";
      return false;
    }
    for (size_t k = 0; k < ours[i].size(); ++k)
      for (int d = 0; d < 3; ++d)
        if (!Close(ours[i][k][d], peer[i][k][d], tolerance)) {
          std::ostringstream s;
          s << "face " << i << " corner " << k << " coordinate " << d << ": " << ours[i][k][d] << " and "
            << peer[i][k][d];
          why = s.str();
          return false;
        }
  }
  return true;
}

Faces Sorted(Faces faces) {
  std::sort(faces.begin(), faces.end());
  return faces;
}

Faces Concatenated(const std::vector<Faces>& meshes) {
  Faces all;
  for (const Faces& m : meshes) all.insert(all.end(), m.begin(), m.end());
  return all;
}

// Single precision parsed two ways: a few units in the last place.
constexpr float kParseTolerance = 1e-6f;
// Six decimals written: half a millionth, relative to 1.
constexpr float kTextTolerance = 1.5e-6f;

TEST(AssimpPeer, CorpusSTLReadsAsAssimpReadsIt) {
  VEL_REQUIRE_CORPUS();
  const auto files = veltest::CorpusFiles("stl", {".stl"});
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::vector<Faces> peer;
    std::string error;
    ASSERT_TRUE(AssimpFaces(file, peer, error)) << error;
    ON_ClassArray<ON_Mesh> ours;
    ASSERT_EQ(VelSTL::STLToMesh(file.c_str(), ours), 1);
    // One mesh per solid (empty solids aside), facets in file order.
    ASSERT_EQ(ours.Count(), static_cast<int>(peer.size()));
    for (int m = 0; m < ours.Count(); ++m) {
      std::string why;
      EXPECT_TRUE(SameFaces(OurFaces(ours[m]), peer[m], kParseTolerance, why)) << "mesh " << m << ": " << why;
    }
  }
}

TEST(AssimpPeer, CorpusOBJReadsAsAssimpReadsIt) {
  VEL_REQUIRE_CORPUS();
  const auto files = veltest::CorpusFiles("obj", {".obj"});
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::vector<Faces> peer;
    std::string error;
    ASSERT_TRUE(AssimpFaces(file, peer, error)) << error;
    const Faces peer_faces = Compacted(Concatenated(peer));

    ON_Mesh one;
    const int rc = VelOBJ::OBJToMesh(file.c_str(), one);
    if (peer_faces.empty()) {
      // Points and lines only: no mesh.
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(VelOBJ::GetError(), CString("Mesh has invalid geometry"));
      continue;
    }
    ASSERT_EQ(rc, 1) << VelOBJ::GetError().GetString();
    std::string why;
    // assimp orders faces by material; the reader keeps file order.
    EXPECT_TRUE(SameFaces(Sorted(OurFaces(one)), Sorted(peer_faces), kParseTolerance, why)) << why;

    // Per group: together the groups hold every face once (no corpus file names
    // two groups on one line).
    ON_ClassArray<ON_Mesh> groups;
    ASSERT_EQ(VelOBJ::OBJToMesh(file.c_str(), groups), 1);
    Faces grouped;
    for (int g = 0; g < groups.Count(); ++g) {
      const Faces f = OurFaces(groups[g]);
      grouped.insert(grouped.end(), f.begin(), f.end());
    }
    EXPECT_TRUE(SameFaces(Sorted(grouped), Sorted(peer_faces), kParseTolerance, why)) << "groups: " << why;
  }
}

// A generated mesh with quads, awkward numbers and a degenerate triangle.
ON_Mesh GeneratedMesh() {
  ON_Mesh mesh;
  const int n = 12;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      mesh.SetVertex(j * (n + 1) + i, ON_3dPoint(0.1 * i - 0.55, 1e3 * std::sin(0.3 * j), 1e-4 * i * j - 7.25));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int v = j * (n + 1) + i;
      if ((i + j) % 3 == 0)
        mesh.SetTriangle(mesh.FaceCount(), v, v + 1, v + n + 2);
      else
        mesh.SetQuad(mesh.FaceCount(), v, v + 1, v + n + 2, v + n + 1);
    }
  return mesh;
}

TEST(AssimpPeer, WrittenFilesReadBackInAssimp) {
  veltest::ScratchDir dir;
  std::vector<std::pair<std::string, ON_Mesh>> sources = {{"generated", GeneratedMesh()}};
  for (const fs::path& file : veltest::CorpusFiles("stl", {".stl"})) {
    ON_Mesh m;
    if (VelSTL::STLToMesh(file.c_str(), m) && m.FaceCount() > 0) sources.emplace_back(file.filename().string(), m);
  }
  for (const fs::path& file : veltest::CorpusFiles("obj", {".obj"})) {
    ON_Mesh m;
    if (VelOBJ::OBJToMesh(file.c_str(), m)) sources.emplace_back(file.filename().string(), m);
  }
  for (const auto& [name, mesh] : sources) {
    SCOPED_TRACE(name);
    // STL: the triangles in face order, the second halves of split quads at the end.
    ON_Mesh triangles(mesh);
    triangles.ConvertQuadsToTriangles();
    const Faces expected_triangles = OurFaces(triangles);
    for (int binary : {0, 1}) {
      const fs::path path = dir / (binary ? "b.stl" : "t.stl");
      ASSERT_EQ(VelSTL::MeshToSTL(mesh, path.c_str(), binary), 1);
      std::vector<Faces> peer;
      std::string error, why;
      ASSERT_TRUE(AssimpFaces(path, peer, error)) << error;
      ASSERT_EQ(peer.size(), 1u);
      EXPECT_TRUE(SameFaces(expected_triangles, peer[0], binary ? 0.0f : kTextTolerance, why))
          << (binary ? "binary: " : "text: ") << why;
      // And our own reader gives the same.
      ON_Mesh back;
      ASSERT_EQ(VelSTL::STLToMesh(path.c_str(), back), 1);
      EXPECT_TRUE(SameFaces(expected_triangles, OurFaces(back), binary ? 0.0f : kTextTolerance, why)) << why;
    }
    // OBJ with materials: quads stay quads, faces in order.
    const fs::path obj = dir / "o.obj";
    ASSERT_EQ(VelOBJ::MeshToOBJ(mesh, obj.c_str(), 1), 1);
    std::vector<Faces> peer;
    std::string error, why;
    ASSERT_TRUE(AssimpFaces(obj, peer, error)) << error;
    ASSERT_EQ(peer.size(), 1u);
    EXPECT_TRUE(SameFaces(OurFaces(mesh), peer[0], kTextTolerance, why)) << "obj: " << why;
    ON_Mesh back;
    ASSERT_EQ(VelOBJ::OBJToMesh(obj.c_str(), back), 1);
    EXPECT_TRUE(SameFaces(Compacted(OurFaces(mesh)), OurFaces(back), kTextTolerance, why)) << "obj read back: " << why;
  }
}

// Several meshes as groups: assimp sees one mesh per group, and its material.
TEST(AssimpPeer, WrittenGroupsAndMaterialsInAssimp) {
  veltest::ScratchDir dir;
  ON_ClassArray<ON_Mesh> meshes;
  meshes.AppendNew() = GeneratedMesh();
  meshes.AppendNew() = meshtest::QuadMesh(3);
  meshes[1].m_C.Append(ON_Color(255, 0, 0, 128));
  const fs::path obj = dir / "two parts.obj";
  ASSERT_EQ(VelOBJ::MeshToOBJ(meshes, obj.c_str(), 1, 0), 1);
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(obj.string(), 0);
  ASSERT_NE(scene, nullptr) << importer.GetErrorString();
  ASSERT_EQ(scene->mNumMeshes, 2u);
  for (unsigned m = 0; m < 2; ++m) {
    EXPECT_EQ(scene->mMeshes[m]->mNumFaces, static_cast<unsigned>(meshes[m].FaceCount()));
    const aiMaterial* material = scene->mMaterials[scene->mMeshes[m]->mMaterialIndex];
    aiString name;
    material->Get(AI_MATKEY_NAME, name);
    EXPECT_EQ(std::string(name.C_Str()), "Material" + std::to_string(m + 1));
    aiColor3D diffuse;
    float opacity = -1;
    material->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    material->Get(AI_MATKEY_OPACITY, opacity);
    if (m == 0) {
      EXPECT_EQ(diffuse.r, 1.0f);
      EXPECT_EQ(opacity, 1.0f);  // opaque white
    } else {
      EXPECT_EQ(diffuse.r, 1.0f);
      EXPECT_EQ(diffuse.g, 0.0f);
      EXPECT_NEAR(opacity, 1.0 - 128.0 / 255.0, 1e-6);
    }
  }
}

}  // namespace
