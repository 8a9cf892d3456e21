/*
 * Gives each host operation an ordinary function that looks up its address at call time and
 * forwards the arguments. The lookup goes through Entry, which takes the bound table from the
 * single PlugInState and indexes it with the operation's selector. Nothing is cached here, so a
 * table bound later is picked up by the next call. When the lookup finds nothing, a wrapper with a
 * result returns an empty value and one without a result does nothing, so callers cannot tell an
 * unbound table from a host that returned null.
 */
#include "HostServices.h"

#include "PlugInState.h"

namespace {

namespace ck = acrokit::core;
namespace sk = acrokit::support;
namespace xk = acrokit::extra;
namespace vk = acrokit::view;

// The host function at `selector` of a bound table, or null when the table
// is not bound or has nothing there.
template <class Proc>
Proc Entry(HostTable which, unsigned selector) {
  // Read anew on every call, so the wrappers follow whatever setup has stored in the state by
  // then.
  HFT table = BoundTableOf(which).table;
  if (!table) return nullptr;
  // The cast is unchecked: Proc must be the type that belongs to this selector, and the selector
  // must belong to this table. A mismatched pair would still compile and then call the host with
  // the wrong signature.
  return reinterpret_cast<Proc>(table[selector]);
}

}  // namespace

// The one instance behind every accessor here and behind BoundTableOf. As a function-local static
// it is built on first use, so it is ready even for code that runs during static initialisation.
PlugInState& ThePlugInState() {
  static PlugInState state;
  return state;
}

ExtensionID GetExtensionID() { return ThePlugInState().extensionID; }
void* GetPlugInModule() { return ThePlugInState().module; }
const BoundTable& GetBoundTable(HostTable which) { return BoundTableOf(which); }

// Core

ASAtom ASAtomFromString(const char* text) {
  // Inside these wrappers the qualified name, such as ck::ASAtomFromString, is the selector, while
  // the unqualified one is the wrapper itself. Dropping the prefix would name the wrapper instead
  // of the table index.
  auto f = Entry<ck::ASAtomFromStringProc>(HostTable::Core, ck::ASAtomFromString);
  return f ? f(text) : ASAtom(0);
}

const char* ASAtomGetString(ASAtom atom) {
  auto f = Entry<ck::ASAtomGetStringProc>(HostTable::Core, ck::ASAtomGetString);
  return f ? f(atom) : nullptr;
}

// The extension ID is added from the module state, so it must have been stored before the first
// callback is created; otherwise the host receives a null owner.
ASCallback ASCallbackCreate(ASProc proc) {
  auto f = Entry<ck::ASCallbackCreateProc>(HostTable::Core, ck::ASCallbackCreate);
  return f ? f(GetExtensionID(), proc) : nullptr;
}

// This lookup itself goes through the Core table, so Core has to be bound before other tables can
// be fetched with it.
HFT ASExtensionMgrGetHFT(ASAtom tableName, ASVersion version) {
  auto f = Entry<ck::ASExtensionMgrGetHFTProc>(HostTable::Core, ck::ASExtensionMgrGetHFT);
  return f ? f(tableName, version) : nullptr;
}

// AcroSupport

void* ASmalloc(std::size_t size) {
  // Null covers both an unbound table and a refusal by the host, so callers need only one test, as
  // HostBlock does.
  auto f = Entry<sk::ASmallocProc>(HostTable::AcroSupport, sk::ASmalloc);
  return f ? f(size) : nullptr;
}

void ASfree(void* block) {
  // The block must come from ASmalloc. It does not belong to the C runtime heap, so free or delete
  // must not be used on it.
  if (auto f = Entry<sk::ASfreeProc>(HostTable::AcroSupport, sk::ASfree)) f(block);
}

// Counterpart of ASFileSysCreatePathName; pass the same file system that created the path.
void ASFileSysReleasePath(ASFileSys fileSys, ASPathName path) {
  if (auto f = Entry<sk::ASFileSysReleasePathProc>(HostTable::AcroSupport, sk::ASFileSysReleasePath)) f(fileSys, path);
}

ASPathName ASFileSysCreatePathName(ASFileSys fileSys, ASAtom pathForm, const void* pathSpec, const void* mustBeZero) {
  auto f = Entry<sk::ASFileSysCreatePathNameProc>(HostTable::AcroSupport, sk::ASFileSysCreatePathName);
  return f ? f(fileSys, pathForm, pathSpec, mustBeZero) : nullptr;
}

ASVersion ASGetHFTVersion(HFT table) {
  auto f = Entry<sk::ASGetHFTVersionProc>(HostTable::AcroSupport, sk::ASGetHFTVersion);
  // An unbound table yields kNoVersion, the kit's own constant, instead of a literal zero.
  return f ? f(table) : acrokit::kNoVersion;
}

ASFileSys ASGetDefaultFileSysForPath(ASAtom pathForm, const void* pathSpec) {
  auto f = Entry<sk::ASGetDefaultFileSysForPathProc>(HostTable::AcroSupport, sk::ASGetDefaultFileSysForPath);
  return f ? f(pathForm, pathSpec) : nullptr;
}

// ASExtra

ASText ASTextNew() {
  auto f = Entry<xk::ASTextNewProc>(HostTable::ASExtra, xk::ASTextNew);
  return f ? f() : nullptr;
}

void ASTextDestroy(ASText text) {
  if (auto f = Entry<xk::ASTextDestroyProc>(HostTable::ASExtra, xk::ASTextDestroy)) f(text);
}

void ASTextSetPDText(ASText text, const char* narrow) {
  if (auto f = Entry<xk::ASTextSetPDTextProc>(HostTable::ASExtra, xk::ASTextSetPDText)) f(text, narrow);
}

// AcroView

void AVAlertNote(const char* message) {
  if (auto f = Entry<vk::AVAlertNoteProc>(HostTable::AcroView, vk::AVAlertNote)) f(message);
}

void AVAppGetVersion(ASInt16* major, ASInt16* minor) {
  // Without a bound table both outputs stay untouched, so callers should set them beforehand.
  // GetHostVersionIndex starts them at 0 and so reads an unanswered call as an unknown version.
  if (auto f = Entry<vk::AVAppGetVersionProc>(HostTable::AcroView, vk::AVAppGetVersion)) f(major, minor);
}

AVMenubar AVAppGetMenubar() {
  auto f = Entry<vk::AVAppGetMenubarProc>(HostTable::AcroView, vk::AVAppGetMenubar);
  return f ? f() : nullptr;
}

AVToolBar AVAppGetToolBar() {
  auto f = Entry<vk::AVAppGetToolBarProc>(HostTable::AcroView, vk::AVAppGetToolBar);
  return f ? f() : nullptr;
}

// An acquired menu is a counted reference that the caller gives back with AVMenuRelease.
AVMenu AVMenubarAcquireMenuByName(AVMenubar menubar, const char* name) {
  auto f = Entry<vk::AVMenubarAcquireMenuByNameProc>(HostTable::AcroView, vk::AVMenubarAcquireMenuByName);
  return f ? f(menubar, name) : nullptr;
}

void AVMenubarAddMenu(AVMenubar menubar, AVMenu menu, ASInt32 position) {
  if (auto f = Entry<vk::AVMenubarAddMenuProc>(HostTable::AcroView, vk::AVMenubarAddMenu)) f(menubar, menu, position);
}

AVMenu AVMenuNew(const char* title, const char* name, ExtensionID owner) {
  auto f = Entry<vk::AVMenuNewProc>(HostTable::AcroView, vk::AVMenuNew);
  return f ? f(title, name, owner) : nullptr;
}

void AVMenuRelease(AVMenu menu) {
  if (auto f = Entry<vk::AVMenuReleaseProc>(HostTable::AcroView, vk::AVMenuRelease)) f(menu);
}

void AVMenuAddMenuItem(AVMenu menu, AVMenuItem item, ASInt32 position) {
  if (auto f = Entry<vk::AVMenuAddMenuItemProc>(HostTable::AcroView, vk::AVMenuAddMenuItem)) f(menu, item, position);
}

AVMenuItem AVMenuItemNew(const char* title, const char* name, AVMenu submenu, ASBool longMenusOnly, char shortcut,
                         ASUns8 flags, AVIcon icon, ExtensionID owner) {
  auto f = Entry<vk::AVMenuItemNewProc>(HostTable::AcroView, vk::AVMenuItemNew);
  return f ? f(title, name, submenu, longMenusOnly, shortcut, flags, icon, owner) : nullptr;
}

// The host expects a callback made by ASCallbackCreate here, not a plain function pointer; the
// other setters that take an ASCallback follow the same rule. clientData is passed through
// untouched.
void AVMenuItemSetExecuteProc(AVMenuItem item, ASCallback proc, void* clientData) {
  if (auto f = Entry<vk::AVMenuItemSetExecuteProcProc>(HostTable::AcroView, vk::AVMenuItemSetExecuteProc))
    f(item, proc, clientData);
}

void AVMenuItemSetComputeEnabledProc(AVMenuItem item, ASCallback proc, void* clientData) {
  if (auto f = Entry<vk::AVMenuItemSetComputeEnabledProcProc>(HostTable::AcroView, vk::AVMenuItemSetComputeEnabledProc))
    f(item, proc, clientData);
}

AVToolButton AVToolBarGetButtonByName(AVToolBar toolBar, ASAtom name) {
  auto f = Entry<vk::AVToolBarGetButtonByNameProc>(HostTable::AcroView, vk::AVToolBarGetButtonByName);
  return f ? f(toolBar, name) : nullptr;
}

// The `before` flag says on which side of `neighbour` the button is placed.
void AVToolBarAddButton(AVToolBar toolBar, AVToolButton button, ASBool before, AVToolButton neighbour) {
  if (auto f = Entry<vk::AVToolBarAddButtonProc>(HostTable::AcroView, vk::AVToolBarAddButton))
    f(toolBar, button, before, neighbour);
}

AVToolButton AVToolButtonNew(ASAtom name, AVIcon icon, ASBool longOnly, ASBool exclusive) {
  auto f = Entry<vk::AVToolButtonNewProc>(HostTable::AcroView, vk::AVToolButtonNew);
  return f ? f(name, icon, longOnly, exclusive) : nullptr;
}

void AVToolButtonSetExecuteProc(AVToolButton button, ASCallback proc, void* clientData) {
  if (auto f = Entry<vk::AVToolButtonSetExecuteProcProc>(HostTable::AcroView, vk::AVToolButtonSetExecuteProc))
    f(button, proc, clientData);
}

void AVToolButtonSetComputeEnabledProc(AVToolButton button, ASCallback proc, void* clientData) {
  if (auto f =
          Entry<vk::AVToolButtonSetComputeEnabledProcProc>(HostTable::AcroView, vk::AVToolButtonSetComputeEnabledProc))
    f(button, proc, clientData);
}

void AVToolButtonSetHelpText(AVToolButton button, const char* text) {
  if (auto f = Entry<vk::AVToolButtonSetHelpTextProc>(HostTable::AcroView, vk::AVToolButtonSetHelpText))
    f(button, text);
}

// Borrows its arguments: OpenMeshesInHost still releases the path and destroys the title after
// this returns.
AVDoc AVDocOpenFromFileWithTempTitle(ASPathName path, ASFileSys fileSys, ASText tempTitle) {
  auto f = Entry<vk::AVDocOpenFromFileWithTempTitleProc>(HostTable::AcroView, vk::AVDocOpenFromFileWithTempTitle);
  return f ? f(path, fileSys, tempTitle) : nullptr;
}
