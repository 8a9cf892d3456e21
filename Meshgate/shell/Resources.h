// The module's own bitmap resources, looked up the way LoadBitmapA finds a
// bitmap in a module's resources on Windows.
#pragma once

#include "WinTypes.h"

namespace res {

// The bitmap `name` (MAKEINTRESOURCE(id)) of `module`, or null when `module`
// is not this plug-in or has no such bitmap. The handle points at the image
// of a BMP file held by the module; it stays valid while the module is loaded.
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);

}  // namespace res
