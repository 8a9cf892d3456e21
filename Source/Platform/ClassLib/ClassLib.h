// The class library: strings, collections, windows, dialogs, message boxes and
// the UI driver that answers them. Include this one header.
#pragma once

#include "WinTypes.h"
#include "CString.h"
#include "AfxTypes.h"
#include "AfxColl.h"
#include "AfxWin.h"
#include "UIDriver.h"
