// Joining the vertices the faces of one brep share, so that a closed brep's
// mesh holds each point of a smooth edge once.
#include "VelDisplayMeshes.h"
#include "formats/MeshFaces.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

double Dot(const ON_3fVector& a, const ON_3fVector& b) {
  return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

template <class Array>
void KeepOnly(Array& values, const std::vector<int>& kept) {
  // Copying in place works because kept ascends: kept[k] >= k, so no value is overwritten before
  // it is read.
  for (size_t k = 0; k < kept.size(); ++k) values[static_cast<int>(k)] = values[kept[k]];
  values.SetCount(static_cast<int>(kept.size()));
}

}  // namespace

// Returns the number of vertices removed. The angle is in radians, and the dot product test takes
// normals as unit length.
int VelWeldMeshVertices(ON_Mesh& mesh, double maxNormalAngle) {
  const int n = mesh.m_V.Count();
  if (n == 0) return 0;
  const bool normals = mesh.m_N.Count() == n;
  const bool colours = mesh.m_C.Count() == n;
  const bool texture = mesh.m_T.Count() == n;
  const double minDot = std::cos(maxNormalAngle);
  // Per place, the first vertex kept there; the others kept there follow in a chain.
  std::unordered_map<velio::PlaceKey, int, velio::PlaceHash> first;
  first.reserve(static_cast<size_t>(n));
  std::vector<int> target(n);
  std::vector<int> kept, next;
  kept.reserve(n);
  next.reserve(n);
  for (int v = 0; v < n; ++v) {
    // For a new place the stored index is the one v gets in kept below.
    const auto [it, isNew] = first.emplace(velio::PlaceKey(mesh.m_V[v]), static_cast<int>(kept.size()));
    int join = -1, last = -1;
    for (int k = isNew ? -1 : it->second; k >= 0; last = k, k = next[k]) {
      const int w = kept[k];
      // Compared with the kept vertex only, so differences don't add up: at a 20 degree limit,
      // coplanar normals at 0, 15 and 30 degrees keep the first and third.
      if (normals && Dot(mesh.m_N[v], mesh.m_N[w]) < minDot) continue;
      if (colours && mesh.m_C[v] != mesh.m_C[w]) continue;
      if (texture && (mesh.m_T[v].x != mesh.m_T[w].x || mesh.m_T[v].y != mesh.m_T[w].y)) continue;
      join = k;
      break;
    }
    if (join < 0) {
      join = static_cast<int>(kept.size());
      kept.push_back(v);
      next.push_back(-1);
      if (last >= 0) next[last] = join;
    }
    // Positions in kept become the new vertex numbers: if only 0 and 2 of four vertices join, kept
    // is {0, 1, 3} and target {0, 1, 0, 2}.
    target[v] = join;
  }
  const int removed = n - static_cast<int>(kept.size());
  if (removed == 0) return 0;
  for (int i = 0; i < mesh.m_F.Count(); ++i) {
    ON_MeshFace& f = mesh.m_F[i];
    for (int& vi : f.vi)
      if (vi >= 0 && vi < n) vi = target[vi];
  }
  KeepOnly(mesh.m_V, kept);
  if (normals) KeepOnly(mesh.m_N, kept);
  if (colours) KeepOnly(mesh.m_C, kept);
  if (texture) KeepOnly(mesh.m_T, kept);
  // These two don't prevent a join; the first vertex's values stay.
  if (mesh.m_S.Count() == n) KeepOnly(mesh.m_S, kept);
  if (mesh.m_K.Count() == n) KeepOnly(mesh.m_K, kept);
  // Cached topology still refers to the old vertex numbers.
  mesh.DestroyTopology();
  return removed;
}
