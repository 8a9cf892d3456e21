// Checks on the faces of meshes the format writers are handed or readers build,
// and the key that finds the vertices at one place.
#pragma once

#include <cstdint>
#include <cstring>

#include "opennurbs.h"

namespace velio {

// Whether every corner of the face names one of the mesh's vertices.
inline bool FaceInRange(const ON_MeshFace& f, int vertexCount) {
  for (int k = 0; k < 4; ++k)
    if (f.vi[k] < 0 || f.vi[k] >= vertexCount) return false;
  return true;
}

// A vertex's place, bit for bit (minus zero is zero), as a hash map's key:
// vertices at one place are one point of the surface.
struct PlaceKey {
  float p[3];
  explicit PlaceKey(const ON_3fPoint& v) : p{v.x + 0.0f, v.y + 0.0f, v.z + 0.0f} {}
  bool operator==(const PlaceKey& o) const { return std::memcmp(p, o.p, sizeof p) == 0; }
};
struct PlaceHash {
  size_t operator()(const PlaceKey& k) const {
    uint32_t b[3];
    std::memcpy(b, k.p, sizeof b);
    uint64_t h = 1469598103934665603ull;
    for (uint32_t v : b) h = (h ^ v) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

}  // namespace velio
