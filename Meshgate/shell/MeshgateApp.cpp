#include "MeshgateApp.h"

// Sets the class library up for this module; constructed when the module loads.
CMeshgateApp::CMeshgateApp() : CWinApp(nullptr) {}

CMeshgateApp theApp;
