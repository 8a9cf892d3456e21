// Helpers shared by the mesh tests.
#pragma once

#include "ObjectRoundTrip.h"
#include "opennurbs.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace ontest {

inline std::string ClassName(const ON_Object& obj) { return obj.ClassId()->ClassName(); }

// Mesh from vertex coordinates and faces given as 4 indices each.
inline ON_Mesh MakeMesh(std::initializer_list<ON_3dPoint> vertices,
                        std::initializer_list<std::initializer_list<int>> faces) {
  ON_Mesh m;
  int i = 0;
  for (const ON_3dPoint& p : vertices) m.SetVertex(i++, p);
  int fi = 0;
  for (const auto& f : faces) {
    const int* v = f.begin();
    if (f.size() == 3)
      m.SetTriangle(fi++, v[0], v[1], v[2]);
    else
      m.SetQuad(fi++, v[0], v[1], v[2], v[3]);
  }
  return m;
}

inline bool FaceIs(const ON_MeshFace& f, int a, int b, int c, int d) {
  return f.vi[0] == a && f.vi[1] == b && f.vi[2] == c && f.vi[3] == d;
}

}  // namespace ontest
