// Meshes to a PRC file through the 3D library: the meshes become one triangle tessellation
// with one normal per triangle, in one part of a model file that the library writes.
#pragma once

#include "A3DBinding.h"
#include "CString.h"
#include "opennurbs.h"

// Whether the tessellation carries the meshes' vertex colours. Import writes
// positions and face normals only; the whole-model path of the program asks
// for colours (given only when every vertex of the merged mesh has one).
enum class PRCColours { None, FromVertices };

// Appends the meshes in list order, splits quadrilaterals and writes the result.
// 1 on success; 0 when the library could not be loaded or initialised (see GetPlugInError).
int WriteMeshesToPRC(ON_ClassArray<ON_Mesh>& meshes, const CString& path, PRCColours colours = PRCColours::None);
// Writes one mesh (left unchanged).
int WriteMeshToPRC(const ON_Mesh& mesh, const CString& path, PRCColours colours = PRCColours::None);
// Names an entity through the library; 0 only when there is no entity.
int SetEntityName(const char* name, A3DEntity* entity);
