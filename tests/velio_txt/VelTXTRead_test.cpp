// Reading and writing point text files without the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommaLocale.h"
#include "TestFiles.h"
#include "VelTXT.h"

namespace {

// The two texts are borrowed pointers, to literals in the wanted lists and into the point array in
// what Points returns, so such a result must not be used once that array is changed or gone.
struct Expected {
  double x, y, z;
  const char* number;
  const char* description;
};

std::vector<Expected> Points(const ON_ClassArray<Vel3dPoint>& points) {
  std::vector<Expected> out;
  for (int i = 0; i < points.Count(); ++i) {
    // A reference, not a copy: the pointers taken below must belong to the array's element, not to
    // a local that ends with this turn of the loop.
    const Vel3dPoint& p = points[i];
    // The texts live in the array, which outlives the comparison.
    out.push_back({p.m_point.x, p.m_point.y, p.m_point.z, p.m_szNumber.GetString(), p.m_szDescription.GetString()});
  }
  return out;
}

void ExpectPoints(const ON_ClassArray<Vel3dPoint>& points, const std::vector<Expected>& want, const std::string& what) {
  const std::vector<Expected> got = Points(points);
  // The sizes are compared first because the loop indexes got by want's size. A failed ASSERT
  // leaves only this helper, so the calling test carries on with its next step.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << what << " point " << i;
    EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << what << " point " << i;
    EXPECT_DOUBLE_EQ(got[i].z, want[i].z) << what << " point " << i;
    // STREQ compares the characters; EXPECT_EQ on these pointers would compare addresses.
    EXPECT_STREQ(got[i].number, want[i].number) << what << " point " << i;
    EXPECT_STREQ(got[i].description, want[i].description) << what << " point " << i;
  }
}

// Reads `text` as a file with the given layout and delimiters.
int ReadText(const std::string& text, int layout, const char* delimiters, ON_ClassArray<Vel3dPoint>& points) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "points.txt", text);
  return VelTXT::Read(CString((dir / "points.txt").string()), layout, delimiters, &points);
}

// The same survey in each layout's column order: point 7 at easting 200,
// northing 100, elevation 5, described "tree"; point 8 without description.
TEST(VelTXTRead, EachLayoutReadsItsColumns) {
  struct Case {
    int layout;
    const char* file;
    std::vector<Expected> points;
  };
  // The layout number works like three bits: 1 puts a point number first, 2 adds a description
  // last, 4 puts northing before easting. Layout 5 is 4 + 1, so "7,100,200,5" gives number 7, x
  // 200, y 100, z 5. The second line of each file leaves out the description, which must then come
  // back empty, not drop the point.
  const std::vector<Case> cases = {
      {0, "200,100,5\n210,110,6\n", {{200, 100, 5, "", ""}, {210, 110, 6, "", ""}}},
      {1, "7,200,100,5\n8,210,110,6\n", {{200, 100, 5, "7", ""}, {210, 110, 6, "8", ""}}},
      {2, "200,100,5,tree\n210,110,6\n", {{200, 100, 5, "", "tree"}, {210, 110, 6, "", ""}}},
      {3, "7,200,100,5,tree\n8,210,110,6\n", {{200, 100, 5, "7", "tree"}, {210, 110, 6, "8", ""}}},
      {4, "100,200,5\n110,210,6\n", {{200, 100, 5, "", ""}, {210, 110, 6, "", ""}}},
      {5, "7,100,200,5\n8,110,210,6\n", {{200, 100, 5, "7", ""}, {210, 110, 6, "8", ""}}},
      {6, "100,200,5,tree\n110,210,6\n", {{200, 100, 5, "", "tree"}, {210, 110, 6, "", ""}}},
      {7, "7,100,200,5,tree\n8,110,210,6\n", {{200, 100, 5, "7", "tree"}, {210, 110, 6, "8", ""}}},
  };
  for (const Case& c : cases) {
    ON_ClassArray<Vel3dPoint> points;
    ASSERT_EQ(ReadText(c.file, c.layout, ",", points), 1) << "layout " << c.layout;
    ExpectPoints(points, c.points, "layout " + std::to_string(c.layout));
  }
}

TEST(VelTXTRead, TokensAndLines) {
  struct Case {
    const char* what;
    const char* file;
    int layout;
    const char* delimiters;
    std::vector<Expected> points;
  };
  // Delimiters are a set of characters, and a run of them counts as one break: "1,,2;;3" with ",;"
  // gives 1, 2, 3. A field left blank therefore can't hold its place, and later fields move up.
  // Number forms include a D exponent, so 1.25D1 is 12.5.
  const std::vector<Case> cases = {
      {"comma and blank as delimiters", "1.5, 2, 3\n", 0, ", ", {{1.5, 2, 3, "", ""}}},
      {"blanks around a token are not part of the number", "1.5, 2, 3\n", 0, ",", {{1.5, 2, 3, "", ""}}},
      {"two delimiters in a row make no empty field", "1,,2;;3\n", 0, ",;", {{1, 2, 3, "", ""}}},
      {"leading delimiters are skipped", "  ,1 2 3\n", 0, ", ", {{1, 2, 3, "", ""}}},
      {"a header line gives no point", "X,Y,Z\n1,2,3\n", 0, ",", {{1, 2, 3, "", ""}}},
      {"a number field that is not a number gives no point", "1.5abc,2,3\n4,5,6\n", 0, ",", {{4, 5, 6, "", ""}}},
      {"nan and infinity are no coordinates", "nan,1,2\ninf,1,2\n1,2,3\n", 0, ",", {{1, 2, 3, "", ""}}},
      {"a line ending before z gives no point", "1,2\n1,2,3\n", 0, ",", {{1, 2, 3, "", ""}}},
      {"tokens after z are ignored without a description", "1,2,3,4,5\n", 0, ",", {{1, 2, 3, "", ""}}},
      {"the description is one token", "1,2,3,big,tree,x\n", 2, ",", {{1, 2, 3, "", "big"}}},
      {"number forms", "-1.5e2,+.5,1.25D1\n", 0, ",", {{-150, 0.5, 12.5, "", ""}}},
      {"empty lines and CRLF line ends", "\n\r\n1,2,3\r\n\n4,5,6", 0, ",", {{1, 2, 3, "", ""}, {4, 5, 6, "", ""}}},
      {"a carriage return ends the line's text", "1,2,3\r9,9,9\n", 0, ",", {{1, 2, 3, "", ""}}},
      {"tab delimited with number and description", "P1\t1\t2\t3\tfence\n", 3, "\t", {{1, 2, 3, "P1", "fence"}}},
      {"no delimiter: no line gives a point", "1,2,3\n4 5 6\n", 0, "", {}},
      {"an empty file", "", 0, ",", {}},
  };
  for (const Case& c : cases) {
    ON_ClassArray<Vel3dPoint> points;
    // Read returns 1 even where no line gives a point: success means the file was read, not that
    // points were found.
    ASSERT_EQ(ReadText(c.file, c.layout, c.delimiters, points), 1) << c.what;
    ExpectPoints(points, c.points, c.what);
  }
}

// A line is one line however long: no piece of it is read as a line of its own.
TEST(VelTXTRead, LongLinesAreReadWhole) {
  // Grows by six characters a turn from five, to 2003. A reader that cut the line into pieces
  // could take a later 7,8,9 for a point of its own.
  std::string line = "1,2,3";
  while (line.size() < 2000) line += ",7,8,9";
  // The coordinates start after 300 blanks, so keeping only the start of a line would lose them.
  // The blanks are delimiters here and are skipped; the 600 x's form a token after z, which layout
  // 0 ignores.
  std::string padded = std::string(300, ' ') + "4 5 6 " + std::string(600, 'x');
  ON_ClassArray<Vel3dPoint> points;
  ASSERT_EQ(ReadText(line + "\n" + padded + "\n", 0, ", ", points), 1);
  ExpectPoints(points, {{1, 2, 3, "", ""}, {4, 5, 6, "", ""}}, "long lines");
}

TEST(VelTXTRead, RefusedCallsEmptyTheListAndSayWhy) {
  veltest::ScratchDir dir;
  veltest::WriteFileBytes(dir / "p.txt", "1,2,3\n");
  const CString file((dir / "p.txt").string());
  struct Case {
    const char* what;
    CString file;
    int layout;
    const char* error;
  };
  // Layouts run from 0 to 7, so -1 and 8 are the nearest values outside. A folder is tried as well
  // as a missing file because some systems let a folder be opened and fail only when it is read.
  const std::vector<Case> cases = {
      {"layout -1", file, -1, "Unknown point file layout"},
      {"layout 8", file, 8, "Unknown point file layout"},
      {"missing file", CString((dir / "none.txt").string()), 0, "Error reading point file"},
      {"a folder", CString(dir.path().string()), 0, "Error reading point file"},
  };
  for (const Case& c : cases) {
    ON_ClassArray<Vel3dPoint> points;
    // An old point is put in so that a count of 0 shows Read emptied the list.
    points.Append(Vel3dPoint(ON_3dPoint(9, 9, 9), "old", "old"));
    // Cleared first, so the text checked below must come from this call and not from the case
    // before.
    VelTXT::SetError("");
    EXPECT_EQ(VelTXT::Read(c.file, c.layout, ",", &points), 0) << c.what;
    EXPECT_EQ(points.Count(), 0) << c.what;
    EXPECT_STREQ(VelTXT::GetError(), c.error) << c.what;
  }
  VelTXT::SetError("");
  // File and layout are valid here, which leaves the null list as the only reason to refuse.
  EXPECT_EQ(VelTXT::Read(file, 0, ",", nullptr), 0);
  EXPECT_STREQ(VelTXT::GetError(), "No point list given");
}

TEST(VelTXTWrite, LinesOfThreeNumbers) {
  veltest::ScratchDir dir;
  ON_3dPointArray points;
  points.Append(ON_3dPoint(1, 2.5, -3));
  // Values chosen for fixed notation with six decimals: 1e6 must not turn into exponent form,
  // 0.0000004 rounds to zero, and 123.4567896 rounds up to 123.456790.
  points.Append(ON_3dPoint(1e6, 0.0000004, 123.4567896));
  const CString file((dir / "out.txt").string());
  ASSERT_EQ(VelTXT::Write(points, file, ","), 1);
  EXPECT_EQ(veltest::ReadFileBytes(dir / "out.txt"),
            "1.000000,2.500000,-3.000000\n1000000.000000,0.000000,123.456790\n");
  // Writing to the same file replaces its content. The delimiter goes in whole between numbers,
  // with none at the line's end.
  ASSERT_EQ(VelTXT::Write(points, file, " ; "), 1);
  EXPECT_EQ(veltest::ReadFileBytes(dir / "out.txt"),
            "1.000000 ; 2.500000 ; -3.000000\n1000000.000000 ; 0.000000 ; 123.456790\n");

  // And back, with the delimiters used.
  ON_ClassArray<Vel3dPoint> read;
  // Write takes the delimiter as a string, Read as a set of characters, so " ;" splits at every "
  // ; ".
  ASSERT_EQ(VelTXT::Read(file, 0, " ;", &read), 1);
  // The rounded values come back, not the originals: 0 for 0.0000004.
  ExpectPoints(read, {{1, 2.5, -3, "", ""}, {1e6, 0, 123.45679, "", ""}}, "round trip");

  // An empty array is a success and leaves an empty file, clearing the lines written before.
  ASSERT_EQ(VelTXT::Write(ON_3dPointArray(), file, ","), 1);
  EXPECT_EQ(veltest::ReadFileBytes(dir / "out.txt"), "");
}

TEST(VelTXTWrite, FailuresAreReported) {
  veltest::ScratchDir dir;
  ON_3dPointArray points;
  points.Append(ON_3dPoint(1, 2, 3));
  VelTXT::SetError("");
  // Write doesn't create missing folders on the way to the file.
  EXPECT_EQ(VelTXT::Write(points, CString((dir / "no" / "such" / "folder.txt").string()), ","), 0);
  EXPECT_STREQ(VelTXT::GetError(), "Unable to write to file");

  // The file opens but nothing can be written to it (a full disk).
  VelTXT::SetError("");
  // With buffered output a line this short may fail only at the flush or close, so Write's result
  // has to cover those too.
  EXPECT_EQ(VelTXT::Write(points, "/dev/full", ","), 0);
  EXPECT_STREQ(VelTXT::GetError(), "Unable to write to file");
}

TEST(VelTXTLocale, NumbersIgnoreTheProcessLocale) {
  veltest::CommaLocale locale;
  VEL_REQUIRE_COMMA_LOCALE(locale);
  veltest::ScratchDir dir;
  ON_3dPointArray points;
  points.Append(ON_3dPoint(1.5, -2.25, 3));
  const CString file((dir / "out.txt").string());
  ASSERT_EQ(VelTXT::Write(points, file, " "), 1);
  // With a decimal comma, plain printf formatting would give "1,500000" here.
  EXPECT_EQ(veltest::ReadFileBytes(dir / "out.txt"), "1.500000 -2.250000 3.000000\n");
  ON_ClassArray<Vel3dPoint> read;
  // Reads a fixed text, not the file just written, since a matching mistake in both directions
  // would cancel out.
  ASSERT_EQ(ReadText("1.5,2.25,3\n", 0, ",", read), 1);
  ExpectPoints(read, {{1.5, 2.25, 3, "", ""}}, "comma locale");
}

TEST(VelTXTLines, CleaningInPlace) {
  // Every position up to the entry length is looked at, also after a string end
  // was put in: the buffers are compared whole.
  struct Case {
    const char* what;
    std::string in;
    int which;  // 0 CleanLine, 1 CleanLine with characters, 2 RemoveNewLine
    const char* characters;
    std::string out;
  };
  using namespace std::string_literals;
  // Characters are replaced one for one, so the length stays: separators and quotes become blanks,
  // CR and LF become zero bytes. The s suffix keeps text after a zero byte, and "1 2\0" is split
  // from "3 4" because \03 would be read as one octal character.
  const std::vector<Case> cases = {
      {"standard characters", "a\t\"b\",c;d\r\n", 0, "", "a  b  c d\0\0"s},
      {"line end in the middle", "1,2\r3;4\n", 0, "",
       "1 2\0"
       "3 4\0"s},
      {"given characters", "1|2/3,4\n", 1, "|/", "1 2 3,4\0"s},
      {"given characters and CR", "x|y\ry|x", 1, "|", "x y\0y x"s},
      {"new line only", "a,b\r\nc\n", 2, "", "a,b\0\0c\0"s},
      {"empty", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    std::string buffer = c.in;
    switch (c.which) {
      case 0: VelTXT::CleanLine(buffer.data()); break;
      case 1: VelTXT::CleanLine(buffer.data(), c.characters); break;
      default: VelTXT::RemoveNewLine(buffer.data()); break;
    }
    // Comparing std::string objects covers the full length; a C string comparison would stop at
    // the first zero byte.
    EXPECT_EQ(buffer, c.out) << c.what;
  }
  // Null is accepted by all three; the test passes if the calls return.
  VelTXT::CleanLine(nullptr);
  VelTXT::CleanLine(nullptr, ",");
  VelTXT::RemoveNewLine(nullptr);
}

TEST(Vel3dPoint, CopiesAllThreeFields) {
  Vel3dPoint a(ON_3dPoint(1, 2, 3), "12", "pole");
  Vel3dPoint b;
  b = a;
  Vel3dPoint c(b);
  // Set on the copy must leave its sources alone: b still goes into the list as 12, pole, and a
  // keeps its description.
  c.Set(ON_3dPoint(4, 5, 6), "13", "fence");
  ON_ClassArray<Vel3dPoint> list;
  list.Append(b);
  list.Append(c);
  ExpectPoints(list, {{1, 2, 3, "12", "pole"}, {4, 5, 6, "13", "fence"}}, "copies");
  EXPECT_STREQ(a.m_szDescription, "pole");
}

}  // namespace
