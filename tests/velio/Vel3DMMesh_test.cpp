/*
 * Tests both forms of Vel3DM::_3DMToMesh, the one that fills a list and the one that fills a
 * single mesh. Corpus files are compared mesh by mesh with what rhino3dm reads through a node
 * script. The other tests write small files into a scratch directory and read them back, using
 * triangles whose z value serves as a label that tells which source mesh ended up where. A failed
 * read returns 0 and sets an error text, which a later success does not clear.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "ClassLib.h"
#include "TestFiles.h"
#include "TestMeshes.h"
#include "Vel3DM.h"

namespace {

using veltest::Triangle;

namespace fs = std::filesystem;

struct MeshSummary {
  int vertices = 0, faces = 0;
  // Coordinates of the mesh's first vertex, compared with m_V[0]; they stay 0 and unused for a
  // mesh without vertices.
  float x = 0, y = 0, z = 0;
};

// What rhino3dm reads from each file: whether it opened and its meshes in order.
struct ReferenceFile {
  bool ok = false;
  std::vector<MeshSummary> meshes;
};

// Runs one node process for all files and parses its output, in which a FILE line gives path and
// open flag and each MESH line after it adds to that path's list. If the command fails the map is
// empty, which the caller notices by its size.
std::map<std::string, ReferenceFile> ReadWithRhino3dm(const std::vector<fs::path>& files) {
  veltest::ScratchDir dir;
  // Single quotes keep a path with spaces together as one shell argument.
  std::string command = "node '" + (veltest::RepoDir() / "tests/velio/rhino_meshes.js").string() + "'";
  for (const auto& f : files) command += " '" + f.string() + "'";
  command += " > '" + (dir / "out.txt").string() + "'";
  std::map<std::string, ReferenceFile> result;
  if (std::system(command.c_str()) != 0) return result;
  std::ifstream in(dir / "out.txt");
  std::string line, current;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    std::getline(fields, kind, '\t');
    if (kind == "FILE") {
      std::string ok;
      // current outlives the loop round, so the MESH lines that follow are added to this file.
      std::getline(fields, current, '\t');
      std::getline(fields, ok, '\t');
      result[current].ok = ok == "1";
    } else if (kind == "MESH") {
      MeshSummary m;
      // The stream operator skips tabs as white space, so the numbers need no splitting.
      fields >> m.vertices >> m.faces >> m.x >> m.y >> m.z;
      result[current].meshes.push_back(m);
    }
  }
  return result;
}

TEST(_3DMToMesh, GivesTheMeshesOfEveryCorpusFileAsRhino3dmDoes) {
  VEL_REQUIRE_CORPUS();
  const auto files = veltest::CorpusFiles("3dm", {".3dm"});
  const auto reference = ReadWithRhino3dm(files);
  // Stops here after a failed run, before at() below would throw for a path that is not in the
  // map.
  ASSERT_EQ(reference.size(), files.size()) << "rhino3dm did not run: run scripts/setup.sh";

  size_t total = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    const ReferenceFile& expected = reference.at(file.string());
    ASSERT_TRUE(expected.ok);
    ON_ClassArray<ON_Mesh> meshes;
    ASSERT_EQ(Vel3DM::_3DMToMesh(file.c_str(), meshes), 1) << Vel3DM::GetError();
    ASSERT_EQ(static_cast<size_t>(meshes.Count()), expected.meshes.size());
    for (int i = 0; i < meshes.Count(); ++i) {
      const MeshSummary& m = expected.meshes[i];
      EXPECT_EQ(meshes[i].VertexCount(), m.vertices) << "mesh " << i;
      EXPECT_EQ(meshes[i].FaceCount(), m.faces) << "mesh " << i;
      // The count checks above do not end the test on a mismatch, so both sides must have a vertex
      // before m_V[0] is touched.
      if (m.vertices > 0 && meshes[i].VertexCount() > 0) {
        ON_3dPoint p = meshes[i].m_V[0];
        // Vertices are stored as floats; widening to double and casting back loses nothing, so
        // exact equality can be asked for.
        EXPECT_EQ(static_cast<float>(p.x), m.x) << "mesh " << i;
        EXPECT_EQ(static_cast<float>(p.y), m.y) << "mesh " << i;
        EXPECT_EQ(static_cast<float>(p.z), m.z) << "mesh " << i;
      }
    }
    total += meshes.Count();
  }
  // Without this, a corpus with no mesh in it would pass with nothing compared.
  EXPECT_GT(total, 0u);
}

TEST(_3DMToMesh, UnreadableFilesLeaveTheListAlone) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "text.3dm", "not a model at all\n");
  veltest::WriteFileBytes(dir / "empty.3dm", "");
  // The last entry is the directory itself, a path that exists but is not a file to read.
  for (const fs::path& file : {dir / "missing.3dm", dir / "text.3dm", dir / "empty.3dm", dir.path()}) {
    // Clears the text so that the check below sees what this round set and not the round before.
    Vel3DM::SetError("");
    ON_ClassArray<ON_Mesh> meshes;
    // The triangle at z = 7 marks the caller's content; it must still be there after the failed
    // read.
    meshes.Append(Triangle(7));
    EXPECT_EQ(Vel3DM::_3DMToMesh(file.c_str(), meshes), 0) << file;
    EXPECT_EQ(Vel3DM::GetError(), CString("Unable to read 3DM file"));
    ASSERT_EQ(meshes.Count(), 1);
    EXPECT_EQ(meshes[0].m_V[0].z, 7.0f);

    ON_Mesh mesh = Triangle(7);
    EXPECT_EQ(Vel3DM::_3DMToMesh(file.c_str(), mesh), 0);
    EXPECT_EQ(mesh.VertexCount(), 3);
  }
}

// The error text stays the library's; the reader's reason, with the byte where
// it stopped, is kept beside it.
TEST(_3DMToMesh, ARefusedFileKeepsTheReadersReason) {
  veltest::ScratchDir dir;
  ONX_Model model;
  model.m_layer_table.AppendNew().SetLayerName(L"Default");
  model.Polish();
  ASSERT_TRUE(model.Write((dir / "whole.3dm").c_str(), 4));
  const std::string whole = veltest::ReadFileBytes(dir / "whole.3dm");
  // Only the last 20 bytes are missing, so the file still starts like a 3DM file. Its case below
  // expects a byte position but no set wording.
  veltest::WriteFileBytes(dir / "cut.3dm", whole.substr(0, whole.size() - 20));
  veltest::WriteFileBytes(dir / "text.3dm", std::string(100, 'x'));
  const struct {
    const char* file;
    // Searched for as a part of the reader's text, so the byte number that follows is left open.
    const char* reason;
  } cases[] = {
      {"missing.3dm", "cannot open"},
      {"text.3dm", "the file is not a 3DM file (at byte "},
      {"cut.3dm", "(at byte "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ON_ClassArray<ON_Mesh> meshes;
    EXPECT_EQ(Vel3DM::_3DMToMesh((dir / c.file).c_str(), meshes), 0);
    EXPECT_EQ(Vel3DM::GetError(), CString("Unable to read 3DM file"));
    const std::string reason = Vel3DM::GetReadFailure().GetString();
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

TEST(_3DMToMesh, AFailureTextOutlivesALaterSuccess) {
  veltest::ScratchDir dir;
  ON_ClassArray<ON_Mesh> meshes;
  // Sets the failure text that the last check expects to find unchanged.
  EXPECT_EQ(Vel3DM::_3DMToMesh((dir / "missing.3dm").c_str(), meshes), 0);

  ONX_Model model;
  model.m_layer_table.AppendNew().SetLayerName(L"Default");
  model.Polish();
  ASSERT_TRUE(model.Write((dir / "empty.3dm").c_str(), 4));
  meshes.Append(Triangle(1));
  EXPECT_EQ(Vel3DM::_3DMToMesh((dir / "empty.3dm").c_str(), meshes), 1);
  EXPECT_EQ(meshes.Count(), 0);  // a model without meshes empties the list
  EXPECT_EQ(Vel3DM::GetError(), CString("Unable to read 3DM file"));
}

// A model holding, in this order: a plain mesh, a hidden mesh, a mesh on a hidden
// layer, a point, and a mesh that belongs to an instance definition.
void WriteMixedModel(const fs::path& file) {
  ONX_Model model;
  // This reference is used up before the next AppendNew, which may move the table's storage. The
  // same holds for member below, which is read only after the last add.
  ON_Layer& visible = model.m_layer_table.AppendNew();
  visible.SetLayerName(L"Visible");
  visible.SetLayerIndex(0);
  ON_Layer& hidden = model.m_layer_table.AppendNew();
  hidden.SetLayerName(L"Hidden");
  hidden.SetLayerIndex(1);
  hidden.SetVisible(false);

  auto add = [&](ON_Object* object, int layer, ON::object_mode mode) -> ONX_Model_Object& {
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    entry.m_object = object;
    // Hands the object over to the model, which deletes it along with the entry.
    entry.m_bDeleteObject = true;
    entry.m_attributes.m_layer_index = layer;
    entry.m_attributes.SetMode(mode);
    ON_CreateUuid(entry.m_attributes.m_uuid);
    return entry;
  };
  add(new ON_Mesh(Triangle(1)), 0, ON::normal_object);
  add(new ON_Mesh(Triangle(2)), 0, ON::hidden_object);
  add(new ON_Mesh(Triangle(3)), 1, ON::normal_object);
  add(new ON_Point(ON_3dPoint(1, 2, 3)), 0, ON::normal_object);
  ONX_Model_Object& member = add(new ON_Mesh(Triangle(4)), 0, ON::idef_object);

  ON_InstanceDefinition& idef = model.m_idef_table.AppendNew();
  idef.SetName(L"Block");
  ON_CreateUuid(idef.m_uuid);
  // The definition names its member by uuid, so the id made in add() must exist by now.
  idef.m_object_uuid.Append(member.m_attributes.m_uuid);
  model.Polish();
  ON_wString log_text;
  ON_TextLog log(log_text);
  ASSERT_TRUE(model.Write(file.c_str(), 4, nullptr, &log)) << CString(static_cast<const wchar_t*>(log_text));
}

TEST(_3DMToMesh, TakesEveryMeshWhateverItsLayerModeOrDefinition) {
  veltest::ScratchDir dir;
  WriteMixedModel(dir / "mixed.3dm");
  ON_ClassArray<ON_Mesh> meshes;
  ASSERT_EQ(Vel3DM::_3DMToMesh((dir / "mixed.3dm").c_str(), meshes), 1);
  ASSERT_EQ(meshes.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(meshes[i].m_V[0].z, static_cast<float>(i + 1));
}

// The result depends on how many meshes the file has: one replaces the caller's mesh, several are
// appended to it, and none leaves it as it was. The call returns 1 in all three cases.
TEST(_3DMToMesh, SingleMeshFormReplacesAppendsOrLeavesAlone) {
  veltest::ScratchDir dir;
  WriteMixedModel(dir / "four.3dm");
  {
    ONX_Model model;
    model.m_layer_table.AppendNew().SetLayerName(L"Default");
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    entry.m_object = new ON_Mesh(Triangle(9));
    entry.m_bDeleteObject = true;
    ON_CreateUuid(entry.m_attributes.m_uuid);
    model.Polish();
    ASSERT_TRUE(model.Write((dir / "one.3dm").c_str(), 3));
    // Emptying the object table turns the same model into the file without meshes.
    model.m_object_table.Empty();
    ASSERT_TRUE(model.Write((dir / "none.3dm").c_str(), 3));
  }

  ON_Mesh mesh = Triangle(5);
  ASSERT_EQ(Vel3DM::_3DMToMesh((dir / "one.3dm").c_str(), mesh), 1);
  EXPECT_EQ(mesh.VertexCount(), 3);  // replaced
  EXPECT_EQ(mesh.m_V[0].z, 9.0f);

  mesh = Triangle(5);
  ASSERT_EQ(Vel3DM::_3DMToMesh((dir / "four.3dm").c_str(), mesh), 1);
  // The caller's 3 vertices plus 4 times 3 from the file give 15, and 1 + 4 faces give 5. Vertex 3
  // is therefore the first of file mesh 1, and vertex 3 + 3 * 3 = 12 the first of file mesh 4.
  ASSERT_EQ(mesh.VertexCount(), 15);  // the old triangle stays in front
  EXPECT_EQ(mesh.FaceCount(), 5);
  EXPECT_EQ(mesh.m_V[0].z, 5.0f);
  EXPECT_EQ(mesh.m_V[3].z, 1.0f);
  EXPECT_EQ(mesh.m_V[12].z, 4.0f);

  mesh = Triangle(5);
  ASSERT_EQ(Vel3DM::_3DMToMesh((dir / "none.3dm").c_str(), mesh), 1);
  EXPECT_EQ(mesh.VertexCount(), 3);
  EXPECT_EQ(mesh.m_V[0].z, 5.0f);
}

}  // namespace
