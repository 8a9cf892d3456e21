// The UI driver answers everything a user would answer: message boxes, modal
// dialogs, file dialogs, password prompts, and shows about boxes.
//
// One driver is current for the whole process. By default it is the console
// driver; tests install a ScriptedUIDriver for a scope:
//
//   ScriptedUIDriver ui;
//   ScopedUIDriver install(ui);
//   ui.PushFileAnswer("/tmp/a.3dm");
//   ui.PushDialogAnswer(DialogAnswer::Ok().Select(19000, 0));
//   ... code under test ...
//   EXPECT_EQ(ui.Shown().at(0).kind, ShownUI::Kind::FileDialog);
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "AfxWin.h"
#include "CString.h"
#include "WinTypes.h"

// One control's state as the user saw it.
struct ControlSnapshot {
  int id = 0;
  DialogControlKind kind = DialogControlKind::Static;
  CString caption;             // template text of buttons and labels
  CString text;                // window text (edits), selected text (combo boxes)
  int check = 0;               // check boxes and radio buttons
  int curSel = -1;             // combo and list boxes
  std::vector<CString> items;  // combo and list boxes
  bool enabled = true;
};

// One thing shown to the user.
struct ShownUI {
  enum class Kind { MessageBox, Dialog, FileDialog, Password, About };
  Kind kind = Kind::MessageBox;
  CString caption;        // box, dialog or password caption; file dialog title
  CString text;           // message-box text, password prompt, about text
  UINT type = 0;          // message-box style (buttons, icon, default button)
  INT_PTR result = 0;     // the answer: button id, dialog result, IDOK/IDCANCEL for files and passwords
  bool answered = false;  // false when no answer was queued and the default was taken

  // Dialogs.
  UINT templateId = 0;
  CString module;                        // module whose resources held the template
  std::vector<ControlSnapshot> initial;  // after OnInitDialog
  std::vector<ControlSnapshot> final;    // when it closed

  // File dialogs.
  bool openDialog = true;
  CString defaultExt;
  CString fileName;  // initial file name
  CString filter;
  DWORD flags = 0;
  CString chosenPath;

  // The control `id` in `controls`, or null.
  static const ControlSnapshot* Find(const std::vector<ControlSnapshot>& controls, int id);
};

class UIDriver {
 public:
  virtual ~UIDriver() = default;
  // Returns the button pressed (IDOK, IDCANCEL, IDYES, ...).
  virtual int MessageBox(LPCSTR text, LPCSTR caption, UINT type) = 0;
  // Drives an initialised modal dialog until it ends; returns its result.
  virtual INT_PTR RunDialog(CDialog& dialog) = 0;
  // TRUE with the chosen full path, FALSE when cancelled.
  virtual BOOL ChooseFile(const CFileDialog& dialog, CString& path) = 0;
  // TRUE with the text typed, FALSE when cancelled.
  virtual BOOL AskPassword(LPCSTR caption, LPCSTR prompt, CString& password) = 0;
  virtual void ShowAbout(LPCSTR text) = 0;
};

// The current driver.
UIDriver& AfxGetUIDriver();

// Makes `driver` current until the end of the scope (nests).
class ScopedUIDriver {
 public:
  explicit ScopedUIDriver(UIDriver& driver);
  ~ScopedUIDriver();
  ScopedUIDriver(const ScopedUIDriver&) = delete;
  ScopedUIDriver& operator=(const ScopedUIDriver&) = delete;

 private:
  UIDriver* previous_;
};

// What a scripted user does in one dialog: steps in order, each followed by
// the control's notification to the dialog (as a click or an edit would send),
// then the closing button unless a step already ended the dialog.
class DialogAnswer {
 public:
  static DialogAnswer Ok() { return DialogAnswer(IDOK); }
  static DialogAnswer Cancel() { return DialogAnswer(IDCANCEL); }
  explicit DialogAnswer(INT_PTR closeWith = IDOK) : closeWith_(closeWith) {}

  DialogAnswer& SetText(int id, LPCSTR text);               // edit text; EN_CHANGE
  DialogAnswer& SetCheck(int id, int check = BST_CHECKED);  // check box; BN_CLICKED
  // Combo or list box: select entry `index` (CBN_SELCHANGE / LBN_SELCHANGE).
  // Radio button: `id` is the first of the group and `index` the button to click.
  DialogAnswer& Select(int id, int index);
  DialogAnswer& Click(int id);                           // push button; BN_CLICKED
  DialogAnswer& Do(std::function<void(CDialog&)> step);  // anything else

  INT_PTR CloseWith() const { return closeWith_; }
  void Apply(CDialog& dialog) const;

 private:
  INT_PTR closeWith_;
  std::vector<std::function<void(CDialog&)>> steps_;
};

// Answers from queues, records everything shown. When a queue is empty the
// default is taken: a box's default button, Cancel for dialogs, no file, no password.
class ScriptedUIDriver : public UIDriver {
 public:
  void PushMessageBoxAnswer(int button);
  void PushDialogAnswer(DialogAnswer answer);
  void PushFileAnswer(LPCSTR path);
  void PushFileCancel();
  void PushPasswordAnswer(LPCSTR password);
  void PushPasswordCancel();

  const std::vector<ShownUI>& Shown() const { return shown_; }
  std::vector<ShownUI> ShownOf(ShownUI::Kind kind) const;
  // Texts of the message boxes shown, in order.
  std::vector<CString> MessageTexts() const;
  size_t PendingAnswers() const;
  void Clear();

  int MessageBox(LPCSTR text, LPCSTR caption, UINT type) override;
  INT_PTR RunDialog(CDialog& dialog) override;
  BOOL ChooseFile(const CFileDialog& dialog, CString& path) override;
  BOOL AskPassword(LPCSTR caption, LPCSTR prompt, CString& password) override;
  void ShowAbout(LPCSTR text) override;

 private:
  std::deque<int> boxes_;
  std::deque<DialogAnswer> dialogs_;
  std::deque<std::optional<CString>> files_;
  std::deque<std::optional<CString>> passwords_;
  std::vector<ShownUI> shown_;
};

// Asks on the terminal. Messages go to the error stream (UTF-8). When input is
// not a terminal nothing is asked: message boxes with only an OK button answer
// IDOK, everything else is cancelled (IDCANCEL, or the box's negative button)
// and the error stream says so. Passwords are read without echo.
class ConsoleUIDriver : public UIDriver {
 public:
  ConsoleUIDriver() = default;
  // For tests: read from `inFd`, write to `out`.
  ConsoleUIDriver(int inFd, std::FILE* out) : inFd_(inFd), out_(out) {}

  int MessageBox(LPCSTR text, LPCSTR caption, UINT type) override;
  INT_PTR RunDialog(CDialog& dialog) override;
  BOOL ChooseFile(const CFileDialog& dialog, CString& path) override;
  BOOL AskPassword(LPCSTR caption, LPCSTR prompt, CString& password) override;
  void ShowAbout(LPCSTR text) override;

 private:
  bool Interactive() const;
  bool ReadLine(CString& line, bool echo) const;
  std::FILE* Out() const;
  int inFd_ = 0;
  std::FILE* out_ = nullptr;  // null: stderr
};

// Snapshot of a dialog's controls (used by drivers).
std::vector<ControlSnapshot> SnapshotControls(const CDialog& dialog);
