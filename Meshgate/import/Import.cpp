#include "Import.h"

#include <string>

#include "shell/HostServices.h"
#include "PlugInError.h"
#include "PRCWriter.h"
#include "TempFolder.h"
#include "Vel3DM.h"
#include "WinCalls.h"

int OpenMeshesInHost(ON_ClassArray<ON_Mesh>& meshes) {
  const std::string parent = VelTempFolder();
  PrivateFolder folder(parent, "meshgate-");
  if (!folder.Made()) {
    CString text;
    text.Format("Unable to create a temporary folder in %s (%s)", parent.c_str(), folder.Error().c_str());
    SetPlugInError(text);
    return 0;
  }
  CString path;
  path.Format("%s/VelTemp.prc", folder.Path().c_str());
  if (!WriteMeshesToPRC(meshes, path)) {
    _unlink(path);  // whatever a failed write left behind, so the folder can go
    return 0;
  }

  const ASAtom pathForm = ASAtomFromString("Cstring");
  ASFileSys fileSys = ASGetDefaultFileSysForPath(pathForm, static_cast<const char*>(path));
  ASPathName pathName = ASFileSysCreatePathName(fileSys, pathForm, static_cast<const char*>(path), nullptr);
  ASText title = ASTextNew();
  ASTextSetPDText(title, "Model");
  AVDocOpenFromFileWithTempTitle(pathName, fileSys, title);
  ASFileSysReleasePath(fileSys, pathName);
  ASTextDestroy(title);
  _unlink(path);
  return 1;
}

int RunImport() {
  CFileDialog dialog(TRUE, "3dm", nullptr, 6, "Rhinoceros 3DM Files (*.3dm)|*.3dm||", nullptr);
  if (dialog.DoModal() == IDCANCEL) return 0;

  ON_ClassArray<ON_Mesh> meshes;
  if (!Vel3DM::_3DMToMesh(dialog.GetPathName(), meshes)) {
    AVAlertNote(Vel3DM::GetError());
    return 0;
  }
  if (!OpenMeshesInHost(meshes)) {
    AVAlertNote(GetPlugInError());
    return 0;
  }
  return 1;
}
