// The test program's own dlopen comes first in symbol lookup, so the Windows-call layer's
// loading goes through it; it refuses the 3D library while hidden and passes on the rest.

#include "HiddenLibrary.h"

#include <dlfcn.h>

#include <cstring>

namespace {

bool g_hidden = false;

bool IsA3DLibrary(const char* file) {
  const char* slash = std::strrchr(file, '/');
  const char* base = slash ? slash + 1 : file;
  return std::strcmp(base, "libA3DLIB.so") == 0 || std::strcmp(base, "A3DLIB.so") == 0;
}

}  // namespace

void HideA3DLibrary(bool hide) { g_hidden = hide; }

extern "C" void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  if (g_hidden && file && IsA3DLibrary(file)) return nullptr;
  return next(file, mode);
}
