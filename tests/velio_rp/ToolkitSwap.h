// Which library answers for the RP toolkit while a test runs: the real one, none
// (as on a machine without it), or a stand-in from the build folder. The test
// program's own dlopen comes first in symbol lookup, so the Windows-call
// layer's loading goes through it.
#pragma once

#include <string>

class ScopedToolkit {
 public:
  // No toolkit at all.
  static ScopedToolkit Missing() { return ScopedToolkit(std::string()); }
  // `fileName` from the build's program folder in place of the toolkit.
  static ScopedToolkit Substitute(const std::string& fileName);
  ~ScopedToolkit();
  ScopedToolkit(ScopedToolkit&& other) noexcept;
  ScopedToolkit(const ScopedToolkit&) = delete;
  ScopedToolkit& operator=(const ScopedToolkit&) = delete;

 private:
  explicit ScopedToolkit(std::string path);
  bool active_ = true;
};
