// Stored meshes of extrusions: version 5 files keep them as user data of the
// record, later ones in the record's mesh cache. Both are found by Mesh().
#include "ExtrusionTestSupport.h"
#include "TestMeshes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace onext_test;

namespace {

// An empty slot: an object record with a nil class uuid.
bool WriteEmptyObject(ON_BinaryArchive& a) {
  bool rc = a.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS, 0);
  rc = rc && a.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_UUID, 0) && a.WriteUuid(ON_nil_uuid) && a.EndWrite3dmChunk();
  rc = rc && a.BeginWrite3dmChunk(TCODE_OPENNURBS_CLASS_END, 0) && a.EndWrite3dmChunk();
  return a.EndWrite3dmChunk() && rc;
}

// Writes the user data the way version 5 files hold it (the library itself
// never writes it): render mesh, analysis mesh, an unused slot.
class V5MeshesWriter : public ON_V5ExtrusionDisplayMeshCache {
 public:
  V5MeshesWriter() { m_application_uuid = ON_UuidFromString("D66E5CCF-EA39-11DA-976A-000BCDFFFE00"); }
  bool Archive() const override { return true; }
  bool Write(ON_BinaryArchive& a) const override {
    for (const auto* m : {&m_render_mesh, &m_analysis_mesh})
      if (!(*m ? a.WriteObject(**m) : WriteEmptyObject(a))) return false;
    return WriteEmptyObject(a);
  }
};

}  // namespace

TEST(ExtrusionMesh, Version5UserDataMeshesAreFoundAndMoveWithTheExtrusion) {
  for (bool with_analysis : {true, false}) {
    SCOPED_TRACE(with_analysis ? "render and analysis mesh" : "render mesh only");
    std::unique_ptr<ON_Extrusion> e = BoxWithHole();
    auto ud = std::make_unique<V5MeshesWriter>();
    ud->m_render_mesh = std::make_shared<ON_Mesh>(veltest::Triangle(2.0));
    if (with_analysis) ud->m_analysis_mesh = std::make_shared<ON_Mesh>(veltest::Quad(3.0));
    ASSERT_TRUE(e->AttachUserData(ud.get()));
    ud.release();
    const std::vector<unsigned char> bytes = WriteRecord(*e, 50);
    ASSERT_FALSE(bytes.empty());

    int rc = 0;
    std::unique_ptr<ON_Object> back = ReadRecord(bytes, 50, &rc);
    ASSERT_EQ(1, rc);
    ON_Extrusion* r = ON_Extrusion::Cast(back.get());
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(0u, r->m_mesh_cache.MeshCount());
    const ON_Mesh* render = r->Mesh(ON::render_mesh);
    ASSERT_NE(nullptr, render);
    EXPECT_EQ(3, render->VertexCount());
    EXPECT_EQ(1, render->FaceCount());
    const ON_Mesh* analysis = r->Mesh(ON::analysis_mesh);
    if (with_analysis) {
      ASSERT_NE(nullptr, analysis);
      EXPECT_EQ(veltest::Quad(3.0).VertexCount(), analysis->VertexCount());
    } else {
      EXPECT_EQ(nullptr, analysis);
    }

    // Copies keep the meshes; moving the extrusion moves them, not the copy's.
    const ON_Extrusion copy(*r);
    ASSERT_TRUE(r->Translate(ON_3dVector(0, 0, 10)));
    EXPECT_FLOAT_EQ(12.0f, r->Mesh(ON::render_mesh)->m_V[0].z);
    ASSERT_NE(nullptr, copy.Mesh(ON::render_mesh));
    EXPECT_FLOAT_EQ(2.0f, copy.Mesh(ON::render_mesh)->m_V[0].z);
  }
}

TEST(ExtrusionMesh, MeshCacheKeepsOneMeshPerKindAndMovesWithTheExtrusion) {
  std::unique_ptr<ON_Extrusion> e = BoxWithHole();
  e->SetMesh(ON::render_mesh, new ON_Mesh(veltest::Triangle(1.0)));
  e->SetMesh(ON::render_mesh, new ON_Mesh(veltest::Quad(1.0)));  // replaces the first
  e->SetMesh(ON::analysis_mesh, new ON_Mesh(veltest::Triangle(4.0)));
  EXPECT_EQ(2u, e->m_mesh_cache.MeshCount());
  EXPECT_EQ(veltest::Quad(1.0).VertexCount(), e->Mesh(ON::render_mesh)->VertexCount());
  EXPECT_EQ(nullptr, e->Mesh(ON::preview_mesh));

  const ON_Extrusion copy(*e);
  ASSERT_TRUE(e->Translate(ON_3dVector(0, 0, -1)));
  EXPECT_FLOAT_EQ(3.0f, e->Mesh(ON::analysis_mesh)->m_V[0].z);
  EXPECT_FLOAT_EQ(4.0f, copy.Mesh(ON::analysis_mesh)->m_V[0].z);

  e->DestroyMesh(ON::render_mesh);
  EXPECT_EQ(nullptr, e->Mesh(ON::render_mesh));
  EXPECT_NE(nullptr, e->Mesh(ON::analysis_mesh));
}
