// Arrays, strings, UUIDs, colours and the text log.
#include "opennurbs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Drives each container or text class through a short run of calls and compares every step with a
// literal result, so later expectations in a test rest on the edits before them. The tests share
// no objects, only CompareInt, which orders ints ascending for both sorting and binary search; the
// two must agree on the order or the search misses. It compares instead of subtracting, so extreme
// values cannot overflow. ASSERT macros stand where a failure would make the following lines index
// or read something meaningless.
int CompareInt(const int* a, const int* b) { return (*a < *b) ? -1 : (*a > *b ? 1 : 0); }

TEST(OnSimpleArray, AppendInsertRemoveAndCapacity) {
  ON_SimpleArray<int> a;
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.First(), nullptr);
  for (int i = 0; i < 100; ++i) a.Append(i);
  EXPECT_EQ(a.Count(), 100);
  EXPECT_GE(a.Capacity(), 100);
  // Appending an element of the array itself while it grows.
  a.SetCapacity(a.Count());
  // Capacity was just cut to the count, so this append must reallocate while its argument still
  // refers to a slot in the old block. The value 5 has to be taken before that block goes away.
  a.Append(a[5]);
  EXPECT_EQ(*a.Last(), 5);
  a.Insert(0, -1);
  EXPECT_EQ(a[0], -1);
  EXPECT_EQ(a[1], 0);
  // The array holds 102 elements here. Remove(0) takes the inserted -1 and Remove() takes the last
  // element, the appended 5, which leaves 0 to 99.
  a.Remove(0);
  a.Remove();
  EXPECT_EQ(a.Count(), 100);
  // With 100 elements, index 100 is one past the end; At answers null on both sides of the range.
  EXPECT_EQ(a.At(100), nullptr);
  EXPECT_EQ(a.At(-1), nullptr);
  a.SetCount(120);
  EXPECT_EQ(a[119], 0);  // grown elements are zero
  int& n = a.AppendNew();
  EXPECT_EQ(n, 0);
  // Empty drops the elements but keeps the block for reuse, while Destroy gives the block back
  // too.
  a.Empty();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_GT(a.Capacity(), 0);
  a.Destroy();
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_EQ(a.Array(), nullptr);
}

TEST(OnSimpleArray, CopySortSearch) {
  ON_SimpleArray<int> a;
  const int v[] = {5, 3, 9, 1, 7};
  a.Append(5, v);
  ON_SimpleArray<int> b(a);
  b[0] = 100;
  EXPECT_EQ(a[0], 5);  // deep copy
  int index[5];
  // Sorting through an index leaves the values where they are: for {5, 3, 9, 1, 7}, index[0]
  // becomes 3 and index[4] becomes 2.
  ASSERT_TRUE(a.Sort(ON::quick_sort, index, CompareInt));
  EXPECT_EQ(a[index[0]], 1);
  EXPECT_EQ(a[index[4]], 9);
  // BinarySearch below needs the values themselves in order; they are now {1, 3, 5, 7, 9}, so 7
  // sits at position 3.
  a.QuickSort(CompareInt);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[4], 9);
  const int key = 7;
  EXPECT_EQ(a.BinarySearch(&key, CompareInt), 3);
  EXPECT_EQ(a.Search(9), 4);
  EXPECT_EQ(a.Search(42), -1);
}

// Blocks of 2 MB and more are mapped apart from the heap: growing across that
// size, copying, moving and shrinking must keep every value, and fresh capacity
// reads as zero on both sides of it.
TEST(OnSimpleArray, LargeBlocksKeepValuesAcrossGrowthCopyAndMove) {
  ON_SimpleArray<ON_3fPoint> a;
  const int n = 400000;  // 4.8 MB of points, grown through every size below
  for (int i = 0; i < n; ++i) a.Append(ON_3fPoint(static_cast<float>(i), 1.0f, -2.0f));
  ON_SimpleArray<ON_3fPoint> copy(a);
  ON_SimpleArray<ON_3fPoint> moved(std::move(a));
  // The moved-from array must let go of its block, or two arrays would free the same memory.
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Array(), nullptr);
  ASSERT_EQ(moved.Count(), n);
  ASSERT_EQ(copy.Count(), n);
  for (int i : {0, 1, n / 2, n - 1}) {
    EXPECT_EQ(moved[i].x, static_cast<float>(i));
    EXPECT_EQ(copy[i].x, static_cast<float>(i));
  }
  // Capacity below the count cuts the count as well: 40000 points of 12 bytes remain, about 480
  // KB.
  moved.SetCapacity(n / 10);  // back under 2 MB: onto the heap
  EXPECT_EQ(moved.Count(), n / 10);
  EXPECT_EQ(moved[n / 10 - 1].x, static_cast<float>(n / 10 - 1));
  // 1000 doubles take 8000 bytes and 1 << 20 doubles take 8 MB, one on each side of the 2 MB
  // limit. The count stays 0, so the slots are read through Array().
  for (int capacity : {1000, 1 << 20}) {
    ON_SimpleArray<double> fresh;
    fresh.SetCapacity(capacity);
    bool zero = true;
    for (int i = 0; i < capacity; ++i) zero &= fresh.Array()[i] == 0.0;
    EXPECT_TRUE(zero) << capacity;
  }
}

TEST(OnClassArray, HoldsRealObjectsAndCopiesDeeply) {
  ON_ClassArray<ON_wString> a;
  a.AppendNew() = L"first";
  a.Append(ON_wString(L"second"));
  a.Insert(1, ON_wString(L"middle"));
  ASSERT_EQ(a.Count(), 3);
  EXPECT_EQ(a[1], ON_wString(L"middle"));
  ON_ClassArray<ON_wString> b = a;
  b[0] = L"changed";
  EXPECT_EQ(a[0], ON_wString(L"first"));
  a.Remove(0);
  EXPECT_EQ(a[0], ON_wString(L"middle"));
  // Two strings are left at this point, and the three added slots must be constructed empty
  // strings.
  a.SetCount(5);
  EXPECT_TRUE(a[4].IsEmpty());
  a.Destroy();
  EXPECT_EQ(a.Count(), 0);
  ON_ObjectArray<ON_wString> o;
  o.Append(L"x");
  EXPECT_EQ(o.Count(), 1);
}

TEST(OnWString, Utf16RoundTripIncludingAstralPlane) {
  // U+1F600 needs a surrogate pair, so this text has six UTF-16 units but five code points.
  const std::u16string utf16 = u"A\u00e9\u4e2d\U0001F600z";
  const ON_wString w = ON_wString::FromUTF16(utf16.data(), utf16.size());
  ASSERT_EQ(w.Length(), 5);  // one wchar_t per code point
  EXPECT_EQ(static_cast<char32_t>(w[3]), U'\U0001F600');
  EXPECT_EQ(w.ToUTF16(), utf16);
  // UTF-8 both ways.
  const ON_String s(w);
  EXPECT_STREQ(s.Array(), "A\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80z");
  EXPECT_EQ(ON_wString(s), w);
  // A lone surrogate becomes the replacement character.
  const char16_t lone[] = {u'a', 0xD800, u'b'};
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // \xFFFD escape.
  EXPECT_EQ(ON_wString::FromUTF16(lone, 3), ON_wString(L"a\xFFFD"
                                                       L"b"));
  // Bytes that are not UTF-8 are read as Latin-1.
  EXPECT_EQ(ON_wString("caf\xe9"), ON_wString(L"caf\xe9"));
}

TEST(OnWString, CompareFindFormat) {
  ON_wString s(L"Layer 01");
  EXPECT_EQ(s.CompareNoCase(L"LAYER 01"), 0);
  EXPECT_NE(s.Compare(L"LAYER 01"), 0);
  // A case-sensitive comparison would give the opposite sign, since 'a' sorts after 'A'.
  EXPECT_LT(ON_wString(L"abc").CompareNoCase(L"ABD"), 0);
  EXPECT_EQ(s.Find(L"01"), 6);
  EXPECT_EQ(s.Left(5), ON_wString(L"Layer"));
  EXPECT_EQ(s.Mid(6), ON_wString(L"01"));
  EXPECT_TRUE(ON_wString().IsEmpty());
  EXPECT_STREQ(static_cast<const wchar_t*>(ON_wString()), L"");
  ON_wString f;
  // Windows conventions: %s takes a wide string, %S a narrow one.
  f.Format(L"%s-%S-%d-%.2f", L"wide", "narrow", 42, 1.5);
  EXPECT_EQ(f, ON_wString(L"wide-narrow-42-1.50"));
  ON_String n;
  n.Format("%s=%d", "x", 7);
  EXPECT_EQ(n, ON_String("x=7"));
  ON_wString t(L"  padded \t");
  t.TrimLeftAndRight();
  EXPECT_EQ(t, ON_wString(L"padded"));
  EXPECT_TRUE(ON_wString(L"model.3DM").WildCardMatchNoCase(L"*.3dm"));
}

TEST(OnUuid, CreateParsePrintCompare) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    ON_UUID u;
    ASSERT_TRUE(ON_CreateUuid(u));
    EXPECT_FALSE(ON_UuidIsNil(u));
    EXPECT_EQ((u.Data3 >> 12) & 0xF, 4);  // version 4
    EXPECT_EQ(u.Data4[0] & 0xC0, 0x80);   // RFC 4122 variant
    // 36 characters plus the terminating zero.
    char s[37];
    seen.insert(ON_UuidToString(u, s));
    EXPECT_EQ(ON_UuidFromString(s), u);
  }
  EXPECT_EQ(seen.size(), 64u);
  const ON_UUID a = ON_UuidFromString("{60B5DBBD-E660-11d3-BFE4-0010830122F0}");
  EXPECT_EQ(a.Data1, 0x60B5DBBDu);
  EXPECT_EQ(a.Data2, 0xE660);
  EXPECT_EQ(a.Data3, 0x11d3);
  EXPECT_EQ(a.Data4[0], 0xBF);
  EXPECT_EQ(a.Data4[7], 0xF0);
  ON_String str;
  ON_UuidToString(a, str);
  EXPECT_EQ(str, ON_String("60B5DBBD-E660-11D3-BFE4-0010830122F0"));
  EXPECT_TRUE(ON_UuidIsNil(ON_UuidFromString("not a uuid")));
  EXPECT_TRUE(ON_UuidIsNil(ON_UuidFromString("60B5DBBD-E660-11d3-BFE4-0010830122F")));  // one digit short
  EXPECT_LT(ON_UuidCompare(ON_nil_uuid, a), 0);
  // A null pointer compares as the nil UUID.
  EXPECT_EQ(ON_UuidCompare(nullptr, &ON_nil_uuid), 0);
  EXPECT_TRUE(a != ON_nil_uuid);
}

TEST(OnColor, PacksLikeColorref) {
  const ON_Color c(10, 20, 30);
  // Red is the lowest byte: 10, 20 and 30 are 0x0A, 0x14 and 0x1E.
  EXPECT_EQ(static_cast<unsigned int>(c), 0x001E140Au);
  EXPECT_EQ(c.Red(), 10);
  EXPECT_EQ(c.Green(), 20);
  EXPECT_EQ(c.Blue(), 30);
  EXPECT_EQ(c.Alpha(), 0);
  ON_Color d(0x80FF0000u);
  EXPECT_EQ(d.Blue(), 255);
  EXPECT_EQ(d.Red(), 0);
  EXPECT_EQ(d.Alpha(), 128);
  // 300 becomes 255 and -5 becomes 0; the earlier alpha of 128 is cleared as well.
  d.SetRGB(300, -5, 7);  // clamped
  EXPECT_EQ(static_cast<unsigned int>(d), 0x000700FFu);
  const unsigned long as_long = ON_Color(1, 2, 3);
  EXPECT_EQ(as_long, 0x030201ul);
}

TEST(OnTextLog, WritesIndentedTextIntoWideString) {
  ON_wString out;
  {
    // The log writes into out, so the inner block ends the log before the text is compared.
    ON_TextLog log(out);
    log.SetIndentSize(2);
    log.Print("top %d\n", 1);
    // The indent shows at the start of each line until PopIndent, so the wide text and the point
    // get two spaces and "end" gets none.
    log.PushIndent();
    log.Print(L"wide %s\n", L"\x4e2d");
    log.Print(ON_3dPoint(1, 2, 3));
    log.PrintNewLine();
    log.PopIndent();
    log.Print("end");
  }
  EXPECT_EQ(out, ON_wString(L"top 1\n  wide \x4e2d\n  (1,2,3)\nend"));
  ON_TextLog silent(static_cast<std::FILE*>(nullptr));
  silent.Print("goes nowhere %d\n", 5);
}

}  // namespace
