// Helpers of the display mesh tests: measuring meshes and finding how far
// points are from a mesh's triangles.
#pragma once

#include "Vel3DMTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace veldisplay_test {

namespace fs = std::filesystem;

// Sum of the triangle areas (quads as two triangles).
double MeshArea(const ON_Mesh& mesh);

// Edges of the mesh used by one face only, with vertices welded by position.
int NakedEdgeCount(const ON_Mesh& mesh);

// Distance from points to the nearest triangle of a mesh, over a uniform grid of
// the triangles' boxes so that large meshes stay quick.
class TriangleGrid {
 public:
  explicit TriangleGrid(const ON_Mesh& mesh);
  // Distance from p to the nearest triangle; searches outwards cell by cell.
  double Distance(const ON_3dPoint& p) const;

 private:
  struct Tri {
    ON_3dPoint a, b, c;
  };
  int Cell(int i, int j, int k) const { return (k * n_[1] + j) * n_[0] + i; }
  std::vector<Tri> tris_;
  std::vector<std::vector<int>> cells_;
  ON_BoundingBox box_;
  int n_[3] = {1, 1, 1};
  double step_[3] = {1, 1, 1};
};

// The display meshes of a file, with default options unless given.
struct Display {
  int rc = 0;
  ON_ClassArray<ON_Mesh> meshes;
  VelDisplayMeshReport report;
};
Display MeshFile(const fs::path& file, const VelDisplayMeshOptions& options = VelDisplayMeshOptions());

// Writes a version 4 file holding the objects (taken over by the model), each
// with the attributes given, on one visible layer.
void WriteModel(const fs::path& file, std::vector<std::unique_ptr<ON_Object>> objects);

}  // namespace veldisplay_test
