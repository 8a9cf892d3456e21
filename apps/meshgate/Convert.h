// The program's main job: a 3DM model in, a 3D PDF out, through the plug-in's
// Import command running inside the host.
#pragma once

#include <string>

#include "AcroHost.h"

struct ConvertOptions {
  std::string model;   // the 3DM file the Import dialog is answered with
  std::string output;  // the PDF to write
  std::string prc;     // also keep the PRC file here ("" = no)
  std::string png;     // also write the poster picture here ("" = no)
};

// Runs Import and saves the document the host opened. Returns the exit status:
// 0 when the PDF was written; 1 when the plug-in or a file failed (the plug-in's
// message has been shown on the terminal).
int ConvertModel(acrohost::AcroHost& host, const ConvertOptions& options);
