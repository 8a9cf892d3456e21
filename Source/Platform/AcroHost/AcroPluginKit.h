// The contract between the host and the plug-ins it loads: the entry point,
// the setup and handshake records, function tables served by selector, and
// the signatures of every host function a plug-in may call.
//
// A plug-in includes only this header; it never links against the host.
// Records use the natural layout of the platform (pointers are 8 bytes on
// 64-bit Linux), with their fields in the order the handshake defines.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef std::uint16_t ASBool;
typedef std::int16_t ASInt16;
typedef std::int32_t ASInt32;
typedef std::uint8_t ASUns8;
typedef std::uint32_t ASUns32;
typedef std::uint32_t ASVersion;
typedef std::size_t ASSize_t;

// Atoms are small numbers standing for strings; 0 is no atom.
typedef std::uint16_t ASAtom;

// Any function; cast to the real signature before calling.
typedef void (*ASProc)(void);

// A function table: entry [selector] is the host function for that selector
// (null where the table has nothing). Entry 0 is never used.
typedef const ASProc* HFT;

// Opaque handles owned by the host.
typedef struct ExtensionRec* ExtensionID;
typedef struct ASCallbackRec* ASCallback;
typedef struct ASFileSysRec* ASFileSys;
typedef struct ASPathNameRec* ASPathName;
typedef struct ASTextRec* ASText;
typedef struct AVDocRec* AVDoc;
typedef struct AVMenubarRec* AVMenubar;
typedef struct AVMenuRec* AVMenu;
typedef struct AVMenuItemRec* AVMenuItem;
typedef struct AVToolBarRec* AVToolBar;
typedef struct AVToolButtonRec* AVToolButton;

// An icon is the image of a BMP file in memory (starting with "BM"), e.g. a
// bitmap handle from the plug-in's LoadBitmapA.
typedef const void* AVIcon;

// --- Start-up ---------------------------------------------------------------

// What the setup procedure receives.
struct PISetupRecord {
  ASUns32 handshakeVersion;  // version of this record
  ExtensionID extensionID;   // the identity the host gives the plug-in
  HFT coreHFT;               // the Core table
  ASCallback handshakeProc;  // filled by setup: the handshake procedure, wrapped
};

// What the handshake procedure fills.
struct PIHandshakeRecord {
  ASUns32 handshakeVersion;                 // version of this record (set by the host)
  ASAtom appName;                           // the host's name (set by the host)
  ASAtom extensionName;                     // filled by the plug-in
  ASCallback exportHFTsProc;                // PIStartupProc
  ASCallback importReplaceAndRegisterProc;  // PIStartupProc
  ASCallback initProc;                      // PIStartupProc
  ASCallback unloadProc;                    // PIStartupProc
};

// The platform data handed to PlugInMain.
struct PIPlatformData {
  void* hostWindow;      // the host's main window (may be null)
  void* moduleInstance;  // the plug-in's own module handle
};

typedef ASBool (*PISetupProc)(ASUns32 handshakeVersion, PISetupRecord* setup);
typedef ASBool (*PIHandshakeProc)(ASUns32 handshakeVersion, PIHandshakeRecord* handshake);
typedef ASBool (*PIStartupProc)(void);

// The plug-in's one export, looked up by the name "PlugInMain".
typedef ASBool (*PIPlugInMainProc)(ASUns32 hostHandshakeVersion, ASUns32* agreedVersion, PISetupProc* setupProc,
                                   void* platformData);

// User-interface callbacks (wrapped with Core ASCallbackCreate before use).
typedef void (*AVExecuteProc)(void* clientData);
typedef ASBool (*AVComputeEnabledProc)(void* clientData);

}  // extern "C"

namespace acrokit {

constexpr ASUns32 kHandshakeV0200 = 0x00020000;
constexpr const char* kPlugInMainName = "PlugInMain";
constexpr ASVersion kNoVersion = 0xFFFFFFFFu;
constexpr ASInt32 kAppendPosition = 9999;  // AVMenuAddMenuItem: after the last item

// Table names, as atoms are made from them.
namespace table {
constexpr const char* Core = "Core";
constexpr const char* Cos = "Cos";
constexpr const char* PDModel = "PDModel";
constexpr const char* PDFEditWrite = "PDFEditWrite";
constexpr const char* PDFEditRead = "PDFEditRead";
constexpr const char* PDSysFont = "PDSysFont";
constexpr const char* PagePDEContent = "PagePDEContent";
constexpr const char* AcroView = "AcroView";
constexpr const char* PDSWrite = "PDSWrite";
constexpr const char* PDSRead = "PDSRead";
constexpr const char* Win = "Win";
constexpr const char* ASExtra = "ASExtra";
constexpr const char* AcroSupport = "AcroSupport";
}  // namespace table

// Selectors, per table. Each table is at least Count entries long.
namespace core {
enum : unsigned {
  ASAtomFromString = 5,
  ASAtomExistsForString = 6,
  ASAtomGetString = 7,
  ASCallbackCreate = 8,
  ASCallbackDestroy = 9,
  ASExtensionMgrGetHFT = 10,
  Count = 11
};
typedef ASAtom (*ASAtomFromStringProc)(const char* text);
typedef ASBool (*ASAtomExistsForStringProc)(const char* text);
typedef const char* (*ASAtomGetStringProc)(ASAtom atom);
typedef ASCallback (*ASCallbackCreateProc)(ExtensionID owner, ASProc proc);
typedef void (*ASCallbackDestroyProc)(ASCallback callback);
typedef HFT (*ASExtensionMgrGetHFTProc)(ASAtom tableName, ASVersion version);
}  // namespace core

namespace support {
enum : unsigned {
  ASmalloc = 1,
  ASrealloc = 2,
  ASfree = 3,
  ASFileSysReleasePath = 25,
  ASFileSysCreatePathName = 52,
  ASGetHFTVersion = 103,
  ASGetDefaultFileSysForPath = 123,
  Count = 124
};
typedef void* (*ASmallocProc)(ASSize_t size);
typedef void* (*ASreallocProc)(void* block, ASSize_t size);
typedef void (*ASfreeProc)(void* block);
typedef void (*ASFileSysReleasePathProc)(ASFileSys fileSys, ASPathName path);
// pathForm names how pathSpec is to be read; "Cstring": a C string holding a platform path.
typedef ASPathName (*ASFileSysCreatePathNameProc)(ASFileSys fileSys, ASAtom pathForm, const void* pathSpec,
                                                  const void* mustBeZero);
typedef ASVersion (*ASGetHFTVersionProc)(HFT table);
typedef ASFileSys (*ASGetDefaultFileSysForPathProc)(ASAtom pathForm, const void* pathSpec);
}  // namespace support

namespace extra {
enum : unsigned { ASTextNew = 3, ASTextDestroy = 12, ASTextSetPDText = 19, Count = 20 };
typedef ASText (*ASTextNewProc)(void);
typedef void (*ASTextDestroyProc)(ASText text);
typedef void (*ASTextSetPDTextProc)(ASText text, const char* narrow);
}  // namespace extra

namespace view {
enum : unsigned {
  AVAlertNote = 5,
  AVAppGetVersion = 7,
  AVAppGetMenubar = 16,
  AVAppGetToolBar = 17,
  AVMenubarAcquireMenuByName = 71,
  AVMenubarAddMenu = 77,
  AVMenuNew = 78,
  AVMenuRelease = 80,
  AVMenuAddMenuItem = 89,
  AVMenuItemNew = 90,
  AVMenuItemSetExecuteProc = 99,
  AVMenuItemSetComputeEnabledProc = 100,
  AVToolBarGetButtonByName = 163,
  AVToolBarAddButton = 165,
  AVToolButtonNew = 169,
  AVToolButtonSetExecuteProc = 175,
  AVToolButtonSetComputeEnabledProc = 176,
  AVToolButtonSetHelpText = 214,
  AVDocOpenFromFileWithTempTitle = 485,
  Count = 486
};
typedef void (*AVAlertNoteProc)(const char* message);
typedef void (*AVAppGetVersionProc)(ASInt16* major, ASInt16* minor);
typedef AVMenubar (*AVAppGetMenubarProc)(void);
typedef AVToolBar (*AVAppGetToolBarProc)(void);
typedef AVMenu (*AVMenubarAcquireMenuByNameProc)(AVMenubar menubar, const char* name);
typedef void (*AVMenubarAddMenuProc)(AVMenubar menubar, AVMenu menu, ASInt32 position);
typedef AVMenu (*AVMenuNewProc)(const char* title, const char* name, ExtensionID owner);
typedef void (*AVMenuReleaseProc)(AVMenu menu);
typedef void (*AVMenuAddMenuItemProc)(AVMenu menu, AVMenuItem item, ASInt32 position);
typedef AVMenuItem (*AVMenuItemNewProc)(const char* title, const char* name, AVMenu submenu, ASBool longMenusOnly,
                                        char shortcut, ASUns8 flags, AVIcon icon, ExtensionID owner);
typedef void (*AVMenuItemSetExecuteProcProc)(AVMenuItem item, ASCallback proc, void* clientData);
typedef void (*AVMenuItemSetComputeEnabledProcProc)(AVMenuItem item, ASCallback proc, void* clientData);
typedef AVToolButton (*AVToolBarGetButtonByNameProc)(AVToolBar toolBar, ASAtom name);
typedef void (*AVToolBarAddButtonProc)(AVToolBar toolBar, AVToolButton button, ASBool before, AVToolButton neighbour);
typedef AVToolButton (*AVToolButtonNewProc)(ASAtom name, AVIcon icon, ASBool longOnly, ASBool exclusive);
typedef void (*AVToolButtonSetExecuteProcProc)(AVToolButton button, ASCallback proc, void* clientData);
typedef void (*AVToolButtonSetComputeEnabledProcProc)(AVToolButton button, ASCallback proc, void* clientData);
typedef void (*AVToolButtonSetHelpTextProc)(AVToolButton button, const char* text);
// Opens the file as a new document shown under a temporary title; the file has
// been read completely when the call returns. Null when no document was made.
typedef AVDoc (*AVDocOpenFromFileWithTempTitleProc)(ASPathName path, ASFileSys fileSys, ASText tempTitle);
}  // namespace view

}  // namespace acrokit
