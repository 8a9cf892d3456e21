/*
 * Loads plug-in modules, takes each through a fixed start-up sequence, and keeps a menu and tool
 * bar model that can be listed or driven by name. The constructor builds the function tables and
 * the built-in interface, then publishes its state through a process-wide pointer that ActiveHost
 * returns. Menus, items and buttons live in deques, and the bars and submenus refer to them by
 * address. Plug-in procedures are called only after their callback handle has been looked up in
 * the live set. Start-up runs main, setup, handshake, export, import and initialisation in that
 * order, and shutdown goes through the loaded plug-ins in reverse.
 */
#include "AcroHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "HostState.h"

namespace acrohost {

namespace {

// Null whenever no host is fully built. The constructor sets it last and the destructor clears it
// last.
AcroHost::State* g_active = nullptr;

constexpr const char* kUsingExtensions = "UsingExtensions";
constexpr const char* kAboutExtensions = "AboutExtensions";
constexpr const char* kEndToolsGroup = "endToolsGroup";

// Compares addresses and never reads through the handle, so a stale or foreign pointer can be
// tested. The deque matters: appending to it does not move the existing records.
template <class T>
bool InDeque(const std::deque<T>& list, const T* rec) {
  if (!rec) return false;
  for (const T& r : list)
    if (&r == rec) return true;
  return false;
}

// Puts the value together byte by byte, so the pointer needs no alignment and the machine's byte
// order has no effect. Bytes 28 00 00 00 give 40.
std::uint32_t ReadLE32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

AcroHost::State* ActiveHost() { return g_active; }

std::map<std::string, ASVersion> DefaultTables() {
  std::map<std::string, ASVersion> tables;
  for (const char* name :
       {acrokit::table::Core, acrokit::table::Cos, acrokit::table::PDModel, acrokit::table::PDFEditWrite,
        acrokit::table::PDFEditRead, acrokit::table::PDSysFont, acrokit::table::PagePDEContent,
        acrokit::table::AcroView, acrokit::table::PDSWrite, acrokit::table::PDSRead, acrokit::table::Win,
        acrokit::table::ASExtra, acrokit::table::AcroSupport})
    tables[name] = 0x00090000;
  return tables;
}

// The image comes without a length, so the caller must supply at least 30 readable bytes; the last
// one read is at offset 29. A null icon or one without the "BM" mark comes back with valid false.
IconInfo DescribeIcon(AVIcon icon) {
  // A BMP file image: "BM", then the info header at 14 with width at 18,
  // height at 22 (negative: top-down) and bits per pixel at 28.
  IconInfo info;
  if (!icon) return info;
  const auto* p = static_cast<const unsigned char*>(icon);
  if (p[0] != 'B' || p[1] != 'M') return info;
  const std::uint32_t headerSize = ReadLE32(p + 14);
  // Headers shorter than 40 bytes can lay out width and height differently, so the offsets below
  // would read the wrong fields.
  if (headerSize < 40) return info;
  const auto width = static_cast<std::int32_t>(ReadLE32(p + 18));
  const auto height = static_cast<std::int32_t>(ReadLE32(p + 22));
  info.width = width;
  info.height = height < 0 ? -height : height;
  info.bitsPerPixel = p[28] | (p[29] << 8);
  // The sizes are filled in even when the icon is judged invalid. A stored height of -16 is
  // reported as 16 and is valid if the width is positive.
  info.valid = width > 0 && height != 0;
  return info;
}

// --- State ------------------------------------------------------------------------

ASAtom AcroHost::State::Atom(const std::string& text) {
  // Looking the text up first gives equal strings the same atom, so atoms can be compared as
  // numbers.
  auto it = atoms.find(text);
  if (it != atoms.end()) return it->second;
  if (atomTexts.size() > 0xFFFF) return 0;  // atoms are 16 bits wide
  // The atom is the index of its text in atomTexts, so entries must never be removed or reordered.
  // The last atom that can be handed out is 65535; after that new texts get 0, while known ones
  // are still found.
  const auto atom = static_cast<ASAtom>(atomTexts.size());
  atomTexts.push_back(text);
  atoms.emplace(text, atom);
  return atom;
}

std::string AcroHost::State::AtomText(ASAtom atom) const {
  return atom < atomTexts.size() ? atomTexts[atom] : std::string();
}

// The handle is only used as a key until it is known to be live. Callers test this result for null
// before they read the record.
const ASCallbackRec* AcroHost::State::Callback(ASCallback handle) const {
  return liveCallbacks.count(handle) ? handle : nullptr;
}

AVMenu AcroHost::State::FindMenu(const std::string& name) const {
  // Menu-bar menus and, below them, every submenu reachable through items.
  std::vector<AVMenu> pending(menubar.menus.rbegin(), menubar.menus.rend());
  while (!pending.empty()) {
    AVMenu menu = pending.back();
    pending.pop_back();
    if (menu->name == name) return menu;
    // Submenus are pushed last to first so that the stack pops them in display order. With
    // duplicate names, the menu met first in a depth-first walk wins.
    for (auto it = menu->items.rbegin(); it != menu->items.rend(); ++it)
      if ((*it)->submenu) pending.push_back((*it)->submenu);
  }
  return nullptr;
}

bool AcroHost::State::MenuIsLive(AVMenu menu) const { return InDeque(menus, menu); }
bool AcroHost::State::ItemIsLive(AVMenuItem item) const { return InDeque(items, item); }
bool AcroHost::State::ButtonIsLive(AVToolButton button) const { return InDeque(buttons, button); }

// The path stands in for a plug-in whose name is empty, as it is until the handshake has finished.
// An empty result means the host's own entry.
std::string AcroHost::State::OwnerName(ExtensionID owner) const {
  return owner ? (owner->name.empty() ? owner->path : owner->name) : std::string();
}

// Calls into the plug-in on every query, because no answer is cached. A callback that is no longer
// live counts as absent.
bool AcroHost::State::Enabled(ASCallback proc, void* data) const {
  const ASCallbackRec* rec = Callback(proc);
  if (!rec) return true;  // no enabled callback: always enabled
  return reinterpret_cast<AVComputeEnabledProc>(rec->proc)(data) != 0;
}

// The viewer's own menus (its Help menu holds the two plug-in menus) and tool bar.
void BuildUi(AcroHost::State& s) {
  auto menu = [&](const std::string& title, const std::string& name) {
    AVMenuRec rec;
    rec.title = title;
    rec.name = name;
    rec.refs = 1;
    s.menus.push_back(std::move(rec));
    // The address stays good as more menus are appended, which lets the menu bar and the items
    // keep plain pointers.
    return &s.menus.back();
  };
  auto item = [&](AVMenu parent, const std::string& title, const std::string& name, AVMenu submenu) {
    AVMenuItemRec rec;
    rec.title = title;
    rec.name = name;
    rec.submenu = submenu;
    s.items.push_back(std::move(rec));
    parent->items.push_back(&s.items.back());
  };

  for (const char* name : {"File", "Edit", "View", "Document", "Comments", "Forms", "Tools", "Advanced", "Window"})
    s.menubar.menus.push_back(menu(std::string("&") + name, name));
  AVMenu help = menu("&Help", "Help");
  s.menubar.menus.push_back(help);
  item(help, "Help Topics", "HelpTopics", nullptr);
  // When switched off, neither the item nor its submenu is created, so FindMenu returns null for
  // that name.
  if (s.config.usingExtensionsMenu)
    item(help, "Plug-In Help", "UsingExtensionsItem", menu("Plug-In Help", kUsingExtensions));
  if (s.config.aboutExtensionsMenu)
    item(help, "About Plug-Ins", "AboutExtensionsItem", menu("About Plug-Ins", kAboutExtensions));

  for (const char* name : {"Open", "Save", "Print", "Hand", "Select", "Zoom", kEndToolsGroup, "Find"}) {
    AVToolButtonRec rec;
    rec.name = s.Atom(name);
    s.buttons.push_back(std::move(rec));
    s.toolbar.buttons.push_back(&s.buttons.back());
  }
}

// --- AcroHost ------------------------------------------------------------------

AcroHost::AcroHost(HostConfig config) : state_(std::make_unique<State>()) {
  if (g_active) throw std::logic_error("AcroHost: another host is running in this process");
  // The configuration must be in place before BuildUi, which reads the two menu switches from it.
  state_->config = std::move(config);
  BuildTables(*state_);
  BuildUi(*state_);
  // Published only after both builders succeed. If one throws, the destructor does not run, and an
  // earlier assignment would leave a dangling pointer.
  g_active = state_.get();
}

AcroHost::~AcroHost() {
  State& s = *state_;
  // Every unload callback runs before any module is closed, and while ActiveHost still answers, so
  // a callback can still reach the host or another plug-in.
  for (auto it = s.plugIns.rbegin(); it != s.plugIns.rend(); ++it) {
    if (const ASCallbackRec* rec = s.Callback(it->unload)) reinterpret_cast<PIStartupProc>(rec->proc)();
  }
  for (auto it = s.plugIns.rbegin(); it != s.plugIns.rend(); ++it) dlclose(it->module);
  g_active = nullptr;
}

void* AcroHost::PlugInSymbol(const std::string& name) const {
  for (auto it = state_->plugIns.rbegin(); it != state_->plugIns.rend(); ++it)
    if (void* symbol = dlsym(it->module, name.c_str())) return symbol;
  return nullptr;
}

bool AcroHost::LoadPlugIn(const std::string& path) {
  State& s = *state_;
  s.lastStartup = PlugInStartup{};
  PlugInStartup& st = s.lastStartup;
  st.path = path;

  // RTLD_NOW makes unresolved symbols fail here instead of at a later call. RTLD_LOCAL keeps one
  // plug-in's exports from satisfying another's symbols.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // dlerror clears its message when read, so it is called once and kept.
    const char* why = dlerror();
    st.failure = std::string("cannot load the plug-in: ") + (why ? why : path);
    return false;
  }
  // Ends an attempt that has a module open. The flags already set in st remain, so LastStartup
  // shows how far it got.
  auto fail = [&](const std::string& why) {
    st.failure = why;
    dlclose(module);
    return false;
  };
  auto plugInMain = reinterpret_cast<PIPlugInMainProc>(dlsym(module, acrokit::kPlugInMainName));
  if (!plugInMain) return fail("the plug-in has no PlugInMain");
  st.loaded = true;

  PIPlatformData platform{nullptr, module};
  PISetupProc setup = nullptr;
  st.mainResult = plugInMain(s.config.handshakeVersion, &st.agreedVersion, &setup, &platform) != 0;
  if (!st.mainResult || !setup) return fail("PlugInMain refused");

  s.extensions.push_back(ExtensionRec{path, ""});
  ExtensionID extension = &s.extensions.back();
  s.starting = extension;
  // Clears the starting plug-in on every way out, including the early returns below.
  struct StartingGuard {
    State& s;
    ~StartingGuard() { s.starting = nullptr; }
  } guard{s};
  PISetupRecord setupRecord{};
  setupRecord.handshakeVersion = st.agreedVersion;
  setupRecord.extensionID = extension;
  setupRecord.coreHFT = s.tables[acrokit::table::Core].data();
  st.setupResult = setup(st.agreedVersion, &setupRecord) != 0;
  if (!st.setupResult) return fail("setup refused");

  const ASCallbackRec* handshakeRec = s.Callback(setupRecord.handshakeProc);
  if (!handshakeRec) return fail("setup gave no handshake procedure");
  PIHandshakeRecord handshake{};
  handshake.handshakeVersion = st.agreedVersion;
  handshake.appName = s.Atom("Acrobat");
  st.handshakeResult = reinterpret_cast<PIHandshakeProc>(handshakeRec->proc)(st.agreedVersion, &handshake) != 0;
  if (!st.handshakeResult) return fail("handshake refused");
  st.extensionName = s.AtomText(handshake.extensionName);
  extension->name = st.extensionName;

  // A missing callback counts as failure, so the export, import and initialisation procedures are
  // all mandatory. The unload procedure is optional, since the destructor checks for it.
  auto run = [&](ASCallback callback) {
    const ASCallbackRec* rec = s.Callback(callback);
    return rec && reinterpret_cast<PIStartupProc>(rec->proc)() != 0;
  };
  if (!run(handshake.exportHFTsProc)) return fail("exporting tables failed");
  if (!run(handshake.importReplaceAndRegisterProc)) return fail("import, replace and register failed");
  // From initialisation on the plug-in's entries are in the interface, so it stays loaded.
  s.plugIns.push_back({module, extension, handshake.unloadProc});
  // A failure here returns false, but the module remains in plugIns and its unload callback still
  // runs at shutdown.
  st.initResult = run(handshake.initProc);
  if (!st.initResult) st.failure = "initialisation failed";
  return st.initResult;
}

const PlugInStartup& AcroHost::LastStartup() const { return state_->lastStartup; }

std::vector<UiEntry> AcroHost::UiEntries() const {
  const State& s = *state_;
  std::vector<UiEntry> out;

  // Depth-first through a menu's items and their submenus.
  std::function<void(AVMenu, int)> walkItems = [&](AVMenu menu, int depth) {
    for (size_t i = 0; i < menu->items.size(); ++i) {
      AVMenuItem it = menu->items[i];
      UiEntry e;
      e.kind = UiEntry::Kind::MenuItem;
      e.container = menu->name;
      e.position = static_cast<int>(i);
      e.depth = depth;
      e.title = it->title;
      e.name = it->name;
      e.owner = s.OwnerName(it->owner);
      // Runs plug-in code during the walk, so listing the interface can have side effects.
      e.enabled = s.Enabled(it->enabled, it->enabledData);
      e.hasExecute = s.Callback(it->execute) != nullptr;
      e.longMenusOnly = it->longMenusOnly;
      e.icon = DescribeIcon(it->icon);
      e.flags = it->flags;
      if (it->submenu) {
        e.submenu = it->submenu->name;
        // The entry goes out before the recursion so that a parent precedes its children. An item
        // directly in Help has depth 1, and one inside its submenu has depth 2.
        out.push_back(e);
        walkItems(it->submenu, depth + 1);
      } else {
        out.push_back(e);
      }
    }
  };
  for (size_t m = 0; m < s.menubar.menus.size(); ++m) {
    AVMenu menu = s.menubar.menus[m];
    UiEntry e;
    e.kind = UiEntry::Kind::Menu;
    e.container = "menubar";
    e.position = static_cast<int>(m);
    e.title = menu->title;
    e.name = menu->name;
    e.owner = s.OwnerName(menu->owner);
    out.push_back(e);
    walkItems(menu, 1);
  }
  for (size_t b = 0; b < s.toolbar.buttons.size(); ++b) {
    AVToolButton button = s.toolbar.buttons[b];
    UiEntry e;
    e.kind = UiEntry::Kind::ToolButton;
    e.container = "toolbar";
    e.position = static_cast<int>(b);
    e.name = s.AtomText(button->name);
    e.helpText = button->helpText;
    e.owner = s.OwnerName(button->owner);
    e.enabled = s.Enabled(button->enabled, button->enabledData);
    e.hasExecute = s.Callback(button->execute) != nullptr;
    e.icon = DescribeIcon(button->icon);
    e.flags = button->flags;
    out.push_back(e);
  }
  return out;
}

bool AcroHost::ExecuteMenuItem(const std::string& name) {
  State& s = *state_;
  // Searches all items in creation order, whether or not they hang in a menu. The first match
  // decides: without a live callback the answer is false, even if a later item shares the name.
  for (const AVMenuItemRec& item : s.items) {
    if (item.name != name) continue;
    const ASCallbackRec* rec = s.Callback(item.execute);
    if (!rec) return false;
    reinterpret_cast<AVExecuteProc>(rec->proc)(item.executeData);
    return true;
  }
  return false;
}

bool AcroHost::ExecuteToolButton(const std::string& name) {
  State& s = *state_;
  for (AVToolButton button : s.toolbar.buttons) {
    // Compares texts instead of making an atom from the name, so a failed lookup adds nothing to
    // the atom list.
    if (s.AtomText(button->name) != name) continue;
    const ASCallbackRec* rec = s.Callback(button->execute);
    if (!rec) return false;
    reinterpret_cast<AVExecuteProc>(rec->proc)(button->executeData);
    return true;
  }
  return false;
}

const std::vector<TableRequest>& AcroHost::TableRequests() const { return state_->requests; }
const std::vector<std::string>& AcroHost::Alerts() const { return state_->alerts; }
const std::vector<OpenDocumentCall>& AcroHost::OpenedDocuments() const { return state_->opened; }
void AcroHost::SetDocumentMaker(DocumentMaker maker) { state_->documentMaker = std::move(maker); }
const std::vector<HostDocument>& AcroHost::Documents() const { return state_->madeDocuments; }
size_t AcroHost::LiveBlocks() const { return state_->blocks.size(); }
size_t AcroHost::LivePathNames() const { return state_->pathNames.size(); }
size_t AcroHost::LiveTexts() const { return state_->texts.size(); }
size_t AcroHost::BadFrees() const { return state_->badFrees; }
ASAtom AcroHost::Atom(const std::string& text) { return state_->Atom(text); }
std::string AcroHost::AtomText(ASAtom atom) const { return state_->AtomText(atom); }

HFT AcroHost::CoreTable() const { return Table(acrokit::table::Core); }

HFT AcroHost::Table(const std::string& name) const {
  // Uses find because indexing the map would create an empty table for an unknown name.
  auto it = state_->tables.find(name);
  return it == state_->tables.end() ? nullptr : it->second.data();
}

const HostConfig& AcroHost::Config() const { return state_->config; }

}  // namespace acrohost
