/*
 * Pins down how CString and CStringArray behave, from formatting, comparison and case changes to
 * searching, editing and conversion between Windows-1252, wide text and UTF-8. Each test builds
 * its own strings, so the tests share no state and can run in any order. Inside a test the order
 * often counts, since many edits work in place and the next check relies on their result.
 */
#include <gtest/gtest.h>

#include <string>

#include "ClassLib.h"

namespace {

// Hands its arguments on as a va_list, so the test can reach CString::FormatV with plain
// arguments. The numbers in the attribute name parameter 1 as the format and parameter 2 as the
// first value to match against it.
CString FormatV(const char* format, ...) VEL_PRINTF_FORMAT(1, 2);
CString FormatV(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CString s;
  s.FormatV(format, args);
  va_end(args);
  return s;
}

TEST(CStringFormat, PrintfRules) {
  CString s;
  // 3.14 has four characters, so %5.2f pads it with one space on the left.
  s.Format("%d|%5.2f|%s|%c|%x|%%", -12, 3.14159, "text", 'Z', 255u);
  EXPECT_EQ(s, "-12| 3.14|text|Z|ff|%");
  s.Format("%f", 1.0 / 3.0);
  EXPECT_EQ(s, "0.333333");
  s.Format("%s version %d.%d", "Mesh Gate for Acrobat 9", 1, 0);
  EXPECT_EQ(s, "Mesh Gate for Acrobat 9 version 1.0");
  s.Format("no conversion at all");
  EXPECT_EQ(s, "no conversion at all");
  EXPECT_EQ(FormatV("%s, %f, %f, %f, %s", "P1", 1.5, -2.0, 0.0, "top"), "P1, 1.500000, -2.000000, 0.000000, top");

  // Long results are not cut at any internal buffer size.
  std::string big(5000, 'x');
  s.Format("[%s]", big.c_str());
  // 5000 letters plus two brackets make 5002; the check on the last two characters shows that the
  // tail was kept.
  EXPECT_EQ(s.GetLength(), 5002);
  EXPECT_EQ(s.Right(2), "x]");

  // A CString argument goes through its const char* view.
  CString name("A3DLIB.dll");
  s.Format("Error loading %s", static_cast<LPCSTR>(name));
  EXPECT_EQ(s, "Error loading A3DLIB.dll");
  s.AppendFormat(" (%d)", 7);
  EXPECT_EQ(s, "Error loading A3DLIB.dll (7)");
}

// One pair of strings with the expected result of both comparisons. Only signs are stored, so
// Compare may return any positive or negative number.
struct CompareCase {
  const char* a;
  const char* b;
  int exact;   // sign of Compare
  int noCase;  // sign of CompareNoCase
};

TEST(CStringCompare, ByteWiseAndNoCase) {
  const CompareCase cases[] = {
      {"abc", "abc", 0, 0},
      {"a", "b", -1, -1},
      {"b", "a", 1, 1},
      {"abc", "ABC", 1, 0},  // 'a' (0x61) sorts after 'A' (0x41)
      {"a", "B", 1, -1},     // exact is byte order, no-case folds first
      {"", "a", -1, -1},
      {"ab", "abc", -1, -1},
      {"\xE9", "z", 1, 1},                // bytes compare unsigned: 0xE9 > 'z'
      {"\xC9T\xC9", "\xE9t\xE9", -1, 0},  // "ÉTÉ" and "été" in Windows-1252
      {"\x8A", "\x9A", -1, 0},            // Š and š
      {"\xDF", "SS", 1, 1},               // ß has no one-letter capital
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    CString a(c.a);
    int exact = a.Compare(c.b);
    int noCase = a.CompareNoCase(c.b);
    // Reduces a result to -1, 0 or 1: a return of 32 becomes 1 - 0 = 1.
    EXPECT_EQ((exact > 0) - (exact < 0), c.exact);
    EXPECT_EQ((noCase > 0) - (noCase < 0), c.noCase);
    EXPECT_EQ(a == c.b, c.exact == 0);
    EXPECT_EQ(a != CString(c.b), c.exact != 0);
    EXPECT_EQ(a < CString(c.b), c.exact < 0);
  }
}

// Case changes follow Windows-1252, not a fixed distance between letters: 0xFF goes up to 0x9F,
// whereas subtracting 0x20 would give 0xDF, which is ß. The literals with 0xB0 are split because a
// C right after the escape would be read as one more hex digit.
TEST(CStringCase, WindowsLatinLetters) {
  const struct {
    const char* in;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"Hello, World 1", "HELLO, WORLD 1", "hello, world 1"},
      {"\xE9t\xE9", "\xC9T\xC9", "\xE9t\xE9"},  // été
      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
      {"\xDF\xD7\xF7", "\xDF\xD7\xF7", "\xDF\xD7\xF7"},  // ß, ×, ÷ stay
      {"\xB0"
       "C",
       "\xB0"
       "C",
       "\xB0"
       "c"},
  };
  for (const auto& c : cases) {
    CString u(c.in);
    CString l(c.in);
    EXPECT_EQ(u.MakeUpper(), c.upper) << c.in;
    EXPECT_EQ(l.MakeLower(), c.lower) << c.in;
  }
}

TEST(CStringCodePage, Windows1252ToAndFromWide) {
  const struct {
    const char* narrow;
    const wchar_t* wide;
  } cases[] = {
      {"\xB0", L"\u00B0"},                                            // degree sign
      {"\x80", L"\u20AC"},                                            // euro sign
      {"\x85", L"\u2026"},                                            // ellipsis
      {"\x8A", L"\u0160"}, {"\x9F", L"\u0178"}, {"\x81", L"\u0081"},  // no character: same code
      {"\xFF", L"\u00FF"}, {"abc", L"abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.narrow).ToWide(), std::wstring(c.wide)) << c.narrow;
    EXPECT_EQ(CString::FromWide(c.wide), c.narrow);
    EXPECT_EQ(CString(c.wide), c.narrow);
  }
  // Characters without a byte become '?', one per character.
  EXPECT_EQ(CString::FromWide(L"a\u4E2Db\U0001F600c\u0100"), "a?b?c?");
  EXPECT_EQ(CString::FromWide(static_cast<const wchar_t*>(nullptr)), "");

  // Collects the bytes 1 to 255, leaving out 0, which ends a C string. Both round trips must
  // return each byte unchanged, even 0x81, which has no character.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  CString every(all);
  EXPECT_EQ(CString::FromWide(every.ToWide()), every);
  EXPECT_EQ(CString::FromUtf8(every.ToUtf8()), every);
}

TEST(CStringCodePage, Utf8) {
  EXPECT_EQ(CString("25\xB0").ToUtf8(), "25\xC2\xB0");
  EXPECT_EQ(CString::FromUtf8("\xE2\x82\xAC 5"), "\x80 5");
  EXPECT_EQ(CString::FromUtf8("\xE4\xB8\xAD"), "?");  // no byte for it
  EXPECT_EQ(CString::FromUtf8("ok\xC2"), "ok?");      // cut short
  EXPECT_EQ(CString::FromUtf8("\x80x"), "?x");        // stray continuation byte
  // The '(' cannot continue the sequence, so 0xC3 alone becomes '?' and decoding resumes at the
  // '(' itself.
  EXPECT_EQ(CString::FromUtf8("\xC3(x"), "?(x");      // bad continuation
}

TEST(CStringPieces, ClampedLikeTheClassLibrary) {
  CString s("Hello World");
  EXPECT_EQ(s.GetLength(), 11);
  EXPECT_EQ(s.Left(5), "Hello");
  EXPECT_EQ(s.Left(50), "Hello World");
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.Right(5), "World");
  EXPECT_EQ(s.Right(50), "Hello World");
  EXPECT_EQ(s.Mid(6), "World");
  EXPECT_EQ(s.Mid(6, 3), "Wor");
  EXPECT_EQ(s.Mid(20), "");
  // A negative start is moved to 0 and the count stays 2, hence "He" and not an empty string.
  EXPECT_EQ(s.Mid(-3, 2), "He");
  EXPECT_EQ(s.Mid(9, 10), "ld");
  // The argument is a set of characters: H, e, l and l belong to it, and o ends the span.
  EXPECT_EQ(s.SpanIncluding("Hel"), "Hell");
  EXPECT_EQ(s.SpanExcluding(" "), "Hello");
  EXPECT_EQ(s.GetAt(4), 'o');
  EXPECT_EQ(s[0], 'H');
  EXPECT_THROW(s.GetAt(11), std::out_of_range);
}

TEST(CStringSearch, FindAndReverseFind) {
  CString s("a;b;c.txt");
  EXPECT_EQ(s.Find(';'), 1);
  EXPECT_EQ(s.Find(';', 2), 3);
  EXPECT_EQ(s.Find(';', 4), -1);
  EXPECT_EQ(s.Find('x', 100), -1);
  EXPECT_EQ(s.Find("b;c"), 2);
  EXPECT_EQ(s.Find("b;c", 3), -1);
  EXPECT_EQ(s.Find("zzz"), -1);
  EXPECT_EQ(s.ReverseFind(';'), 3);
  EXPECT_EQ(s.ReverseFind('q'), -1);
  // Returns the first position in the text that holds either character: ';' at 1 comes before '.'
  // at 5, whatever their order in the argument.
  EXPECT_EQ(s.FindOneOf(".;"), 1);
  EXPECT_EQ(CString().Find('a'), -1);
}

TEST(CStringEdit, ReplaceRemoveInsertDeleteTrim) {
  CString s("one two one");
  EXPECT_EQ(s.Replace("one", "three"), 2);
  EXPECT_EQ(s, "three two three");
  EXPECT_EQ(s.Replace("", "x"), 0);
  EXPECT_EQ(s.Replace('t', 'T'), 3);
  EXPECT_EQ(s, "Three Two Three");
  EXPECT_EQ(s.Remove(' '), 2);
  EXPECT_EQ(s, "ThreeTwoThree");
  // Insert returns the new length, 13 + 1 = 14. An index past the end, such as 100 below, appends.
  EXPECT_EQ(s.Insert(5, " "), 14);
  EXPECT_EQ(s.Insert(100, '!'), 15);
  EXPECT_EQ(s, "Three TwoThree!");
  EXPECT_EQ(s.Delete(6, 3), 12);
  EXPECT_EQ(s, "Three Three!");
  // Only the '!' is left from index 11 on, so the count of 50 is cut to 1.
  EXPECT_EQ(s.Delete(11, 50), 11);

  CString t(" \t text \r\n");
  // Trimming works in place, so each check trims its own copy of t.
  EXPECT_EQ(CString(t).TrimLeft(), "text \r\n");
  EXPECT_EQ(CString(t).TrimRight(), " \t text");
  EXPECT_EQ(CString(t).Trim(), "text");
  EXPECT_EQ(CString("xxaxx").Trim('x'), "a");
  EXPECT_EQ(CString("\\path\\").Trim("\\/"), "path");
  EXPECT_EQ(CString("   ").Trim(), "");

  CString r("abc");
  EXPECT_EQ(r.MakeReverse(), "cba");
  r.SetAt(0, 'z');
  EXPECT_EQ(r, "zba");
  r.Empty();
  EXPECT_TRUE(r.IsEmpty());
}

TEST(CStringBuffer, GetBufferReleaseBuffer) {
  CString s("abc");
  char* buf = s.GetBuffer(260);
  std::snprintf(buf, 260, "%s", "C:/folder/file.3dm");
  // Sets the length again from the terminator that snprintf wrote; without this call the length
  // would not follow the text put in through the pointer.
  s.ReleaseBuffer();
  EXPECT_EQ(s, "C:/folder/file.3dm");
  EXPECT_EQ(s.GetLength(), 18);

  buf = s.GetBuffer(0);
  buf[2] = '\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s, "C:");

  buf = s.GetBufferSetLength(4);
  buf[2] = 'x';
  buf[3] = 'y';
  // An explicit length of 3 keeps the x at index 2 and drops the y at index 3.
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, "C:x");
}

TEST(CStringOperators, ConcatenationAndConversion) {
  CString a("a");
  CString b = a + "b" + 'c' + CString("d");
  EXPECT_EQ(b, "abcd");
  EXPECT_EQ("x" + b, "xabcd");
  b += "e";
  b += 'f';
  b += CString("g");
  EXPECT_EQ(b, "abcdefg");
  EXPECT_STREQ(static_cast<LPCSTR>(b), "abcdefg");
  EXPECT_STREQ(CString(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(CString('-', 3), "---");
  EXPECT_EQ(CString("abcdef", 3), "abc");
  EXPECT_TRUE(CString("a") < CString("b"));
  EXPECT_TRUE(CString("b") > "a");
}

TEST(CStringArray, AddInsertRemove) {
  CStringArray list;
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.Add("a"), 0);
  EXPECT_EQ(list.Add(CString("b")), 1);
  // Inserts two copies, which makes a, x, x, b.
  list.InsertAt(1, "x", 2);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list[1], "x");
  EXPECT_EQ(list.GetAt(3), "b");
  list.RemoveAt(1, 2);
  EXPECT_EQ(list.GetSize(), 2);
  list.SetAt(0, "z");
  EXPECT_EQ(list[0], "z");
  // Growing from two elements to index 4 makes five; the new ones between, 2 and 3, are empty.
  list.SetAtGrow(4, "e");
  EXPECT_EQ(list.GetSize(), 5);
  EXPECT_EQ(list[3], "");

  CStringArray other;
  other.Add("1");
  other.Append(list);
  EXPECT_EQ(other.GetSize(), 6);
  // Appending an array to itself must add just the 6 elements it had at the start.
  other.Append(other);
  EXPECT_EQ(other.GetSize(), 12);
  other.Copy(list);
  EXPECT_EQ(other.GetSize(), 5);
  other.InsertAt(0, &list);
  EXPECT_EQ(other.GetSize(), 10);
  EXPECT_THROW(other.GetAt(10), std::out_of_range);
  // Index 9 exists, but a count of 2 would also need index 10.
  EXPECT_THROW(other.RemoveAt(9, 2), std::out_of_range);
  other.RemoveAll();
  EXPECT_TRUE(other.IsEmpty());
}

}  // namespace
