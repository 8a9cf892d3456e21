#include "res/STLExportOptionsTemplate.h"

#include "ClassLib.h"

// As the resource script has it:
//   IDD_STL_EXPORT_OPTIONS DIALOGEX 0, 0, 144, 53
//   STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//   CAPTION "STL Export Options"  FONT 8, "MS Sans Serif"
//     LTEXT "File type", IDC_STATIC
//     CONTROL "ASCII", 19001, "Button", BS_AUTORADIOBUTTON | WS_GROUP
//     CONTROL "Binary", 19002, "Button", BS_AUTORADIOBUTTON
//     CONTROL "", IDC_STATIC, "Static", SS_ETCHEDHORZ
//     DEFPUSHBUTTON "&OK", IDOK
//     PUSHBUTTON "&Cancel", IDCANCEL
void RegisterSTLExportOptionsTemplate() {
  DialogTemplate t;
  t.id = IDD_STL_EXPORT_OPTIONS;
  t.caption = "STL Export Options";
  t.controls = {
      {IDC_STATIC, DialogControlKind::Static, "File type", 0, {}},
      {IDC_STL_ASCII, DialogControlKind::RadioButton, "ASCII", WS_GROUP | WS_TABSTOP, {}},
      {IDC_STL_BINARY, DialogControlKind::RadioButton, "Binary", 0, {}},
      {IDC_STATIC, DialogControlKind::Static, "", 0, {}},
      {IDOK, DialogControlKind::PushButton, "&OK", WS_GROUP | WS_TABSTOP, {}},
      {IDCANCEL, DialogControlKind::PushButton, "&Cancel", WS_TABSTOP, {}},
  };
  AfxRegisterDialogTemplate(AfxGetStaticModuleState(), t);
}
