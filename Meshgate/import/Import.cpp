/*
 * Turns a 3DM file into a document open in the host. Both entry points, the dialog command and the
 * exported function, meet in ImportFile, which reads the meshes and passes them to
 * OpenMeshesInHost. That step writes a temporary PRC file, has the host open it and deletes it
 * again. Only ImportFile shows alerts; OpenMeshesInHost leaves its reason in the plug-in error
 * text.
 */
#include "Import.h"

#include <string>

#include "HostServices.h"
#include "PlugInError.h"
#include "PRCWriter.h"
#include "TempFolder.h"
#include "Vel3DM.h"
#include "WinCalls.h"

int OpenMeshesInHost(ON_ClassArray<ON_Mesh>& meshes, PRCColours colours) {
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
  // The writer has already set the error text on failure, so none is set here.
  if (!WriteMeshesToPRC(meshes, path, colours)) {
    _unlink(path);  // whatever a failed write left behind, so the folder can go
    return 0;
  }

  const ASAtom pathForm = ASAtomFromString("Cstring");
  // The file system lookup and the path name must use the same path form, since it tells the host
  // how to read the path argument.
  ASFileSys fileSys = ASGetDefaultFileSysForPath(pathForm, static_cast<const char*>(path));
  ASPathName pathName = ASFileSysCreatePathName(fileSys, pathForm, static_cast<const char*>(path), nullptr);
  ASText title = ASTextNew();
  ASTextSetPDText(title, "Model");
  AVDocOpenFromFileWithTempTitle(pathName, fileSys, title);
  ASFileSysReleasePath(fileSys, pathName);
  ASTextDestroy(title);
  // Deleted only after the open call, which reads the file before returning.
  _unlink(path);
  return 1;
}

namespace {

// The meshes of the 3DM file opened as a document; 0 after an alert.
int ImportFile(const CString& path, PRCColours colours) {
  ON_ClassArray<ON_Mesh> meshes;
  if (!Vel3DM::_3DMToMesh(path, meshes)) {
    // Reading failures carry their text in Vel3DM, later ones in the plug-in error text, hence two
    // sources for the alerts.
    AVAlertNote(Vel3DM::GetError());
    return 0;
  }
  if (!OpenMeshesInHost(meshes, colours)) {
    AVAlertNote(GetPlugInError());
    return 0;
  }
  return 1;
}

}  // namespace

int RunImport() {
  CFileDialog dialog(TRUE, "3dm", nullptr, 6, "Rhinoceros 3DM Files (*.3dm)|*.3dm||", nullptr);
  if (dialog.DoModal() == IDCANCEL) return 0;
  return ImportFile(dialog.GetPathName(), PRCColours::None);
}

int MeshgateOpenDisplayModel(const char* path) {
  // A null path returns 0 without an alert.
  return path ? ImportFile(CString(path), PRCColours::FromVertices) : 0;
}
