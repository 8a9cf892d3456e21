// RP files through the RP toolkit (RPToolkit.dll), by way of a temporary binary
// STL file made inside a private folder of its own.
#pragma once

#include "ClassLib.h"
#include "VelErrorText.h"
#include "opennurbs.h"

class VelRP {
  VEL_CONVERTER_CLASS_COMMON(VelRP)

 public:
  // The file's geometry as one mesh (replacing `mesh`). When `password` does not
  // open the file and `ask` is not 0, the user is asked for it ("RP Password");
  // with `ask` 0 the call fails with "Invalid password", and a cancelled prompt
  // with "Operation cancelled". `parent` may be null. The password is only read.
  static int RPToMesh(CString fileName, ON_Mesh& mesh, CString password, int ask, HWND* parent);
  // The same, one mesh per shell appended to `meshes`; untouched on failure.
  static int RPToMesh(CString fileName, ON_ClassArray<ON_Mesh>& meshes, CString password, int ask, HWND* parent);

  // Writes the mesh as an RP file, protected when `password` is not empty.
  static int MeshToRP(const ON_Mesh& mesh, CString fileName, CString password);
  // Writes all meshes as one.
  static int MeshToRP(const ON_ClassArray<ON_Mesh>& meshes, CString fileName, CString password);
};
