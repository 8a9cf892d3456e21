// STL files, text and binary: reading into meshes, writing meshes, and the
// small dialog in which a user picks the kind of file to write.
#pragma once

#include <cstdio>

#include "ClassLib.h"
#include "VelErrorText.h"
#include "opennurbs.h"

class VelSTL {
  VEL_CONVERTER_CLASS_COMMON(VelSTL)

 public:
  // One mesh per solid of a text file, or one mesh for a binary file; meshes that
  // are not valid are left out. "Unable to read STL file" when the file cannot be
  // opened (the list is then untouched).
  static int STLToMesh(CString fileName, ON_ClassArray<ON_Mesh>& meshes);
  // The same, merged into `mesh` (untouched on failure).
  static int STLToMesh(CString fileName, ON_Mesh& mesh);
  // Writes the mesh's faces as triangles (quads split); text when `binary` is 0.
  // "Unable to write to STL file" when the file cannot be created or written.
  static int MeshToSTL(const ON_Mesh& mesh, CString fileName, int binary);
  // Writes all meshes as one.
  static int MeshToSTL(const ON_ClassArray<ON_Mesh>& meshes, CString fileName, int binary);
  // Modal "STL Export Options" dialog: 0 ASCII, 1 binary. 1 on OK (fileType set),
  // 0 on Cancel (fileType unchanged). `parent` may be null.
  static int GetSTLExportOptions(int& fileType, HWND const* parent);

 protected:
  // Reads a text file from its start: one mesh per closed solid.
  static void ReadASCIISTLFile(std::FILE* fp, ON_ClassArray<ON_Mesh>& meshes);
  // Reads a binary file from its start into `mesh` (unshared vertices, three per facet).
  static void ReadBinarySTLFile(std::FILE* fp, ON_Mesh& mesh);
  // Writes one facet with its right-hand-rule normal.
  static void WriteFace(std::FILE* fp, ON_3dPoint a, ON_3dPoint b, ON_3dPoint c, int binary);
};
