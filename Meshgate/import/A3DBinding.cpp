/*
 * Resolves the 3D library's functions by name into one process-wide address table, then starts and
 * stops the library through it. Control runs in a fixed order: load, which also binds the table,
 * then initialise, then terminate, and last free. Between those steps callers reach a function by
 * its name, which is turned into a slot and then into an address. Failures in loading and
 * initialising are reported through the shared plug-in error text.
 */
#include "A3DBinding.h"

#include "PlugInError.h"
#include "WinCalls.h"

#include <array>
#include <cstring>

namespace {

// Index i here and index i of the entry table mean the same function. The included list must fill
// the whole array, because A3DEntryPointSlot hands each name it passes to strcmp, which cannot
// take null.
const char* const kEntryNames[kA3DEntryPointCount] = {
#include "A3DEntryNames.inc"
};

// The entry table: the last bound addresses, kept after unloading until the next load.
std::array<FARPROC, kA3DEntryPointCount>& EntryTable() {
  static std::array<FARPROC, kA3DEntryPointCount> table{};
  return table;
}

// The functions the plug-in calls. A library without one of them is refused before any
// call, so that no empty slot is ever called.
const char* const kRequiredEntries[] = {
    "A3DDllGetVersion",
    "A3DDllInitialize",
    "A3DDllTerminate",
    "A3DTess3DCreate",
    "A3DTessBaseSet",
    "A3DRiPolyBrepModelCreate",
    "A3DRiRepresentationItemSet",
    "A3DAsmPartDefinitionCreate",
    "A3DAsmProductOccurrenceCreate",
    "A3DRootBaseSet",
    "A3DAsmModelFileCreate",
    "A3DAsmModelFileWriteToFile",
    "A3DAsmModelFileDelete",
};

}  // namespace

const char* A3DEntryPointName(int slot) {
  return (slot >= 0 && slot < kA3DEntryPointCount) ? kEntryNames[slot] : nullptr;
}

FARPROC A3DEntryPointAddress(int slot) {
  return (slot >= 0 && slot < kA3DEntryPointCount) ? EntryTable()[static_cast<size_t>(slot)] : nullptr;
}

// Exact, case-sensitive search from slot 0. The -1 for an unknown name is refused by
// A3DEntryPointAddress, so the two calls can be chained without a test in between.
int A3DEntryPointSlot(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kA3DEntryPointCount; ++i)
    if (std::strcmp(kEntryNames[i], name) == 0) return i;
  return -1;
}

HMODULE LoadA3DLibrary() {
  HMODULE module = LoadLibraryExA("A3DLIB.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    SetPlugInError("Unable to load Acrobat 3D Library (A3DLIB.DLL)");
    return nullptr;
  }
  BindA3DEntryPoints(module);
  return module;
}

// A null module empties the table, since each slot is then set to null.
void BindA3DEntryPoints(HMODULE module) {
  auto& table = EntryTable();
  for (int i = 0; i < kA3DEntryPointCount; ++i)
    table[static_cast<size_t>(i)] = module ? GetProcAddress(module, kEntryNames[i]) : nullptr;
}

int InitA3DLibrary() {
  for (const char* name : kRequiredEntries) {
    if (!A3DEntryPointAddress(A3DEntryPointSlot(name))) {
      CString text;
      text.Format("Incompatible Acrobat 3D Library [Missing function %s]", name);
      SetPlugInError(text);
      return 0;
    }
  }

  int major = 0;
  int minor = 0;
  // Called without a null test because the loop above has just proved the slot filled.
  A3DEntry<PFA3DDllGetVersion>("A3DDllGetVersion")(&major, &minor);
  // Major version 2 is required while any minor from 0 up passes: 2.0 and 2.7 are accepted, 3.0 is
  // refused.
  if (major != 2) {
    SetPlugInError("Incompatible Acrobat 3D Library [Invalid major version]");
    return 0;
  }
  if (minor < 0) {
    SetPlugInError("Incompatible Acrobat 3D Library [Invalid minor version]");
    return 0;
  }
  // Zero means success here. The library is handed back the version it has just reported.
  if (A3DEntry<PFA3DDllInitialize>("A3DDllInitialize")(major, minor) != 0) {
    SetPlugInError("Unable to initialize the Acrobat 3D Library");
    return 0;
  }
  return 1;
}

A3DStatus TerminateA3DLibrary() {
  const auto terminate = A3DEntry<PFA3DDllTerminate>("A3DDllTerminate");
  return terminate ? terminate() : kA3DNotInitialized;
}

void FreeA3DLibrary(HMODULE module) {
  if (module) FreeLibrary(module);
}
