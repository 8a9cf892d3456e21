// Dialog template 9000, "Point File": 329 x 284 dialog units, font "MS Sans
// Serif" (the stand-in class library keeps no layout, only the controls in tab
// order with their captions and initialisation data).
#include "ClassLib.h"
#include "res/PointFileResources.h"

// Builds the point file dialog's template in memory and registers it with this module's static
// state. The work sits in the initialiser of a function-local static, so repeated calls register
// nothing more; if it throws, the next call tries again. Controls are appended in call order,
// which is the tab order.
void VelRegisterPointFileTemplate() {
  // Registered once, among this library's own resources.
  static const bool registered = [] {
    using K = DialogControlKind;
    DialogTemplate t;
    t.id = IDD_POINT_FILE;
    t.caption = "Point File";
    auto add = [&t](int id, K kind, const char* text, DWORD style = 0, std::vector<CString> items = {}) {
      DialogControlTemplate c;
      c.id = id;
      c.kind = kind;
      c.text = text;
      c.style = style;
      c.items = std::move(items);
      t.controls.push_back(std::move(c));
    };
    add(IDC_STATIC, K::GroupBox, "Input");
    add(IDC_STATIC, K::Static, "Point file name");
    add(IDC_POINT_FILE_NAME, K::Edit, "", ES_READONLY);
    add(IDC_POINT_FILE_BROWSE, K::PushButton, "&Browse...");
    add(IDC_STATIC, K::Static, "Preview (first 100 lines)");
    add(IDC_POINT_FILE_PREVIEW, K::ListBox, "");
    add(IDC_STATIC, K::Static, "Format");
    // The position of an entry encodes its layout: 1 for a leading number, plus 2 for a
    // description, plus 4 for northing first. "Number, Northing, Easting, Elevation" is thus 1 + 4
    // = 5. Reordering the entries breaks that pattern.
    add(IDC_POINT_FILE_FORMAT, K::ComboBox, "", 0,
        {"X, Y, Z", "Number, X, Y, Z", "X, Y, Z, Description", "Number, X, Y, Z, Description",
         "Northing, Easting, Elevation", "Number, Northing, Easting, Elevation",
         "Northing, Easting, Elevation, Description", "Number, Northing, Easting, Elevation, Description"});
    add(IDC_STATIC, K::Static, "Delimiters");
    // The boxes' tab order differs from their identifier order: Tab comes first here but has 9007,
    // after Comma's 9004.
    add(IDC_POINT_FILE_TAB, K::CheckBox, "Tab");
    add(IDC_POINT_FILE_SEMICOLON, K::CheckBox, "Semicolon");
    add(IDC_POINT_FILE_COMMA, K::CheckBox, "Comma");
    add(IDC_POINT_FILE_SPACE, K::CheckBox, "Space");
    add(IDC_POINT_FILE_OTHER, K::CheckBox, "Other");
    add(IDC_POINT_FILE_OTHER_TEXT, K::Edit, "");
    add(IDC_STATIC, K::GroupBox, "Output (Number, X, Y, Z, Description)");
    add(IDC_POINT_FILE_POINTS, K::ListBox, "");
    add(IDOK, K::PushButton, "&OK");
    add(IDCANCEL, K::PushButton, "&Cancel");
    AfxRegisterDialogTemplate(AfxGetStaticModuleState(), t);
    return true;
  }();
  (void)registered;
}
