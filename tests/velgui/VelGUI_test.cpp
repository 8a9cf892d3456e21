/*
 * Tests the GUI classes without a person or a display. Prompts go to whichever UI driver is
 * installed for the scope: a scripted one that plays back queued answers and records what was
 * shown, or a console one reading from a file descriptor. The registry, MDI client and control
 * classes are checked through the state they store and return. Answers have to be queued before
 * the prompt that uses them, and a client needs a handle before repaints are counted.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TestFiles.h"
#include "VelGUI80.h"

namespace {

TEST(VelGUIUtils, AboutAndPasswordGoThroughTheUIDriver) {
  ScriptedUIDriver ui;
  ScopedUIDriver install(ui);
  VelGUIUtils::About("Mesh Gate for Acrobat 9 version 1.0", nullptr);

  // Answers are used in the order they are queued: the text goes to the first prompt, the cancel
  // to the second.
  ui.PushPasswordAnswer("pa ss");
  ui.PushPasswordCancel();
  CString password("old");
  HWND parent = nullptr;
  EXPECT_EQ(VelGUIUtils::Password("RP Password", "Password for part.rp", password, &parent), 1);
  EXPECT_EQ(password, "pa ss");
  EXPECT_EQ(VelGUIUtils::Password("RP Password", "Password for part.rp", password, nullptr), 0);
  EXPECT_EQ(password, "pa ss") << "a cancelled prompt leaves the password alone";

  // The About box counts as an entry too, so the two password prompts are at 1 and 2. A cancelled
  // prompt is still recorded.
  ASSERT_EQ(ui.Shown().size(), 3u);
  EXPECT_EQ(ui.Shown()[0].kind, ShownUI::Kind::About);
  EXPECT_EQ(ui.Shown()[0].text, "Mesh Gate for Acrobat 9 version 1.0");
  EXPECT_EQ(ui.Shown()[1].kind, ShownUI::Kind::Password);
  EXPECT_EQ(ui.Shown()[1].caption, "RP Password");
  EXPECT_EQ(ui.Shown()[1].text, "Password for part.rp");
  EXPECT_EQ(ui.Shown()[2].result, IDCANCEL);
}

TEST(VelGUIUtils, ConsolePasswordWithoutTerminalIsCancelled) {
  // /dev/null is no terminal and reports end of input at once, so the prompt cannot wait for an
  // answer.
  int devNull = open("/dev/null", O_RDONLY);
  ASSERT_GE(devNull, 0);
  std::FILE* out = std::tmpfile();
  ConsoleUIDriver console(devNull, out);
  ScopedUIDriver install(console);
  CString password;
  EXPECT_EQ(VelGUIUtils::Password("RP Password", "Password for x.rp", password, nullptr), 0);
  // Called while out is still open, because the console driver was given that stream.
  VelGUIUtils::About("About text");
  std::fclose(out);
  close(devNull);
}

TEST(VelRegistry, PathRootAndCopies) {
  VelRegistry reg(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.PathIsValid(), 0);
  EXPECT_EQ(reg.GetRootKey(), HKEY_LOCAL_MACHINE);
  // The second argument says whether a missing key may be created. The test relies on the key not
  // existing yet; with FALSE the call fails and the path stays invalid.
  EXPECT_FALSE(reg.SetKey("Software\\Velion\\Test", FALSE));
  EXPECT_EQ(reg.PathIsValid(), 0);
  ASSERT_TRUE(reg.SetKey("Software\\Velion\\Test", TRUE));
  EXPECT_EQ(reg.PathIsValid(), 1);
  EXPECT_EQ(reg.GetCurrentPath(), "Software\\Velion\\Test");
  EXPECT_TRUE(reg.WriteString("Folder", "C:\\Models"));
  EXPECT_TRUE(reg.WriteInt("Version", 4));

  VelRegistry copy(reg);
  EXPECT_EQ(copy.GetCurrentPath(), reg.GetCurrentPath());
  EXPECT_EQ(copy.GetRootKey(), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(copy.ReadString("FOLDER", ""), "C:\\Models") << "names ignore case";
  EXPECT_EQ(copy.ReadInt("Version", 0), 4);
  // A value of the wrong type gives the caller's default, just as a missing one would.
  EXPECT_EQ(copy.ReadInt("Folder", -1), -1) << "a text is not a number";

  VelRegistry other(HKEY_CURRENT_USER);
  EXPECT_FALSE(other.KeyExists("software\\velion\\test")) << "roots are separate";
  // Assignment replaces the root as well as the path, so the key not found a line earlier is found
  // now.
  other = reg;
  EXPECT_TRUE(other.KeyExists("software\\velion\\test"));
  // Deleting the parent takes the Test key with it. The change shows through reg as well, since
  // the objects refer to the same stored keys.
  EXPECT_TRUE(other.DeleteKey("Software\\Velion"));
  EXPECT_FALSE(reg.KeyExists("Software\\Velion\\Test"));
  EXPECT_EQ(reg.ReadString("Folder", "none"), "none");
}

// The origin is stored in every case, but a repaint needs both a window and a flag of exactly 1;
// of the four calls only the last meets both.
TEST(VelMDIClient, SetOriginRepaintsOnlyForFlagOne) {
  VelMDIClient client;
  client.SetOrigin(5, 6, 1);  // no window yet: nothing to repaint
  EXPECT_EQ(client.GetOrigin(), CPoint(5, 6));
  EXPECT_EQ(client.GetInvalidateCount(), 0);

  client.CreateHandle();
  client.SetOrigin(10, 20, 2);
  EXPECT_EQ(client.GetOrigin(), CPoint(10, 20));
  EXPECT_EQ(client.GetInvalidateCount(), 0) << "flag 2 is not TRUE";
  client.SetOrigin(CPoint(1, 2), 0);
  EXPECT_EQ(client.GetInvalidateCount(), 0);
  client.SetOrigin(CPoint(3, 4), 1);
  EXPECT_EQ(client.GetOrigin(), CPoint(3, 4));
  EXPECT_EQ(client.GetInvalidateCount(), 1);

  client.SetAutoSaveRestore(1);
  EXPECT_EQ(client.GetAutoSaveRestore(), 1);
  client.SetBkColor(RGB(1, 2, 3));
  EXPECT_EQ(GetRValue(client.GetBkColor()), 1);
  EXPECT_EQ(GetBValue(client.GetBkColor()), 3);
  EXPECT_EQ(client.GetDisplayMode(), VelMDIClient::DISPLAY_TILED);

  veltest::ScratchDir scratch;
  // 54 bytes are the 14-byte file header and the 40-byte info header of a BMP, with no pixels.
  // Fields not set below stay zero, and SetBitmap must still accept the file.
  std::string bmp(54, '\0');
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[18] = 20;                       // width 20
  // -20 is FFFFFFEC in 32 bits and is stored lowest byte first: EC here, then three FF bytes. The
  // image size below must drop the sign.
  bmp[22] = static_cast<char>(0xEC);  // height -20 (top-down)
  bmp[23] = bmp[24] = bmp[25] = static_cast<char>(0xFF);
  veltest::WriteFileBytes(scratch / "back.bmp", bmp);
  // Has the right signature but ends before the width and height.
  veltest::WriteFileBytes(scratch / "short.bmp", "BM");
  EXPECT_TRUE(client.SetBitmap((scratch / "back.bmp").c_str()));
  EXPECT_EQ(client.GetImageSize(), CSize(20, 20));
  EXPECT_EQ(client.GetFileName(), (scratch / "back.bmp").c_str());
  EXPECT_FALSE(client.SetBitmap((scratch / "short.bmp").c_str()));
  EXPECT_FALSE(client.SetBitmap((scratch / "missing.bmp").c_str()));
}

TEST(VelGUIClasses, SmallMembers) {
  EXPECT_EQ(VelButton::GetVersionI(), 39);
  EXPECT_STREQ(VelButton::GetVersionC(), "3.9");

  VelCheckMessageBox box;
  EXPECT_EQ(box.GetParent(), nullptr);
  EXPECT_EQ(box.GetCheckText(), "Do not show again");

  VelToolbar bar;
  EXPECT_EQ(bar.GetTextOptions(), VelToolbar::toTextLabels);
  bar.SetIconOptions(VelToolbar::ioLargeIcons);
  EXPECT_EQ(bar.GetIconOptions(), VelToolbar::ioLargeIcons);
  // The number and the text select different overloads, and each is read back through its own
  // getter.
  EXPECT_TRUE(bar.LoadBitmapA(102u));
  EXPECT_EQ(bar.GetBitmapResource(), 102u);
  EXPECT_TRUE(bar.LoadBitmapA("TOOLBAR"));
  EXPECT_EQ(bar.GetBitmapResourceName(), "TOOLBAR");
  LRESULT result = 0;
  EXPECT_FALSE(bar.OnChildNotify(WM_COMMAND, 0, 0, &result));

  VelFileDropListCtrl list;
  DROPLISTMODE mode;
  // The mask switches the rules on: accept files, and compare their extension with csFileExt.
  mode.iMask = VelFileDropListCtrl::DL_ACCEPT_FILES | VelFileDropListCtrl::DL_FILTER_EXTENSION;
  mode.csFileExt = "3dm";
  mode.iFlags = 7;
  ASSERT_TRUE(list.SetDropMode(mode));
  DROPLISTMODE back = list.GetDropMode();
  EXPECT_EQ(back.iMask, mode.iMask);
  EXPECT_EQ(back.csFileExt, "3dm");
  EXPECT_EQ(back.iFlags, 7u);
  // "3dm" is given without a dot and in small letters, yet it must match .3DM. Refused files give
  // -1.
  EXPECT_EQ(list.DropFile("/m/a.3DM"), 0);
  EXPECT_EQ(list.DropFile("/m/a.3DM"), -1) << "no duplicates";
  EXPECT_EQ(list.DropFile("/m/b.stl"), -1) << "filtered by extension";

  VelSplashScreen splash;
  splash.Show(200, 1500);
  VelSplashScreen copy(splash);
  // The copy takes over the visible state too, not just the bitmap and the duration.
  EXPECT_TRUE(copy.IsVisible());
  EXPECT_EQ(copy.GetBitmapId(), 200u);
  EXPECT_EQ(copy.GetDuration(), 1500u);
  VelSplashScreen assigned;
  assigned = copy;
  EXPECT_EQ(assigned.GetBitmapId(), 200u);

  VelBalloon balloon;
  // For the balloon and the utils object it is enough that copying and assigning compile and run.
  VelBalloon balloonCopy(balloon);
  balloonCopy = balloon;
  VelGUIUtils utils;
  utils = VelGUIUtils();
}

}  // namespace
