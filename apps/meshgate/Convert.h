// The program's main job: a 3DM model in, a 3D PDF out, through the plug-in's
// Import command running inside the host.
#pragma once

#include <string>

#include "AcroHost.h"

// Returns the process exit status: 0 when `output` was written.
int ConvertModel(acrohost::AcroHost& host, const std::string& model, const std::string& output);
