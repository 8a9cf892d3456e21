// GetSTLExportOptions: the "STL Export Options" dialog of the library's
// resources, answered through the scripted UI driver.
#include <gtest/gtest.h>

#include "ClassLib.h"
#include "UIDriver.h"
#include "VelSTL.h"

namespace {

// The Binary button below has the same number as the dialog; template ids and control ids are
// looked up separately, so they do not clash.
constexpr int kDialog = 19002;
constexpr int kAscii = 19001;

class STLExportOptions : public ::testing::Test {
 protected:
  ScriptedUIDriver ui_;
  // Declared after ui_ because it refers to it: members are built in this order and destroyed in
  // reverse, so the driver outlives its installation.
  ScopedUIDriver install_{ui_};
};

TEST_F(STLExportOptions, ShowsTheLibrarysTemplateWithTheTypePassedIn) {
  for (int type : {0, 1}) {
    // Drops what the previous round recorded, so that Shown() holds exactly one entry and index 0
    // is this round's dialog.
    ui_.Clear();
    ui_.PushDialogAnswer(DialogAnswer::Ok());
    int fileType = type;
    ASSERT_EQ(VelSTL::GetSTLExportOptions(fileType, nullptr), 1);
    EXPECT_EQ(fileType, type);
    ASSERT_EQ(ui_.Shown().size(), 1u);
    const ShownUI& shown = ui_.Shown()[0];
    EXPECT_EQ(shown.kind, ShownUI::Kind::Dialog);
    EXPECT_EQ(shown.templateId, static_cast<UINT>(kDialog));
    EXPECT_EQ(shown.caption, CString("STL Export Options"));
    // The 14 characters are the length of "/libVelIO80.so". The template must come from the
    // library's own module, not from the test program.
    EXPECT_EQ(shown.module.Right(14), CString("/libVelIO80.so")) << shown.module;
    const ControlSnapshot* ascii = ShownUI::Find(shown.initial, kAscii);
    const ControlSnapshot* binary = ShownUI::Find(shown.initial, 19002);
    ASSERT_TRUE(ascii && binary);
    EXPECT_EQ(ascii->caption, CString("ASCII"));
    EXPECT_EQ(binary->caption, CString("Binary"));
    EXPECT_EQ(ascii->check, type == 0 ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(binary->check, type == 1 ? BST_CHECKED : BST_UNCHECKED);
    const ControlSnapshot* ok = ShownUI::Find(shown.initial, IDOK);
    const ControlSnapshot* cancel = ShownUI::Find(shown.initial, IDCANCEL);
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->caption, CString("&OK"));
    EXPECT_EQ(cancel->caption, CString("&Cancel"));
  }
}

// Select takes the position within the radio group that starts at kAscii: 0 is ASCII, 1 is Binary.
// The Cancel rows also pick the other type, so a dialog that stored its choice on Cancel would be
// caught.
TEST_F(STLExportOptions, OkStoresTheChoiceCancelKeepsTheType) {
  const struct {
    DialogAnswer answer;
    int start, result, type;
  } cases[] = {
      {DialogAnswer::Ok().Select(kAscii, 1), 0, 1, 1},
      {DialogAnswer::Ok().Select(kAscii, 0), 1, 1, 0},
      {DialogAnswer::Cancel().Select(kAscii, 1), 0, 0, 0},
      {DialogAnswer::Cancel().Select(kAscii, 0), 1, 0, 1},
  };
  for (const auto& c : cases) {
    ui_.PushDialogAnswer(c.answer);
    int fileType = c.start;
    EXPECT_EQ(VelSTL::GetSTLExportOptions(fileType, nullptr), c.result);
    EXPECT_EQ(fileType, c.type);
  }
  // Nobody answering is a Cancel.
  int fileType = 1;
  // The loop has used up one answer per call, so none is left here.
  EXPECT_EQ(VelSTL::GetSTLExportOptions(fileType, nullptr), 0);
  EXPECT_EQ(fileType, 1);
}

TEST_F(STLExportOptions, ParentIsTheGivenWindowElseTheMainWindow) {
  CWnd owner;
  const HWND handle = owner.CreateHandle();
  CWnd* seen = nullptr;
  ui_.PushDialogAnswer(DialogAnswer::Ok().Do([&](CDialog& d) { seen = d.GetParentWindow(); }));
  int fileType = 0;
  ASSERT_EQ(VelSTL::GetSTLExportOptions(fileType, &handle), 1);
  EXPECT_EQ(seen, &owner);

  // The program's application object and its main window (the library's own
  // application object has none).
  static CWinApp program("STL export options test");
  CWnd main;
  main.CreateHandle();
  program.m_pMainWnd = &main;
  // Set to a wrong window first, so the check fails if the callback does not run.
  seen = &owner;
  ui_.PushDialogAnswer(DialogAnswer::Ok().Do([&](CDialog& d) { seen = d.GetParentWindow(); }));
  // Not an ASSERT, which would leave the test before the pointer to the local window is reset
  // below.
  EXPECT_EQ(VelSTL::GetSTLExportOptions(fileType, nullptr), 1);
  program.m_pMainWnd = nullptr;
  EXPECT_EQ(seen, &main);
}

}  // namespace
