/*
 * Hands out the one toolbar bitmap built into the module. The address of kAnchor identifies this
 * module, so a handle of another module, like an unknown identifier, gets null instead of the
 * image.
 */
#include "Resources.h"

#include "WinCalls.h"
#include "resource.h"

// Generated from res/Meshgate.bmp at build time.
extern const unsigned char kToolbarBitmap[];
extern const std::size_t kToolbarBitmapSize;

namespace res {

namespace {
const char kAnchor = 0;
}

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
  if (!module || module != GetModuleHandleFromAddress(&kAnchor)) return nullptr;
  if (!IS_INTRESOURCE(name) || reinterpret_cast<ULONG_PTR>(name) != IDB_MESHGATE_TOOLBAR) return nullptr;
  if (kToolbarBitmapSize < 2) return nullptr;
  return reinterpret_cast<HBITMAP>(const_cast<unsigned char*>(kToolbarBitmap));
}

}  // namespace res
