// The host functions behind the tables, and the tables themselves.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "HostState.h"
#include "UIDriver.h"
#include "base/ON_Memory.h"

namespace acrohost {
namespace {

namespace ck = acrokit::core;
namespace sk = acrokit::support;
namespace xk = acrokit::extra;
namespace vk = acrokit::view;

// The one path form accepted here. FileSysCreatePathName and GetDefaultFileSysForPath compare the
// text of the atom they get with it, so they do not depend on which number the atom has.
constexpr const char* kCstringForm = "Cstring";

// Table functions can be reached only while a host exists; a stray call
// afterwards finds none and does nothing.
AcroHost::State* Host() { return ActiveHost(); }

// --- Core ---------------------------------------------------------------------

ASAtom AtomFromString(const char* text) {
  auto* h = Host();
  return (h && text) ? h->Atom(text) : ASAtom(0);
}

// Only looks the text up, so asking about a string does not add an atom for it.
ASBool AtomExistsForString(const char* text) {
  auto* h = Host();
  return (h && text && h->atoms.count(text)) ? 1 : 0;
}

const char* AtomGetString(ASAtom atom) {
  auto* h = Host();
  // atomTexts starts with an empty entry at index 0, so the no-atom value gives an empty string;
  // null is for an atom past the end or a missing host.
  if (!h || atom >= h->atomTexts.size()) return nullptr;
  return h->atomTexts[atom].c_str();
}

ASCallback CallbackCreate(ExtensionID owner, ASProc proc) {
  auto* h = Host();
  if (!h || !proc) return nullptr;
  // The record's address is the handle. push_back on a deque does not move existing elements,
  // whereas a growing vector would break the handles already given out.
  h->callbacks.push_back({owner, proc});
  const ASCallbackRec* rec = &h->callbacks.back();
  h->liveCallbacks.insert(rec);
  return const_cast<ASCallback>(rec);
}

// Only the live mark goes. The record stays in the deque, so its address is not given to a later
// callback and an old handle cannot come to mean a new one.
void CallbackDestroy(ASCallback callback) {
  if (auto* h = Host()) h->liveCallbacks.erase(callback);
}

// Grants a table when the configuration offers it, BuildTables has made it and the version asked
// for is not above the one offered. With version 5 offered, requests for 4 and 5 pass this test
// and 6 fails. A grant function in the configuration can still refuse after that. Refused requests
// are recorded too, with granted left false.
HFT ExtensionMgrGetHFT(ASAtom tableName, ASVersion version) {
  auto* h = Host();
  if (!h) return nullptr;
  const std::string name = h->AtomText(tableName);
  bool granted = false;
  auto offered = h->config.tables.find(name);
  auto table = h->tables.find(name);
  if (offered != h->config.tables.end() && table != h->tables.end() && version <= offered->second)
    granted = !h->config.grant || h->config.grant(name, version);
  h->requests.push_back({name, version, granted});
  // The handle is the address of the table's first entry, the same value BuildTables used as key
  // in tableNames, which is how GetHFTVersion recognises it.
  return granted ? table->second.data() : nullptr;
}

// --- AcroSupport ----------------------------------------------------------------

void* Malloc(ASSize_t size) {
  auto* h = Host();
  if (!h) return nullptr;
  // malloc(0) may return null, which a caller would take for a failure, so a size of zero asks for
  // one byte.
  void* block = std::malloc(size ? size : 1);
  // blocks lists what this host has handed out; Realloc and Free turn away a pointer that is not
  // in it.
  if (block) h->blocks.insert(block);
  ON_AdviseHugePages(block, size);  // a plug-in's large arrays fault in 2 MB at a time
  return block;
}

void* Realloc(void* block, ASSize_t size) {
  auto* h = Host();
  if (!h) return nullptr;
  if (!block) return Malloc(size);
  // A pointer that is not in the list is counted and kept from realloc, where it would be
  // undefined behaviour.
  if (!h->blocks.count(block)) {
    ++h->badFrees;
    return nullptr;
  }
  void* moved = std::realloc(block, size ? size : 1);
  if (!moved) return nullptr;  // the old block stays valid and ours
  // Erase comes before insert because realloc may return the same address; in the other order an
  // unmoved block would drop out of the list.
  h->blocks.erase(block);
  h->blocks.insert(moved);
  return moved;
}

void Free(void* block) {
  auto* h = Host();
  if (!h || !block) return;
  // erase tells how many entries it removed, so one call both checks ownership and forgets the
  // block. A second Free of the same pointer ends up here, unless malloc has handed the address
  // out again since.
  if (h->blocks.erase(block) == 0) {
    ++h->badFrees;  // not ours: leave it alone
    return;
  }
  std::free(block);
}

// The map owns the record, so erasing the key frees it; an unknown handle erases nothing.
void FileSysReleasePath(ASFileSys, ASPathName path) {
  if (auto* h = Host()) h->pathNames.erase(path);
}

ASPathName FileSysCreatePathName(ASFileSys fileSys, ASAtom pathForm, const void* pathSpec, const void*) {
  auto* h = Host();
  // pathSpec may be read as a C string only because the form says so; any other form gives null.
  if (!h || fileSys != &h->defaultFileSys || !pathSpec || h->AtomText(pathForm) != kCstringForm) return nullptr;
  auto rec = std::make_unique<ASPathNameRec>();
  rec->fileSys = fileSys;
  rec->path = static_cast<const char*>(pathSpec);
  // Taken before the move, which leaves rec null. The address serves as both the handle and the
  // map key.
  ASPathName handle = rec.get();
  h->pathNames.emplace(handle, std::move(rec));
  return handle;
}

// Goes from the address to the name and from there to the version in the configuration. That is
// the version offered, which can be higher than the one the plug-in asked for.
ASVersion GetHFTVersion(HFT table) {
  auto* h = Host();
  if (!h) return acrokit::kNoVersion;
  auto it = h->tableNames.find(table);
  if (it == h->tableNames.end()) return acrokit::kNoVersion;
  auto offered = h->config.tables.find(it->second);
  return offered == h->config.tables.end() ? acrokit::kNoVersion : offered->second;
}

// The path itself is ignored: there is one file system, and the form alone decides.
ASFileSys GetDefaultFileSysForPath(ASAtom pathForm, const void*) {
  auto* h = Host();
  if (!h || h->AtomText(pathForm) != kCstringForm) return nullptr;
  return &h->defaultFileSys;
}

// --- ASExtra ----------------------------------------------------------------------

ASText TextNew() {
  auto* h = Host();
  if (!h) return nullptr;
  auto rec = std::make_unique<ASTextRec>();
  ASText handle = rec.get();
  h->texts.emplace(handle, std::move(rec));
  return handle;
}

void TextDestroy(ASText text) {
  if (auto* h = Host()) h->texts.erase(text);
}

void TextSetPDText(ASText text, const char* narrow) {
  auto* h = Host();
  if (!h) return;
  auto it = h->texts.find(text);
  // A null string empties the text, and a handle that is not in the map is ignored.
  if (it != h->texts.end()) it->second->text = narrow ? narrow : "";
}

// --- AcroView ---------------------------------------------------------------------

void AlertNote(const char* message) {
  auto* h = Host();
  if (!h) return;
  const char* text = message ? message : "";
  // Recorded before the box is shown, so the alert is on the list whatever the driver does.
  h->alerts.push_back(text);
  AfxGetUIDriver().MessageBox(text, h->config.alertCaption.c_str(), MB_OK | MB_ICONWARNING);
}

// Either pointer may be null. Without a host neither is written, so the caller keeps the values it
// had.
void AppGetVersion(ASInt16* major, ASInt16* minor) {
  auto* h = Host();
  if (!h) return;
  if (major) *major = h->config.majorVersion;
  if (minor) *minor = h->config.minorVersion;
}

AVMenubar AppGetMenubar() {
  auto* h = Host();
  return h ? &h->menubar : nullptr;
}

AVToolBar AppGetToolBar() {
  auto* h = Host();
  return h ? &h->toolbar : nullptr;
}

AVMenu MenubarAcquireMenuByName(AVMenubar menubar, const char* name) {
  auto* h = Host();
  if (!h || menubar != &h->menubar || !name) return nullptr;
  AVMenu menu = h->FindMenu(name);
  // The caller now holds a reference, which it gives back with MenuRelease.
  if (menu) ++menu->refs;
  return menu;
}

// Index `position` clamped into [0, size]; anything out of range appends.
template <class V>
typename V::iterator InsertionPoint(V& list, ASInt32 position) {
  // In a list of three, positions 0 to 3 insert at that index, while -1 and 4 append.
  if (position < 0 || static_cast<size_t>(position) > list.size()) return list.end();
  return list.begin() + position;
}

void MenubarAddMenu(AVMenubar menubar, AVMenu menu, ASInt32 position) {
  auto* h = Host();
  if (!h || menubar != &h->menubar || !h->MenuIsLive(menu)) return;
  auto& menus = h->menubar.menus;
  // A menu already on the bar keeps its place, and its reference count does not rise again.
  if (std::find(menus.begin(), menus.end(), menu) != menus.end()) return;
  menus.insert(InsertionPoint(menus, position), menu);
  ++menu->refs;  // the menu bar holds it
}

AVMenu MenuNew(const char* title, const char* name, ExtensionID owner) {
  auto* h = Host();
  // failMenuCreation lets the configuration make menu creation fail, so the caller sees null as it
  // would without a host.
  if (!h || h->config.failMenuCreation) return nullptr;
  AVMenuRec rec;
  rec.title = title ? title : "";
  rec.name = name ? name : "";
  rec.owner = owner;
  // The first reference is the creator's. MenubarAddMenu raises the count to 2, and after the
  // creator's MenuRelease the bar's 1 is left.
  rec.refs = 1;
  h->menus.push_back(std::move(rec));
  return &h->menus.back();
}

void MenuRelease(AVMenu menu) {
  auto* h = Host();
  // The count stops at zero and nothing is destroyed here; the record keeps its place in the
  // deque.
  if (h && h->MenuIsLive(menu) && menu->refs > 0) --menu->refs;
}

void MenuAddMenuItem(AVMenu menu, AVMenuItem item, ASInt32 position) {
  auto* h = Host();
  if (!h || !h->MenuIsLive(menu) || !h->ItemIsLive(item)) return;
  auto& items = menu->items;
  // An item already in this menu stays where it is, whatever position is asked for.
  if (std::find(items.begin(), items.end(), item) != items.end()) return;
  items.insert(InsertionPoint(items, position), item);
}

AVMenuItem MenuItemNew(const char* title, const char* name, AVMenu submenu, ASBool longMenusOnly, char shortcut,
                       ASUns8 flags, AVIcon icon, ExtensionID owner) {
  auto* h = Host();
  if (!h) return nullptr;
  AVMenuItemRec rec;
  rec.title = title ? title : "";
  rec.name = name ? name : "";
  // A submenu handle that is not live is stored as null, and the item is still made.
  rec.submenu = h->MenuIsLive(submenu) ? submenu : nullptr;
  rec.longMenusOnly = longMenusOnly != 0;
  rec.shortcut = shortcut;
  rec.flags = flags;
  rec.icon = icon;
  rec.owner = owner;
  h->items.push_back(std::move(rec));
  return &h->items.back();
}

void MenuItemSetExecuteProc(AVMenuItem item, ASCallback proc, void* data) {
  auto* h = Host();
  if (!h || !h->ItemIsLive(item)) return;
  // The data pointer is stored without copying what it points to, so the target must stay valid
  // for as long as the item may use it.
  item->execute = proc;
  item->executeData = data;
}

void MenuItemSetComputeEnabledProc(AVMenuItem item, ASCallback proc, void* data) {
  auto* h = Host();
  if (!h || !h->ItemIsLive(item)) return;
  item->enabled = proc;
  item->enabledData = data;
}

AVToolButton ToolBarGetButtonByName(AVToolBar toolBar, ASAtom name) {
  auto* h = Host();
  if (!h || toolBar != &h->toolbar) return nullptr;
  for (AVToolButton b : h->toolbar.buttons)
    if (b->name == name) return b;
  return nullptr;
}

void ToolBarAddButton(AVToolBar toolBar, AVToolButton button, ASBool before, AVToolButton neighbour) {
  auto* h = Host();
  if (!h || toolBar != &h->toolbar || !h->ButtonIsLive(button)) return;
  auto& buttons = h->toolbar.buttons;
  if (std::find(buttons.begin(), buttons.end(), button) != buttons.end()) return;
  // The neighbour decides the place if it is on the bar, otherwise the bar's ends do. With buttons
  // A and B and neighbour A, before gives index 0 and after gives 1; with an unknown neighbour
  // they give 0 and 2.
  auto at = std::find(buttons.begin(), buttons.end(), neighbour);
  if (at == buttons.end())
    at = before ? buttons.begin() : buttons.end();
  else if (!before)
    ++at;
  buttons.insert(at, button);
}

AVToolButton ToolButtonNew(ASAtom name, AVIcon icon, ASBool longOnly, ASBool exclusive) {
  auto* h = Host();
  if (!h) return nullptr;
  AVToolButtonRec rec;
  rec.name = name;
  rec.icon = icon;
  // Bit 0 is longOnly and bit 1 is exclusive, so both together make 3.
  rec.flags = (longOnly ? 1u : 0u) | (exclusive ? 2u : 0u);
  // The call names no owner, so the plug-in whose start-up is running is taken.
  rec.owner = h->starting;
  h->buttons.push_back(std::move(rec));
  return &h->buttons.back();
}

void ToolButtonSetExecuteProc(AVToolButton button, ASCallback proc, void* data) {
  auto* h = Host();
  if (!h || !h->ButtonIsLive(button)) return;
  button->execute = proc;
  button->executeData = data;
}

void ToolButtonSetComputeEnabledProc(AVToolButton button, ASCallback proc, void* data) {
  auto* h = Host();
  if (!h || !h->ButtonIsLive(button)) return;
  button->enabled = proc;
  button->enabledData = data;
}

void ToolButtonSetHelpText(AVToolButton button, const char* text) {
  auto* h = Host();
  if (h && h->ButtonIsLive(button)) button->helpText = text ? text : "";
}

// Gathers what the handles stand for into one record, reads the file and lets a maker turn the
// record into a document. A documentMaker in the state replaces MakePrcDocument. Null means that
// the read or the maker failed; the attempt is kept in opened either way.
AVDoc DocOpenFromFileWithTempTitle(ASPathName path, ASFileSys fileSys, ASText tempTitle) {
  auto* h = Host();
  if (!h) return nullptr;
  OpenDocumentCall call;
  auto p = h->pathNames.find(path);
  if (p != h->pathNames.end()) call.path = p->second->path;
  if (fileSys == &h->defaultFileSys) call.fileSystem = h->defaultFileSys.name;
  auto t = h->texts.find(tempTitle);
  if (t != h->texts.end()) call.tempTitle = t->second->text;
  if (!call.path.empty()) {
    std::ifstream in(call.path, std::ios::binary);
    if (in) {
      std::ostringstream bytes;
      bytes << in.rdbuf();
      // An empty file still counts as read: inserting no characters sets the fail bit of bytes,
      // while the test here looks at the input's bad bit.
      call.read = !in.bad();
      call.bytes = bytes.str();
    }
  }
  h->opened.push_back(call);
  const OpenDocumentCall& recorded = h->opened.back();
  bool made = recorded.read && (h->documentMaker ? h->documentMaker(recorded) : h->MakePrcDocument(recorded));
  if (!made) return nullptr;
  // The index refers to the request just recorded. After one failed and one successful request,
  // opened has two entries and the single document holds index 1.
  h->documents.push_back({h->opened.size() - 1});
  return &h->documents.back();
}

// Drops the signature so that functions of different types fit in one table. Whoever calls an
// entry must cast it back to its real type first.
template <class F>
ASProc P(F f) {
  return reinterpret_cast<ASProc>(f);
}

}  // namespace

// First gives each named table one null entry, so that even a table without functions here has an
// address to serve as its handle, then sizes and fills four of them.
void BuildTables(AcroHost::State& s) {
  for (const char* name :
       {acrokit::table::Core, acrokit::table::Cos, acrokit::table::PDModel, acrokit::table::PDFEditWrite,
        acrokit::table::PDFEditRead, acrokit::table::PDSysFont, acrokit::table::PagePDEContent,
        acrokit::table::AcroView, acrokit::table::PDSWrite, acrokit::table::PDSRead, acrokit::table::Win,
        acrokit::table::ASExtra, acrokit::table::AcroSupport})
    s.tables[name].assign(1, nullptr);

  auto& core = s.tables[acrokit::table::Core];
  // Selectors that are not set below stay null.
  core.assign(ck::Count, nullptr);
  core[ck::ASAtomFromString] = P(&AtomFromString);
  core[ck::ASAtomExistsForString] = P(&AtomExistsForString);
  core[ck::ASAtomGetString] = P(&AtomGetString);
  core[ck::ASCallbackCreate] = P(&CallbackCreate);
  core[ck::ASCallbackDestroy] = P(&CallbackDestroy);
  core[ck::ASExtensionMgrGetHFT] = P(&ExtensionMgrGetHFT);

  auto& support = s.tables[acrokit::table::AcroSupport];
  support.assign(sk::Count, nullptr);
  support[sk::ASmalloc] = P(&Malloc);
  support[sk::ASrealloc] = P(&Realloc);
  support[sk::ASfree] = P(&Free);
  support[sk::ASFileSysReleasePath] = P(&FileSysReleasePath);
  support[sk::ASFileSysCreatePathName] = P(&FileSysCreatePathName);
  support[sk::ASGetHFTVersion] = P(&GetHFTVersion);
  support[sk::ASGetDefaultFileSysForPath] = P(&GetDefaultFileSysForPath);

  auto& extra = s.tables[acrokit::table::ASExtra];
  extra.assign(xk::Count, nullptr);
  extra[xk::ASTextNew] = P(&TextNew);
  extra[xk::ASTextDestroy] = P(&TextDestroy);
  extra[xk::ASTextSetPDText] = P(&TextSetPDText);

  auto& view = s.tables[acrokit::table::AcroView];
  view.assign(vk::Count, nullptr);
  view[vk::AVAlertNote] = P(&AlertNote);
  view[vk::AVAppGetVersion] = P(&AppGetVersion);
  view[vk::AVAppGetMenubar] = P(&AppGetMenubar);
  view[vk::AVAppGetToolBar] = P(&AppGetToolBar);
  view[vk::AVMenubarAcquireMenuByName] = P(&MenubarAcquireMenuByName);
  view[vk::AVMenubarAddMenu] = P(&MenubarAddMenu);
  view[vk::AVMenuNew] = P(&MenuNew);
  view[vk::AVMenuRelease] = P(&MenuRelease);
  view[vk::AVMenuAddMenuItem] = P(&MenuAddMenuItem);
  view[vk::AVMenuItemNew] = P(&MenuItemNew);
  view[vk::AVMenuItemSetExecuteProc] = P(&MenuItemSetExecuteProc);
  view[vk::AVMenuItemSetComputeEnabledProc] = P(&MenuItemSetComputeEnabledProc);
  view[vk::AVToolBarGetButtonByName] = P(&ToolBarGetButtonByName);
  view[vk::AVToolBarAddButton] = P(&ToolBarAddButton);
  view[vk::AVToolButtonNew] = P(&ToolButtonNew);
  view[vk::AVToolButtonSetExecuteProc] = P(&ToolButtonSetExecuteProc);
  view[vk::AVToolButtonSetComputeEnabledProc] = P(&ToolButtonSetComputeEnabledProc);
  view[vk::AVToolButtonSetHelpText] = P(&ToolButtonSetHelpText);
  view[vk::AVDocOpenFromFileWithTempTitle] = P(&DocOpenFromFileWithTempTitle);

  // Must come last, because the assign calls above can move a table's entries and the key is the
  // address of the first one. Resizing a table after this would break both the keys and the
  // handles given out.
  for (auto& [name, entries] : s.tables) s.tableNames[entries.data()] = name;
}

}  // namespace acrohost
