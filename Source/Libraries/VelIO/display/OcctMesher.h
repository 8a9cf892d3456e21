// Tessellation of breps by Open CASCADE's BRepMesh. This header is free of Open
// CASCADE types so that the rest of the library does not compile its headers.
#pragma once

#include "opennurbs.h"

#include <string>
#include <vector>

namespace velocct {

struct MeshSettings {
  double chordal = 0.0;          // largest distance between triangles and surface, model units
  double relativeChordal = 0.0;  // > 0: no more than this share of the brep's own diagonal either
  double angle = 0.35;           // largest angle between neighbouring triangle normals, radians
  double tolerance = 1e-6;       // smallest vertex and edge tolerance given to the shape
  double timeLimit = 120.0;      // seconds one brep may take before the mesher is stopped
  bool parallel = false;         // the faces of one brep on several threads (the same triangles)
};

// Every face of the brep tessellated into `mesh` (replaced): triangles oriented
// by the faces' normals, vertex normals from the surfaces. Faces that share an
// edge share its points, so a closed brep gives a closed mesh. A face the
// mesher leaves with a gap is meshed again (the whole brep, finer); a face it
// gives nothing for is mended by ShapeFix and meshed on its own (its edges may
// then not match its neighbours'). Returns the number of faces meshed; 0 with
// the reason in *why when the brep is damaged, the mesher failed or gave
// nothing. `failedFaces` gets the faces left without triangles;
// `faceOfTriangle`, when given, the brep face (index into m_F) of each mesh face.
int MeshBrep(const ON_Brep& brep, const MeshSettings& settings, ON_Mesh& mesh, std::string* why,
             int* failedFaces = nullptr, std::vector<int>* faceOfTriangle = nullptr);

}  // namespace velocct
