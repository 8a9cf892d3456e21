/*
 * Implements a byte string over one std::string member, s_, whose bytes are read as Windows-1252.
 * Editing methods change s_ in place or build a new string and swap it in, while the methods that
 * take pieces return new objects. Indexes are ints, so most methods first clamp or reject them and
 * only then cast to size_t. Wide and UTF-8 input is decoded to code points and funnelled through
 * FromCodePoint into single bytes; the way back goes through CodePageToUnicode. A pointer from
 * GetBuffer or the LPCSTR conversion points into s_ and is only good until the string next
 * changes.
 */
#include "CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "containers/ON_String.h"

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes without a character (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as Windows does.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Plain char may be signed, so 0xE9 could arrive as -23. Going through unsigned char keeps the
// range tests and the table index below correct for bytes from 0x80 up.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Case folding within Windows-1252: ASCII, Latin-1 letters (not 0xD7/0xF7,
// 0xDF has no capital), and the letters at 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E, 0x9F/0xFF.
unsigned char ToUpper1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // The accented capitals sit 32 below their small letters, as in ASCII: 0xE9 becomes 0xC9. 0xDF
  // lies outside the range and falls through to the default unchanged.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

// Exact inverse of ToUpper1252 for the paired letters; change both together, or MakeUpper followed
// by MakeLower stops giving the small letters back.
unsigned char ToLower1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

// Reduces any difference to -1, 0 or 1, because strcmp promises only the sign of its result.
int Sign(int v) { return (v > 0) - (v < 0); }

// A fixed ASCII set rather than isspace, so trimming does not depend on the locale. The no-break
// space 0xA0 is not in it and survives Trim().
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The one place where a character without a Windows-1252 byte turns into '?'. FromWide and
// FromUtf8 both end here, so they substitute alike.
char FromCodePoint(char32_t cp) {
  unsigned char b = 0;
  return CString::UnicodeToCodePage(cp, b) ? static_cast<char>(b) : '?';
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CString::CString(const char* text) : s_(text ? text : "") {}

// Copies exactly length bytes, zero bytes included, so text must have that many. A null pointer or
// a length of zero or less gives an empty string.
CString::CString(const char* text, int length) {
  if (text && length > 0) s_.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) s_.assign(static_cast<size_t>(repeat), ch);
}

CString::CString(const unsigned char* text) : s_(text ? reinterpret_cast<const char*>(text) : "") {}

CString::CString(const wchar_t* text) : s_(FromWide(text).s_) {}

CString& CString::operator=(const char* text) {
  s_ = text ? text : "";
  return *this;
}

CString& CString::operator=(char ch) {
  s_.assign(1, ch);
  return *this;
}

CString& CString::operator=(const wchar_t* text) {
  s_ = FromWide(text).s_;
  return *this;
}

// ---------------------------------------------------------------------------
// Access

char CString::GetAt(int index) const {
  // An index equal to the length is rejected too: the terminating zero is not readable through
  // GetAt or operator[].
  if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::GetAt: index out of range");
  return s_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::SetAt: index out of range");
  s_[static_cast<size_t>(index)] = ch;
}

// Growing pads with zero bytes and raises GetLength() at once, so ReleaseBuffer must follow to set
// the real length. A minLength below the current length changes nothing; this call never shortens
// the text.
LPSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength), '\0');
  return s_.data();
}

// Unlike GetBuffer this also cuts a longer string down to length. A negative length counts as 0.
LPSTR CString::GetBufferSetLength(int length) {
  s_.resize(static_cast<size_t>(std::max(length, 0)), '\0');
  return s_.data();
}

// With -1 the text ends at its first zero byte: after GetBuffer(260) and writing "abc" the length
// goes from 260 to 3. An explicit length can only shorten, since it is capped at the current size.
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    s_.resize(std::strlen(s_.c_str()));
  } else {
    s_.resize(std::min(static_cast<size_t>(newLength), s_.size()));
  }
}

// ---------------------------------------------------------------------------
// Comparison

int CString::Compare(LPCSTR other) const {
  // strcmp compares as unsigned char, which is the byte-wise order wanted.
  return Sign(std::strcmp(s_.c_str(), other ? other : ""));
}

// Both sides are folded to lower case, which also fixes where punctuation sorts: '_' (0x5F) comes
// before 'Z' here, as that is compared as 'z' (0x7A), but after 'Z' (0x5A) in Compare. A null
// argument counts as an empty string.
int CString::CompareNoCase(LPCSTR other) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(s_.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
  for (;; ++a, ++b) {
    int ca = ToLower1252(*a);
    int cb = ToLower1252(*b);
    if (ca != cb) return Sign(ca - cb);
    // Both bytes are equal at this point, so a zero means that both strings end together. If only
    // one ends, the difference above has already returned.
    if (ca == 0) return 0;
  }
}

// ---------------------------------------------------------------------------
// Pieces

CString CString::Left(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(s_.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

// Passes the whole length as the count and leaves it to the other overload to cut it to what
// remains after first.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  // first must be clamped before count: it keeps GetLength() - first from going negative, and
  // std::clamp needs its upper bound not below the lower one. For "abcde", Mid(3, 10) becomes
  // first 3, count 2 and gives "de".
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

// Null acts as an empty set. Here that gives an empty result, while in SpanExcluding nothing stops
// the scan and the text up to its first zero byte comes back.
CString CString::SpanIncluding(LPCSTR charSet) const {
  size_t n = std::strspn(s_.c_str(), charSet ? charSet : "");
  return CString(s_.substr(0, n));
}

CString CString::SpanExcluding(LPCSTR charSet) const {
  size_t n = std::strcspn(s_.c_str(), charSet ? charSet : "");
  return CString(s_.substr(0, n));
}

// ---------------------------------------------------------------------------
// Searching

int CString::Find(char ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t pos = s_.find(ch, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(LPCSTR sub, int start) const {
  // start may equal the length here, unlike in the char overload, but the search then finds
  // nothing.
  if (!sub || start < 0 || start > GetLength()) return -1;
  // An empty sub matches at start only while a character stands there: in "abc", Find("", 1) is 1
  // and Find("", 3) is -1.
  if (*sub == '\0') return start < GetLength() ? start : -1;
  size_t pos = s_.find(sub, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
  size_t pos = s_.rfind(ch);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(LPCSTR charSet) const {
  if (!charSet || !*charSet) return -1;
  size_t pos = s_.find_first_of(charSet);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// ---------------------------------------------------------------------------
// Editing

int CString::Replace(char oldCh, char newCh) {
  int n = 0;
  for (char& c : s_) {
    if (c == oldCh) {
      c = newCh;
      ++n;
    }
  }
  return n;
}

// Scans left to right and copies into out, so inserted text is never searched again and matches do
// not overlap: replacing "aa" by "a" in "aaaa" gives "aa" and returns 2. A null newText deletes
// the matches; a null or empty oldText does nothing, as an empty one would match forever.
int CString::Replace(LPCSTR oldText, LPCSTR newText) {
  if (!oldText || !*oldText) return 0;
  const std::string from(oldText);
  const std::string to(newText ? newText : "");
  std::string out;
  int n = 0;
  size_t pos = 0;
  for (;;) {
    size_t hit = s_.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(s_, pos, hit - pos);
    out += to;
    pos = hit + from.size();
    ++n;
  }
  // With no match s_ stays as it is; otherwise the tail after the last match still has to be
  // copied before the swap.
  if (n) {
    out.append(s_, pos, std::string::npos);
    s_.swap(out);
  }
  return n;
}

// std::remove only moves the kept bytes forward; the erase cuts the leftover tail, and the size
// difference is the count removed.
int CString::Remove(char ch) {
  size_t before = s_.size();
  s_.erase(std::remove(s_.begin(), s_.end(), ch), s_.end());
  return static_cast<int>(before - s_.size());
}

int CString::Insert(int index, char ch) {
  index = std::clamp(index, 0, GetLength());
  s_.insert(static_cast<size_t>(index), 1, ch);
  return GetLength();
}

// Positions outside the text are pulled to its nearest end, so a large index appends. Null text
// inserts nothing, and the current length is still returned.
int CString::Insert(int index, LPCSTR text) {
  index = std::clamp(index, 0, GetLength());
  if (text) s_.insert(static_cast<size_t>(index), text);
  return GetLength();
}

// A negative index becomes 0 without reducing count: Delete(-2, 3) on "abcdef" removes "abc". The
// result is the new length, not the number removed.
int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) {
    s_.erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, GetLength() - index)));
  }
  return GetLength();
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < s_.size() && IsSpace(s_[i])) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char target) {
  size_t i = 0;
  while (i < s_.size() && s_[i] == target) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(LPCSTR targets) {
  if (!targets) return *this;
  size_t i = s_.find_first_not_of(targets);
  // npos means that every character is in the set, or that the string is empty, so the whole text
  // goes.
  s_.erase(0, i == std::string::npos ? s_.size() : i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = s_.size();
  while (n > 0 && IsSpace(s_[n - 1])) --n;
  s_.resize(n);
  return *this;
}

CString& CString::TrimRight(char target) {
  size_t n = s_.size();
  while (n > 0 && s_[n - 1] == target) --n;
  s_.resize(n);
  return *this;
}

CString& CString::TrimRight(LPCSTR targets) {
  if (!targets) return *this;
  size_t i = s_.find_last_not_of(targets);
  // i is the last character to keep, hence i + 1 as the new length; npos leaves nothing.
  s_.resize(i == std::string::npos ? 0 : i + 1);
  return *this;
}

// Trimming the right end first leaves fewer bytes to move when the left end is erased. The result
// is the same either way.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(LPCSTR targets) { return TrimRight(targets).TrimLeft(targets); }

CString& CString::MakeUpper() {
  for (char& c : s_) c = static_cast<char>(ToUpper1252(Byte(c)));
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : s_) c = static_cast<char>(ToLower1252(Byte(c)));
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(s_.begin(), s_.end());
  return *this;
}

// ---------------------------------------------------------------------------
// Formatting

void CString::Format(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(LPCSTR format, va_list args) {
  if (!format) {
    s_.clear();
    return;
  }
  va_list probe;
  // Measuring uses up an argument list, and args is needed again for the real output, so the first
  // pass runs on a copy.
  va_copy(probe, args);
  int n = std::vsnprintf(nullptr, 0, format, probe);
  va_end(probe);
  if (n < 0) {
    s_.clear();
    return;
  }
  // n leaves out the terminating zero that vsnprintf writes, so the buffer has one byte more and
  // is cut back afterwards. s_ is replaced last, which lets an argument point into this very
  // string.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  s_.swap(out);
}

void CString::AppendFormat(LPCSTR format, ...) {
  // Formatting into a separate string keeps arguments that point into this one valid until the
  // append.
  CString tail;
  va_list args;
  va_start(args, format);
  tail.FormatV(format, args);
  va_end(args);
  s_ += tail.s_;
}

// ---------------------------------------------------------------------------
// Code pages

char32_t CString::CodePageToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

bool CString::UnicodeToCodePage(char32_t code, unsigned char& byte) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
    byte = static_cast<unsigned char>(code);
    return true;
  }
  // The table is searched backwards for the rest: 0x2122 stands at index 25 and gives byte 0x99.
  // Codes 0x80 to 0x9F succeed only for the five values the table maps to themselves. On failure
  // byte is left untouched.
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == code) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

CString CString::FromWide(const wchar_t* text) { return text ? FromWide(std::wstring_view(text)) : CString(); }

CString CString::FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = static_cast<char32_t>(text[i]);
    // A UTF-16 surrogate pair is one code point (and one '?').
    if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
      char32_t lo = static_cast<char32_t>(text[i + 1]);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        ++i;
        // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An
        // unpaired half is not combined and ends up as its own '?'.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
      }
    }
    out += FromCodePoint(cp);
  }
  return CString(std::move(out));
}

std::wstring CString::ToWide() const {
  std::wstring out;
  out.reserve(s_.size());
  // Every code in the table is below 0x10000, so one wchar_t per byte is enough even where it has
  // 16 bits.
  for (char c : s_) out += static_cast<wchar_t>(CodePageToUnicode(Byte(c)));
  return out;
}

// The lead byte gives the first bits and the number of continuation bytes, each of which adds six:
// E2 82 AC builds 0x2, 0x82, 0x20AC and is stored as byte 0x80.
CString CString::FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = Byte(utf8[i]);
    char32_t cp = 0;
    size_t extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out += '?';  // stray continuation or invalid lead byte
      ++i;
      continue;
    }
    if (i + extra >= utf8.size()) {  // truncated sequence at the end
      out += '?';
      break;
    }
    bool ok = true;
    for (size_t k = 1; ok && k <= extra; ++k) {
      unsigned char cc = Byte(utf8[i + k]);
      if ((cc & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out += '?';
      // Only the lead byte is given up, so the next one is decoded afresh: C3 41 42 gives "?AB".
      ++i;
      continue;
    }
    out += FromCodePoint(cp);
    i += extra + 1;
  }
  return CString(std::move(out));
}

std::string CString::ToUtf8() const {
  std::wstring wide;
  wide.reserve(s_.size());
  for (char c : s_) wide += static_cast<wchar_t>(CodePageToUnicode(Byte(c)));
  return ON_WideToUTF8(wide.data(), wide.size());  // the kernel's encoder, the one of the code base
}

// ---------------------------------------------------------------------------
// Free operators

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}

// A null a starts as an empty string through the constructor, and += skips null text, so null
// operands add nothing.
CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

// Writes the stored Windows-1252 bytes as they are; use ToUtf8() for output that must be UTF-8.
std::ostream& operator<<(std::ostream& os, const CString& s) { return os << s.str(); }
