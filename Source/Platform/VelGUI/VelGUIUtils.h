// VelGUIUtils: common dialogs of the maker's GUI library, shown through the UI driver.
#pragma once

#include "ClassLib.h"

class VelGUIUtils {
 public:
  VelGUIUtils() = default;
  VelGUIUtils& operator=(const VelGUIUtils&) { return *this; }

  // Shows the about box with `text` (the product line); returns when it is closed.
  // `parent` may be null.
  static void About(const CString& text, HWND* parent = nullptr);

  // Asks for a password. Returns 1 when the user confirmed (`password` holds
  // what was typed), 0 when cancelled (`password` unchanged). `parent` may be null.
  static int Password(const CString& caption, const CString& prompt, CString& password, HWND* parent = nullptr);
};
