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

// The volume the mesh's triangles enclose, positive when they face outwards.
double SignedVolume(const ON_Mesh& mesh);

// The outward normal of a brep face near a point: from the nearest of a grid
// of its surface's points, Newton steps on our own surface evaluation find the
// point of the surface nearest to `p`; its normal is turned with the face's
// reversal flag.
class FaceProjector {
 public:
  FaceProjector(const ON_Brep& brep, int fi);
  // 1 when `direction` agrees with (has a positive dot product with) the
  // face's normal at the point of its surface nearest to `p`, -1 when it points
  // against it, 0 when that cannot be told: the surface has no normal there (a
  // pole) or passes no nearer than `tolerance` to p.
  int Agrees(const ON_3dPoint& p, const ON_3dVector& direction, double tolerance) const;

 private:
  bool NormalFrom(double u, double v, const ON_3dPoint& p, double tolerance, ON_3dVector& normal) const;
  static constexpr int kGrid = 24;
  struct Sample {
    double u, v;
    ON_3dPoint point;
  };
  const ON_Brep& brep_;
  int fi_;
  const ON_Surface* srf_ = nullptr;
  std::vector<Sample> grid_;
};

// Triangles of a brep's mesh whose normal points against the brep face each
// came from, sampled at most `perFace` to a face; slivers are passed over.
struct OrientationCheck {
  int checked = 0, against = 0, unknown = 0;
  std::string firstAgainst;  // "face 3 triangle 17: dot -0.98"
};
OrientationCheck CheckOrientation(const ON_Brep& brep, const ON_Mesh& mesh, const std::vector<int>& faceOfTriangle,
                                  double tolerance, int perFace = 64);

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
