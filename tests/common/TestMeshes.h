// Small meshes the tests build models from.
#pragma once

#include "opennurbs.h"

namespace veltest {

// A right triangle with legs 1 at height z.
inline ON_Mesh Triangle(double z) {
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(0, 0, z));
  mesh.SetVertex(1, ON_3dPoint(1, 0, z));
  mesh.SetVertex(2, ON_3dPoint(0, 1, z));
  mesh.SetTriangle(0, 0, 1, 2);
  return mesh;
}

// A 2 x 1 quadrilateral at height z (two triangles once split).
inline ON_Mesh Quad(double z) {
  ON_Mesh mesh;
  mesh.SetVertex(0, ON_3dPoint(0, 0, z));
  mesh.SetVertex(1, ON_3dPoint(2, 0, z));
  mesh.SetVertex(2, ON_3dPoint(2, 1, z));
  mesh.SetVertex(3, ON_3dPoint(0, 1, z));
  mesh.SetQuad(0, 0, 1, 2, 3);
  return mesh;
}

}  // namespace veltest
