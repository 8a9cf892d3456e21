// Checks on the faces of meshes the format writers are handed or readers build.
#pragma once

#include "opennurbs.h"

namespace velio {

// Whether every corner of the face names one of the mesh's vertices.
inline bool FaceInRange(const ON_MeshFace& f, int vertexCount) {
  for (int k = 0; k < 4; ++k)
    if (f.vi[k] < 0 || f.vi[k] >= vertexCount) return false;
  return true;
}

}  // namespace velio
