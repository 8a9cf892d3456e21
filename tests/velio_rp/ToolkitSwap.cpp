/*
 * Stands in front of the system's dlopen and steers loads of the toolkit by one process-wide mode
 * and path. Constructing a ScopedToolkit sets both, and destroying it puts the mode back to Real
 * whatever it was before, so scopes follow one another and do not nest. Other libraries pass
 * through unchanged.
 */
#include "ToolkitSwap.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstring>

#include "TestFiles.h"

namespace {

enum class Mode { Real, Missing, Substitute };
Mode g_mode = Mode::Real;
std::string g_substitute;

bool IsToolkit(const char* file) {
  const char* slash = std::strrchr(file, '/');
  const char* base = slash ? slash + 1 : file;
  return strcasecmp(base, "libRPToolkit.so") == 0 || strcasecmp(base, "RPToolkit.so") == 0;
}

}  // namespace

ScopedToolkit ScopedToolkit::Substitute(const std::string& fileName) {
  return ScopedToolkit((veltest::BinDir() / fileName).string());
}

ScopedToolkit::ScopedToolkit(std::string path) {
  g_mode = path.empty() ? Mode::Missing : Mode::Substitute;
  g_substitute = std::move(path);
}

ScopedToolkit::ScopedToolkit(ScopedToolkit&& other) noexcept { other.active_ = false; }

ScopedToolkit::~ScopedToolkit() {
  if (active_) g_mode = Mode::Real;
}

extern "C" void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  // RTLD_NEXT finds the next dlopen in lookup order; a plain call would recurse into this one.
  static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  if (file && g_mode != Mode::Real && IsToolkit(file)) {
    return g_mode == Mode::Missing ? nullptr : next(g_substitute.c_str(), mode);
  }
  return next(file, mode);
}
