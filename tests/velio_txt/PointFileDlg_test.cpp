// The point file dialog driven through the scripted UI driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "PseudoTerminal.h"
#include "TestFiles.h"
#include "UIDriver.h"
#include "VelTXT.h"

namespace {

// These must match the ids of the dialog's controls. The template also has the number 9000, but
// templates and controls are numbered apart.
constexpr int kFileName = 9000, kBrowse = 9001, kPreview = 9002, kFormat = 9003, kComma = 9004, kSemicolon = 9005,
              kSpace = 9006, kTab = 9007, kOther = 9008, kOtherText = 9009, kPoints = 9010;

// Reads the live dialog, so it is for use in a Do step while the dialog is open. Control below
// works on the snapshots that remain afterwards.
std::vector<std::string> Items(const CDialog& dialog, int id) {
  std::vector<std::string> out;
  for (const CString& s : dialog.GetItem(id)->items) out.push_back(s.str());
  return out;
}

// Throws because a function returning a reference cannot use ASSERT; the framework reports the
// exception as a failure of the test.
const ControlSnapshot& Control(const std::vector<ControlSnapshot>& controls, int id) {
  const ControlSnapshot* c = ShownUI::Find(controls, id);
  if (!c) throw std::runtime_error("no control " + std::to_string(id));
  return *c;
}

class PointFileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // 150 numbered points, CRLF line ends, a header line first.
    std::string text = "Number;North;East;Elev;Code\r\n";
    // Point 1 becomes "1;101;201;5.5;pt1". With the header there are 151 lines, more than the
    // dialog lists, so the tests can tell the shortened lists from the full result.
    for (int i = 1; i <= 150; ++i)
      text += std::to_string(i) + ";" + std::to_string(100 + i) + ";" + std::to_string(200 + i) + ";5.5;pt" +
              std::to_string(i) + "\r\n";
    veltest::WriteFileBytes(dir_ / "survey.txt", text);
    file_ = CString((dir_ / "survey.txt").string());
    // The caller's list holds something the dialog must not lose on Cancel.
    points_.Append(Vel3dPoint(ON_3dPoint(-1, -1, -1), "keep", "me"));
  }

  veltest::ScratchDir dir_;
  CString file_;
  ON_ClassArray<Vel3dPoint> points_;
  ScriptedUIDriver ui_;
  ScopedUIDriver install_{ui_};
};

TEST_F(PointFileDialog, GivenFileShowsPreviewAndPointsAndOkHandsThemOver) {
  std::vector<std::string> pointsAtStart;
  // Answers are queued before Read, which returns only when the dialog has closed. The step runs
  // while it is open and copies the entries out.
  ui_.PushDialogAnswer(DialogAnswer::Ok().Do([&](CDialog& d) { pointsAtStart = Items(d, kPoints); }));
  CString name = file_;
  ASSERT_EQ(VelTXT::Read(points_, name, nullptr), 1);
  EXPECT_EQ(name, file_);

  ASSERT_EQ(ui_.Shown().size(), 1u);
  const ShownUI& shown = ui_.Shown()[0];
  EXPECT_EQ(shown.templateId, 9000u);
  EXPECT_EQ(shown.caption, "Point File");
  EXPECT_NE(shown.module.Find("VelIO80"), -1) << shown.module.GetString();
  const auto& start = shown.initial;
  EXPECT_EQ(Control(start, kFileName).text, file_);
  EXPECT_FALSE(Control(start, kBrowse).enabled);
  EXPECT_EQ(Control(start, kFormat).curSel, 0);
  ASSERT_EQ(Control(start, kFormat).items.size(), 8u);
  EXPECT_EQ(Control(start, kFormat).items[7], "Number, Northing, Easting, Elevation, Description");
  for (int id : {kComma, kSemicolon, kSpace, kTab}) EXPECT_EQ(Control(start, id).check, BST_CHECKED) << id;
  EXPECT_EQ(Control(start, kOther).check, BST_UNCHECKED);
  EXPECT_EQ(Control(start, kOtherText).text, "");

  // The preview: the first 100 lines without their line ends.
  const auto& preview = Control(start, kPreview).items;
  ASSERT_EQ(preview.size(), 100u);
  EXPECT_EQ(preview[0], "Number;North;East;Elev;Code");
  // The header takes the first of the 100 lines, so the last one is point 99.
  EXPECT_EQ(preview[99], "99;199;299;5.5;pt99");

  // Layout 0 on "1;101;201;5.5;pt1" takes the first three tokens; the header gives nothing.
  ASSERT_EQ(pointsAtStart.size(), 101u);
  EXPECT_EQ(pointsAtStart[0], ", 1.000000, 101.000000, 201.000000, ");
  // The 101 entries are points 1 to 101. This list has its own limit and goes further than the
  // preview, which ends at point 99.
  EXPECT_EQ(pointsAtStart[100], ", 101.000000, 201.000000, 301.000000, ");

  // OK: the caller's list is replaced by all 150 points.
  ASSERT_EQ(points_.Count(), 150);
  // The limit of the list shown does not apply to the result. Layout 0 takes the point number as
  // x, hence 150 for the last one.
  EXPECT_DOUBLE_EQ(points_[149].m_point.x, 150);
}

TEST_F(PointFileDialog, LayoutAndDelimiterChangesRefreshThePoints) {
  std::vector<std::vector<std::string>> seen;
  auto record = [&seen](CDialog& d) { seen.push_back(Items(d, kPoints)); };
  // The steps run in the order they are chained, and each record keeps the points as they stand
  // after the changes before it: seen[0] has the new layout, seen[1] no semicolon, seen[2] the
  // semicolon given as the other delimiter.
  ui_.PushDialogAnswer(DialogAnswer::Ok()
                           .Select(kFormat, 7)  // number, northing, easting, elevation, description
                           .Do(record)
                           .SetCheck(kSemicolon, BST_UNCHECKED)  // now nothing splits the lines
                           .Do(record)
                           .SetText(kOtherText, ";x")
                           .SetCheck(kOther, BST_CHECKED)  // only the first character counts
                           .Do(record));
  CString name = file_;
  ASSERT_EQ(VelTXT::Read(points_, name, nullptr), 1);
  ASSERT_EQ(seen.size(), 3u);
  ASSERT_EQ(seen[0].size(), 101u);
  // Northing goes to y and easting to x, so "1;101;201;5.5;pt1" shows 201 before 101.
  EXPECT_EQ(seen[0][0], "1, 201.000000, 101.000000, 5.500000, pt1");
  // The lines contain no comma, space or tab, so without the semicolon each is a single token and
  // gives no point.
  EXPECT_TRUE(seen[1].empty());
  ASSERT_EQ(seen[2].size(), 101u);
  EXPECT_EQ(seen[2][4], "5, 205.000000, 105.000000, 5.500000, pt5");
  ASSERT_EQ(points_.Count(), 150);
  EXPECT_STREQ(points_[0].m_szDescription, "pt1");
  EXPECT_STREQ(points_[0].m_szNumber, "1");
}

TEST_F(PointFileDialog, CancelLeavesTheCallersList) {
  // The layout is changed first, so the dialog has worked out points of its own by the time it is
  // cancelled, and none of them may reach the caller.
  ui_.PushDialogAnswer(DialogAnswer::Cancel().Select(kFormat, 3));
  CString name = file_;
  // Clears any earlier message, so that "Cancelled" must come from this call.
  VelTXT::SetError("");
  EXPECT_EQ(VelTXT::Read(points_, name, nullptr), 0);
  EXPECT_STREQ(VelTXT::GetError(), "Cancelled");
  ASSERT_EQ(points_.Count(), 1);
  EXPECT_STREQ(points_[0].m_szNumber, "keep");

  // The coordinate form leaves its array alone as well.
  ON_3dPointArray coordinates;
  coordinates.Append(ON_3dPoint(7, 7, 7));
  ui_.PushDialogAnswer(DialogAnswer::Cancel());
  EXPECT_EQ(VelTXT::Read(coordinates, name, nullptr), 0);
  EXPECT_EQ(coordinates.Count(), 1);
}

TEST_F(PointFileDialog, BrowseChoosesTheFile) {
  // Waits in the queue until the click on Browse opens the file dialog.
  ui_.PushFileAnswer(file_);
  std::vector<std::string> previewBefore;
  // The layout is chosen before there is a file, so the result also shows that loading one keeps
  // the choice.
  ui_.PushDialogAnswer(
      DialogAnswer::Ok().Do([&](CDialog& d) { previewBefore = Items(d, kPreview); }).Select(kFormat, 5).Click(kBrowse));
  ON_3dPointArray coordinates;
  coordinates.Append(ON_3dPoint(7, 7, 7));
  // Starts empty and comes back holding the path that was picked.
  CString name;
  ASSERT_EQ(VelTXT::Read(coordinates, name, nullptr), 1);
  EXPECT_EQ(name, file_);
  EXPECT_TRUE(previewBefore.empty());  // no file yet

  const auto files = ui_.ShownOf(ShownUI::Kind::FileDialog);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].openDialog);
  EXPECT_EQ(files[0].filter, "Point Files (*.*)|*.*||");
  EXPECT_TRUE(files[0].flags & OFN_HIDEREADONLY);

  const auto dialogs = ui_.ShownOf(ShownUI::Kind::Dialog);
  ASSERT_EQ(dialogs.size(), 1u);
  const ShownUI& dialog = dialogs[0];
  EXPECT_EQ(Control(dialog.final, kPreview).items.size(), 100u);
  EXPECT_EQ(Control(dialog.final, kFileName).text, file_);
  // Appended after what the array held, layout 5: number, northing, easting, elevation.
  ASSERT_EQ(coordinates.Count(), 151);
  EXPECT_EQ(coordinates[0], ON_3dPoint(7, 7, 7));
  // Layout 5 on "1;101;201;5.5;pt1" skips the number, then takes 101 as y, 201 as x and 5.5 as z.
  EXPECT_EQ(coordinates[1], ON_3dPoint(201, 101, 5.5));
}

TEST_F(PointFileDialog, UnreadableFileIsReportedInTheDialog) {
  ui_.PushDialogAnswer(DialogAnswer::Ok());
  CString name((dir_ / "missing.txt").string());
  // The result is 1 although the file could not be read, because it reports how the dialog was
  // closed.
  ASSERT_EQ(VelTXT::Read(points_, name, nullptr), 1);
  const auto boxes = ui_.ShownOf(ShownUI::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error reading point file");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
  // No preview, no refresh: OK hands over an empty list.
  EXPECT_EQ(points_.Count(), 0);
}

TEST_F(PointFileDialog, NoFileFormOpensWithBrowseEnabled) {
  ui_.PushDialogAnswer(DialogAnswer::Cancel());
  EXPECT_EQ(VelTXT::Read(points_, nullptr), 0);
  const ShownUI& shown = ui_.Shown().at(0);
  // Browse is enabled only when the caller gives no file; with a file given it is disabled, as the
  // first test checks.
  EXPECT_TRUE(Control(shown.initial, kBrowse).enabled);
  EXPECT_TRUE(Control(shown.initial, kPreview).items.empty());
  EXPECT_EQ(points_.Count(), 1);
}

using veltest::Terminal;

// On the console the file name and both lists are shown and the layout and
// delimiters asked; the points shown follow the layout chosen.
TEST_F(PointFileDialog, OnTheConsole) {
  Terminal term;
  if (!term.Ok()) GTEST_SKIP() << "no pseudo-terminal available (/dev/ptmx)";
  ConsoleUIDriver console(term.InputFd(), term.Output());
  // Takes over from the scripted driver that the fixture installed.
  ScopedUIDriver install(console);
  // Each pair is a text to wait for and the line then typed. The menu counts from 1, so 5 picks
  // the layout with index 4. The empty lines keep the defaults for the five delimiter check boxes
  // and the other-delimiter text.
  term.Type({{"choice: ", "5\n"},  // "Northing, Easting, Elevation"
             {"(y/n): ", "\n"},
             {"(y/n): ", "\n"},
             {"(y/n): ", "\n"},
             {"(y/n): ", "\n"},
             {"(y/n): ", "\n"},
             {"]: ", "\n"},
             {"OK/Cancel? ", "o\n"}});
  CString name = file_;
  EXPECT_EQ(VelTXT::Read(points_, name, nullptr), 1);
  const std::string screen = term.Finish();
  EXPECT_NE(screen.find("Point file name: " + file_.str()), std::string::npos) << screen;
  // The terminal turns each line feed into a carriage return and a line feed, hence the "\r\n" in
  // the expected text.
  EXPECT_NE(screen.find("Preview (first 100 lines):\r\n  Number;North;East;Elev;Code"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Output (Number, X, Y, Z, Description):\r\n  , 101.000000, 1.000000, 201.000000, "),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("... (101 entries)"), std::string::npos) << screen;
  ASSERT_EQ(points_.Count(), 150);
  // The layout chosen has no number column, so "1;101;201" is read as northing 1, easting 101 and
  // elevation 201.
  EXPECT_EQ(points_[0].m_point, ON_3dPoint(101, 1, 201));
}

}  // namespace
