#include "VelGUIUtils.h"

#include <string.h>

void VelGUIUtils::About(const CString& text, HWND* /*parent*/) { AfxGetUIDriver().ShowAbout(text); }

int VelGUIUtils::Password(const CString& caption, const CString& prompt, CString& password, HWND* /*parent*/) {
  CString typed;
  if (!AfxGetUIDriver().AskPassword(caption, prompt, typed)) return 0;
  password = typed;
  // The prompt's own copy goes: only the caller's remains.
  if (int n = typed.GetLength()) explicit_bzero(typed.GetBuffer(n), static_cast<size_t>(n));
  return 1;
}
