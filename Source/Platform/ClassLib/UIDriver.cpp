/*
 * Answers the program's message boxes, dialogs, file choosers and password prompts through
 * whichever driver is current. A ScopedUIDriver swaps the current driver in and out; with none
 * installed, a console driver is used. The scripted driver takes queued answers in the order they
 * were pushed and records what was shown, while the console driver prints each request and reads
 * replies from a file descriptor. Both work a dialog alike: they change a control's state, send
 * the WM_COMMAND that a user's action would cause, and finish through CloseDialog, so the dialog's
 * own handlers run.
 */
#include "UIDriver.h"

#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

// ---------------------------------------------------------------------------
// Current driver

namespace {

// Hands out the pointer by reference so that ScopedUIDriver can assign it. Null means that no
// driver is installed.
UIDriver*& CurrentDriver() {
  static UIDriver* current = nullptr;
  return current;
}

UIDriver& DefaultDriver() {
  static ConsoleUIDriver console;
  return console;
}

// The buttons of a message-box style, in the order they appear.
std::vector<int> Buttons(UINT type) {
  // The default case covers MB_OK and unknown styles, so the list is never empty; DefaultButton
  // relies on that when it falls back to buttons[0].
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

int DefaultButton(UINT type) {
  std::vector<int> buttons = Buttons(type);
  // The default-button bits count in steps of 0x100, so the shift gives a zero-based index:
  // MB_YESNO with MB_DEFBUTTON2 gives 1, which is IDNO. An index past the last button falls back
  // to the first.
  size_t which = (type & MB_DEFMASK) >> 8;
  return which < buttons.size() ? buttons[which] : buttons[0];
}

// The answer of someone who declines: Cancel when the box has it, else the
// negative button (No, Abort), else OK.
int NegativeButton(UINT type) {
  std::vector<int> buttons = Buttons(type);
  // The order of this list is the preference: a Yes/No/Cancel box gives Cancel, not No.
  for (int b : {IDCANCEL, IDNO, IDABORT}) {
    if (std::find(buttons.begin(), buttons.end(), b) != buttons.end()) return b;
  }
  return IDOK;
}

// These names are both printed and matched against what the user types in
// ConsoleUIDriver::MessageBox, so a changed name changes the accepted input.
const char* ButtonName(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "?";
  }
}

// Packs the message as Windows does: control id in the low word, notification code in the high
// word, window handle in lParam. A handler may end the dialog in response, so callers check
// IsEnded() before going on.
void SendNotification(CDialog& dialog, int id, int code, CWnd* control) {
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control ? control->m_hWnd : nullptr));
}

// Makes a script fail loudly when it touches a control that is absent or that a user could not
// operate, instead of changing it silently.
CDialogItem& RequireItem(CDialog& dialog, int id) {
  CDialogItem* item = dialog.GetItem(id);
  if (!item) throw std::invalid_argument("scripted dialog answer: the dialog has no control " + std::to_string(id));
  if (!item->IsWindowEnabled())
    throw std::invalid_argument("scripted dialog answer: control " + std::to_string(id) + " is disabled");
  return *item;
}

// Closes a dialog that the steps left open, as the user's last button would.
void CloseDialog(CDialog& dialog, INT_PTR closeWith) {
  if (dialog.IsEnded()) return;
  // OK and Cancel are sent as button clicks so that the dialog's own handling, such as validation,
  // takes place. Other results have no such standard command and end the dialog directly.
  if (closeWith == IDOK || closeWith == IDCANCEL) {
    SendNotification(dialog, static_cast<int>(closeWith), BN_CLICKED, nullptr);
  } else {
    dialog.EndDialog(static_cast<int>(closeWith));
  }
  // OK refused (the data did not validate): the user gives up.
  if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
}

}  // namespace

// The driver is looked up on each call, so one installed later takes effect with the next request.
UIDriver& AfxGetUIDriver() {
  UIDriver* current = CurrentDriver();
  return current ? *current : DefaultDriver();
}

// previous_ is read before the pointer is overwritten, which lets scopes nest as long as they end
// in reverse order. The driver is not owned and must outlive the scope.
ScopedUIDriver::ScopedUIDriver(UIDriver& driver) : previous_(CurrentDriver()) { CurrentDriver() = &driver; }

ScopedUIDriver::~ScopedUIDriver() { CurrentDriver() = previous_; }

// Returns the first control with this id, or null. The pointer leads into the vector passed in and
// is good only while that vector lives unchanged.
const ControlSnapshot* ShownUI::Find(const std::vector<ControlSnapshot>& controls, int id) {
  for (const ControlSnapshot& c : controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Copies the values out of the controls, so a snapshot taken before the answer keeps the old state
// while the dialog changes.
std::vector<ControlSnapshot> SnapshotControls(const CDialog& dialog) {
  std::vector<ControlSnapshot> out;
  for (const auto& item : dialog.GetItems()) {
    ControlSnapshot s;
    s.id = item->GetDlgCtrlID();
    s.kind = item->kind;
    s.caption = item->caption;
    item->GetWindowText(s.text);
    // With a valid selection, a combo box reports the chosen entry rather than its window text.
    // The range check keeps the window text when curSel is -1 or past the list.
    if (item->kind == DialogControlKind::ComboBox && item->curSel >= 0 &&
        item->curSel < static_cast<int>(item->items.size())) {
      s.text = item->items[static_cast<size_t>(item->curSel)];
    }
    s.check = item->check;
    s.curSel = item->curSel;
    s.items = item->items;
    s.enabled = item->IsWindowEnabled() != FALSE;
    out.push_back(std::move(s));
  }
  return out;
}

// ---------------------------------------------------------------------------
// DialogAnswer

DialogAnswer& DialogAnswer::SetText(int id, LPCSTR text) {
  // The step runs only later, in Apply, when the caller's pointer may be gone, so the text is
  // copied now and captured by value.
  CString value(text);
  steps_.push_back([id, value](CDialog& dialog) {
    CDialogItem& item = RequireItem(dialog, id);
    // The new text is set before the notification, since a handler for EN_CHANGE will want to read
    // it.
    item.SetWindowText(value);
    SendNotification(dialog, id, EN_CHANGE, &item);
  });
  return *this;
}

// Sets the given state outright instead of toggling, and reports a click even when the state was
// already the same.
DialogAnswer& DialogAnswer::SetCheck(int id, int check) {
  steps_.push_back([id, check](CDialog& dialog) {
    CDialogItem& item = RequireItem(dialog, id);
    item.check = check;
    SendNotification(dialog, id, BN_CLICKED, &item);
  });
  return *this;
}

// For a radio button, index is the zero-based place within its group; for the other kinds it is
// the place in the item list. Each range is checked before anything changes.
DialogAnswer& DialogAnswer::Select(int id, int index) {
  steps_.push_back([id, index](CDialog& dialog) {
    CDialogItem& item = RequireItem(dialog, id);
    if (item.kind == DialogControlKind::RadioButton) {
      std::vector<CDialogItem*> group = dialog.GetRadioGroup(id);
      if (index < 0 || index >= static_cast<int>(group.size()))
        throw std::invalid_argument("scripted dialog answer: radio index out of range");
      for (size_t i = 0; i < group.size(); ++i)
        group[i]->check = static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED;
      // The click is reported for the button chosen, not for the id passed in: with three buttons
      // and index 2, the third one's id is sent.
      CDialogItem* chosen = group[static_cast<size_t>(index)];
      SendNotification(dialog, chosen->GetDlgCtrlID(), BN_CLICKED, chosen);
      return;
    }
    // -1 is allowed here and means no selection, which a radio group does not accept.
    if (index < -1 || index >= static_cast<int>(item.items.size()))
      throw std::invalid_argument("scripted dialog answer: list index out of range");
    item.curSel = index;
    SendNotification(dialog, id, item.kind == DialogControlKind::ListBox ? LBN_SELCHANGE : CBN_SELCHANGE, &item);
  });
  return *this;
}

DialogAnswer& DialogAnswer::Click(int id) {
  steps_.push_back([id](CDialog& dialog) {
    // OK and Cancel work even if the dialog has no such control: GetItem may then give null, which
    // SendNotification turns into a null handle. Other ids must name an enabled control.
    if (id == IDOK || id == IDCANCEL) {
      SendNotification(dialog, id, BN_CLICKED, dialog.GetItem(id));
      return;
    }
    CDialogItem& item = RequireItem(dialog, id);
    SendNotification(dialog, id, BN_CLICKED, &item);
  });
  return *this;
}

DialogAnswer& DialogAnswer::Do(std::function<void(CDialog&)> step) {
  steps_.push_back(std::move(step));
  return *this;
}

void DialogAnswer::Apply(CDialog& dialog) const {
  // Steps run in the order they were added. One that ends the dialog makes the remaining ones
  // moot, so they are skipped, and so is closeWith_.
  for (const auto& step : steps_) {
    if (dialog.IsEnded()) return;
    step(dialog);
  }
  CloseDialog(dialog, closeWith_);
}

// ---------------------------------------------------------------------------
// ScriptedUIDriver

void ScriptedUIDriver::PushMessageBoxAnswer(int button) { boxes_.push_back(button); }
void ScriptedUIDriver::PushDialogAnswer(DialogAnswer answer) { dialogs_.push_back(std::move(answer)); }
void ScriptedUIDriver::PushFileAnswer(LPCSTR path) { files_.emplace_back(CString(path)); }
// A cancel is queued as an empty optional and so counts as a given answer. An empty queue also
// leads to Cancel, but is recorded with answered set to false.
void ScriptedUIDriver::PushFileCancel() { files_.emplace_back(std::nullopt); }
void ScriptedUIDriver::PushPasswordAnswer(LPCSTR password) { passwords_.emplace_back(CString(password)); }
void ScriptedUIDriver::PushPasswordCancel() { passwords_.emplace_back(std::nullopt); }

std::vector<ShownUI> ScriptedUIDriver::ShownOf(ShownUI::Kind kind) const {
  std::vector<ShownUI> out;
  std::copy_if(shown_.begin(), shown_.end(), std::back_inserter(out), [&](const ShownUI& s) { return s.kind == kind; });
  return out;
}

std::vector<CString> ScriptedUIDriver::MessageTexts() const {
  std::vector<CString> out;
  for (const ShownUI& s : shown_) {
    if (s.kind == ShownUI::Kind::MessageBox) out.push_back(s.text);
  }
  return out;
}

// Counts answers not yet used; a value above zero after a run means that some expected prompt
// never came up.
size_t ScriptedUIDriver::PendingAnswers() const {
  return boxes_.size() + dialogs_.size() + files_.size() + passwords_.size();
}

void ScriptedUIDriver::Clear() {
  boxes_.clear();
  dialogs_.clear();
  files_.clear();
  passwords_.clear();
  shown_.clear();
}

int ScriptedUIDriver::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  ShownUI s;
  s.kind = ShownUI::Kind::MessageBox;
  s.text = text;
  s.caption = caption;
  s.type = type;
  s.answered = !boxes_.empty();
  if (s.answered) {
    s.result = boxes_.front();
    boxes_.pop_front();
  } else {
    // Without a queued answer the box behaves as if Enter had been pressed on its default button.
    s.result = DefaultButton(type);
  }
  shown_.push_back(s);
  return static_cast<int>(s.result);
}

INT_PTR ScriptedUIDriver::RunDialog(CDialog& dialog) {
  // Recorded first so that dialogs opened from this one come after it.
  size_t at = shown_.size();
  {
    ShownUI s;
    s.kind = ShownUI::Kind::Dialog;
    dialog.GetWindowText(s.caption);
    s.templateId = dialog.GetTemplateId();
    s.module = dialog.GetModulePath();
    s.initial = SnapshotControls(dialog);
    s.answered = !dialogs_.empty();
    shown_.push_back(std::move(s));
  }
  // Without a queued answer the dialog gets no input and is cancelled.
  DialogAnswer answer = DialogAnswer::Cancel();
  if (!dialogs_.empty()) {
    // Taken off the queue before it is applied, so a dialog opened by one of its steps gets the
    // next answer, not this one again.
    answer = std::move(dialogs_.front());
    dialogs_.pop_front();
  }
  answer.Apply(dialog);
  // The record is reached by index again because nested prompts may have added to shown_ and moved
  // its elements; a reference kept from before could dangle.
  shown_[at].final = SnapshotControls(dialog);
  shown_[at].result = dialog.GetEndResult();
  return dialog.GetEndResult();
}

BOOL ScriptedUIDriver::ChooseFile(const CFileDialog& dialog, CString& path) {
  ShownUI s;
  s.kind = ShownUI::Kind::FileDialog;
  s.caption = !dialog.m_strTitle.IsEmpty() ? dialog.m_strTitle : CString(dialog.IsOpenDialog() ? "Open" : "Save As");
  s.openDialog = dialog.IsOpenDialog() != FALSE;
  s.defaultExt = dialog.GetDefaultExt();
  s.fileName = dialog.GetInitialFileName();
  s.filter = dialog.GetFilter();
  s.flags = dialog.GetFlags();
  s.answered = !files_.empty();
  std::optional<CString> answer;
  if (!files_.empty()) {
    answer = files_.front();
    files_.pop_front();
  }
  s.result = answer ? IDOK : IDCANCEL;
  if (answer) s.chosenPath = *answer;
  shown_.push_back(s);
  // On Cancel the caller's path stays as it was; the request has already been recorded by then.
  if (!answer) return FALSE;
  path = *answer;
  return TRUE;
}

BOOL ScriptedUIDriver::AskPassword(LPCSTR caption, LPCSTR prompt, CString& password) {
  ShownUI s;
  s.kind = ShownUI::Kind::Password;
  s.caption = caption;
  s.text = prompt;
  s.answered = !passwords_.empty();
  std::optional<CString> answer;
  if (!passwords_.empty()) {
    answer = passwords_.front();
    passwords_.pop_front();
  }
  s.result = answer ? IDOK : IDCANCEL;
  // The record holds caption, prompt and outcome, but not the password that was handed out.
  shown_.push_back(s);
  if (!answer) return FALSE;
  password = *answer;
  return TRUE;
}

void ScriptedUIDriver::ShowAbout(LPCSTR text) {
  ShownUI s;
  s.kind = ShownUI::Kind::About;
  s.text = text;
  s.result = IDOK;
  // An About box needs no answer, so it counts as answered and takes nothing from the queues.
  s.answered = true;
  shown_.push_back(s);
}

// ---------------------------------------------------------------------------
// ConsoleUIDriver

namespace {

// Turns terminal echo off for its lifetime.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    // If fd is not a terminal this call fails, active_ stays false and the object does nothing.
    // The destructor thus restores settings only when they were really changed.
    if (tcgetattr(fd_, &saved_) == 0) {
      termios quiet = saved_;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      active_ = tcsetattr(fd_, TCSANOW, &quiet) == 0;  // keeps what was typed ahead
    }
  }
  ~EchoOff() {
    if (active_) tcsetattr(fd_, TCSANOW, &saved_);
  }
  // A copy would restore the saved settings a second time, perhaps while echo should still be off.
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

// Text is held in Windows-1252, while the console gets UTF-8, so the prompts and labels pass
// through here before printing.
std::string Show(LPCSTR text) { return CString(text).ToUtf8(); }

// Label of a control: its caption, else the static text just before it in the template.
CString LabelOf(const CDialog& dialog, const CDialogItem& item) {
  // An edit control is named by the static text before it, even if it has a caption of its own.
  if (!item.caption.IsEmpty() && item.kind != DialogControlKind::Edit) return item.caption;
  const CDialogItem* previous = nullptr;
  for (const auto& other : dialog.GetItems()) {
    if (other.get() == &item) break;
    // Each later static text replaces the earlier one until the control itself is reached, so the
    // nearest preceding label wins.
    if (other->kind == DialogControlKind::Static && !other->caption.IsEmpty()) previous = other.get();
  }
  CString label = previous ? previous->caption : CString();
  if (label.IsEmpty()) label.Format("control %d", item.GetDlgCtrlID());
  return label;
}

// Works on its own copy, so the control's caption keeps its mnemonic mark: "&Name" is printed as
// "Name".
CString WithoutAmpersand(CString s) {
  s.Remove('&');
  return s;
}

// List boxes are shown, not asked: their first entries under the caption of the
// label or group box before them.
void ShowListBox(std::FILE* out, const CDialog& dialog, const CDialogItem& item) {
  if (item.items.empty()) return;
  CString label;
  for (const auto& other : dialog.GetItems()) {
    if (other.get() == &item) break;
    if ((other->kind == DialogControlKind::Static || other->kind == DialogControlKind::GroupBox) &&
        !other->caption.IsEmpty())
      label = other->caption;
  }
  if (label.IsEmpty()) label.Format("control %d", item.GetDlgCtrlID());
  std::fprintf(out, "%s:\n", Show(WithoutAmpersand(label)).c_str());
  // At most ten entries are printed; with 12 the list ends in "... (12 entries)", which is the
  // total and not the number left out.
  const size_t shown = std::min<size_t>(item.items.size(), 10);
  for (size_t i = 0; i < shown; ++i) std::fprintf(out, "  %s\n", Show(item.items[i]).c_str());
  if (item.items.size() > shown) std::fprintf(out, "  ... (%zu entries)\n", item.items.size());
}

}  // namespace

// Standard error is the default, which keeps prompts out of whatever the program writes to
// standard output.
std::FILE* ConsoleUIDriver::Out() const { return out_ ? out_ : stderr; }

bool ConsoleUIDriver::Interactive() const { return isatty(inFd_) == 1; }

// Returns false only if not a single byte could be read. A bare Enter gives true with an empty
// line, and a last line without a newline still counts, so callers can tell Enter from the end of
// input.
bool ConsoleUIDriver::ReadLine(CString& line, bool echo) const {
  // Echo goes off before the prompt shows, so nothing typed after it is echoed.
  std::unique_ptr<EchoOff> quiet;
  if (!echo) quiet = std::make_unique<EchoOff>(inFd_);
  std::fflush(Out());
  std::string bytes;
  bool any = false;
  char c = 0;
  for (;;) {
    // Reading one byte at a time takes nothing beyond the newline, so the rest of the input stays
    // for the next prompt.
    ssize_t n = read(inFd_, &c, 1);
    if (n <= 0) break;
    any = true;
    if (c == '\n') break;
    if (c != '\r') bytes += c;
  }
  // With echo off the user's Enter did not move the cursor, so the line is ended here.
  if (!echo) std::fputc('\n', Out());
  // The bytes are stored as typed, without decoding; a caller that wants text runs them through
  // FromUtf8.
  line = CString(bytes);
  if (!echo) explicit_bzero(bytes.data(), bytes.size());  // a secret leaves no copy behind
  return any;
}

int ConsoleUIDriver::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  std::fprintf(Out(), "%s: %s\n", Show(caption).c_str(), Show(text).c_str());
  std::vector<int> buttons = Buttons(type);
  // A box with one button leaves nothing to decide, so it returns without waiting for input.
  if (buttons.size() == 1) return buttons[0];
  if (!Interactive()) {
    int answer = NegativeButton(type);
    std::fprintf(Out(), "(no terminal to answer on: %s)\n", ButtonName(answer));
    return answer;
  }
  for (;;) {
    std::string choices;
    for (int b : buttons) choices += std::string(choices.empty() ? "" : "/") + ButtonName(b);
    std::fprintf(Out(), "%s? ", choices.c_str());
    CString line;
    // At the end of input no answer can ever come; returning here keeps the loop from prompting
    // forever.
    if (!ReadLine(line, true)) return NegativeButton(type);
    line.Trim();
    if (line.IsEmpty()) return DefaultButton(type);
    for (int b : buttons) {
      // Any beginning of a name will do, in either case: "y" is compared with Left(1) of "Yes".
      // The first match in button order wins, so "c" picks Cancel before Continue, which needs
      // "co". If nothing matches, the question is asked again.
      if (CString(ButtonName(b)).Left(line.GetLength()).CompareNoCase(line) == 0) return b;
    }
  }
}

INT_PTR ConsoleUIDriver::RunDialog(CDialog& dialog) {
  CString caption;
  dialog.GetWindowText(caption);
  std::fprintf(Out(), "%s\n", Show(caption).c_str());
  if (!Interactive()) {
    std::fprintf(Out(), "(no terminal to answer on: Cancel)\n");
    CloseDialog(dialog, IDCANCEL);
    return dialog.GetEndResult();
  }
  // Walk the controls in template order; Enter keeps a value.
  std::vector<int> radioDone;
  for (const auto& owned : dialog.GetItems()) {
    // A notification sent for the previous control may have closed the dialog, and then the
    // remaining questions are dropped.
    if (dialog.IsEnded()) break;
    CDialogItem& item = *owned;
    // Tested when the control's turn comes, so an earlier answer that enables or disables it is
    // respected.
    if (!item.IsWindowEnabled()) continue;
    int id = item.GetDlgCtrlID();
    CString line;
    switch (item.kind) {
      case DialogControlKind::ComboBox: {
        std::fprintf(Out(), "%s:\n", Show(WithoutAmpersand(LabelOf(dialog, item))).c_str());
        for (size_t i = 0; i < item.items.size(); ++i)
          std::fprintf(Out(), "  %c%zu) %s\n", static_cast<int>(i) == item.curSel ? '*' : ' ', i + 1,
                       Show(item.items[i]).c_str());
        std::fprintf(Out(), "choice: ");
        if (ReadLine(line, true) && !line.Trim().IsEmpty()) {
          // Choices are shown from 1 but stored from 0: "2" selects index 1. Text that is not a
          // number gives 0, fails the range test and leaves the selection alone.
          int n = std::atoi(line);
          if (n >= 1 && n <= static_cast<int>(item.items.size())) {
            item.curSel = n - 1;
            SendNotification(dialog, id, CBN_SELCHANGE, &item);
          }
        }
        break;
      }
      case DialogControlKind::RadioButton: {
        // The whole group is asked about at its first enabled button; the ids noted in radioDone
        // keep its other members from asking again.
        if (std::find(radioDone.begin(), radioDone.end(), id) != radioDone.end()) break;
        std::vector<CDialogItem*> group = dialog.GetRadioGroup(id);
        for (size_t i = 0; i < group.size(); ++i) {
          radioDone.push_back(group[i]->GetDlgCtrlID());
          std::fprintf(Out(), "  %c%zu) %s\n", group[i]->check == BST_CHECKED ? '*' : ' ', i + 1,
                       Show(WithoutAmpersand(group[i]->caption)).c_str());
        }
        std::fprintf(Out(), "choice: ");
        if (ReadLine(line, true) && !line.Trim().IsEmpty()) {
          int n = std::atoi(line);
          if (n >= 1 && n <= static_cast<int>(group.size())) {
            for (size_t i = 0; i < group.size(); ++i)
              group[i]->check = static_cast<int>(i) == n - 1 ? BST_CHECKED : BST_UNCHECKED;
            SendNotification(dialog, group[static_cast<size_t>(n - 1)]->GetDlgCtrlID(), BN_CLICKED,
                             group[static_cast<size_t>(n - 1)]);
          }
        }
        break;
      }
      case DialogControlKind::CheckBox: {
        std::fprintf(Out(), "[%c] %s (y/n): ", item.check == BST_CHECKED ? 'x' : ' ',
                     Show(WithoutAmpersand(item.caption)).c_str());
        if (ReadLine(line, true) && !line.Trim().IsEmpty()) {
          // Any reply that does not start with y clears the box; only an empty line keeps it.
          int want = (line[0] == 'y' || line[0] == 'Y') ? BST_CHECKED : BST_UNCHECKED;
          // A click is reported only for a real change, so handlers do not run when the user
          // confirms the present state.
          if (want != item.check) {
            item.check = want;
            SendNotification(dialog, id, BN_CLICKED, &item);
          }
        }
        break;
      }
      case DialogControlKind::Edit: {
        CString current;
        item.GetWindowText(current);
        if (item.style & ES_READONLY) {  // shown, not asked
          std::fprintf(Out(), "%s: %s\n", Show(WithoutAmpersand(LabelOf(dialog, item))).c_str(), Show(current).c_str());
          break;
        }
        std::fprintf(Out(), "%s [%s]: ", Show(WithoutAmpersand(LabelOf(dialog, item))).c_str(), Show(current).c_str());
        // The line is not trimmed, unlike the other replies, because blanks can belong to the
        // value. The typed bytes are UTF-8 and are converted before they go into the control.
        if (ReadLine(line, true) && !line.IsEmpty()) {
          item.SetWindowText(CString::FromUtf8(line.str()));
          SendNotification(dialog, id, EN_CHANGE, &item);
        }
        break;
      }
      case DialogControlKind::ListBox: ShowListBox(Out(), dialog, item); break;
      default: break;
    }
  }
  if (!dialog.IsEnded()) {
    std::fprintf(Out(), "OK/Cancel? ");
    CString line;
    // Enter or anything starting with o means OK; other text and the end of input mean Cancel. The
    // empty test has to come before line[0], which throws on an empty string.
    bool ok = ReadLine(line, true) && (line.Trim().IsEmpty() || line[0] == 'o' || line[0] == 'O');
    CloseDialog(dialog, ok ? IDOK : IDCANCEL);
  }
  return dialog.GetEndResult();
}

BOOL ConsoleUIDriver::ChooseFile(const CFileDialog& dialog, CString& path) {
  CString title =
      !dialog.m_strTitle.IsEmpty() ? dialog.m_strTitle : CString(dialog.IsOpenDialog() ? "Open" : "Save As");
  CString filters;
  for (const auto& f : dialog.GetFilterPairs()) filters += (filters.IsEmpty() ? "" : ", ") + f.first;
  std::fprintf(Out(), "%s%s%s\n", Show(title).c_str(), filters.IsEmpty() ? "" : ": ", Show(filters).c_str());
  if (!Interactive()) {
    std::fprintf(Out(), "(no terminal to answer on: no file chosen)\n");
    return FALSE;
  }
  std::fprintf(Out(), "file: ");
  CString line;
  // Blanks around the name are trimmed. An empty line or the end of input counts as Cancel and
  // leaves path untouched.
  if (!ReadLine(line, true) || line.Trim().IsEmpty()) return FALSE;
  path = line;  // file names stay the bytes typed
  return TRUE;
}

BOOL ConsoleUIDriver::AskPassword(LPCSTR caption, LPCSTR prompt, CString& password) {
  std::fprintf(Out(), "%s: %s\n", Show(caption).c_str(), Show(prompt).c_str());
  if (!Interactive()) {
    std::fprintf(Out(), "(no terminal to answer on: Cancel)\n");
    return FALSE;
  }
  std::fprintf(Out(), "password: ");
  CString line;
  const bool typed = ReadLine(line, false);
  // A bare Enter is a valid, empty password and returns TRUE; only the end of input counts as
  // Cancel and leaves password unchanged.
  if (typed) password = CString::FromUtf8(line.str());
  // Asking for a buffer of the current length does not resize the string, so the bytes overwritten
  // are the ones line holds. An empty line is skipped.
  if (int n = line.GetLength()) explicit_bzero(line.GetBuffer(n), static_cast<size_t>(n));
  return typed ? TRUE : FALSE;
}

void ConsoleUIDriver::ShowAbout(LPCSTR text) { std::fprintf(Out(), "%s\n", Show(text).c_str()); }
