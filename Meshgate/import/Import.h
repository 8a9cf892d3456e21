// The Import command: a 3DM file's meshes, through a PRC file, to a new document.
#pragma once

#include "ClassLib.h"
#include "PRCWriter.h"
#include "opennurbs.h"

// The Import command: file dialog, 3DM meshes, PRC file, document opened by
// the host. Runs after the host version was checked. 1 when the host was asked
// to open the converted model, 0 when the user cancelled or a step failed (the
// step has shown its message).
int RunImport();

// Writes the meshes as a temporary PRC file, has the host open it as a document
// titled "Model", and deletes the file. 0, with the reason in the plug-in error
// text, when the PRC file could not be written.
int OpenMeshesInHost(ON_ClassArray<ON_Mesh>& meshes, PRCColours colours = PRCColours::None);

// The program's way to a document of a whole model: like Import of the 3DM
// file at `path` (no dialog), but the document keeps the meshes' vertex
// colours. Exported from the plug-in module for the meshgate program, which
// has made that file of the model's display meshes; the Import command stays
// as it is. 1 when the host was asked to open the model; 0 after an alert.
extern "C" __attribute__((visibility("default"))) int MeshgateOpenDisplayModel(const char* path);
