#include "Import.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/HostServices.h"
#include "PlugInError.h"
#include "PRCWriter.h"
#include "Vel3DM.h"
#include "WinCalls.h"

namespace {

// The folder named by the "temp" variable, else TMPDIR, else /tmp.
std::string TempFolder() {
  for (const char* name : {"temp", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "/tmp";
}

// A new folder only this user can enter, made inside the temporary folder. The
// PRC file keeps its fixed name inside it, so nothing planted at a predictable
// path in a shared folder is ever followed, written or deleted.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& parent) {
    std::string pattern = parent + "/meshgate-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;  // mkdtemp makes it with mode 0700
    else error_ = std::strerror(errno);
  }
  ~PrivateFolder() {
    if (!path_.empty()) rmdir(path_.c_str());
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};

}  // namespace

int OpenMeshesInHost(ON_ClassArray<ON_Mesh>& meshes) {
  const std::string parent = TempFolder();
  PrivateFolder folder(parent);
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
