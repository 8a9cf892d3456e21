/*
 * Runs dialogs, message boxes, file pickers and password prompts without a window system, by
 * installing a UIDriver that supplies the answers. The scripted driver takes answers queued
 * beforehand and records what was shown; the console driver reads from a file descriptor and
 * writes to a stream. A ScopedUIDriver makes a driver current until its scope ends and then puts
 * the former one back. Answers have to be queued, and dialog templates registered with the right
 * module, before DoModal is called.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ClassLib.h"
#include "PseudoTerminal.h"
#include "WinCalls.h"

namespace {

// Control ids of the test dialog.
enum {
  IDD_OPTIONS = 5000,
  IDC_VERSION = 5001,
  IDC_ASCII = 5002,
  IDC_BINARY = 5003,
  IDC_OTHER = 5004,
  IDC_COUNT = 5005,
  IDC_SCALE = 5006,
  IDC_NAME = 5007,
  IDC_BROWSE = 5008,
  IDC_FILES = 5009,
  // The test that uses this id registers it with another module, so a lookup in this one does not
  // find it.
  IDD_ELSEWHERE = 5100,
};

// The order of the controls matters. The radio group starts at the WS_GROUP flag on ASCII and ends
// before the one on Other, so ASCII has index 0 and Binary index 1.
DialogTemplate OptionsTemplate() {
  DialogTemplate t;
  t.id = IDD_OPTIONS;
  t.caption = "Export Options";
  using K = DialogControlKind;
  t.controls = {
      {IDC_VERSION, K::ComboBox, "", 0, {"2.0", "3.0", "4.0"}},
      {IDC_ASCII, K::RadioButton, "ASCII", WS_GROUP, {}},
      {IDC_BINARY, K::RadioButton, "Binary", 0, {}},
      {IDC_OTHER, K::CheckBox, "Other", WS_GROUP, {}},
      {IDC_STATIC, K::Static, "Count", 0, {}},
      {IDC_COUNT, K::Edit, "", 0, {}},
      {IDC_SCALE, K::Edit, "", 0, {}},
      {IDC_NAME, K::Edit, "", 0, {}},
      {IDC_BROWSE, K::PushButton, "&Browse...", 0, {}},
      {IDC_FILES, K::ListBox, "", 0, {}},
      {IDOK, K::PushButton, "&OK", 0, {}},
      {IDCANCEL, K::PushButton, "&Cancel", 0, {}},
  };
  return t;
}

// A dialog using every kind of exchange, and a button that opens a file dialog.
class COptionsDlg : public CDialog {
 public:
  explicit COptionsDlg(CWnd* parent = nullptr) : CDialog(IDD_OPTIONS, parent) {}

  // Index in the version list, so 2 selects "4.0".
  int m_nVersion = 2;
  int m_nFileType = 0;
  int m_bOther = 1;
  int m_nCount = 7;
  double m_dScale = 0.5;
  CString m_strName = "start";
  // Bound to the list control by DDX_Control while the dialog is open, and unbound once it has
  // closed.
  CListBox m_files;
  // Counts the selection changes of the version list that reach OnCommand.
  int m_nChanges = 0;

  BOOL OnInitDialog() override {
    // The base class has to go first: it runs the data exchange that binds m_files, and AddString
    // needs that binding to reach the list.
    CDialog::OnInitDialog();
    m_files.AddString("first");
    m_files.AddString("second");
    return TRUE;
  }

  // Serves both directions: on opening it fills the controls from the members, and on OK it reads
  // them back, with pDX telling the DDX calls which way to go. Cancel skips the second pass, so
  // the members keep their values.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_CBIndex(pDX, IDC_VERSION, m_nVersion);
    DDX_Radio(pDX, IDC_ASCII, m_nFileType);
    DDX_Check(pDX, IDC_OTHER, m_bOther);
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    DDX_Text(pDX, IDC_SCALE, m_dScale);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Control(pDX, IDC_FILES, m_files);
  }

  // The low word of wParam is the control id and the high word the notification code. A Browse
  // click is dealt with here in full, while a version change is counted and still goes on to the
  // base class.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == IDC_BROWSE && HIWORD(wParam) == BN_CLICKED) {
      CFileDialog files(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Point Files (*.*)|*.*||", this);
      if (files.DoModal() == IDOK) {
        // Writes to the edit control, not to m_strName; the member gets the path when OK runs the
        // data exchange.
        SetDlgItemText(IDC_NAME, files.GetPathName());
        m_files.AddString(files.GetFileName());
      }
      return TRUE;
    }
    if (LOWORD(wParam) == IDC_VERSION && HIWORD(wParam) == CBN_SELCHANGE) ++m_nChanges;
    return CDialog::OnCommand(wParam, lParam);
  }
};

class ScriptedDialogs : public ::testing::Test {
 protected:
  void SetUp() override { AfxRegisterDialogTemplate(AfxGetStaticModuleState(), OptionsTemplate()); }
  ScriptedUIDriver ui_;
  // Declared after ui_, so it is destroyed first and the driver is taken out of use while it still
  // exists.
  ScopedUIDriver install_{ui_};
};

TEST_F(ScriptedDialogs, AnswersGoThroughDataExchange) {
  COptionsDlg dlg;
  // Selecting 1 through IDC_ASCII, the first button of the group, checks Binary. The spaces around
  // 42 must not keep it from being read as a number.
  ui_.PushDialogAnswer(DialogAnswer::Ok()
                           .Select(IDC_VERSION, 0)
                           .Select(IDC_ASCII, 1)
                           .SetCheck(IDC_OTHER, BST_UNCHECKED)
                           .SetText(IDC_COUNT, " 42 ")
                           .SetText(IDC_SCALE, "2.25")
                           .SetText(IDC_NAME, "R\xE9sum\xE9"));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nVersion, 0);
  EXPECT_EQ(dlg.m_nFileType, 1);
  EXPECT_EQ(dlg.m_bOther, 0);
  EXPECT_EQ(dlg.m_nCount, 42);
  EXPECT_DOUBLE_EQ(dlg.m_dScale, 2.25);
  EXPECT_EQ(dlg.m_strName, "R\xE9sum\xE9");
  // The script's one selection gives one notice; setting index 2 when the dialog opens adds none.
  EXPECT_EQ(dlg.m_nChanges, 1);
  EXPECT_EQ(dlg.m_files.m_hWnd, nullptr) << "control member still bound after the dialog closed";

  ASSERT_EQ(ui_.Shown().size(), 1u);
  const ShownUI& shown = ui_.Shown()[0];
  EXPECT_EQ(shown.kind, ShownUI::Kind::Dialog);
  EXPECT_EQ(shown.caption, "Export Options");
  EXPECT_EQ(shown.templateId, static_cast<UINT>(IDD_OPTIONS));
  EXPECT_EQ(shown.result, IDOK);
  EXPECT_TRUE(shown.answered);
  // What the user saw first comes from the members.
  const ControlSnapshot* version = ShownUI::Find(shown.initial, IDC_VERSION);
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->curSel, 2);
  EXPECT_EQ(version->text, "4.0");
  EXPECT_EQ(version->items, (std::vector<CString>{"2.0", "3.0", "4.0"}));
  EXPECT_EQ(ShownUI::Find(shown.initial, IDC_ASCII)->check, BST_CHECKED);
  EXPECT_EQ(ShownUI::Find(shown.initial, IDC_BINARY)->check, BST_UNCHECKED);
  EXPECT_EQ(ShownUI::Find(shown.initial, IDC_OTHER)->check, BST_CHECKED);
  EXPECT_EQ(ShownUI::Find(shown.initial, IDC_COUNT)->text, "7");
  EXPECT_EQ(ShownUI::Find(shown.initial, IDC_SCALE)->text, "0.5");
  // The strings added in OnInitDialog are present, so the initial snapshot is taken after that
  // method has run.
  EXPECT_EQ(ShownUI::Find(shown.initial, IDC_FILES)->items, (std::vector<CString>{"first", "second"}));
  EXPECT_EQ(ShownUI::Find(shown.final, IDC_VERSION)->text, "2.0");
  EXPECT_EQ(ShownUI::Find(shown.final, IDC_BINARY)->check, BST_CHECKED);
}

TEST_F(ScriptedDialogs, CancelLeavesMembersAlone) {
  COptionsDlg dlg;
  ui_.PushDialogAnswer(DialogAnswer::Cancel().Select(IDC_VERSION, 1).SetText(IDC_COUNT, "9"));
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_nVersion, 2);
  EXPECT_EQ(dlg.m_nCount, 7);

  // No answer queued: the dialog is cancelled, and the record says it was not answered.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(ui_.Shown().size(), 2u);
  EXPECT_FALSE(ui_.Shown()[1].answered);
}

TEST_F(ScriptedDialogs, InvalidNumberRefusesOk) {
  COptionsDlg dlg;
  // "12abc" is not an integer, so the exchange shows a message box and OK does not close the
  // dialog. The script has nothing more to offer, so the run ends as cancelled and m_nCount keeps
  // its 7.
  ui_.PushDialogAnswer(DialogAnswer::Ok().SetText(IDC_COUNT, "12abc").Select(IDC_VERSION, 0));
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_nCount, 7);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<CString>{"Please enter an integer."});
}

TEST_F(ScriptedDialogs, ButtonOpensANestedFileDialog) {
  COptionsDlg dlg;
  // The click runs OnCommand while the options dialog is still open, and the file dialog then
  // takes the file answer queued next. That path has a space and a semicolon, which must come
  // through unchanged.
  ui_.PushDialogAnswer(DialogAnswer::Ok().Click(IDC_BROWSE));
  ui_.PushFileAnswer("/data/points; 1/survey.txt");
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_strName, "/data/points; 1/survey.txt");

  ASSERT_EQ(ui_.Shown().size(), 2u);
  // Records follow the order of opening, so the outer dialog is at 0 although it closes last.
  EXPECT_EQ(ui_.Shown()[0].kind, ShownUI::Kind::Dialog);
  EXPECT_EQ(ui_.Shown()[1].kind, ShownUI::Kind::FileDialog);
  EXPECT_EQ(ui_.Shown()[1].filter, "Point Files (*.*)|*.*||");
  EXPECT_EQ(ShownUI::Find(ui_.Shown()[0].final, IDC_FILES)->items,
            (std::vector<CString>{"first", "second", "survey.txt"}));
  EXPECT_EQ(ui_.PendingAnswers(), 0u);
}

TEST_F(ScriptedDialogs, ScriptErrorsAreReported) {
  COptionsDlg dlg;
  // The version list has indexes 0 to 2, so 3 is one past its end.
  ui_.PushDialogAnswer(DialogAnswer::Ok().Select(IDC_VERSION, 3));
  EXPECT_THROW(dlg.DoModal(), std::invalid_argument);
  ui_.PushDialogAnswer(DialogAnswer::Ok().Click(12345));
  EXPECT_THROW(dlg.DoModal(), std::invalid_argument);
  // Steps run in the order they were added: Do disables the button first, and clicking a disabled
  // button is a script error.
  ui_.PushDialogAnswer(
      DialogAnswer::Ok().Do([](CDialog& d) { d.GetDlgItem(IDC_BROWSE)->EnableWindow(FALSE); }).Click(IDC_BROWSE));
  EXPECT_THROW(dlg.DoModal(), std::invalid_argument);
  // The dialog is still usable afterwards.
  ui_.PushDialogAnswer(DialogAnswer::Ok());
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(ScriptedDialogs, TemplatesBelongToTheCurrentModule) {
  // A template among the resources of another module (the Windows-call library).
  AFX_MODULE_STATE* other = AfxModuleStateOf(reinterpret_cast<const void*>(&_splitpath));
  // If both were the same module, the lookup below would succeed without a switch and the test
  // would show nothing.
  ASSERT_NE(other, AfxGetStaticModuleState());
  DialogTemplate t;
  t.id = IDD_ELSEWHERE;
  t.caption = "Elsewhere";
  AfxRegisterDialogTemplate(other, t);

  CDialog dlg(IDD_ELSEWHERE);
  ui_.PushDialogAnswer(DialogAnswer::Ok());
  // A template that is not found shows no dialog and uses up no answer, so the one queued above is
  // still there for the second DoModal.
  EXPECT_EQ(dlg.DoModal(), -1) << "found without switching the module state";
  EXPECT_TRUE(ui_.Shown().empty());
  {
    // Switches the current module until the closing brace; the check after the block confirms that
    // the old state is back.
    AFX_MANAGE_STATE(other);
    EXPECT_EQ(AfxGetResourceHandle(), other->m_hCurrentResourceHandle);
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
  ASSERT_EQ(ui_.Shown().size(), 1u);
  EXPECT_EQ(ui_.Shown()[0].caption, "Elsewhere");
  // "libWinCalls.so" has 14 characters, so the folder in front of it does not matter.
  EXPECT_TRUE(ui_.Shown()[0].module.Right(14) == "libWinCalls.so") << ui_.Shown()[0].module;
}

TEST(ScriptedMessageBoxes, AnswersAndRecords) {
  ScriptedUIDriver ui;
  ScopedUIDriver install(ui);
  ui.PushMessageBoxAnswer(IDNO);
  EXPECT_EQ(AfxMessageBox("Replace the file?", MB_YESNO | MB_ICONQUESTION), IDNO);
  // Without a queued answer the box's default button is taken.
  EXPECT_EQ(AfxMessageBox("Audit: No errors found"), IDOK);
  // MB_DEFBUTTON2 makes the second button the default, which is No in a Yes/No box.
  EXPECT_EQ(AfxMessageBox("Continue?", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(AfxMessageBox("Retry?", MB_RETRYCANCEL), IDRETRY);

  ASSERT_EQ(ui.Shown().size(), 4u);
  EXPECT_EQ(ui.Shown()[0].text, "Replace the file?");
  EXPECT_EQ(ui.Shown()[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(ui.Shown()[0].answered);
  EXPECT_FALSE(ui.Shown()[1].answered);
  EXPECT_FALSE(ui.Shown()[0].caption.IsEmpty());
  EXPECT_EQ(ui.MessageTexts(),
            (std::vector<CString>{"Replace the file?", "Audit: No errors found", "Continue?", "Retry?"}));

  // A window's own box keeps the caption and icon it is given.
  CWnd owner;
  EXPECT_EQ(owner.MessageBox("Error reading point file", "Error", MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(ui.Shown().back().caption, "Error");
  EXPECT_EQ(ui.Shown().back().type, MB_OK | MB_ICONWARNING);
  // A missing caption depends on the route: the plain MessageBoxA call falls back to "Error",
  // while the window's own method below falls back to the application name.
  EXPECT_EQ(MessageBoxA(nullptr, "x", nullptr, MB_OK), IDOK);
  EXPECT_EQ(ui.Shown().back().caption, "Error");
  EXPECT_EQ(owner.MessageBox("y"), IDOK);
  EXPECT_EQ(ui.Shown().back().caption, AfxGetAppName());

  AFX_MODULE_STATE* self = AfxGetStaticModuleState();
  // Puts the text in this module's string table, where AfxMessageBox looks it up when it is given
  // an unsigned id instead of a text.
  AfxRegisterString(self, 61700, "From the string table");
  EXPECT_EQ(AfxMessageBox(61700u), IDOK);
  EXPECT_EQ(ui.Shown().back().text, "From the string table");
  ui.Clear();
  EXPECT_TRUE(ui.Shown().empty());
}

TEST(ScriptedFileDialogs, AnswersAndRecords) {
  ScriptedUIDriver ui;
  ScopedUIDriver install(ui);
  // The answers are used in the order queued, one for each DoModal on the same dialog object: a
  // file, a cancel, a file.
  ui.PushFileAnswer("/models/My Model.3dm");
  ui.PushFileCancel();
  ui.PushFileAnswer("/models/typed-name");

  CFileDialog dlg(TRUE, "3dm", nullptr, 6, "Rhinoceros 3DM Files (*.3dm)|*.3dm||", nullptr, 0);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), "/models/My Model.3dm");
  EXPECT_EQ(dlg.GetFileName(), "My Model.3dm");
  EXPECT_EQ(dlg.GetFileExt(), "3dm");
  EXPECT_EQ(dlg.GetFileTitle(), "My Model");
  EXPECT_EQ(dlg.GetFolderPath(), "/models");
  // A filter lists label and pattern in turn, parted by bars and closed by two bars, so this one
  // holds a single pair.
  EXPECT_EQ(dlg.GetFilterPairs().size(), 1u);
  EXPECT_EQ(dlg.GetFilterPairs()[0].second, "*.3dm");

  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Cancelling clears the path; the file chosen in the first run must not linger.
  EXPECT_EQ(dlg.GetPathName(), "");
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), "/models/typed-name.3dm");  // default extension added

  ASSERT_EQ(ui.Shown().size(), 3u);
  const ShownUI& first = ui.Shown()[0];
  EXPECT_EQ(first.kind, ShownUI::Kind::FileDialog);
  EXPECT_TRUE(first.openDialog);
  EXPECT_EQ(first.caption, "Open");
  EXPECT_EQ(first.defaultExt, "3dm");
  EXPECT_EQ(first.fileName, "");
  EXPECT_EQ(first.flags, 6u);
  EXPECT_EQ(first.filter, "Rhinoceros 3DM Files (*.3dm)|*.3dm||");
  EXPECT_EQ(first.chosenPath, "/models/My Model.3dm");
  EXPECT_EQ(ui.Shown()[1].result, IDCANCEL);

  // Nothing queued: no file.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Installs one driver inside another: calls go to the innermost, and as each scope ends the driver
// before it becomes current again.
TEST(ScriptedDriver, PasswordsAboutAndScopes) {
  UIDriver& before = AfxGetUIDriver();
  ScriptedUIDriver outer;
  {
    ScopedUIDriver installOuter(outer);
    ScriptedUIDriver inner;
    {
      ScopedUIDriver installInner(inner);
      EXPECT_EQ(&AfxGetUIDriver(), &inner);
      inner.PushPasswordAnswer("s3cret");
      inner.PushPasswordCancel();
      CString password("old");
      EXPECT_TRUE(AfxGetUIDriver().AskPassword("RP Password", "Password for a.rp", password));
      EXPECT_EQ(password, "s3cret");
      // A cancelled prompt leaves the caller's string alone, so it still holds the earlier answer.
      EXPECT_FALSE(AfxGetUIDriver().AskPassword("RP Password", "Password for a.rp", password));
      EXPECT_EQ(password, "s3cret");
      AfxGetUIDriver().ShowAbout("Mesh Gate for Acrobat 9 version 1.0");
      // The cancelled prompt is recorded too, which puts the About box at index 2.
      ASSERT_EQ(inner.Shown().size(), 3u);
      EXPECT_EQ(inner.Shown()[0].caption, "RP Password");
      EXPECT_EQ(inner.Shown()[0].text, "Password for a.rp");
      EXPECT_EQ(inner.Shown()[2].kind, ShownUI::Kind::About);
    }
    EXPECT_EQ(&AfxGetUIDriver(), &outer);
  }
  EXPECT_EQ(&AfxGetUIDriver(), &before);
  EXPECT_TRUE(outer.Shown().empty());
}

// The console driver with input that is not a terminal (here /dev/null) answers
// at once and says so; it never waits.
TEST(ConsoleDriver, NoTerminalMeansCancel) {
  int devNull = open("/dev/null", O_RDONLY);
  ASSERT_GE(devNull, 0);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // The test keeps ownership of the descriptor and the stream, and closes both itself once the
  // driver is no longer installed.
  ConsoleUIDriver console(devNull, out);
  {
    ScopedUIDriver install(console);
    // With nobody to ask, the driver takes the refusing button: Cancel where the box has one,
    // otherwise No. A box with OK alone can only give OK.
    EXPECT_EQ(AfxMessageBox("Unable to read 3DM file"), IDOK);
    EXPECT_EQ(AfxMessageBox("Overwrite?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("Go on?", MB_OKCANCEL), IDCANCEL);
    CFileDialog files(TRUE, "3dm", nullptr, 6, "Rhinoceros 3DM Files (*.3dm)|*.3dm||");
    EXPECT_EQ(files.DoModal(), IDCANCEL);
    CString password("kept");
    EXPECT_FALSE(console.AskPassword("RP Password", "Password for x.rp", password));
    EXPECT_EQ(password, "kept");

    AfxRegisterDialogTemplate(AfxGetStaticModuleState(), OptionsTemplate());
    COptionsDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    console.ShowAbout("Mesh Gate for Acrobat 9 version 1.0 \xB0");
  }
  // The stream was written and is now read, which needs a flush and a return to the start in
  // between.
  std::fflush(out);
  std::rewind(out);
  std::string text;
  // c is an int so that EOF stays distinct from a byte of 0xFF.
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  close(devNull);

  EXPECT_NE(text.find("Unable to read 3DM file"), std::string::npos);
  EXPECT_NE(text.find("no terminal"), std::string::npos);
  EXPECT_NE(text.find("Rhinoceros 3DM Files (*.3dm)"), std::string::npos);
  EXPECT_NE(text.find("Export Options"), std::string::npos);
  EXPECT_NE(text.find("version 1.0 \xC2\xB0"), std::string::npos) << "texts are shown as UTF-8";
}

// The same with the real standard input of a program started with </dev/null:
// the default driver is the console one, and it must not wait.
TEST(ConsoleDriver, DefaultDriverWithStdinFromDevNull) {
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  // The child replaces its own descriptors 0 and 2 and leaves those of the test program alone. It
  // reports back through its exit code.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(fileno(err), 2);
    bool ok = AfxMessageBox("Keep going?", MB_YESNOCANCEL) == IDCANCEL;
    CFileDialog files(TRUE, "3dm", nullptr, 6, "Rhinoceros 3DM Files (*.3dm)|*.3dm||");
    // The chain stops at the first wrong answer, so the later questions are then not asked.
    ok = ok && files.DoModal() == IDCANCEL && files.GetPathName().IsEmpty();
    CString password;
    ok = ok && !AfxGetUIDriver().AskPassword("RP Password", "Password for y.rp", password);
    std::fflush(stderr);
    // _exit ends the child without running exit handlers or the remaining tests. It does not flush
    // stdio either, hence the fflush before it.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Parent and child share one file position, which the child's output has left at the end.
  std::rewind(err);
  std::string text;
  for (int c; (c = std::fgetc(err)) != EOF;) text += static_cast<char>(c);
  std::fclose(err);
  EXPECT_NE(text.find("Keep going?"), std::string::npos) << text;
  EXPECT_NE(text.find("no terminal to answer on: Cancel"), std::string::npos) << text;
  EXPECT_NE(text.find("no file chosen"), std::string::npos) << text;
}

using veltest::Terminal;

TEST(ConsoleDriver, AsksOnTheTerminal) {
  Terminal term;
  if (!term.Ok()) GTEST_SKIP() << "no pseudo-terminal available (/dev/ptmx)";
  ConsoleUIDriver console(term.InputFd(), term.Output());
  ScopedUIDriver install(console);
  AfxRegisterDialogTemplate(AfxGetStaticModuleState(), OptionsTemplate());

  // Each pair is a prompt and the reply to type. Their order must match the calls below: message
  // box, password, file, then the dialog's controls in template order and its closing question.
  // One letter is enough to name a button.
  term.Type({{"Yes/No/Cancel? ", "n\n"},
             {"password: ", "s3cret\n"},
             {"file: ", "/tmp/my model.3dm\n"},
             {"choice: ", "1\n"},       // version list: "2.0"
             {"choice: ", "2\n"},       // radio group: "Binary"
             {"(y/n): ", "n\n"},        // "Other"
             {"]: ", "42\n"},           // count
             {"]: ", "\n"},             // scale kept
             {"]: ", "Caf\xC3\xA9\n"},  // name, typed as UTF-8
             {"OK/Cancel? ", "o\n"}});

  EXPECT_EQ(AfxMessageBox("Overwrite?", MB_YESNOCANCEL), IDNO);
  CString password;
  EXPECT_TRUE(console.AskPassword("RP Password", "Password for a.rp", password));
  EXPECT_EQ(password, "s3cret");
  CFileDialog files(TRUE, "3dm", nullptr, 6, "Rhinoceros 3DM Files (*.3dm)|*.3dm||");
  EXPECT_EQ(files.DoModal(), IDOK);
  EXPECT_EQ(files.GetPathName(), "/tmp/my model.3dm");
  COptionsDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Fetches the terminal's output once the last dialog has closed, so the screen checks cover the
  // whole session.
  std::string screen = term.Finish();

  EXPECT_EQ(dlg.m_nVersion, 0);
  EXPECT_EQ(dlg.m_nFileType, 1);
  EXPECT_EQ(dlg.m_bOther, 0);
  EXPECT_EQ(dlg.m_nCount, 42);
  // An empty reply keeps the value the dialog opened with.
  EXPECT_DOUBLE_EQ(dlg.m_dScale, 0.5);
  // The two UTF-8 bytes typed for é are stored as the single Windows-1252 byte 0xE9.
  EXPECT_EQ(dlg.m_strName, "Caf\xE9");
  EXPECT_NE(screen.find("Overwrite?"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Password for a.rp"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("s3cret"), std::string::npos) << "the password was echoed:\n" << screen;
  EXPECT_NE(screen.find("/tmp/my model.3dm"), std::string::npos) << "other answers are echoed";
}

TEST(Application, ObjectsAndMainWindow) {
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
  {
    // Constructing the object makes it the current application and thread; leaving the block
    // undoes that, as the null check afterwards shows.
    CWinApp app("Test App");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
    EXPECT_TRUE(app.InitInstance());
    CWnd main;
    // The window needs a handle before FromHandle can lead from that handle back to the object.
    main.CreateHandle();
    app.m_pMainWnd = &main;
    EXPECT_EQ(AfxGetMainWnd(), &main);
    EXPECT_EQ(CWnd::FromHandle(main.m_hWnd), &main);

    ScriptedUIDriver ui;
    ScopedUIDriver install(ui);
    AfxMessageBox("x");
    EXPECT_EQ(ui.Shown()[0].caption, "Test App");
  }
  EXPECT_EQ(AfxGetApp(), nullptr);

  // A handle of a window this process did not make gets a stand-in object.
  HWND foreign = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7770));
  CWnd* wnd = CWnd::FromHandle(foreign);
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->GetSafeHwnd(), foreign);
  EXPECT_EQ(CWnd::FromHandle(foreign), wnd);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

}  // namespace
