// The initialisation callback: the plug-in's entries in the host's menus and
// tool bar, and the callbacks the host runs for them.
#include "ClassLib.h"
#include "Commands.h"
#include "import/HostServices.h"
#include "Resources.h"
#include "import/Import.h"
#include "resource.h"

namespace {

// Runs for both the toolbar button and the Import menu item. CheckHostVersion(1) tells the user
// itself when it returns 0, and the import reports its own failed steps, so neither result is
// passed on.
void ImportCommand(void*) {
  // The host calls in with its own module state active; this switches to the plug-in's until the
  // function returns, so that class library resources are looked up in this module.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (CheckHostVersion(1)) RunImport();
}

void HelpCommand(void*) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ShowHelp();
}

void AboutCommand(void*) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ShowAbout();
}

ASBool AlwaysEnabled(void*) { return 1; }

// The cast drops the type check, so the function given must have exactly the signature the host
// calls it with: one void* and no result.
ASCallback Wrap(void (*command)(void*)) { return ASCallbackCreate(reinterpret_cast<ASProc>(command)); }
ASCallback WrapEnabled() { return ASCallbackCreate(reinterpret_cast<ASProc>(&AlwaysEnabled)); }

// An item in one of the host's own menus, when the host has that menu.
void AddToHostMenu(AVMenubar menubar, const char* hostMenu, const char* title, const char* name,
                   void (*command)(void*)) {
  // Acquiring takes a reference, which AVMenuRelease below gives back.
  AVMenu menu = AVMenubarAcquireMenuByName(menubar, hostMenu);
  if (!menu) return;
  AVMenuItem item = AVMenuItemNew(title, name, nullptr, 0, 0, 0, nullptr, GetExtensionID());
  AVMenuItemSetExecuteProc(item, Wrap(command), nullptr);
  AVMenuAddMenuItem(menu, item, acrokit::kAppendPosition);
  AVMenuRelease(menu);
}

}  // namespace

bool InitMeshgateUI() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  AVMenubar menubar = AVAppGetMenubar();
  AddToHostMenu(menubar, "UsingExtensions", "Meshgate", "ADBE:Meshgate", &HelpCommand);
  AddToHostMenu(menubar, "AboutExtensions", "Meshgate...", "ADBE:AboutMeshgate", &AboutCommand);

  AVToolBar toolBar = AVAppGetToolBar();
  AVToolButton endTools = AVToolBarGetButtonByName(toolBar, ASAtomFromString("endToolsGroup"));
  HBITMAP icon = res::LoadBitmapA(static_cast<HINSTANCE>(GetPlugInModule()), MAKEINTRESOURCE(IDB_MESHGATE_TOOLBAR));
  AVToolButton button = AVToolButtonNew(ASAtomFromString("ADBE:Meshgate"), icon, 1, 0);
  // The third argument, 1, puts the button before endTools, not after it.
  AVToolBarAddButton(toolBar, button, 1, endTools);
  AVToolButtonSetExecuteProc(button, Wrap(&ImportCommand), nullptr);
  AVToolButtonSetComputeEnabledProc(button, WrapEnabled(), nullptr);
  AVToolButtonSetHelpText(button, "Activates Meshgate command");

  AVMenu menu = AVMenuNew("Meshgate", "ADBE:MeshgateMenu", GetExtensionID());
  // The result is still true, because Init passes it to the host and the toolbar button is already
  // in place.
  if (!menu) {
    AVAlertNote("Unable to create the Meshgate menu");
    AVMenuRelease(menu);
    return true;
  }

  struct Entry {
    const char* title;
    const char* name;
    void (*command)(void*);
  };
  // Row order is menu order, as the loop index is also the position: Import 0, Help 1, About 2. A
  // new row also needs the array size and both loop limits raised from 3.
  const Entry entries[] = {{"&Import", "ADBE:Meshgate_Import", &ImportCommand},
                           {"&Help", "ADBE:Meshgate_Help", &HelpCommand},
                           {"&About", "ADBE:Meshgate_About", &AboutCommand}};
  AVMenuItem items[3] = {};
  for (int i = 0; i < 3; ++i) {
    items[i] = AVMenuItemNew(entries[i].title, entries[i].name, nullptr, 1, 0, 0, nullptr, GetExtensionID());
    if (!items[i]) continue;
    AVMenuItemSetExecuteProc(items[i], Wrap(entries[i].command), nullptr);
    AVMenuItemSetComputeEnabledProc(items[i], WrapEnabled(), nullptr);
  }
  for (int i = 0; i < 3; ++i) AVMenuAddMenuItem(menu, items[i], i);

  AVMenubarAddMenu(menubar, menu, 8);
  return true;
}
