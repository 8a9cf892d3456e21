// Temporary files of one operation, kept out of reach of other users.
#pragma once

#include <string>

// The folder named by the "temp" variable, else TMPDIR, else /tmp.
std::string VelTempFolder();

// A new folder only this user can enter (mkdtemp, mode 0700), made inside a
// temporary folder and removed again when it goes out of scope. Temporary files
// keep their fixed names inside it, so nothing planted at a predictable path in
// a shared folder is ever followed, written or deleted. The owner deletes the
// files it made there; the folder itself is removed only when empty.
class PrivateFolder {
 public:
  // `prefix` starts the folder's name (the rest is random).
  PrivateFolder(const std::string& parent, const std::string& prefix);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  // Why the folder could not be made (strerror text).
  const std::string& Error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};
