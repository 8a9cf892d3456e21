/*
 * Chooses the temporary folder from the environment and ties a private folder's life to an object.
 */
#include "TempFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string VelTempFolder() {
  for (const char* name : {"temp", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "/tmp";
}

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& prefix) {
  // mkdtemp overwrites the six X characters in place, so it needs a writable buffer.
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  if (mkdtemp(pattern.data()))
    path_ = pattern;  // mkdtemp makes it with mode 0700
  else
    error_ = std::strerror(errno);
}

PrivateFolder::~PrivateFolder() {
  if (!path_.empty()) rmdir(path_.c_str());
}
