// The Import command: a 3DM file's meshes, through a PRC file, to a new document.
#pragma once

#include "ClassLib.h"
#include "opennurbs.h"
#include "shell/ImportCommand.h"  // RunImport

// Writes the meshes as a temporary PRC file, has the host open it as a document
// titled "Model", and deletes the file. 0, with the reason in the plug-in error
// text, when the PRC file could not be written.
int OpenMeshesInHost(ON_ClassArray<ON_Mesh>& meshes);
