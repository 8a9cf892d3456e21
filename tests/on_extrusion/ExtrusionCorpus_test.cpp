// Every corpus 3DM file that holds extrusions, read by ONX_Model and compared
// with rhino3dm: profile count, caps, path ends, bounding box, the brep form's
// face and edge counts and box, and stored render meshes.
#include "ExtrusionTestSupport.h"
#include "Vel3DMTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The extrusion class uuid as it appears in a file (little-endian fields).
bool MentionsExtrusion(const std::string& bytes) {
  static const unsigned char id[16] = {0x75, 0x31, 0xF5, 0x36, 0xB8, 0x72, 0x47, 0x4D,
                                       0xBF, 0x1F, 0xB4, 0xE6, 0xFC, 0x24, 0xF4, 0xB9};
  // This is a plain byte search at any offset, with no parsing, so it can find the id even in a
  // file that ONX_Model fails to read.
  return bytes.find(std::string(reinterpret_cast<const char*>(id), 16)) != std::string::npos;
}

// The pointers still belong to the model, so the list is valid only while the model lives. It
// keeps the order of the object table, which CompareWithRhino3dm relies on to pair entries by
// index.
std::vector<const ON_Extrusion*> Extrusions(const ONX_Model& model) {
  std::vector<const ON_Extrusion*> out;
  for (int i = 0; i < model.m_object_table.Count(); ++i)
    if (const ON_Extrusion* e = ON_Extrusion::Cast(model.m_object_table[i].m_object)) out.push_back(e);
  return out;
}

ON_3dPoint Point(const minijson::Value& v) { return ON_3dPoint(v[0].num, v[1].num, v[2].num); }

// A null reference box ends only this function; the caller goes on with its other checks.
void ExpectBox(const ON_BoundingBox& ours, const minijson::Value& theirs, const std::string& what) {
  ASSERT_FALSE(theirs.IsNull()) << what;
  const ON_3dPoint mn = Point(theirs["min"]), mx = Point(theirs["max"]);
  // The tolerance grows with the diagonal of the reference box but never drops below 1e-6: a
  // diagonal of 500 allows 5e-4, one of 0.2 still allows 1e-6.
  const double tol = 1e-6 * std::max(1.0, mn.DistanceTo(mx));
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(mn[k], ours.m_min[k], tol) << what << " min[" << k << "]";
    EXPECT_NEAR(mx[k], ours.m_max[k], tol) << what << " max[" << k << "]";
  }
}

// Totals over all files. breps counts only the brep forms that had a reference to compare with,
// not every one that was built.
struct Counts {
  int files = 0, extrusions = 0, breps = 0, meshes = 0;
};

// Our reading of each file against rhino3dm's (ref["files"][i] describes files[i]).
void CompareWithRhino3dm(const std::vector<fs::path>& files, const minijson::Value& ref, Counts& counts) {
  // Files are paired with the reference by index, so unequal lengths must stop here. An ASSERT
  // leaves only this function: the calling test still runs its next lines, with totals that may be
  // partial.
  ASSERT_EQ(files.size(), ref["files"].size());
  for (std::size_t fi = 0; fi < files.size(); ++fi) {
    SCOPED_TRACE(files[fi].filename().string());
    const minijson::Value& theirs = ref["files"][fi]["extrusions"];
    ONX_Model model;
    ASSERT_TRUE(model.Read(files[fi].string().c_str()));
    const std::vector<const ON_Extrusion*> ours = Extrusions(model);
    EXPECT_EQ(0, model.m_damaged_object_count);
    // Fatal, because the loop below indexes both lists with the same i.
    ASSERT_EQ(theirs.size(), ours.size()) << "extrusion count";
    ++counts.files;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      SCOPED_TRACE("extrusion " + std::to_string(i) + " (object " + std::to_string(theirs[i]["index"].Int()) + ")");
      const ON_Extrusion& e = *ours[i];
      const minijson::Value& t = theirs[i];
      EXPECT_TRUE(e.IsValid());
      EXPECT_EQ(t["profiles"].Int(), e.ProfileCount());
      EXPECT_EQ(t["capCount"].Int(), e.CapCount());
      EXPECT_EQ(t["isSolid"].b, e.IsSolid());
      const ON_BoundingBox box = e.BoundingBox();
      // Path ends are measured against our own box, while ExpectBox scales by the reference box.
      const double tol = 1e-6 * std::max(1.0, box.Diagonal().Length());
      EXPECT_LE(e.PathStart().DistanceTo(Point(t["pathStart"])), tol);
      EXPECT_LE(e.PathEnd().DistanceTo(Point(t["pathEnd"])), tol);
      ExpectBox(box, t["bbox"], "extrusion box");
      ++counts.extrusions;

      std::unique_ptr<ON_Brep> brep(e.BrepForm());
      ASSERT_NE(nullptr, brep);
      ON_wString log;
      ON_TextLog text_log(log);
      EXPECT_TRUE(brep->IsValid(&text_log)) << ON_String(log).Array();
      // With both ends capped, no edge may be left open. Extrusions with fewer caps skip this,
      // since their brep may rightly be open.
      if (e.CapCount() == 2) {
        EXPECT_EQ(0, onext_test::OpenEdgeCount(*brep)) << "a capped extrusion's brep is closed";
        EXPECT_TRUE(brep->IsSolid());
      }
      if (!t["brep"].IsNull()) {
        EXPECT_EQ(t["brep"]["faces"].Int(), brep->FaceCount());
        EXPECT_EQ(t["brep"]["edges"].Int(), brep->EdgeCount());
        ExpectBox(brep->BoundingBox(), t["brep"]["bbox"], "brep box");
        ++counts.breps;
      }
      // The extrusion keeps ownership of this mesh, unlike the brep form above, which the caller
      // must delete.
      const ON_Mesh* mesh = e.Mesh(ON::render_mesh);
      // The absence is compared too: a mesh found where rhino3dm has none is a failure.
      if (t["renderMesh"].IsNull()) {
        EXPECT_EQ(nullptr, mesh);
      } else {
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(t["renderMesh"]["vertices"].Int(), mesh->VertexCount());
        EXPECT_EQ(t["renderMesh"]["faces"].Int(), mesh->FaceCount());
        ++counts.meshes;
      }
    }
  }
}

}  // namespace

TEST(ExtrusionCorpus, MatchesRhino3dm) {
  VEL_REQUIRE_CORPUS();
  // Files whose bytes name the extrusion class, and files where we find extrusions.
  std::vector<fs::path> files;
  for (const fs::path& f : veltest::CorpusFiles("3dm", {".3dm"})) {
    ONX_Model model;
    const bool read = model.Read(f.string().c_str());
    // Either sign is enough. A file that names the class but fails to read, or loses its
    // extrusions, stays in the list, so the comparison fails instead of the file dropping out
    // unnoticed.
    if (MentionsExtrusion(veltest::ReadFileBytes(f)) || (read && !Extrusions(model).empty())) files.push_back(f);
  }
  ASSERT_FALSE(files.empty()) << "no corpus file holds extrusions";
  std::vector<std::string> args;
  // Keeps the order of files, since the answer is matched to them by position.
  for (const fs::path& f : files) args.push_back(f.string());
  minijson::Value ref;
  VEL_RHINO3DM_OR_SKIP("tests/on_extrusion/extrusions.js", args, &ref);

  Counts counts;
  CompareWithRhino3dm(files, ref, counts);
  std::printf("corpus extrusions compared with rhino3dm: %d files, %d extrusions, %d brep forms, %d render meshes\n",
              counts.files, counts.extrusions, counts.breps, counts.meshes);
}

// The corpus holds no extrusion with a stored mesh: rhino3dm writes files of
// versions 5 to 8 with render meshes (user data in 5, the mesh cache after).
TEST(ExtrusionRhino3dmFiles, StoredMeshesAndFieldsMatch) {
  // Must stay in scope to the end, because CompareWithRhino3dm reads the files made in it.
  veltest::ScratchDir dir;
  minijson::Value ref;
  // The parentheses around the vector are needed: the preprocessor would otherwise split the macro
  // argument at the comma inside the braces.
  VEL_RHINO3DM_OR_SKIP("tests/on_extrusion/extrusions.js", (std::vector<std::string>{"--make", dir.path().string()}),
                       &ref);
  std::vector<fs::path> files;
  for (std::size_t i = 0; i < ref["files"].size(); ++i) files.push_back(ref["files"][i]["file"].str);
  ASSERT_EQ(4u, files.size());
  Counts counts;
  CompareWithRhino3dm(files, ref, counts);
  // Fixed totals catch a comparison that stopped early. With 12 extrusions and 8 meshes, four
  // extrusions must take the branch where no mesh is expected.
  EXPECT_EQ(12, counts.extrusions);
  EXPECT_EQ(8, counts.meshes);
  std::printf("rhino3dm-written extrusions compared: %d files, %d extrusions, %d render meshes\n", counts.files,
              counts.extrusions, counts.meshes);
}
