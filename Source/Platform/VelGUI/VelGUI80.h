// The maker's GUI library (VelGUI80): XML document, registry, toolbar and other
// window classes, and the common dialogs of VelGUIUtils.
#pragma once

#include "ClassLib.h"
#include "VelGUIControls.h"
#include "VelGUIUtils.h"
#include "VelXML.h"
