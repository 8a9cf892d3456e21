// Inside of the host: the records behind the kit's opaque handles and the
// state the table functions work on.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "AcroHost.h"

struct ExtensionRec {
  std::string path;
  std::string name;  // extension name atom text once the handshake ran
};

struct ASCallbackRec {
  ExtensionID owner = nullptr;
  ASProc proc = nullptr;
};

struct ASFileSysRec {
  std::string name;
};

struct ASPathNameRec {
  ASFileSys fileSys = nullptr;
  std::string path;
};

struct ASTextRec {
  std::string text;
};

struct AVDocRec {
  size_t index = 0;  // into OpenedDocuments()
};

struct AVMenuItemRec;

struct AVMenuRec {
  std::string title;
  std::string name;
  ExtensionID owner = nullptr;
  std::vector<AVMenuItemRec*> items;
  int refs = 0;
};

struct AVMenuItemRec {
  std::string title;
  std::string name;
  AVMenu submenu = nullptr;
  bool longMenusOnly = false;
  char shortcut = 0;
  unsigned flags = 0;
  AVIcon icon = nullptr;
  ExtensionID owner = nullptr;
  ASCallback execute = nullptr;
  void* executeData = nullptr;
  ASCallback enabled = nullptr;
  void* enabledData = nullptr;
};

struct AVMenubarRec {
  std::vector<AVMenu> menus;
};

struct AVToolButtonRec {
  ASAtom name = 0;
  AVIcon icon = nullptr;
  unsigned flags = 0;
  ASCallback execute = nullptr;
  void* executeData = nullptr;
  ASCallback enabled = nullptr;
  void* enabledData = nullptr;
  std::string helpText;
  ExtensionID owner = nullptr;
};

struct AVToolBarRec {
  std::vector<AVToolButton> buttons;
};

namespace acrohost {

struct LoadedPlugIn {
  void* module = nullptr;
  ExtensionID extension = nullptr;
  ASCallback unload = nullptr;
};

struct AcroHost::State {
  HostConfig config;

  // Atoms: index is the atom; 0 stands for no atom.
  std::vector<std::string> atomTexts{""};
  std::unordered_map<std::string, ASAtom> atoms;

  // Function tables: entries by selector, and each table's name.
  std::map<std::string, std::vector<ASProc>> tables;
  std::unordered_map<HFT, std::string> tableNames;

  std::deque<ASCallbackRec> callbacks;
  std::unordered_set<const ASCallbackRec*> liveCallbacks;

  std::deque<ExtensionRec> extensions;
  std::vector<LoadedPlugIn> plugIns;
  ExtensionID starting = nullptr;  // the plug-in whose start-up runs now
  PlugInStartup lastStartup;

  std::vector<TableRequest> requests;
  std::vector<std::string> alerts;
  std::vector<OpenDocumentCall> opened;
  std::deque<AVDocRec> documents;
  DocumentMaker documentMaker;
  std::vector<HostDocument> madeDocuments;
  // The host's own maker: a 3D PDF of a PRC file; false with an alert otherwise.
  bool MakePrcDocument(const OpenDocumentCall& call);

  std::unordered_set<void*> blocks;
  size_t badFrees = 0;
  ASFileSysRec defaultFileSys{"DefaultFileSys"};
  std::unordered_map<ASPathName, std::unique_ptr<ASPathNameRec>> pathNames;
  std::unordered_map<ASText, std::unique_ptr<ASTextRec>> texts;

  AVMenubarRec menubar;
  AVToolBarRec toolbar;
  std::deque<AVMenuRec> menus;
  std::deque<AVMenuItemRec> items;
  std::deque<AVToolButtonRec> buttons;

  ASAtom Atom(const std::string& text);
  std::string AtomText(ASAtom atom) const;
  const ASCallbackRec* Callback(ASCallback handle) const;
  AVMenu FindMenu(const std::string& name) const;
  bool MenuIsLive(AVMenu menu) const;
  bool ItemIsLive(AVMenuItem item) const;
  bool ButtonIsLive(AVToolButton button) const;
  std::string OwnerName(ExtensionID owner) const;
  bool Enabled(ASCallback proc, void* data) const;
};

// The state of the host that exists now (null when none).
AcroHost::State* ActiveHost();

// Fills the function tables of `state`.
void BuildTables(AcroHost::State& state);
// Builds the host's own menus and tool buttons.
void BuildUi(AcroHost::State& state);

}  // namespace acrohost
