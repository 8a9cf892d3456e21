// Window, application, dialog and message-box classes of the class library.
//
// There is no window system: windows are objects with handles, dialogs keep
// their controls' state in memory, and everything a user would answer (message
// boxes, modal dialogs, file dialogs) is asked of the process-wide UI driver
// (UIDriver.h): a scripted one in tests, the terminal in command-line programs.
//
// Dialog templates are resources of a module: register them with
// AfxRegisterDialogTemplate(AfxGetStaticModuleState(), {...}) from the module
// that owns them. CDialog::DoModal looks the template up in the module whose
// state is current (AFX_MANAGE_STATE switches it) and returns -1 when it is
// missing, as the class library does.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "AfxColl.h"
#include "AfxTypes.h"
#include "CString.h"
#include "WinTypes.h"

class CWinApp;
class CWnd;
class CDialog;

// ---------------------------------------------------------------------------
// Module state: which module's resources and application object are current.

class AFX_MODULE_STATE {
 public:
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  CWinApp* m_pCurrentWinApp = nullptr;
  CString m_strModulePath;  // file of the module ("" when unknown)
};

// The state of the module (program or shared library) that contains `address`.
AFX_MODULE_STATE* AfxModuleStateOf(const void* address);
// The state of the main program.
AFX_MODULE_STATE* AfxGetAppModuleState();
// The current state: the innermost AFX_MANAGE_STATE switch, else the program's.
AFX_MODULE_STATE* AfxGetModuleState();

// The calling module's own state. Internal linkage on purpose: every module
// that includes this header gets its own copy, which finds its module by the
// address of its own anchor.
namespace {
inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static const char anchor = 0;
  return AfxModuleStateOf(&anchor);
}
}  // namespace

// Scope guard that makes a module's state current until the end of the scope.
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* previous_;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxGetInstanceHandle();
void AfxSetResourceHandle(HINSTANCE resource);

// ---------------------------------------------------------------------------
// Dialog templates (resources).

enum class DialogControlKind { Static, Edit, PushButton, CheckBox, RadioButton, ComboBox, ListBox, GroupBox };

struct DialogControlTemplate {
  int id = IDC_STATIC;
  DialogControlKind kind = DialogControlKind::Static;
  CString text;                // caption of buttons and labels, initial text of edits
  DWORD style = 0;             // WS_GROUP starts a radio group; WS_DISABLED
  std::vector<CString> items;  // initialisation data of combo and list boxes
};

struct DialogTemplate {
  UINT id = 0;
  CString caption;
  std::vector<DialogControlTemplate> controls;  // template (tab) order
};

// Registers (or replaces) a template among the resources of `module`.
void AfxRegisterDialogTemplate(AFX_MODULE_STATE* module, const DialogTemplate& dialogTemplate);
// The template `id` of the module whose instance handle is `resources`, or null.
const DialogTemplate* AfxFindDialogTemplate(HINSTANCE resources, UINT id);

// ---------------------------------------------------------------------------
// Base classes and windows.

// Sends a message to a window of this process (list boxes, combo boxes, buttons).
LRESULT SendMessageA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
#define SendMessage SendMessageA
BOOL IsWindow(HWND hWnd);
// A message box through the UI driver; a null caption gives "Error", as Windows does.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

class CObject {
 public:
  virtual ~CObject() = default;
};

class CCmdTarget : public CObject {};

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object for a handle: the window object that owns it, or a permanent
  // stand-in object for a foreign handle. Null for a null handle.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);

  // Gives this object a fresh handle (a window "exists") / takes it away.
  HWND CreateHandle();
  void DestroyHandle();
  BOOL IsWindow() const { return m_hWnd != nullptr; }

  void SetWindowText(LPCSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void Invalidate(BOOL erase = TRUE);
  int GetInvalidateCount() const { return invalidateCount_; }  // repaint requests so far

  CWnd* GetParent() const { return parent_; }
  void SetParentWnd(CWnd* parent) { parent_ = parent; }
  virtual CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const { return ctrlId_; }

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // A message box owned by this window; a null caption gives the application's name.
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 protected:
  CString windowText_;
  BOOL enabled_ = TRUE;
  int invalidateCount_ = 0;
  CWnd* parent_ = nullptr;
  int ctrlId_ = 0;
};

// A control of a running dialog; its state is what the user sees and changes.
class CDialogItem : public CWnd {
 public:
  explicit CDialogItem(const DialogControlTemplate& t);
  DialogControlKind kind;
  DWORD style;
  CString caption;             // template text (labels of buttons)
  int check = BST_UNCHECKED;   // check boxes and radio buttons
  int curSel = -1;             // combo and list boxes
  std::vector<CString> items;  // combo and list boxes
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CListBox : public CWnd {
 public:
  int AddString(LPCSTR text);
  int InsertString(int index, LPCSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetText(int index, CString& text) const;
  int GetCurSel() const;
  int SetCurSel(int index);
};

class CComboBox : public CWnd {
 public:
  int AddString(LPCSTR text);
  void ResetContent();
  int GetCount() const;
  int GetLBText(int index, CString& text) const;
  int GetCurSel() const;
  int SetCurSel(int index);
};

class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int check);
};

class CEdit : public CWnd {};

// Shows the wait cursor for its lifetime (nothing to show without a window system).
class CWaitCursor {
 public:
  CWaitCursor() = default;
  void Restore() {}
};

// ---------------------------------------------------------------------------
// Application.

class CWinThread : public CCmdTarget {
 public:
  CWnd* m_pMainWnd = nullptr;
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};

class CWinApp : public CWinThread {
 public:
  // Registers the object as the application of the module it lives in.
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszExeName = nullptr;
  HINSTANCE m_hInstance = nullptr;

 private:
  CString appName_;
  AFX_MODULE_STATE* module_ = nullptr;
};

// The current module's application object (falls back to the program's); may be null.
CWinApp* AfxGetApp();
// The current application's name (the program's file title when there is no application object).
LPCSTR AfxGetAppName();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();

// ---------------------------------------------------------------------------
// Message boxes, through the UI driver. The caption is the application's name
// (the current application object's, else the program's file name).

int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text is the string resource `id` of the current module (see AfxRegisterString).
int AfxMessageBox(UINT id, UINT type = MB_OK, UINT helpId = (UINT)-1);
void AfxRegisterString(AFX_MODULE_STATE* module, UINT id, LPCSTR text);
BOOL AfxLoadString(UINT id, CString& text);

// ---------------------------------------------------------------------------
// Dialogs.

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;  // TRUE: controls -> members; FALSE: members -> controls
  // Set when a value could not be taken from a control (UpdateData then fails).
  BOOL m_bFailed = FALSE;
  CString m_strFailure;
  void Fail(LPCSTR why);
};

void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
// Radio group starting at control `id` (template order up to the next group); value -1 = none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
// Binds a control member (CListBox, CComboBox, CButton, CEdit) to control `id`.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
  CDialog(LPCSTR templateName, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog modally: IDOK, IDCANCEL (or the EndDialog value), -1 when
  // the template is missing from the current module's resources.
  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();  // default: UpdateData(FALSE), returns TRUE
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual void OnOK();      // default: UpdateData(TRUE), then EndDialog(IDOK) when it succeeded
  virtual void OnCancel();  // default: EndDialog(IDCANCEL)
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  void EndDialog(int result);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;  // IDOK -> OnOK, IDCANCEL -> OnCancel

  UINT GetTemplateId() const { return templateId_; }
  CWnd* GetDlgItem(int id) const override;
  CDialogItem* GetItem(int id) const;  // null when the dialog has no such control
  const std::vector<std::unique_ptr<CDialogItem>>& GetItems() const { return items_; }
  // Radio buttons of the group that starts at `firstId`, in template order.
  std::vector<CDialogItem*> GetRadioGroup(int firstId) const;
  BOOL IsEnded() const { return ended_; }
  INT_PTR GetEndResult() const { return endResult_; }
  CWnd* GetParentWindow() const { return parentWnd_; }
  const CString& GetModulePath() const { return modulePath_; }

  void SetDlgItemText(int id, LPCSTR text);
  UINT GetDlgItemText(int id, CString& text) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);

 private:
  CDialogItem& EnsureItem(int id, DialogControlKind kind);
  friend void DDX_Text(CDataExchange*, int, CString&);
  friend void DDX_CBIndex(CDataExchange*, int, int&);
  friend void DDX_CBString(CDataExchange*, int, CString&);
  friend void DDX_LBIndex(CDataExchange*, int, int&);
  friend void DDX_Check(CDataExchange*, int, int&);
  friend void DDX_Control(CDataExchange*, int, CWnd&);
  friend void DDX_Radio(CDataExchange*, int, int&);

  UINT templateId_ = 0;
  CWnd* parentWnd_ = nullptr;
  std::vector<std::unique_ptr<CDialogItem>> items_;
  BOOL ended_ = FALSE;
  INT_PTR endResult_ = 0;
  CString modulePath_;
  std::vector<CWnd*> bound_;  // control members attached by DDX_Control
};

// File open/save dialog. The filter uses the class library's "Name (*.x)|*.x||" form.
class CFileDialog : public CDialog {
 public:
  explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExt = nullptr, LPCSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
  // IDOK with a chosen file, IDCANCEL otherwise.
  INT_PTR DoModal() override;

  CString GetPathName() const { return path_; }
  CString GetFileName() const;   // name with extension
  CString GetFileExt() const;    // extension without the dot
  CString GetFileTitle() const;  // name without extension
  CString GetFolderPath() const;

  BOOL IsOpenDialog() const { return open_; }
  const CString& GetDefaultExt() const { return defaultExt_; }
  const CString& GetInitialFileName() const { return initialName_; }
  DWORD GetFlags() const { return flags_; }
  const CString& GetFilter() const { return filter_; }
  // The filter as (description, pattern) pairs.
  std::vector<std::pair<CString, CString>> GetFilterPairs() const;
  CString m_strTitle;  // window title; empty gives "Open" or "Save As"

 private:
  BOOL open_;
  CString defaultExt_;
  CString initialName_;
  DWORD flags_;
  CString filter_;
  CString path_;
};
