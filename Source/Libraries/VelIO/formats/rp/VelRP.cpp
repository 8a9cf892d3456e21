#include "VelRP.h"

#include <sodium.h>

#include <string>

#include "RPToolkitBinding.h"
#include "TempFolder.h"
#include "VelGUIUtils.h"
#include "VelGeo80.h"
#include "VelSTL.h"
#include "WinCalls.h"

namespace {

// Our copy of a password, wiped when it goes out of scope.
class PasswordCopy {
 public:
  explicit PasswordCopy(CString& text) : text_(text) {}
  ~PasswordCopy() { Wipe(text_); }
  PasswordCopy(const PasswordCopy&) = delete;
  PasswordCopy& operator=(const PasswordCopy&) = delete;

  static void Wipe(CString& text) {
    const int n = text.GetLength();
    if (n > 0) sodium_memzero(text.GetBuffer(n), size_t(n));
    text.Empty();
  }

 private:
  CString& text_;
};

// The temporary STL of one conversion: "VelTemp.stl" in a new private folder
// of the temporary folder. The file (which may hold decrypted geometry) and the
// folder are removed when the conversion ends, whatever its outcome.
class TemporarySTL {
 public:
  TemporarySTL() : parent_(VelTempFolder()), folder_(parent_, "velrp-") {
    if (folder_.Made()) path_.Format("%s/VelTemp.stl", folder_.Path().c_str());
  }
  ~TemporarySTL() {
    if (!path_.IsEmpty()) _unlink(path_);
  }
  TemporarySTL(const TemporarySTL&) = delete;
  TemporarySTL& operator=(const TemporarySTL&) = delete;

  // False with the error text set when the private folder cannot be made.
  bool Ready() const {
    if (folder_.Made()) return true;
    CString text;
    text.Format("Unable to create a temporary folder in %s (%s)", parent_.c_str(), folder_.Error().c_str());
    VelRP::SetError(text);
    return false;
  }
  const CString& Path() const { return path_; }

 private:
  std::string parent_;
  PrivateFolder folder_;
  CString path_;
};

}  // namespace

int VelRP::RPToMesh(CString fileName, ON_Mesh& mesh, CString password, int ask, HWND* parent) {
  PasswordCopy wipe(password);
  velrp::Message message;
  int fits = 0;
  if (!velrp::CheckPassword(fileName, password, fits, message)) {
    SetError(CString(message.data()));
    return 0;
  }
  if (!fits) {
    if (!ask) {
      SetError("Invalid password");
      return 0;
    }
    CString prompt;
    prompt.Format("Password for %s", static_cast<LPCSTR>(fileName));
    // The answer is used as typed: a wrong one is reported by the conversion.
    PasswordCopy::Wipe(password);  // the refused one goes before the answer takes its place
    if (!VelGUIUtils::Password("RP Password", prompt, password, parent)) {
      SetError("Operation cancelled");
      return 0;
    }
  }

  TemporarySTL temp;
  if (!temp.Ready()) return 0;
  if (!velrp::ConvertFile(fileName, temp.Path(), password, "", message)) {
    SetError(CString(message.data()));
    return 0;
  }
  if (!VelSTL::STLToMesh(temp.Path(), mesh)) {
    SetError(VelSTL::GetError());
    return 0;
  }
  return 1;
}

int VelRP::RPToMesh(CString fileName, ON_ClassArray<ON_Mesh>& meshes, CString password, int ask, HWND* parent) {
  PasswordCopy wipe(password);
  ON_Mesh mesh;
  if (!RPToMesh(fileName, mesh, password, ask, parent)) return 0;
  VelMesh::ExtractShells(mesh, meshes);
  return 1;
}

int VelRP::MeshToRP(const ON_Mesh& mesh, CString fileName, CString password) {
  PasswordCopy wipe(password);
  TemporarySTL temp;
  if (!temp.Ready()) return 0;
  if (!VelSTL::MeshToSTL(mesh, temp.Path(), 1)) {
    SetError(VelSTL::GetError());
    return 0;
  }
  velrp::Message message;
  if (!velrp::ConvertFile(temp.Path(), fileName, "", password, message)) {
    SetError(CString(message.data()));
    return 0;
  }
  return 1;
}

int VelRP::MeshToRP(const ON_ClassArray<ON_Mesh>& meshes, CString fileName, CString password) {
  PasswordCopy wipe(password);
  if (meshes.Count() == 1) return MeshToRP(meshes[0], fileName, password);
  ON_Mesh all;
  for (int i = 0; i < meshes.Count(); ++i) all.Append(meshes[i]);
  return MeshToRP(all, fileName, password);
}
