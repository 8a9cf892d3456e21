// Meshes out of a 3DM file, for the plug-in's Import and other clients.
#include "Vel3DM.h"

int Vel3DM::_3DMToMesh(CString fileName, ON_ClassArray<ON_Mesh>& meshes) {
  ONX_Model model;
  if (!ReadModelFile(fileName, model)) {
    SetError("Unable to read 3DM file");
    DestroyModel(model);
    return 0;
  }
  meshes.Destroy();
  // Every mesh, whatever its layer, visibility or mode; instance references are not expanded.
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ON_Mesh* mesh = ON_Mesh::Cast(model.m_object_table[i].m_object);
    if (mesh) meshes.Append(*mesh);
  }
  DestroyModel(model);
  return 1;
}

int Vel3DM::_3DMToMesh(CString fileName, ON_Mesh& mesh) {
  ON_ClassArray<ON_Mesh> meshes;
  if (!_3DMToMesh(fileName, meshes)) return 0;
  if (meshes.Count() == 1) {
    mesh = meshes[0];
  } else {
    for (int i = 0; i < meshes.Count(); ++i) mesh.Append(meshes[i]);
  }
  return 1;
}
