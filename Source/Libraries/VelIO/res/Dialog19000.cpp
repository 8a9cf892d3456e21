// Dialog template 19000, "3DM Export Options", among VelIO80's resources.
//
// Layout in dialog units (123 x 60; pop-up with caption, system menu and modal
// frame; MS Sans Serif 8), controls in tab order:
//   version list  19000  drop-down list, not sorted, vertical scroll  66, 7, 50, 56
//   OK            IDOK   default push button                          7, 39, 50, 14
//   Cancel        IDCANCEL                                            66, 39, 50, 14
//   label         -1     "3DM version", left-aligned                  7, 9, 41, 8
//   separator     -1     etched horizontal line                       7, 29, 109, 1
// The list's initialisation data holds "2.0", "3.0", "4.0".
#include "3dm/C3DMExportOptionsDlg.h"

namespace {

DialogTemplate ExportOptionsTemplate() {
  DialogTemplate t;
  t.id = IDD_3DM_EXPORT_OPTIONS;
  t.caption = "3DM Export Options";
  DialogControlTemplate list;
  list.id = IDC_3DM_VERSION;
  list.kind = DialogControlKind::ComboBox;
  list.style = WS_TABSTOP;
  list.items = {"2.0", "3.0", "4.0"};
  DialogControlTemplate ok;
  ok.id = IDOK;
  ok.kind = DialogControlKind::PushButton;
  ok.text = "&OK";
  ok.style = WS_TABSTOP;
  DialogControlTemplate cancel;
  cancel.id = IDCANCEL;
  cancel.kind = DialogControlKind::PushButton;
  cancel.text = "&Cancel";
  cancel.style = WS_TABSTOP;
  DialogControlTemplate label;
  label.text = "3DM version";
  DialogControlTemplate separator;
  t.controls = {list, ok, cancel, label, separator};
  return t;
}

// Resources exist as long as the module is loaded, as a resource section would.
const bool registered = (AfxRegisterDialogTemplate(AfxGetStaticModuleState(), ExportOptionsTemplate()), true);

}  // namespace
