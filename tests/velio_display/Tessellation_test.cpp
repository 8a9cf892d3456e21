// Our tessellation of the corpus (stored meshes ignored) against rhino3dm's
// tight boxes of the objects and against the render meshes the files store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "DisplayTestSupport.h"
#include "OcctMesher.h"

namespace {

using namespace veldisplay_test;  // NOLINT: helper names
using minijson::Value;

VelDisplayMeshOptions Tessellate() {
  VelDisplayMeshOptions o;
  o.bUseStoredMeshes = 0;
  o.threads = 2;  // objects, and the faces of each brep, meshed side by side
  return o;
}

// The meshes of a run by object index.
std::map<int, const ON_Mesh*> ByObject(const Display& d) {
  std::map<int, const ON_Mesh*> m;
  for (int i = 0; i < d.meshes.Count(); ++i) m[d.report.objectIndex[i]] = &d.meshes[i];
  return m;
}

ON_BoundingBox Box(const ON_Mesh& mesh) {
  ON_BoundingBox b;
  for (int i = 0; i < mesh.VertexCount(); ++i) b.Set(mesh.Vertex(i), true);
  return b;
}

// Every edge used by two trims: the brep encloses a volume.
bool Closed(const ON_Brep& brep) {
  for (int i = 0; i < brep.m_E.Count(); ++i)
    if (brep.m_E[i].m_ti.Count() != 2) return false;
  return brep.m_E.Count() > 0;
}

// The render meshes a brep stores, merged; empty when a face has none.
ON_Mesh StoredMesh(const ON_Brep& brep) {
  ON_SimpleArray<const ON_Mesh*> faces;
  ON_Mesh merged;
  if (brep.GetMesh(ON::render_mesh, faces) != brep.FaceCount()) return merged;
  for (int i = 0; i < faces.Count(); ++i) merged.Append(*faces[i]);
  return merged;
}

struct StoredStats {
  int breps = 0, closed = 0, coarse = 0;
  double worstArea = 0, worstDistance = 0;  // relative area difference; distance / tolerance
  std::string worstAreaWhere, worstDistanceWhere;
};

// Our tessellation of one brep against what the file stores for it; a closed
// brep gives a closed mesh.
void CompareBrep(const ON_Brep& brep, const ON_Mesh& mesh, double tol, const std::string& what, StoredStats& s) {
  if (Closed(brep)) {
    EXPECT_EQ(NakedEdgeCount(mesh), 0) << what;
    ++s.closed;
  }
  const ON_Mesh stored = StoredMesh(brep);
  if (stored.FaceCount() == 0) return;
  ++s.breps;
  const double ours = MeshArea(mesh), theirs = MeshArea(stored);
  const double area = std::fabs(ours - theirs) / theirs;
  EXPECT_LE(area, 0.01) << what << ": area " << ours << ", stored " << theirs;
  if (area > s.worstArea) {
    s.worstArea = area;
    s.worstAreaWhere = what;
  }
  // Where the stored mesh is coarser than our tolerance (its triangles cut
  // across curved faces further than that), the allowance is its own
  // distance from the surface: how far its triangles' centroids are from our mesh.
  const TriangleGrid oursGrid(mesh);
  double coarse = 0;
  const int stride = std::max(1, stored.m_F.Count() / 20000);  // enough samples to see the coarseness
  for (int i = 0; i < stored.m_F.Count(); i += stride) {
    const ON_MeshFace& t = stored.m_F[i];
    const int n = t.IsQuad() ? 4 : 3;
    ON_3dPoint centroid(0, 0, 0);
    for (int k = 0; k < n; ++k) centroid = centroid + stored.Vertex(t.vi[k]) / n;
    coarse = std::max(coarse, oursGrid.Distance(centroid));
  }
  const double allowed = 2 * std::max(tol, coarse);
  const TriangleGrid grid(stored);
  double far = 0;
  for (int v = 0; v < mesh.VertexCount(); ++v) far = std::max(far, grid.Distance(mesh.Vertex(v)));
  EXPECT_LE(far, allowed) << what << ": tolerance " << tol << ", stored mesh off by " << coarse;
  if (coarse > tol) ++s.coarse;
  if (far / (allowed / 2) > s.worstDistance) {
    s.worstDistance = far / (allowed / 2);
    s.worstDistanceWhere = what;
  }
}

// Our mesher's triangles face the way the brep's faces do: checked against our
// own surfaces' normals, turned by each face's reversal flag.
struct OrientationStats {
  int breps = 0, closed = 0, turnedOut = 0, triangles = 0, unknown = 0, against = 0, sameAsOneThread = 0;
};
void CheckBrepOrientation(const ON_Brep& brep, const ON_Mesh& mesh, const std::vector<int>& faceOf, double tol,
                          const std::string& what, OrientationStats& o) {
  const OrientationCheck check = CheckOrientation(brep, mesh, faceOf, 2 * tol + 1e-9);
  // A face turned the wrong way turns all its triangles. BRepMesh folds a
  // single triangle over here and there where a trim bends sharply (one in
  // v1_MatchSrf, one in v1_SphericalSpiral): one a brep, or one in 200, is let be.
  EXPECT_LE(check.against, std::max(1, check.checked / 200))
      << what << ": " << check.against << " of " << check.checked << " triangles face against their brep face ("
      << check.firstAgainst << ")";
  o.against += check.against;
  ++o.breps;
  o.triangles += check.checked;
  o.unknown += check.unknown;
}

// Every brep the model shows, and every brep of a block definition (meshed
// here on its own, in the definition's coordinates where its render mesh is).
// Each is meshed here too, with the face of every triangle known: the
// model's mesh of it is that mesh with its vertices joined.
void CompareBreps(const ONX_Model& model, const Display& d, const std::string& name, bool orientation,
                  StoredStats& s, OrientationStats& o) {
  const double tol = d.report.tolerance;
  velocct::MeshSettings settings;  // as the library meshes by default
  settings.chordal = tol;
  settings.relativeChordal = 1e-3;
  settings.tolerance = std::max(1e-7, 1e-6 * tol);  // a billionth of the model's size, which tol is 0.1 % of
  const auto shown = ByObject(d);
  for (int index = 0; index < model.m_object_table.Count(); ++index) {
    const ONX_Model_Object& mo = model.m_object_table[index];
    const ON_Brep* brep = ON_Brep::Cast(mo.m_object);
    const auto it = shown.find(index);
    const bool member = mo.m_attributes.Mode() == ON::idef_object;
    if (!brep || (it == shown.end() && !member)) continue;
    const std::string what = name + (member ? " block member " : " object ") + std::to_string(index);
    if (!orientation && !member) {
      CompareBrep(*brep, *it->second, tol, what, s);
      continue;
    }
    ON_Mesh mesh;
    std::string why;
    std::vector<int> faceOf;
    ASSERT_GT(velocct::MeshBrep(*brep, settings, mesh, &why, nullptr, &faceOf), 0) << what << ": " << why;
    CheckBrepOrientation(*brep, mesh, faceOf, tol, what, o);
    VelWeldMeshVertices(mesh, ON_PI / 180.0);
    // A solid turned inside out (its faces all pointing in, like my_brep's) is
    // shown the right way out: every solid's mesh encloses a positive volume.
    if (brep->IsSolid() && SignedVolume(mesh) < 0.0) {
      mesh.Flip();
      ++o.turnedOut;
    }
    if (!member) {
      // The model's meshes were made on every core (objects side by side, the
      // faces of one brep too): the same triangles and vertices, bit for bit.
      const ON_Mesh& theirs = *it->second;
      const bool same = theirs.m_V.Count() == mesh.m_V.Count() && theirs.m_F.Count() == mesh.m_F.Count() &&
                        theirs.m_N.Count() == mesh.m_N.Count() &&
                        std::memcmp(theirs.m_V.Array(), mesh.m_V.Array(), sizeof(ON_3fPoint) * mesh.m_V.Count()) == 0 &&
                        std::memcmp(theirs.m_F.Array(), mesh.m_F.Array(), sizeof(ON_MeshFace) * mesh.m_F.Count()) == 0 &&
                        std::memcmp(theirs.m_N.Array(), mesh.m_N.Array(), sizeof(ON_3fVector) * mesh.m_N.Count()) == 0;
      EXPECT_TRUE(same) << what << ": not the mesh one thread makes (" << theirs.m_V.Count() << " vertices, "
                        << theirs.m_F.Count() << " faces against " << mesh.m_V.Count() << ", " << mesh.m_F.Count()
                        << ")";
      ++o.sameAsOneThread;
    }
    const ON_Mesh& shown = member ? mesh : *it->second;
    if (brep->IsSolid()) {
      EXPECT_GT(SignedVolume(shown), 0.0) << what;
      ++o.closed;
    }
    CompareBrep(*brep, shown, tol, what, s);
  }
}

// Whether no later archive version folder holds the same model ("v1_Soccer"
// is "v2_Soccer" and "v3_Soccer" written again): the orientation checks, which
// mesh every brep a second time, take each model once.
bool NewestVersion(const fs::path& file) {
  const std::string name = file.filename().string();
  if (name.size() < 4 || name[0] != 'v' || name[2] != '_') return true;
  for (char v = name[1] + 1; v <= '8'; ++v) {
    const std::string later = std::string("v") + v + name.substr(2);
    if (fs::exists(file.parent_path().parent_path() / (std::string("v") + v) / later)) return false;
  }
  return true;
}

// One test per archive version folder, so that each stays short under the sanitizers.
class DisplayTessellation : public ::testing::TestWithParam<const char*> {};

TEST_P(DisplayTessellation, CorpusBrepsAgainstRhino3dmBoxesAndStoredMeshes) {
  VEL_REQUIRE_CORPUS();
  const auto files = veltest::CorpusFiles(std::string("3dm/") + GetParam(), {".3dm"});
  if (files.empty()) GTEST_SKIP() << "no files in " << GetParam();
  std::vector<std::string> args;
  for (const auto& f : files) args.push_back(f.string());
  Value reference;
  VEL_RHINO3DM_OR_SKIP("tests/velio_display/display_boxes.js", args, &reference);
  ASSERT_EQ(reference.size(), files.size());
  StoredStats stored;
  OrientationStats orientation;

  int compared = 0, notMeshed = 0, tight = 0, withBox = 0;
  double worst = 0;  // largest deviation as a share of the tolerance
  std::string worstWhere;
  for (size_t f = 0; f < files.size(); ++f) {
    SCOPED_TRACE(files[f].string());
    const Value& file = reference[f];
    if (!file["error"].IsNull()) continue;
    ONX_Model model;
    if (!model.Read(files[f].c_str())) continue;
    const Display d = MeshFile(files[f], Tessellate());
    ASSERT_EQ(d.rc, 1);
    const auto meshes = ByObject(d);
    CompareBreps(model, d, files[f].filename().string(), NewestVersion(files[f]), stored, orientation);
    // rhino3dm lists classes this reader passes over: keep to the ones both know.
    int ours = 0;
    for (const Value& ref : file["objects"].arr) {
      if (ours >= model.m_object_table.Count()) break;
      const ON_Object* o = model.m_object_table[ours].m_object;
      if (onmodel_test::Rhino3dmClassName(o ? o->ClassId()->ClassName() : "") != ref["cls"].str) continue;
      const int index = ours++;
      if (ref["box"].IsNull()) continue;
      ++withBox;
      const auto it = meshes.find(index);
      if (it == meshes.end()) {
        ++notMeshed;  // hidden, or listed as unmeshed
        continue;
      }
      const ON_BoundingBox box = Box(*it->second);
      const double size = std::max(1.0, box.Diagonal().Length());
      // The mesh's points are on the surface, in single precision.
      const double eps = 1e-6 * size;
      const double tol = d.report.tolerance;
      const std::string what = "object " + std::to_string(index) + " " + ref["cls"].str;
      // Inside rhino3dm's enclosing box, around every point of every edge.
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(box.m_min[k], ref["box"][k].num - eps) << what;
        EXPECT_LE(box.m_max[k], ref["box"][k + 3].num + eps) << what;
        if (!ref["edgeBox"].IsNull()) {
          EXPECT_LE(box.m_min[k], ref["edgeBox"][k].num + tol + eps) << what;
          EXPECT_GE(box.m_max[k], ref["edgeBox"][k + 3].num - tol - eps) << what;
        }
      }
      // The tight box where rhino3dm gives one.
      if (!ref["tight"].IsNull()) {
        double dev = 0;
        for (int k = 0; k < 3; ++k) {
          dev = std::max(dev, std::fabs(box.m_min[k] - ref["tight"][k].num));
          dev = std::max(dev, std::fabs(box.m_max[k] - ref["tight"][k + 3].num));
        }
        EXPECT_LE(dev, tol + eps) << what;
        if (dev / tol > worst) {
          worst = dev / tol;
          worstWhere = files[f].filename().string() + " object " + std::to_string(index);
        }
        ++tight;
      }
      ++compared;
    }
  }
  std::printf(
      "boxes compared %d (tight boxes %d), not meshed %d, worst tight box deviation %.3g of the tolerance (%s)\n",
      compared, tight, notMeshed, worst, worstWhere.c_str());
  std::printf(
      "breps with stored meshes %d: worst area difference %.3g %% (%s), worst distance %.3g of the "
      "tolerance (%s; %d stored meshes coarser than the tolerance); closed breps %d\n",
      stored.breps, 100 * stored.worstArea, stored.worstAreaWhere.c_str(), stored.worstDistance,
      stored.worstDistanceWhere.c_str(), stored.coarse, stored.closed);
  std::printf("orientation: %d breps (%d solids, each enclosing a positive volume, %d of them turned out), %d triangles checked against "
              "their faces' normals, %d against (%d at poles or off their surface not checked); %d meshes made on "
              "every core equal to one thread's\n",
              orientation.breps, orientation.closed, orientation.turnedOut, orientation.triangles, orientation.against,
              orientation.unknown,
              orientation.sameAsOneThread);
  if (withBox > 0) {
    EXPECT_GT(compared, 0);
  }
  // Folders whose files store render meshes with their breps.
  const std::string folder = GetParam();
  if (folder == "v3" || folder == "v4" || folder == "v5" || folder == "v6") {
    EXPECT_GT(stored.breps, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, DisplayTessellation,
                         ::testing::Values("v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
