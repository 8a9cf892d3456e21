// A stand-in for the Acrobat 9 viewer as its plug-ins see it: it loads a
// plug-in file, runs PlugInMain, setup and handshake, serves the function
// tables of AcroPluginKit.h by selector, and keeps its user interface (menu
// bar, menus, tool bar) as a model that programs print and tests inspect.
//
// One host exists at a time in a process (the table functions are plain C
// functions and find it through a process-wide pointer).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AcroPluginKit.h"
#include "Document3D.h"

namespace acrohost {

// The thirteen tables and the version the host has them at (Acrobat 9).
std::map<std::string, ASVersion> DefaultTables();

struct HostConfig {
  // What PlugInMain is offered.
  ASUns32 handshakeVersion = acrokit::kHandshakeV0200;
  // What AVAppGetVersion reports.
  ASInt16 majorVersion = 9;
  ASInt16 minorVersion = 0;
  // Tables the host has, by name, with their own versions. A request is
  // granted when the table is listed, the version asked is not above its own
  // version, and `grant` (when set) agrees.
  std::map<std::string, ASVersion> tables = DefaultTables();
  std::function<bool(const std::string& table, ASVersion asked)> grant;
  // The host menus plug-ins hang their help and about entries in.
  bool usingExtensionsMenu = true;
  bool aboutExtensionsMenu = true;
  // AVMenuNew answers null.
  bool failMenuCreation = false;
  // Caption of AVAlertNote boxes.
  std::string alertCaption = "Acrobat";
};

// One ASExtensionMgrGetHFT call.
struct TableRequest {
  std::string table;
  ASVersion asked = 0;
  bool granted = false;
};

// One AVDocOpenFromFileWithTempTitle call.
struct OpenDocumentCall {
  std::string path;        // the path name's text
  std::string fileSystem;  // name of the file system passed ("" when none)
  std::string tempTitle;   // the title text ("" when none)
  bool read = false;       // the whole file was read
  std::string bytes;       // the file's contents, read before the call returned
};

// Turns an opened file into a document; false when it cannot. A maker set with
// SetDocumentMaker replaces the host's own, which makes a 3D PDF of PRC files.
using DocumentMaker = std::function<bool(const OpenDocumentCall& call)>;

// A document the host made from a PRC file: one page with the model in a 3D
// annotation and a poster picture of it.
struct HostDocument {
  std::string title;
  std::string prc;  // the 3D stream, as the file held it
  size_t triangles = 0;
  doc3d::DocumentParts parts;  // the PDF's bytes, the poster and the default view
};

// How a plug-in's start-up went.
struct PlugInStartup {
  std::string path;
  bool loaded = false;  // file loaded and PlugInMain found
  bool mainResult = false;
  ASUns32 agreedVersion = 0;  // what PlugInMain answered
  bool setupResult = false;
  bool handshakeResult = false;
  std::string extensionName;  // atom text the handshake filled in
  bool initResult = false;
  std::string failure;  // why it stopped, "" when started
};

// A bitmap icon as the host reads it.
struct IconInfo {
  bool valid = false;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};
IconInfo DescribeIcon(AVIcon icon);

// One entry of the user interface.
struct UiEntry {
  enum class Kind { Menu, MenuItem, ToolButton };
  Kind kind = Kind::MenuItem;
  std::string container;  // "menubar", "toolbar", or the name of the menu holding the item
  int position = 0;       // index within the container
  int depth = 0;          // nesting: 0 for menu-bar menus and tool buttons
  std::string title;      // menus and items
  std::string name;       // menu, item or button name
  std::string helpText;   // tool buttons
  std::string owner;      // "" for the host's own entries, else the plug-in's extension name
  bool enabled = true;    // the enabled callback's answer (no callback: enabled)
  bool hasExecute = false;
  bool longMenusOnly = false;
  std::string submenu;  // items: name of the submenu they open
  IconInfo icon;
  unsigned flags = 0;  // items: their flags; buttons: first flag in bit 0, second in bit 1
};

class AcroHost {
 public:
  explicit AcroHost(HostConfig config = {});
  ~AcroHost();  // runs the plug-ins' unload callbacks and unloads them
  AcroHost(const AcroHost&) = delete;
  AcroHost& operator=(const AcroHost&) = delete;

  // Loads the plug-in file and runs its start-up through initialisation.
  // False when a step fails; the plug-in is then unloaded again.
  bool LoadPlugIn(const std::string& path);
  const PlugInStartup& LastStartup() const;
  // A function or object a loaded plug-in module exports (the latest loaded
  // first), for programs that drive a plug-in beyond its menus; null if none.
  void* PlugInSymbol(const std::string& name) const;

  // The whole user interface, menu bar first (depth-first through submenus),
  // then the tool bar.
  std::vector<UiEntry> UiEntries() const;
  // Runs the execute callback of the first menu item / tool button named
  // `name`. False when there is none or it has no execute callback.
  bool ExecuteMenuItem(const std::string& name);
  bool ExecuteToolButton(const std::string& name);

  // What plug-ins did.
  const std::vector<TableRequest>& TableRequests() const;
  const std::vector<std::string>& Alerts() const;  // also shown through the UI driver
  const std::vector<OpenDocumentCall>& OpenedDocuments() const;
  void SetDocumentMaker(DocumentMaker maker);
  // Documents the host's own maker made, in the order they were opened.
  const std::vector<HostDocument>& Documents() const;
  // Host resources plug-ins hold: allocated blocks, path names, text objects,
  // and ASfree calls on blocks the host never gave out.
  size_t LiveBlocks() const;
  size_t LivePathNames() const;
  size_t LiveTexts() const;
  size_t BadFrees() const;

  // Atoms, as plug-ins see them.
  ASAtom Atom(const std::string& text);
  std::string AtomText(ASAtom atom) const;

  // The Core table a plug-in's setup receives, and the function tables by name.
  HFT CoreTable() const;
  HFT Table(const std::string& name) const;

  const HostConfig& Config() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace acrohost
