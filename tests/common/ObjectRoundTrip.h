// Helpers for tests of the openNURBS classes: quiet kernel errors and archive
// round trips of single objects. Header-only; the test links ON.
#pragma once

#include <memory>

#include "opennurbs.h"

namespace ontest {

// Keeps the kernel's error messages out of the test output while bad input is read.
class QuietErrors {
 public:
  QuietErrors() { ON_SetErrorLogFile(nullptr); }
  ~QuietErrors() { ON_SetErrorLogFile(stderr); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;
};

// Writes obj into a memory archive of the given 3DM version and reads it back.
inline std::unique_ptr<ON_Object> RoundTrip(const ON_Object& obj, int version) {
  ON_Write3dmBufferArchive out(0, 0, version, 200707180u);
  if (!out.WriteObject(obj)) return nullptr;
  ON_Read3dmBufferArchive in(out.SizeOfArchive(), out.Buffer(), true, version, 200707180u);
  ON_Object* p = nullptr;
  const int rc = in.ReadObject(&p);
  std::unique_ptr<ON_Object> owned(p);
  if (rc != 1) return nullptr;
  return owned;
}

}  // namespace ontest
