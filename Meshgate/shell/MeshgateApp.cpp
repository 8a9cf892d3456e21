#include "MeshgateApp.h"

// Sets the class library up for this module; constructed when the module loads.
CMeshgateApp::CMeshgateApp() : CWinApp(nullptr) {}

namespace {
// Internal linkage: other modules (VelIO80) have an application object of the
// same name, and an exported one could be bound to theirs.
CMeshgateApp theApp;
}  // namespace
