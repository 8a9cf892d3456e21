// Wavefront OBJ files: reading into one mesh or one mesh per group, writing
// meshes with an optional MTL material file.
#pragma once

#include "ClassLib.h"
#include "VelErrorText.h"
#include "opennurbs.h"

class VelOBJ {
  VEL_CONVERTER_CLASS_COMMON(VelOBJ)

 public:
  // Every accepted face of the file in one compacted mesh. "Unable to read OBJ
  // file" or "Mesh has invalid geometry" on failure (`mesh` is then untouched).
  static int OBJToMesh(CString fileName, ON_Mesh& mesh);
  // One mesh per group, in order of first appearance, then one for the faces
  // outside any group; meshes that are not valid are left out.
  static int OBJToMesh(CString fileName, ON_ClassArray<ON_Mesh>& meshes);
  // Writes the mesh as "Object1"; with an MTL file beside it when `materials` is not 0.
  static int MeshToOBJ(const ON_Mesh& mesh, CString fileName, int materials);
  // Writes the list, one group per mesh, or as one mesh when `combine` is not 0.
  static int MeshToOBJ(ON_ClassArray<ON_Mesh>& meshes, CString fileName, int materials, int combine);
  // Writes the MTL file for `objFileName`, one material per colour; `mtlName`
  // receives the file's name (without folder) as the "mtllib" line names it.
  static int WriteMTLFile(CString objFileName, const ON_SimpleArray<ON_Color>& colors, CString& mtlName);

 protected:
  // The group names of a "g" line, in order (separated by spaces only).
  static void GetLineGroupNames(const char* line, CStringArray& names);
  // Appends each of `lineNames` that `allNames` does not hold yet.
  static void AddToGroupNames(const CStringArray& lineNames, CStringArray& allNames);
  // The first three (or four) vertex references of an "f" line; d is -1 when
  // there is no fourth. 1 when the face is usable with `vertexCount` vertices.
  static int GetVertexNumbers(const char* line, int vertexCount, int& a, int& b, int& c, int& d);
};
