// Meshes out of a 3DM file, for the plug-in's Import and other clients.
#include "Vel3DM.h"

#include <utility>

int Vel3DM::_3DMToMesh(CString fileName, ON_ClassArray<ON_Mesh>& meshes) {
  ONX_Model model;
  if (!ReadModelFile(fileName, model)) {
    SetError("Unable to read 3DM file");
    DestroyModel(model);
    return 0;
  }
  meshes.Destroy();
  // Every mesh, whatever its layer, visibility or mode; instance references are not expanded.
  int count = 0;
  for (int i = 0; i < model.m_object_table.Count(); ++i)
    count += ON_Mesh::Cast(model.m_object_table[i].m_object) ? 1 : 0;
  meshes.Reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < model.m_object_table.Count(); ++i) {
    const ONX_Model_Object& entry = model.m_object_table[i];
    const ON_Mesh* mesh = ON_Mesh::Cast(entry.m_object);
    if (!mesh) continue;
    // A mesh this model owns is moved out, not copied: the model is ours alone
    // and goes right after.
    if (entry.m_bDeleteObject)
      meshes.Append(std::move(*const_cast<ON_Mesh*>(mesh)));
    else
      meshes.Append(*mesh);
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
