// Module-wide start-up state of the plug-in (written by setup, read by the
// host services and the commands).
#pragma once

#include <array>

#include "HostServices.h"

struct PlugInState {
  void* module = nullptr;             // from PlugInMain's platform data
  ExtensionID extensionID = nullptr;  // from the setup record
  std::array<BoundTable, static_cast<size_t>(HostTable::Count)> tables{};
};

PlugInState& ThePlugInState();

inline BoundTable& BoundTableOf(HostTable which) { return ThePlugInState().tables[static_cast<size_t>(which)]; }
