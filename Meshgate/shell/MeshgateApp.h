// The class library's application object of the plug-in module.
#pragma once

#include "ClassLib.h"

class CMeshgateApp : public CWinApp {
 public:
  CMeshgateApp();
};
