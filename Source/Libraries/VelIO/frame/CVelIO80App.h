#pragma once

#include "ClassLib.h"

// The library's application object; it exists so that the class library is set
// up for this module.
class CVelIO80App : public CWinApp {
 public:
  CVelIO80App() : CWinApp(nullptr) {}
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    return TRUE;
  }
};
