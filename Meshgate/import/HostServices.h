// The host operations the plug-in calls, each through the function table the
// host granted at setup, and the module-wide start-up state they rely on.
//
// Call these only after setup succeeded (from the initialisation callback or
// a command); before that, operations do nothing and return null or 0.
#pragma once

#include <cstddef>

#include "AcroPluginKit.h"

// The host function tables, in the order setup requests them.
enum class HostTable {
  AcroSupport,
  Core,
  Cos,
  PDModel,
  PDFEditWrite,
  PDFEditRead,
  PDSysFont,
  PagePDEContent,
  AcroView,
  PDSWrite,
  PDSRead,
  Win,
  ASExtra,
  Count
};

struct BoundTable {
  HFT table = nullptr;
  ASVersion version = 0;  // 0: not granted
};

// Module-wide state, set during start-up and kept while the host runs.
ExtensionID GetExtensionID();
void* GetPlugInModule();  // the module instance PlugInMain received
const BoundTable& GetBoundTable(HostTable which);

// --- Core -------------------------------------------------------------------
ASAtom ASAtomFromString(const char* text);
const char* ASAtomGetString(ASAtom atom);
// Wraps a plug-in function as a host callback owned by this plug-in.
ASCallback ASCallbackCreate(ASProc proc);
HFT ASExtensionMgrGetHFT(ASAtom tableName, ASVersion version);

// --- AcroSupport: the host's allocator, path names, table versions ------------
void* ASmalloc(std::size_t size);
void ASfree(void* block);
void ASFileSysReleasePath(ASFileSys fileSys, ASPathName path);
ASPathName ASFileSysCreatePathName(ASFileSys fileSys, ASAtom pathForm, const void* pathSpec, const void* mustBeZero);
ASVersion ASGetHFTVersion(HFT table);
ASFileSys ASGetDefaultFileSysForPath(ASAtom pathForm, const void* pathSpec);

// --- ASExtra: text objects ----------------------------------------------------
ASText ASTextNew();
void ASTextDestroy(ASText text);
void ASTextSetPDText(ASText text, const char* narrow);

// --- AcroView: messages, version, menus, tool bar, documents -------------------
void AVAlertNote(const char* message);
void AVAppGetVersion(ASInt16* major, ASInt16* minor);
AVMenubar AVAppGetMenubar();
AVToolBar AVAppGetToolBar();
AVMenu AVMenubarAcquireMenuByName(AVMenubar menubar, const char* name);
void AVMenubarAddMenu(AVMenubar menubar, AVMenu menu, ASInt32 position);
AVMenu AVMenuNew(const char* title, const char* name, ExtensionID owner);
void AVMenuRelease(AVMenu menu);
void AVMenuAddMenuItem(AVMenu menu, AVMenuItem item, ASInt32 position);
AVMenuItem AVMenuItemNew(const char* title, const char* name, AVMenu submenu, ASBool longMenusOnly, char shortcut,
                         ASUns8 flags, AVIcon icon, ExtensionID owner);
void AVMenuItemSetExecuteProc(AVMenuItem item, ASCallback proc, void* clientData);
void AVMenuItemSetComputeEnabledProc(AVMenuItem item, ASCallback proc, void* clientData);
AVToolButton AVToolBarGetButtonByName(AVToolBar toolBar, ASAtom name);
void AVToolBarAddButton(AVToolBar toolBar, AVToolButton button, ASBool before, AVToolButton neighbour);
AVToolButton AVToolButtonNew(ASAtom name, AVIcon icon, ASBool longOnly, ASBool exclusive);
void AVToolButtonSetExecuteProc(AVToolButton button, ASCallback proc, void* clientData);
void AVToolButtonSetComputeEnabledProc(AVToolButton button, ASCallback proc, void* clientData);
void AVToolButtonSetHelpText(AVToolButton button, const char* text);
// Opens the file as a new document titled tempTitle until saved; the host has
// read the file when this returns. Null when the host made no document.
AVDoc AVDocOpenFromFileWithTempTitle(ASPathName path, ASFileSys fileSys, ASText tempTitle);
