#include "VelGUIUtils.h"

void VelGUIUtils::About(const CString& text, HWND* /*parent*/) { AfxGetUIDriver().ShowAbout(text); }

int VelGUIUtils::Password(const CString& caption, const CString& prompt, CString& password, HWND* /*parent*/) {
  CString typed;
  if (!AfxGetUIDriver().AskPassword(caption, prompt, typed)) return 0;
  password = typed;
  return 1;
}
