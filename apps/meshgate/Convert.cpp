#include "Convert.h"

#include <cstdio>

// Steps, once the import pipeline is in the plug-in:
//  1. answer the plug-in's file dialog with `model` (UI driver);
//  2. install a document maker on the host that writes the PRC it is handed
//     as a PDF to `output`;
//  3. run the Import command (menu item "ADBE:Meshgate_Import") and report
//     the messages it showed.
int ConvertModel(acrohost::AcroHost& /*host*/, const std::string& model, const std::string& /*output*/) {
  std::fprintf(stderr, "meshgate: converting %s: not yet available\n", model.c_str());
  return 2;
}
