/*
 * Checks the host's version and shows the help file and the About box. The version index from
 * GetHostVersionIndex picks the product name for both the mismatch alert and the About text.
 */
#include "Commands.h"

#include <cstdio>

#include "ClassLib.h"
#include "import/HostServices.h"
#include "VelGUI80.h"
#include "WinCalls.h"

namespace {

// Indexed by GetHostVersionIndex().
constexpr const char* kProductNames[] = {"Acrobat ????", "Acrobat 9"};

// Any index other than 1 falls back to entry 0, so the array is never read out of bounds.
const char* ProductName(int index) { return kProductNames[index == 1 ? 1 : 0]; }

}  // namespace

int GetHostVersionIndex() {
  ASInt16 major = 0;
  ASInt16 minor = 0;
  AVAppGetVersion(&major, &minor);
  // Only the major number counts: 9.3 gives 1, 10.1 gives 0.
  return major == 9 ? 1 : 0;
}

int CheckHostVersion(int expectedIndex) {
  if (GetHostVersionIndex() == expectedIndex) return 1;
  char message[256];
  std::snprintf(message, sizeof message, "This plug-in is designed to work with %s only", ProductName(expectedIndex));
  AVAlertNote(message);
  return 0;
}

void ShowHelp() {
  // The help file lies beside the plug-in (beside the host program when the
  // plug-in was renamed and no module "Meshgate.api" is found).
  char modulePath[MAX_PATH] = "";
  GetModuleFileNameA(GetModuleHandleA("Meshgate.api"), modulePath, MAX_PATH);
  char drive[256] = "";
  char folder[256] = "";
  char name[256] = "";
  char extension[256] = "";
  _splitpath(modulePath, drive, folder, name, extension);

  CString helpFile;
  // _splitpath keeps the colon and the trailing backslash, so the parts join without separators:
  // "C:" and "\Apps\" give "C:\Apps\Meshgate.chm".
  helpFile.Format("%s%sMeshgate.chm", drive, folder);
  HINSTANCE result = ShellExecuteA(nullptr, "open", helpFile, "", nullptr, SW_SHOW);
  // ShellExecuteA reports success with a value above 32.
  if (reinterpret_cast<INT_PTR>(result) <= 32) AVAlertNote("Error displaying Mesh Gate for Acrobat help file.");
}

void ShowAbout() {
  char text[256];
  std::snprintf(text, sizeof text, "%s %s version %d.%d", "Mesh Gate for", ProductName(GetHostVersionIndex()), 1, 0);
  VelGUIUtils::About(text, nullptr);
}
