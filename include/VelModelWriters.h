// Writers for a whole model's meshes, beside the converter classes: each mesh
// keeps the name and colour of the object it shows.
#pragma once

#include "opennurbs.h"

#include <string>
#include <vector>

// One object's mesh as a file shows it.
struct VelNamedMesh {
  const ON_Mesh* mesh = nullptr;
  std::string name;  // UTF-8; the object's name, else its kind and number
  ON_Color color;    // its display colour
};

// An OBJ file with one object per mesh ("o" and "g" lines with its name, blanks
// as underscores), the positions that several vertices share written once
// ("v"), the normals per corner ("vn", "f v//vn") when the meshes have them,
// and, when `materials`, an MTL file beside it with one material per colour
// ("usemtl"). False with the reason in *error when a file cannot be written.
bool VelWriteOBJModel(const std::vector<VelNamedMesh>& meshes, const char* fileName, bool materials,
                      std::string* error);

// The colour of the DXF colour table nearest to `color`, exactly as the table
// holds it, so that VelDXF's entity writers name its entry.
ON_Color VelDXFNearestColor(ON_Color color);
