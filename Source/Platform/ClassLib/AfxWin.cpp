/*
 * Emulates a Windows-style class library on Linux: module states, window handles, dialogs, message
 * boxes and data exchange. Each loaded module has one state, keyed by its link map, and a
 * thread-local pointer selects the state that decides where templates and strings are looked up.
 * DoModal builds controls from a template, gives them handles, loads them through DoDataExchange
 * and passes the dialog to the UI driver. Control wrappers such as CListBox reach the controls by
 * messages sent to their handles. Two registries hold the shared data, each under its own
 * non-recursive mutex, so code holding a lock must not call a function that takes it again.
 */
#include "AfxWin.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "UIDriver.h"

// ---------------------------------------------------------------------------
// Process-wide registries of the class library (module states, window handles,
// resources). Function-local statics so that their construction order does not
// depend on other modules' static objects.

namespace {

// Templates and strings are keyed by resource handle and id together, so two modules can use the
// same id. States are added but not erased, so a pointer to one stays valid as long as the
// registry does.
struct ModuleRegistry {
  std::mutex mutex;
  std::map<const void*, std::unique_ptr<AFX_MODULE_STATE>> states;  // by link map
  std::map<std::pair<HINSTANCE, UINT>, DialogTemplate> templates;
  std::map<std::pair<HINSTANCE, UINT>, CString> strings;
};

ModuleRegistry& Modules() {
  static ModuleRegistry registry;
  return registry;
}

// windows holds plain pointers, which DestroyHandle takes out again when a window goes; foreign
// owns its objects.
struct WindowRegistry {
  std::mutex mutex;
  std::map<HWND, CWnd*> windows;
  std::map<HWND, std::unique_ptr<CWnd>> foreign;  // stand-ins for handles we did not make
  // CreateHandle adds 4 before use, so the first handle is 0x10004. Numbers are not reused, so an
  // old handle does not find a newer window.
  UINT_PTR next = 0x10000;
};

WindowRegistry& Windows() {
  static WindowRegistry registry;
  return registry;
}

// Null until an AFX_MAINTAIN_STATE2 sets it. Each thread has its own, so switching modules on one
// thread does not affect another.
thread_local AFX_MODULE_STATE* t_currentState = nullptr;

CString ProgramPath() {
  char buf[4096];
  // readlink writes no terminator, so the length it returns is passed on to CString; a failure
  // gives an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return CString();
  return CString(buf, static_cast<int>(n));
}

CString FileTitle(const CString& path) {
  CString name = path.Mid(path.ReverseFind('/') + 1);
  int dot = name.ReverseFind('.');
  // A leading dot does not start an extension: /a/tool.bin gives tool, while /a/.tool stays .tool.
  return dot > 0 ? name.Left(dot) : name;
}

// The state of the module whose link map is `map` (created on first use).
AFX_MODULE_STATE* StateForLinkMap(struct link_map* map) {
  ModuleRegistry& reg = Modules();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // Lookup and creation happen under one lock, so two threads asking for the same new module get
  // the same state.
  auto& slot = reg.states[map];
  if (!slot) {
    slot = std::make_unique<AFX_MODULE_STATE>();
    slot->m_hCurrentInstanceHandle = reinterpret_cast<HINSTANCE>(map);
    slot->m_hCurrentResourceHandle = reinterpret_cast<HINSTANCE>(map);
    // The main program's link map has an empty name in glibc, so its path is read from the process
    // itself.
    if (map && map->l_name && map->l_name[0]) {
      slot->m_strModulePath = map->l_name;
    } else {
      slot->m_strModulePath = ProgramPath();
    }
  }
  return slot.get();
}

struct link_map* MainLinkMap() {
  // glibc hands out the link map as the handle; dlopen(NULL) gives the program's.
  static struct link_map* main = [] {
    // Runs once, even with several threads, because it initialises a local static. A failure
    // leaves null, which StateForLinkMap accepts as a key like any other.
    void* handle = dlopen(nullptr, RTLD_LAZY);
    struct link_map* map = nullptr;
    if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) map = nullptr;
    return map;
  }();
  return main;
}

}  // namespace

// ---------------------------------------------------------------------------
// Module state

AFX_MODULE_STATE* AfxModuleStateOf(const void* address) {
  Dl_info info{};
  struct link_map* map = nullptr;
  // dladdr1 finds the loaded module that contains the address; the extra flag makes it hand back
  // the link map, which is the registry's key.
  if (address && dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 && map) {
    return StateForLinkMap(map);
  }
  return AfxGetAppModuleState();  // not inside a module (stack or heap object)
}

AFX_MODULE_STATE* AfxGetAppModuleState() { return StateForLinkMap(MainLinkMap()); }

// The state set on this thread wins; without one the program's own state applies.
AFX_MODULE_STATE* AfxGetModuleState() { return t_currentState ? t_currentState : AfxGetAppModuleState(); }

// Keeps the earlier state for the destructor, so nested objects must end in reverse order, as
// locals do. A null state changes nothing, and the destructor then puts back the same value.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(t_currentState) {
  if (state) t_currentState = state;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { t_currentState = previous_; }

HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
// Affects later lookups through the current module. Templates and strings registered before stay
// filed under the old handle.
void AfxSetResourceHandle(HINSTANCE resource) { AfxGetModuleState()->m_hCurrentResourceHandle = resource; }

void AfxRegisterDialogTemplate(AFX_MODULE_STATE* module, const DialogTemplate& dialogTemplate) {
  if (!module) return;
  ModuleRegistry& reg = Modules();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // Filed under the resource handle, because that is what DoModal searches with. A second
  // registration of the same id overwrites the entry in place, so a pointer obtained earlier sees
  // the new content.
  reg.templates[{module->m_hCurrentResourceHandle, dialogTemplate.id}] = dialogTemplate;
}

const DialogTemplate* AfxFindDialogTemplate(HINSTANCE resources, UINT id) {
  ModuleRegistry& reg = Modules();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.templates.find({resources, id});
  // Entries of a std::map do not move when others are added, so the pointer can be used after the
  // lock is released.
  return it == reg.templates.end() ? nullptr : &it->second;
}

void AfxRegisterString(AFX_MODULE_STATE* module, UINT id, LPCSTR text) {
  if (!module) return;
  ModuleRegistry& reg = Modules();
  std::lock_guard<std::mutex> lock(reg.mutex);
  reg.strings[{module->m_hCurrentResourceHandle, id}] = CString(text);
}

BOOL AfxLoadString(UINT id, CString& text) {
  // Must stay above the lock_guard: finding the module state can lock the same mutex, and a second
  // lock on this thread would not return.
  const HINSTANCE resources = AfxGetResourceHandle();  // takes the lock itself
  ModuleRegistry& reg = Modules();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.strings.find({resources, id});
  // For an unknown id the caller's text is left as it was.
  if (it == reg.strings.end()) return FALSE;
  text = it->second;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Windows

CWnd::~CWnd() { DestroyHandle(); }

HWND CWnd::CreateHandle() {
  // A window that has a handle keeps it, including one that DDX_Control has bound to a dialog
  // item.
  if (m_hWnd) return m_hWnd;
  WindowRegistry& reg = Windows();
  std::lock_guard<std::mutex> lock(reg.mutex);
  reg.next += 4;
  m_hWnd = reinterpret_cast<HWND>(reg.next);
  reg.windows[m_hWnd] = this;
  return m_hWnd;
}

void CWnd::DestroyHandle() {
  if (!m_hWnd) return;
  WindowRegistry& reg = Windows();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.windows.find(m_hWnd);
  // Only the registered object removes the entry. A bound control or an object from FromHandle
  // shares the handle of another window, so it just forgets the value.
  if (it != reg.windows.end() && it->second == this) reg.windows.erase(it);
  m_hWnd = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (!hWnd) return nullptr;
  WindowRegistry& reg = Windows();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.windows.find(hWnd);
  return it == reg.windows.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  // Our own windows come first. The call locks and unlocks the registry by itself, so it has to
  // finish before the lock below is taken.
  if (CWnd* own = FromHandlePermanent(hWnd)) return own;
  WindowRegistry& reg = Windows();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // One object per foreign handle, so repeated calls return the same pointer.
  auto& slot = reg.foreign[hWnd];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = hWnd;  // not registered: it does not own the handle
  }
  return slot.get();
}

void CWnd::SetWindowText(LPCSTR text) { windowText_ = text; }
void CWnd::GetWindowText(CString& text) const { text = windowText_; }
int CWnd::GetWindowTextLength() const { return windowText_.GetLength(); }

BOOL CWnd::EnableWindow(BOOL enable) {
  // The result tells whether the window was disabled before the call, not whether the call worked.
  BOOL wasDisabled = !enabled_;
  enabled_ = enable ? TRUE : FALSE;
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return enabled_; }

// Nothing is painted here; the request is only counted.
void CWnd::Invalidate(BOOL /*erase*/) { ++invalidateCount_; }

CWnd* CWnd::GetDlgItem(int /*id*/) const { return nullptr; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A member bound to a control (DDX_Control) talks to the control's window.
  CWnd* target = FromHandlePermanent(m_hWnd);
  // When no window is registered under the handle, the message goes to this object itself, so a
  // CWnd without a handle still answers.
  return (target ? target : this)->WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_SETTEXT: SetWindowText(reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case WM_GETTEXTLENGTH: return GetWindowTextLength();
    case WM_GETTEXT: {
      // A size of 0 has no room even for the terminator, and wParam - 1 would wrap round to a huge
      // number.
      if (wParam == 0 || !lParam) return 0;
      // The size includes the terminator: with 4 and the text hello, hel is copied and 3 is
      // returned.
      size_t n = std::min(static_cast<size_t>(wParam) - 1, static_cast<size_t>(windowText_.GetLength()));
      std::memcpy(reinterpret_cast<char*>(lParam), windowText_.GetString(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    default: return 0;
  }
}

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

LRESULT SendMessageA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  // An unknown handle gives 0, as there is no object to fall back on the way CWnd::SendMessage
  // does. Callers for which 0 is a valid answer have to test the handle themselves.
  return wnd ? wnd->WindowProc(message, wParam, lParam) : 0;
}

BOOL IsWindow(HWND hWnd) { return CWnd::FromHandlePermanent(hWnd) != nullptr; }

// ---------------------------------------------------------------------------
// Dialog controls

CDialogItem::CDialogItem(const DialogControlTemplate& t)
    : kind(t.kind), style(t.style), caption(t.text), items(t.items) {
  ctrlId_ = t.id;
  enabled_ = (t.style & WS_DISABLED) ? FALSE : TRUE;
  // For these kinds the template text is what the window shows; for other kinds it is kept in
  // caption alone.
  if (kind == DialogControlKind::Edit || kind == DialogControlKind::Static || kind == DialogControlKind::GroupBox ||
      kind == DialogControlKind::PushButton || kind == DialogControlKind::CheckBox ||
      kind == DialogControlKind::RadioButton) {
    windowText_ = t.text;
  }
}

namespace {

LRESULT CopyItemText(const std::vector<CString>& items, WPARAM index, LPARAM buffer, int err) {
  // A negative index has become a huge unsigned value on the way here, so this one test rejects it
  // as well.
  if (index >= items.size()) return err;
  const CString& s = items[index];
  // Copies the terminator too, so the buffer needs one byte more than the returned length. A null
  // buffer just asks for the length.
  if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), s.GetString(), static_cast<size_t>(s.GetLength()) + 1);
  return s.GetLength();
}

}  // namespace

// Plays the part of the native control: list and combo messages work on items and curSel, button
// messages on check, and the rest goes to the base class.
LRESULT CDialogItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto text = [&] { return CString(reinterpret_cast<LPCSTR>(lParam)); };
  auto count = [&] { return static_cast<LRESULT>(items.size()); };
  switch (message) {
    case LB_ADDSTRING:
    case CB_ADDSTRING: items.push_back(text()); return count() - 1;
    case LB_INSERTSTRING: {
      // Going through int turns the -1 that a caller cast to WPARAM back into -1, which means
      // append. An index equal to the count appends too.
      INT_PTR at = static_cast<INT_PTR>(static_cast<int>(wParam));
      if (at < 0) at = count();
      if (at > count()) return LB_ERR;
      items.insert(items.begin() + at, text());
      return at;
    }
    case LB_DELETESTRING:
      if (wParam >= items.size()) return LB_ERR;
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(wParam));
      // With 3 strings and the last one selected, a deletion leaves 2, so index 2 no longer exists
      // and the selection is cleared.
      if (curSel >= count()) curSel = -1;
      return count();
    case LB_RESETCONTENT:
    case CB_RESETCONTENT:
      items.clear();
      curSel = -1;
      return 0;
    case LB_GETCOUNT:
    case CB_GETCOUNT: return count();
    case LB_GETTEXT:
    case CB_GETLBTEXT: return CopyItemText(items, wParam, lParam, LB_ERR);
    case LB_GETTEXTLEN:
    case CB_GETLBTEXTLEN: return wParam < items.size() ? items[wParam].GetLength() : LB_ERR;
    case LB_SETCURSEL:
    case CB_SETCURSEL: {
      int idx = static_cast<int>(wParam);
      if (idx < 0 || idx >= count()) {
        curSel = -1;
        // The selection is cleared in either case. Only a list box given -1 reports that as
        // success; a combo box gets the error value, as does an index past the end.
        return idx == -1 && message == LB_SETCURSEL ? 0 : LB_ERR;
      }
      curSel = idx;
      return idx;
    }
    case LB_GETCURSEL:
    case CB_GETCURSEL: return curSel;
    case BM_GETCHECK: return check;
    case BM_SETCHECK: check = static_cast<int>(wParam); return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

int CListBox::AddString(LPCSTR text) {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CListBox::InsertString(int index, LPCSTR text) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index, 0)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0)); }
int CListBox::GetText(int index, CString& text) const {
  if (index < 0) return LB_ERR;
  LRESULT len = ::SendMessageA(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // Without a handle SendMessageA answers 0, which would look like an empty string, so the handle
  // is tested as well.
  if (len < 0 || !m_hWnd) return LB_ERR;
  CString out;
  ::SendMessageA(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(out.GetBuffer(static_cast<int>(len))));
  // GetBuffer gives room for len characters and the terminator that CopyItemText writes;
  // ReleaseBuffer then takes the string's length from that terminator.
  out.ReleaseBuffer();
  text = out;
  return static_cast<int>(len);
}
int CListBox::GetCurSel() const {
  // Without this test an unbound list box would report 0, the index of the first string.
  return m_hWnd ? static_cast<int>(::SendMessageA(m_hWnd, LB_GETCURSEL, 0, 0)) : LB_ERR;
}
int CListBox::SetCurSel(int index) {
  return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int CComboBox::AddString(LPCSTR text) {
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetLBText(int index, CString& text) const {
  // Tests the handle before sending, for the same reason as in the list box.
  if (index < 0 || !m_hWnd) return CB_ERR;
  LRESULT len = ::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (len < 0) return CB_ERR;
  CString out;
  ::SendMessageA(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(out.GetBuffer(static_cast<int>(len))));
  out.ReleaseBuffer();
  text = out;
  return static_cast<int>(len);
}
int CComboBox::GetCurSel() const {
  return m_hWnd ? static_cast<int>(::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)) : CB_ERR;
}
int CComboBox::SetCurSel(int index) {
  return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int CButton::GetCheck() const { return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check), 0); }

// ---------------------------------------------------------------------------
// Application

CWinApp::CWinApp(LPCSTR appName) {
  // The object lives in its module's data, which tells which module it belongs to.
  module_ = AfxModuleStateOf(this);
  // A module has one application pointer, so a later CWinApp in the same module replaces this one.
  module_->m_pCurrentWinApp = this;
  m_hInstance = module_->m_hCurrentInstanceHandle;
  // Without a name, a module at /a/viewer.so is called viewer.
  appName_ = appName ? CString(appName) : FileTitle(module_->m_strModulePath);
  // Points into appName_, so that string must not change while the pointer is in use.
  m_pszAppName = appName_.GetString();
  m_pszExeName = m_pszAppName;
}

CWinApp::~CWinApp() {
  // Cleared only while this object is still the registered one, so the end of an older object does
  // not remove a newer one.
  if (module_ && module_->m_pCurrentWinApp == this) module_->m_pCurrentWinApp = nullptr;
}

CWinApp* AfxGetApp() {
  // A module without an application of its own falls back on the program's, and null is returned
  // when that has none either.
  if (CWinApp* app = AfxGetModuleState()->m_pCurrentWinApp) return app;
  return AfxGetAppModuleState()->m_pCurrentWinApp;
}

CWinThread* AfxGetThread() { return AfxGetApp(); }

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

// ---------------------------------------------------------------------------
// Message boxes

namespace {

CString MessageBoxCaption() {
  if (CWinApp* app = AfxGetApp()) {
    // A null or empty name falls through to the title of the program file.
    if (app->m_pszAppName && *app->m_pszAppName) return CString(app->m_pszAppName);
  }
  return FileTitle(ProgramPath());
}

}  // namespace

LPCSTR AfxGetAppName() {
  // Static so that the returned pointer outlives the call. The next call on the same thread
  // rewrites the string, so a caller that needs the name longer must copy it.
  static thread_local CString name;
  name = MessageBoxCaption();
  return name.GetString();
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  return AfxGetUIDriver().MessageBox(text ? text : "", caption ? CString(caption) : MessageBoxCaption(), type);
}

int MessageBoxA(HWND /*owner*/, LPCSTR text, LPCSTR caption, UINT type) {
  // Here a missing caption becomes Error, as in Win32, while the class-library calls use the
  // application's name.
  return AfxGetUIDriver().MessageBox(text ? text : "", caption ? caption : "Error", type);
}

int AfxMessageBox(LPCSTR text, UINT type, UINT /*helpId*/) {
  return AfxGetUIDriver().MessageBox(text ? text : "", MessageBoxCaption(), type);
}

int AfxMessageBox(UINT id, UINT type, UINT helpId) {
  CString text;
  // An id without a string leaves text empty, and the box is still shown.
  AfxLoadString(id, text);
  return AfxMessageBox(text, type, helpId);
}

// ---------------------------------------------------------------------------
// Data exchange

void CDataExchange::Fail(LPCSTR why) {
  // Keeps the first reason, so when several fields fail UpdateData reports the one exchanged
  // first.
  if (!m_bFailed) m_strFailure = why;
  m_bFailed = TRUE;
}

namespace {

template <typename T>
void ExchangeInteger(CDataExchange* pDX, int id, T& value) {
  CString text;
  DDX_Text(pDX, id, text);  // reads the control when saving; harmless when loading
  if (pDX->m_bSaveAndValidate) {
    text.Trim();
    // strtoll reports overflow through errno but does not reset it on success, so an old ERANGE
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.GetString(), &end, 10);
    // The number must reach the end of the text, so 12x fails, and an empty box fails although
    // strtoll would give 0. The limits are those of T: -1 parses, but it is refused for UINT.
    // After a failure value keeps its old content.
    if (text.IsEmpty() || *end != '\0' || errno == ERANGE ||
        v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        v > static_cast<long long>(std::numeric_limits<T>::max())) {
      pDX->Fail("Please enter an integer.");
      return;
    }
    value = static_cast<T>(v);
  } else {
    CString out;
    out.Format("%lld", static_cast<long long>(value));
    DDX_Text(pDX, id, out);
  }
}

template <typename T>
void ExchangeReal(CDataExchange* pDX, int id, T& value, int digits) {
  CString text;
  if (pDX->m_bSaveAndValidate) {
    DDX_Text(pDX, id, text);
    text.Trim();
    char* end = nullptr;
    double v = std::strtod(text.GetString(), &end);
    // Text after the number, as in 1.5mm, makes the field fail and leaves value as it was.
    if (text.IsEmpty() || *end != '\0') {
      pDX->Fail("Please enter a number.");
      return;
    }
    value = static_cast<T>(v);
  } else {
    // digits is the count of decimal digits that the type is sure to keep, 15 for double and 6 for
    // float, so the float 0.1 shows as 0.1 and not as 0.100000001.
    text.Format("%.*g", digits, static_cast<double>(value));
    DDX_Text(pDX, id, text);
  }
}

}  // namespace

// The numeric overloads end up here too. The save flag sets the direction: from control to value
// when it is set, from value to control when it is clear.
void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  CDialogItem& item = pDX->m_pDlgWnd->EnsureItem(id, DialogControlKind::Edit);
  if (pDX->m_bSaveAndValidate) {
    item.GetWindowText(value);
  } else {
    item.SetWindowText(value);
  }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) { ExchangeInteger(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, UINT& value) { ExchangeInteger(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, long& value) { ExchangeInteger(pDX, id, value); }
void DDX_Text(CDataExchange* pDX, int id, double& value) { ExchangeReal(pDX, id, value, DBL_DIG); }
void DDX_Text(CDataExchange* pDX, int id, float& value) { ExchangeReal(pDX, id, value, FLT_DIG); }

void DDX_CBIndex(CDataExchange* pDX, int id, int& index) {
  CDialogItem& item = pDX->m_pDlgWnd->EnsureItem(id, DialogControlKind::ComboBox);
  if (pDX->m_bSaveAndValidate) {
    // -1 means that nothing is selected.
    index = item.curSel;
  } else {
    // Sent as a message so that WindowProc checks the range and turns an invalid index into no
    // selection.
    item.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index) {
  CDialogItem& item = pDX->m_pDlgWnd->EnsureItem(id, DialogControlKind::ListBox);
  if (pDX->m_bSaveAndValidate) {
    index = item.curSel;
  } else {
    item.SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value) {
  CDialogItem& item = pDX->m_pDlgWnd->EnsureItem(id, DialogControlKind::ComboBox);
  if (pDX->m_bSaveAndValidate) {
    // A selected entry wins; without one, the text typed into the box is taken.
    if (item.curSel >= 0 && item.curSel < static_cast<int>(item.items.size())) {
      value = item.items[static_cast<size_t>(item.curSel)];
    } else {
      item.GetWindowText(value);
    }
  } else {
    // Selects the first entry that begins with the value, ignoring case.
    item.curSel = -1;
    // With entries Red and Green, the value gr selects Green. An empty value selects the first
    // entry, since every string begins with it.
    for (size_t i = 0; i < item.items.size(); ++i) {
      if (item.items[i].Left(value.GetLength()).CompareNoCase(value) == 0) {
        item.curSel = static_cast<int>(i);
        break;
      }
    }
    // Set even when no entry matches, so a value outside the list survives: curSel stays -1, and
    // saving reads the window text.
    item.SetWindowText(value);
  }
}

// value is the position within the group, not a control id. With buttons 101, 102 and 103 and 102
// checked, saving gives 1; with none checked it gives -1.
void DDX_Radio(CDataExchange* pDX, int id, int& value) {
  pDX->m_pDlgWnd->EnsureItem(id, DialogControlKind::RadioButton);
  std::vector<CDialogItem*> group = pDX->m_pDlgWnd->GetRadioGroup(id);
  if (pDX->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      // There is no break here, so if several buttons are checked the last one counts.
      if (group[i]->check == BST_CHECKED) value = static_cast<int>(i);
    }
  } else {
    for (size_t i = 0; i < group.size(); ++i) {
      // A value that matches no position, such as -1, clears the whole group.
      group[i]->check = static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED;
    }
  }
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  CDialogItem& item = pDX->m_pDlgWnd->EnsureItem(id, DialogControlKind::CheckBox);
  if (pDX->m_bSaveAndValidate) {
    value = item.check;
  } else {
    item.check = value;
  }
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (control.m_hWnd) return;  // bound already
  CDialogItem& item = pDX->m_pDlgWnd->EnsureItem(id, DialogControlKind::Static);
  // The control borrows the item's handle without registering itself, so its messages find the
  // item through FromHandlePermanent.
  control.m_hWnd = item.m_hWnd;
  control.SetParentWnd(pDX->m_pDlgWnd);
  // DoModal clears the handles of the controls on this list when the dialog closes. Otherwise a
  // control would keep a dead handle, and the test at the top would stop it from being bound in
  // the next run.
  pDX->m_pDlgWnd->bound_.push_back(&control);
}

// ---------------------------------------------------------------------------
// CDialog

CDialog::CDialog(UINT templateId, CWnd* parent) : templateId_(templateId), parentWnd_(parent) {}

CDialog::CDialog(LPCSTR /*templateName*/, CWnd* parent) : parentWnd_(parent) {}

CDialog::~CDialog() = default;

CDialogItem& CDialog::EnsureItem(int id, DialogControlKind kind) {
  if (CDialogItem* item = GetItem(id)) return *item;
  // A control the template does not have: made on the fly so the exchange works.
  DialogControlTemplate t;
  t.id = id;
  t.kind = kind;
  items_.push_back(std::make_unique<CDialogItem>(t));
  CDialogItem& item = *items_.back();
  item.SetParentWnd(this);
  // Only a dialog with a window gives its controls handles. Items made earlier have none and are
  // dropped when DoModal rebuilds the list.
  if (m_hWnd) item.CreateHandle();
  return item;
}

CDialogItem* CDialog::GetItem(int id) const {
  for (const auto& item : items_) {
    // Where an id occurs more than once, the first control in the list is returned.
    if (item->GetDlgCtrlID() == id) return item.get();
  }
  return nullptr;
}

CWnd* CDialog::GetDlgItem(int id) const { return GetItem(id); }

// Walks the controls in template order from firstId. The group ends before the first control that
// is not a radio button, or before the next radio button that has WS_GROUP. That style on the
// first button does not end it, because the group is still empty then.
std::vector<CDialogItem*> CDialog::GetRadioGroup(int firstId) const {
  std::vector<CDialogItem*> group;
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& i) { return i->GetDlgCtrlID() == firstId; });
  for (; it != items_.end(); ++it) {
    CDialogItem* item = it->get();
    if (item->kind != DialogControlKind::RadioButton) break;
    if (!group.empty() && (item->style & WS_GROUP)) break;
    group.push_back(item);
  }
  return group;
}

INT_PTR CDialog::DoModal() {
  const HINSTANCE resources = AfxGetResourceHandle();
  const DialogTemplate* t = AfxFindDialogTemplate(resources, templateId_);
  // -1 tells the caller that no dialog could be shown, as opposed to a button id; nothing has been
  // changed at this point.
  if (!t) return -1;
  // The module whose resources hold the template (recorded by the UI drivers).
  modulePath_ = AfxGetModuleState()->m_strModulePath;
  {
    // The current module's path is the default, and a module with the matching resource handle
    // replaces it. AfxGetModuleState was called before this lock because it can take the same
    // mutex.
    ModuleRegistry& reg = Modules();
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (const auto& st : reg.states) {
      if (st.second->m_hCurrentResourceHandle == resources) modulePath_ = st.second->m_strModulePath;
    }
  }

  // Rebuilt on each run, so a dialog shown twice starts from the template and not from the earlier
  // input.
  items_.clear();
  for (const DialogControlTemplate& c : t->controls) {
    items_.push_back(std::make_unique<CDialogItem>(c));
    items_.back()->SetParentWnd(this);
  }
  SetWindowText(t->caption);
  CreateHandle();
  // The handles must exist before OnInitDialog, since DDX_Control copies them into the bound
  // members.
  for (auto& item : items_) item->CreateHandle();
  ended_ = FALSE;
  // The result is IDCANCEL until EndDialog sets another.
  endResult_ = IDCANCEL;

  // The window goes away however the dialog ends (a scripted answer may throw).
  struct Close {
    CDialog* dlg;
    ~Close() {
      // Members attached to its controls let go of them.
      for (CWnd* control : dlg->bound_) control->m_hWnd = nullptr;
      dlg->bound_.clear();
      // Only the handles go. The items stay in the list, so GetDlgItemText and IsDlgButtonChecked
      // still answer after the dialog has closed.
      for (auto& item : dlg->items_) item->DestroyHandle();
      dlg->DestroyHandle();
    }
  } close{this};

  OnInitDialog();
  return AfxGetUIDriver().RunDialog(*this);
}

BOOL CDialog::OnInitDialog() {
  // FALSE copies the members into the controls. An override that leaves this out shows the
  // template's values instead.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  // Checked after the whole exchange has run, so a failed save can still have stored the fields
  // that were valid.
  if (dx.m_bFailed) {
    AfxMessageBox(dx.m_strFailure, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnOK() {
  // When validation fails EndDialog is not reached, so the dialog stays open for a correction.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Only notes the end and the result; the handles are removed once the driver returns to DoModal.
void CDialog::EndDialog(int result) {
  ended_ = TRUE;
  endResult_ = result;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  // The high word of wParam is the notification code and the low word the control's id. FALSE says
  // that the message was not handled here.
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
  }
}

void CDialog::SetDlgItemText(int id, LPCSTR text) { EnsureItem(id, DialogControlKind::Edit).SetWindowText(text); }

UINT CDialog::GetDlgItemText(int id, CString& text) const {
  CDialogItem* item = GetItem(id);
  // Reading does not create a missing control, unlike SetDlgItemText; it gives an empty text and
  // 0.
  if (!item) {
    text.Empty();
    return 0;
  }
  item->GetWindowText(text);
  return static_cast<UINT>(text.GetLength());
}

void CDialog::CheckDlgButton(int id, UINT check) {
  EnsureItem(id, DialogControlKind::CheckBox).check = static_cast<int>(check);
}

UINT CDialog::IsDlgButtonChecked(int id) const {
  CDialogItem* item = GetItem(id);
  return item ? static_cast<UINT>(item->check) : 0;
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (auto& item : items_) {
    int id = item->GetDlgCtrlID();
    // Goes by the range of ids and not by WS_GROUP. For 101 to 103 with 102 chosen, 102 is checked
    // and the other two are cleared; a checkId outside the range clears them all.
    if (id >= firstId && id <= lastId) item->check = id == checkId ? BST_CHECKED : BST_UNCHECKED;
  }
}

// ---------------------------------------------------------------------------
// CFileDialog

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExt, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent, DWORD /*size*/, BOOL /*vistaStyle*/)
    : CDialog(0u, parent),
      open_(openFileDialog),
      defaultExt_(defaultExt),
      initialName_(fileName),
      flags_(flags),
      filter_(filter) {}

INT_PTR CFileDialog::DoModal() {
  CString chosen;
  // Emptied first, so that after a cancelled run the getters do not return the earlier choice.
  path_.Empty();
  if (!AfxGetUIDriver().ChooseFile(*this, chosen) || chosen.IsEmpty()) return IDCANCEL;
  // Stored before the extension is tested, because GetFileName reads path_. With txt as default,
  // /a.b/note becomes /a.b/note.txt: only the part after the last separator is searched for a dot.
  path_ = chosen;
  // A name typed without extension gets the default one, as the system dialog does.
  if (!defaultExt_.IsEmpty() && GetFileName().Find('.') < 0) path_ += "." + defaultExt_;
  return IDOK;
}

CString CFileDialog::GetFileName() const {
  // Accepts both separators and takes the later one. With neither, the result is -1 and the whole
  // path is the name.
  int slash = std::max(path_.ReverseFind('/'), path_.ReverseFind('\\'));
  return path_.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // Only the last dot counts: archive.tar.gz gives gz here and archive.tar from GetFileTitle.
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  int slash = std::max(path_.ReverseFind('/'), path_.ReverseFind('\\'));
  // Leaves the separator off, so /a/b.txt gives /a; a bare name gives an empty string.
  return slash < 0 ? CString() : path_.Left(slash);
}

// The filter alternates descriptions and patterns, divided by bars. Text|*.txt|All|*.*|| gives two
// pairs, Text with *.txt and All with *.*.
std::vector<std::pair<CString, CString>> CFileDialog::GetFilterPairs() const {
  std::vector<std::pair<CString, CString>> out;
  CString rest = filter_;
  for (;;) {
    int bar = rest.Find('|');
    // The closing double bar leaves one bar at position 0, which ends the loop just as a text
    // without a bar does.
    if (bar <= 0) break;
    CString desc = rest.Left(bar);
    rest = rest.Mid(bar + 1);
    bar = rest.Find('|');
    // The last pattern may come without a closing bar; the rest of the text is then the pattern.
    CString pattern = bar < 0 ? rest : rest.Left(bar);
    out.emplace_back(desc, pattern);
    if (bar < 0) break;
    rest = rest.Mid(bar + 1);
  }
  return out;
}
