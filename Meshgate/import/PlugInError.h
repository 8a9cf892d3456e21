// The plug-in error text: why the last failing 3D-library step failed. Steps that fail
// replace it; nothing clears it. The Import command shows it.
#pragma once

#include "CString.h"

CString GetPlugInError();
void SetPlugInError(const CString& text);
