// The test program's dlopen comes first in symbol lookup, so every library the
// plug-in's Windows-call layer loads passes through here.

#include "A3DLoads.h"

#include <dlfcn.h>

#include <atomic>
#include <strings.h>

#include <cstring>

namespace {

std::atomic<int> g_attempts{0};
std::atomic<bool> g_hidden{false};

bool IsA3DLibrary(const char* file) {
  const char* slash = std::strrchr(file, '/');
  const char* base = slash ? slash + 1 : file;
  return std::strcmp(base, "libA3DLIB.so") == 0 || std::strcmp(base, "A3DLIB.so") == 0 ||
         strcasecmp(base, "A3DLIB.dll") == 0;
}

}  // namespace

int A3DLoadAttempts() { return g_attempts; }
void ResetA3DLoadAttempts() { g_attempts = 0; }
void HideA3DLibrary(bool hide) { g_hidden = hide; }

extern "C" void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  if (file && IsA3DLibrary(file)) {
    ++g_attempts;
    if (g_hidden) return nullptr;
  }
  return next(file, mode);
}
