// Watches the loader for the 3D library: counts the attempts to load it and,
// while hidden, refuses it as on a machine without A3DLIB.
#pragma once

int A3DLoadAttempts();
void ResetA3DLoadAttempts();
void HideA3DLibrary(bool hide);

class ScopedHiddenA3DLibrary {
 public:
  ScopedHiddenA3DLibrary() { HideA3DLibrary(true); }
  ~ScopedHiddenA3DLibrary() { HideA3DLibrary(false); }
  ScopedHiddenA3DLibrary(const ScopedHiddenA3DLibrary&) = delete;
  ScopedHiddenA3DLibrary& operator=(const ScopedHiddenA3DLibrary&) = delete;
};
