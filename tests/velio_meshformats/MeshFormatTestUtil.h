// Small helpers of the STL and OBJ tests: binary STL bytes, mesh building and
// comparison.
#pragma once

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "opennurbs.h"

namespace meshtest {

struct Tri {
  float v[3][3];
};

// A binary STL file: `header` (cut or zero-padded to 80 bytes), `count` as
// written in the file, then one record per triangle.
inline std::string BinarySTL(const std::string& header, std::int32_t count, const std::vector<Tri>& tris) {
  std::string bytes(header.substr(0, 80));
  bytes.resize(80, '\0');
  char c[4];
  std::memcpy(c, &count, 4);
  bytes.append(c, 4);
  for (const Tri& t : tris) {
    char record[50] = {};
    std::memcpy(record + 12, t.v, 36);
    bytes.append(record, 50);
  }
  return bytes;
}

inline std::vector<Tri> SomeTriangles(int n) {
  std::vector<Tri> tris;
  for (int i = 0; i < n; ++i) tris.push_back(Tri{{{float(i), 0, 0}, {float(i) + 1, 0, 0}, {float(i), 1, 0.5f * i}}});
  return tris;
}

// The corners of each face, in face order (triangles give three).
inline std::vector<std::vector<ON_3fPoint>> FaceCorners(const ON_Mesh& mesh) {
  std::vector<std::vector<ON_3fPoint>> faces;
  for (int i = 0; i < mesh.FaceCount(); ++i) {
    const ON_MeshFace& f = mesh.m_F[i];
    std::vector<ON_3fPoint> corners;
    for (int k = 0; k < (f.IsTriangle() ? 3 : 4); ++k) corners.push_back(mesh.m_V[f.vi[k]]);
    faces.push_back(corners);
  }
  return faces;
}

inline bool SamePoint(const ON_3fPoint& a, const ON_3fPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline ON_Mesh QuadMesh(int quads) {
  ON_Mesh mesh;
  for (int q = 0; q < quads; ++q) {
    const int v = mesh.VertexCount();
    mesh.SetVertex(v, ON_3dPoint(q, 0, 0));
    mesh.SetVertex(v + 1, ON_3dPoint(q + 1, 0, 0));
    mesh.SetVertex(v + 2, ON_3dPoint(q + 1, 1, 0));
    mesh.SetVertex(v + 3, ON_3dPoint(q, 1, 0));
    mesh.SetQuad(mesh.FaceCount(), v, v + 1, v + 2, v + 3);
  }
  return mesh;
}

}  // namespace meshtest
