#include "VelGeo80.h"

#include <array>
#include <map>
#include <numeric>
#include <unordered_map>
#include <vector>

void VelMesh::Combine(const ON_ClassArray<ON_Mesh>& meshes, ON_Mesh& mesh) {
  for (int i = 0; i < meshes.Count(); ++i) mesh.Append(meshes[i]);
}

int VelMesh::AddTriangle(ON_Mesh& mesh, const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c) {
  const int v = mesh.VertexCount();
  mesh.SetVertex(v, a);
  mesh.SetVertex(v + 1, b);
  mesh.SetVertex(v + 2, c);
  return mesh.SetTriangle(mesh.FaceCount(), v, v + 1, v + 2) ? 1 : 0;
}

int VelMesh::AddQuad(ON_Mesh& mesh, const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c,
                     const ON_3dPoint& d) {
  const int v = mesh.VertexCount();
  mesh.SetVertex(v, a);
  mesh.SetVertex(v + 1, b);
  mesh.SetVertex(v + 2, c);
  mesh.SetVertex(v + 3, d);
  return mesh.SetQuad(mesh.FaceCount(), v, v + 1, v + 2, v + 3) ? 1 : 0;
}

namespace {

class DisjointSets {
 public:
  explicit DisjointSets(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), size_t{0}); }
  size_t Find(size_t x) {
    while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
    return x;
  }
  void Join(size_t a, size_t b) { parent_[Find(a)] = Find(b); }

 private:
  std::vector<size_t> parent_;
};

// Vertices at the same location share one id, so faces that touch along an edge
// connect even when each carries its own copies of the edge's vertices.
std::vector<int> LocationIds(const ON_Mesh& mesh) {
  std::map<std::array<float, 3>, int> ids;
  std::vector<int> location(mesh.VertexCount());
  for (int i = 0; i < mesh.VertexCount(); ++i) {
    const ON_3fPoint& p = mesh.m_V[i];
    location[i] = ids.emplace(std::array<float, 3>{p.x, p.y, p.z}, static_cast<int>(ids.size())).first->second;
  }
  return location;
}

bool FaceIsUsable(const ON_MeshFace& f, int vertex_count) {
  for (int k = 0; k < 4; ++k)
    if (f.vi[k] < 0 || f.vi[k] >= vertex_count) return false;
  return true;
}

}  // namespace

int VelMesh::ExtractShells(const ON_Mesh& mesh, ON_ClassArray<ON_Mesh>& shells) {
  const int vertex_count = mesh.VertexCount();
  const int face_count = mesh.FaceCount();
  if (face_count <= 0) return 0;
  const std::vector<int> location = LocationIds(mesh);

  // Faces meeting along an edge (an unordered pair of locations) join one set.
  DisjointSets sets(face_count);
  std::unordered_map<uint64_t, int> first_face_of_edge;
  for (int fi = 0; fi < face_count; ++fi) {
    const ON_MeshFace& f = mesh.m_F[fi];
    if (!FaceIsUsable(f, vertex_count)) continue;
    const int corners = f.IsTriangle() ? 3 : 4;
    for (int k = 0; k < corners; ++k) {
      uint32_t a = static_cast<uint32_t>(location[f.vi[k]]);
      uint32_t b = static_cast<uint32_t>(location[f.vi[(k + 1) % corners]]);
      if (a == b) continue;
      if (a > b) std::swap(a, b);
      auto [it, fresh] = first_face_of_edge.emplace((uint64_t{a} << 32) | b, fi);
      if (!fresh) sets.Join(fi, it->second);
    }
  }

  // One mesh a set, in the order of each set's first face.
  std::unordered_map<size_t, int> shell_of_root;
  std::vector<std::vector<int>> shell_faces;
  for (int fi = 0; fi < face_count; ++fi) {
    if (!FaceIsUsable(mesh.m_F[fi], vertex_count)) continue;
    auto [it, fresh] = shell_of_root.emplace(sets.Find(fi), static_cast<int>(shell_faces.size()));
    if (fresh) shell_faces.emplace_back();
    shell_faces[it->second].push_back(fi);
  }

  const bool normals = mesh.HasVertexNormals();
  const bool colours = mesh.HasVertexColors();
  const bool texture = mesh.HasTextureCoordinates();
  // One index map for all shells, cleared at each shell's own vertices (a shell
  // may touch another at a vertex): a fresh map per shell would cost
  // shells x vertices, hours for a large soup of separate triangles.
  std::vector<int> new_index(vertex_count, -1);
  for (const std::vector<int>& faces : shell_faces) {
    ON_Mesh& shell = shells.AppendNew();
    for (int fi : faces)
      for (int k = 0; k < 4; ++k) new_index[mesh.m_F[fi].vi[k]] = -1;
    for (int fi : faces) {
      const ON_MeshFace& f = mesh.m_F[fi];
      int vi[4];
      for (int k = 0; k < 4; ++k) {
        int& n = new_index[f.vi[k]];
        if (n < 0) {
          n = shell.m_V.Count();
          shell.m_V.Append(mesh.m_V[f.vi[k]]);
          if (normals) shell.m_N.Append(mesh.m_N[f.vi[k]]);
          if (colours) shell.m_C.Append(mesh.m_C[f.vi[k]]);
          if (texture) shell.m_T.Append(mesh.m_T[f.vi[k]]);
        }
        vi[k] = n;
      }
      if (f.IsTriangle())
        shell.SetTriangle(shell.FaceCount(), vi[0], vi[1], vi[2]);
      else
        shell.SetQuad(shell.FaceCount(), vi[0], vi[1], vi[2], vi[3]);
    }
  }
  return static_cast<int>(shell_faces.size());
}
