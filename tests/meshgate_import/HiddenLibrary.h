// Hides the 3D library from the loader while set, as on a machine without A3DLIB.
#pragma once

void HideA3DLibrary(bool hide);

class ScopedHiddenA3DLibrary {
 public:
  ScopedHiddenA3DLibrary() { HideA3DLibrary(true); }
  ~ScopedHiddenA3DLibrary() { HideA3DLibrary(false); }
  ScopedHiddenA3DLibrary(const ScopedHiddenA3DLibrary&) = delete;
  ScopedHiddenA3DLibrary& operator=(const ScopedHiddenA3DLibrary&) = delete;
};
