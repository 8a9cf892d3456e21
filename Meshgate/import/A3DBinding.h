// Run-time binding of the Acrobat 3D library (A3DLIB.dll): loading it by name, the table
// of its entry points, the version check and initialisation, termination and unloading.
// Failures leave their text in the plug-in error text (PlugInError.h).
#pragma once

#include "WinTypes.h"
#include "A3DLibAPI.h"

constexpr int kA3DEntryPointCount = 199;

// Loads "A3DLIB.dll" and binds its entry points; null (with the error text) when it cannot be loaded.
HMODULE LoadA3DLibrary();
// Fills every slot of the entry table by name; a name the module lacks leaves its slot null.
void BindA3DEntryPoints(HMODULE module);
// 1 when the library is of a usable version and initialised; 0 with the error text otherwise.
int InitA3DLibrary();
// A3DDllTerminate's result (kA3DNotInitialized when the library lacks it).
A3DStatus TerminateA3DLibrary();
void FreeA3DLibrary(HMODULE module);

// The entry table, for callers of the library: the slot's name and its bound address.
const char* A3DEntryPointName(int slot);
FARPROC A3DEntryPointAddress(int slot);
// Slot of a name in the table, -1 when it is not there.
int A3DEntryPointSlot(const char* name);

// Typed access to a bound entry point by its name; null when the slot is empty or unknown.
template <class Fn>
Fn A3DEntry(const char* name) {
  const int slot = A3DEntryPointSlot(name);
  // Through void(*)(), the type that function pointers convert to and from without warnings.
  return slot < 0 ? nullptr : reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(A3DEntryPointAddress(slot)));
}
