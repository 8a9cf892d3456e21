/*
 * Holds the text encoders, the printf-style formatters, the wildcard matcher and the two string
 * classes that use them, one storing bytes and one storing wide characters. Conversion between the
 * classes runs through ON_WideToUTF8 and ON_UTF8ToWide, one code point at a time. Formatting
 * builds the complete result before it is assigned, so arguments may point into the string being
 * overwritten. The two classes mirror each other: a null source or comparison text counts as
 * empty, and a failed search returns -1.
 */
#include "ON_String.h"

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <vector>

// ------------------------------------------------------------ encodings
namespace {
// Stands in for code points that cannot be encoded and for unpaired UTF-16 surrogates; the UTF-8
// decoder does not use it.
constexpr char32_t kReplacement = 0xFFFD;

// Rejects the surrogate range and values past the end of Unicode. char32_t is unsigned, so a
// negative wchar_t cast to it becomes huge and is rejected too.
bool IsValidCodePoint(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

// The size of c picks one to four bytes: the lead byte carries the length mark and the top bits,
// each later byte six more bits. U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUTF8(std::string& out, char32_t c) {
  if (!IsValidCodePoint(c)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; a byte that does not start a valid
// sequence is taken as Latin-1 so that legacy 8-bit text survives.
char32_t DecodeUTF8(const unsigned char* s, std::size_t n, std::size_t& i) {
  // The caller must keep i below n. Each return path advances i, by the sequence length on success
  // and by 1 otherwise, which is what ends the caller's loop.
  const unsigned char b0 = s[i];
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t c = 0;
  // The high bits of the lead byte give the length, and the mask leaves its payload. C3 A9 starts
  // with c = 3, then (3 << 6) | 0x29 gives U+00E9.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    c = b0 & 0x07;
  }
  // Length 0 means a stray continuation byte or a lead byte of F8 and above. The second test stops
  // a sequence cut off by the end of the input from being read past n.
  if (len == 0 || i + len > n) {
    ++i;
    return b0;
  }
  for (int k = 1; k < len; ++k) {
    const unsigned char b = s[i + k];
    // Only the lead byte is used up here, so the bytes after it are decoded afresh.
    if ((b & 0xC0) != 0x80) {
      ++i;
      return b0;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Smallest code point that needs each length, indexed by len; entries 0 and 1 are fillers.
  static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, surrogates and values above U+10FFFF. C0 80 decodes to 0, below the
  // two-byte minimum 0x80, so C0 is returned as a Latin-1 character.
  if (c < kMin[len] || !IsValidCodePoint(c)) {
    ++i;
    return b0;
  }
  i += len;
  return c;
}

// Windows conventions in wide format strings: %s/%c take wide arguments and
// %S/%C narrow ones. glibc's wide printf needs %ls/%lc and %s/%c for those.
std::wstring WindowsWideFormat(const wchar_t* f) {
  // Copies the format while rewriting the string and character conversions: "%d %5s %S" becomes
  // "%d %5ls %s".
  std::wstring out;
  if (f == nullptr) return out;
  for (std::size_t i = 0; f[i]; ++i) {
    out += f[i];
    if (f[i] != L'%') continue;
    // Both percent signs are copied together; otherwise the second would be taken as the start of
    // a conversion.
    if (f[i + 1] == L'%') {
      out += f[++i];
      continue;
    }
    // flags, width, precision
    std::size_t j = i + 1;
    while (f[j] && std::wcschr(L"-+ #0123456789.*", f[j])) out += f[j++];
    bool has_len = false;
    std::wstring len;
    // The test for zero must come first, because wcschr also finds the terminator of its own list.
    while (f[j] && std::wcschr(L"hlLqjztwI", f[j])) {
      has_len = true;
      len += f[j++];
    }
    const wchar_t conv = f[j];
    // The format ended inside a conversion. What was read is kept, and i is set so that the loop's
    // increment lands on the terminator.
    if (conv == 0) {
      out += len;
      i = j - 1;
      continue;
    }
    if (!has_len && (conv == L's' || conv == L'c')) {
      out += L'l';
      out += conv;
    } else if (!has_len && (conv == L'S' || conv == L'C')) {
      // Plain %s already means a narrow argument to glibc, so only the letter changes.
      out += static_cast<wchar_t>(conv == L'S' ? L's' : L'c');
    } else if (len == L"h" && (conv == L's' || conv == L'c')) {
      // The h is dropped, since "%hs" asks for a narrow string and plain "%s" now says that.
      out += conv;
    } else if (len == L"w" && (conv == L's' || conv == L'c')) {
      out += L'l';
      out += conv;
    } else {
      // Everything else keeps its length prefix, so "%ls" and "%lld" pass through unchanged.
      out += len;
      out += conv;
    }
    i = j;
  }
  return out;
}

// vswprintf does not report the size it needs, only failure, so the buffer is found by trial and
// grows until the text fits.
std::wstring VFormatWide(const wchar_t* format, va_list args) {
  const std::wstring f = WindowsWideFormat(format);
  std::vector<wchar_t> buf(256);
  for (;;) {
    // Formatting consumes a va_list, so each try needs a fresh copy.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vswprintf(buf.data(), buf.size(), f.c_str(), copy);
    va_end(copy);
    if (n >= 0 && static_cast<std::size_t>(n) < buf.size())
      return std::wstring(buf.data(), static_cast<std::size_t>(n));
    // The buffer goes from 256 to 16777216 characters in steps of four, nine tries at most.
    // Failure for a bad format looks the same as a short buffer, so this limit is what ends the
    // loop.
    if (buf.size() >= (std::size_t{1} << 24)) return std::wstring();  // bad format or absurd output
    buf.resize(buf.size() * 4);
  }
}

std::string VFormatNarrow(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  va_list copy;
  va_copy(copy, args);
  // With no buffer, vsnprintf only measures. It works on a copy because the second call needs the
  // arguments again.
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // An error and an empty result both give an empty string.
  if (n <= 0) return std::string();
  // One extra character holds the terminator that vsnprintf writes; the later resize removes it.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(s.data(), s.size(), format, args);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

template <class C>
bool WildMatch(const C* s, const C* p, bool nocase) {
  // The casts to unsigned char matter because tolower is undefined for negative values other than
  // EOF.
  auto eq = [nocase](C a, C b) {
    if (!nocase) return a == b;
    if constexpr (sizeof(C) == 1)
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    else
      return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
  };
  // Iterative matcher with backtracking to the last '*'.
  const C* star = nullptr;
  // ss marks where the text covered by the last '*' currently ends.
  const C* ss = nullptr;
  while (*s) {
    // A '*' in the pattern must not be compared as a literal, even when the text also holds a '*'.
    if (*p == '?' || (*p != '*' && *p && eq(*p, *s))) {
      ++p;
      ++s;
    } else if (*p == '*') {
      // The star first covers nothing; matching goes on with the pattern character after it.
      star = p++;
      ss = s;
    } else if (star) {
      // On a mismatch the last star takes one more character and the rest of the pattern is tried
      // again. For "abcb" against "*b", the first b leaves "cb" unmatched, so the star grows until
      // it covers "abc".
      p = star + 1;
      s = ++ss;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  // Stars left over may cover nothing; anything else left in the pattern means the text was too
  // short.
  return *p == 0;
}
}  // namespace

std::u16string ON_WideToUTF16(const wchar_t* s, std::size_t count) {
  std::u16string out;
  if (s == nullptr) return out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = static_cast<char32_t>(s[i]);
    if (!IsValidCodePoint(c)) c = kReplacement;
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // Ten bits go into each half of the pair: U+1F600 leaves 0xF600, giving D83D and DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
  }
  return out;
}

std::wstring ON_UTF16ToWide(const char16_t* s, std::size_t count) {
  std::wstring out;
  if (s == nullptr) return out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      // The bound is tested before s[i + 1] is read, so a high surrogate in last place is
      // replaced.
      if (i + 1 < count && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra increment then skips the
        // low half.
        out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
        ++i;
      } else {
        // Only the high half is used up; the unit after it is examined in its own right.
        out += static_cast<wchar_t>(kReplacement);
      }
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      out += static_cast<wchar_t>(kReplacement);
    } else {
      out += static_cast<wchar_t>(u);
    }
  }
  return out;
}

std::string ON_WideToUTF8(const wchar_t* s, std::size_t count) {
  std::string out;
  if (s == nullptr) return out;
  // Enough for ASCII; other characters take two to four bytes and make the string grow.
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) AppendUTF8(out, static_cast<char32_t>(s[i]));
  return out;
}

std::wstring ON_UTF8ToWide(const char* s, std::size_t count) {
  std::wstring out;
  if (s == nullptr) return out;
  // Each decoded character uses at least one byte, so count is an upper limit and no regrowth is
  // needed.
  out.reserve(count);
  // Bytes must be unsigned here, or those from 0x80 up would turn negative in the decoder's tests.
  const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
  std::size_t i = 0;
  while (i < count) out += static_cast<wchar_t>(DecodeUTF8(u, count, i));
  return out;
}

// ------------------------------------------------------------------ ON_String
ON_String::ON_String(const char* s, int length) {
  // length is trusted as the readable size of s, and zero bytes inside it are kept. A null s or a
  // length below 1 leaves the string empty.
  if (s && length > 0) m_s.assign(s, static_cast<std::size_t>(length));
}
ON_String::ON_String(const unsigned char* s) : m_s(s ? reinterpret_cast<const char*>(s) : "") {}
ON_String::ON_String(char c, int repeat_count) {
  if (repeat_count > 0) m_s.assign(static_cast<std::size_t>(repeat_count), c);
}
ON_String::ON_String(const wchar_t* s) {
  if (s) m_s = ON_WideToUTF8(s, std::wcslen(s));
}
ON_String::ON_String(const wchar_t* s, int length) {
  if (s && length > 0) m_s = ON_WideToUTF8(s, static_cast<std::size_t>(length));
}
// Uses the stored length rather than a terminator, so embedded zeros survive the conversion.
ON_String::ON_String(const ON_wString& s) : m_s(ON_WideToUTF8(s.Array(), static_cast<std::size_t>(s.Length()))) {}
ON_String& ON_String::operator=(const wchar_t* s) {
  m_s = s ? ON_WideToUTF8(s, std::wcslen(s)) : std::string();
  return *this;
}
ON_String& ON_String::operator=(const ON_wString& s) {
  m_s = ON_WideToUTF8(s.Array(), static_cast<std::size_t>(s.Length()));
  return *this;
}
void ON_String::Append(const char* s, int count) {
  if (s && count > 0) m_s.append(s, static_cast<std::size_t>(count));
}
// Cuts strcmp's result down to -1, 0 or 1. Comparison stops at the first zero byte.
int ON_String::Compare(const char* s) const {
  const int c = std::strcmp(m_s.c_str(), s ? s : "");
  return (c < 0) ? -1 : (c > 0 ? 1 : 0);
}
int ON_String::CompareNoCase(const char* s) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s ? s : "");
  for (;; ++a, ++b) {
    // Bytes are folded one at a time under the current C locale. Equal zeros mean both strings
    // ended together.
    const int ca = std::tolower(*a), cb = std::tolower(*b);
    if (ca != cb) return (ca < cb) ? -1 : 1;
    if (ca == 0) return 0;
  }
}
bool ON_String::WildCardMatch(const char* p) const { return WildMatch<char>(m_s.c_str(), p ? p : "", false); }
bool ON_String::WildCardMatchNoCase(const char* p) const { return WildMatch<char>(m_s.c_str(), p ? p : "", true); }
int ON_String::Find(char c) const {
  const auto i = m_s.find(c);
  return (i == std::string::npos) ? -1 : static_cast<int>(i);
}
int ON_String::Find(const char* s) const {
  // Empty search text counts as not found, whereas std::string::find would report position 0.
  if (s == nullptr || *s == 0) return -1;
  const auto i = m_s.find(s);
  return (i == std::string::npos) ? -1 : static_cast<int>(i);
}
int ON_String::ReverseFind(char c) const {
  const auto i = m_s.rfind(c);
  return (i == std::string::npos) ? -1 : static_cast<int>(i);
}
ON_String ON_String::Left(int count) const {
  if (count <= 0) return ON_String();
  // substr shortens a count that runs past the end, so Left(10) of "abc" is "abc".
  return ON_String(m_s.substr(0, static_cast<std::size_t>(count)));
}
ON_String ON_String::Right(int count) const {
  if (count <= 0) return ON_String();
  // Limiting n to the size keeps the subtraction below from wrapping around.
  const std::size_t n = std::min(m_s.size(), static_cast<std::size_t>(count));
  return ON_String(m_s.substr(m_s.size() - n));
}
ON_String ON_String::Mid(int first, int count) const {
  // first is checked here because substr throws when the start lies beyond the end.
  if (first < 0 || count <= 0 || first >= Length()) return ON_String();
  return ON_String(m_s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}
// A first past the end makes the count negative, which the two-argument form turns into an empty
// string.
ON_String ON_String::Mid(int first) const { return Mid(first, Length() - first); }
void ON_String::MakeUpper() {
  for (char& c : m_s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
void ON_String::MakeLower() {
  for (char& c : m_s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
void ON_String::MakeReverse() { std::reverse(m_s.begin(), m_s.end()); }
void ON_String::TrimLeft(const char* chars) {
  std::size_t i = 0;
  while (i < m_s.size() &&
         (chars ? std::strchr(chars, m_s[i]) != nullptr : std::isspace(static_cast<unsigned char>(m_s[i])) != 0))
    ++i;
  m_s.erase(0, i);
}
void ON_String::TrimRight(const char* chars) {
  std::size_t n = m_s.size();
  // Testing n first keeps m_s[n - 1] valid when the whole string is trimmed away.
  while (n > 0 && (chars ? std::strchr(chars, m_s[n - 1]) != nullptr
                         : std::isspace(static_cast<unsigned char>(m_s[n - 1])) != 0))
    --n;
  m_s.resize(n);
}
// Replaces matches from left to right and returns how many there were; empty search text changes
// nothing.
int ON_String::Replace(const char* t1, const char* t2) {
  if (t1 == nullptr || *t1 == 0) return 0;
  // Copies are needed because t1 or t2 may point into m_s, which the loop modifies.
  const std::string a(t1), b(t2 ? t2 : "");
  int count = 0;
  std::size_t pos = 0;
  while ((pos = m_s.find(a, pos)) != std::string::npos) {
    m_s.replace(pos, a.size(), b);
    // Skipping the inserted text stops it from being matched again. Replacing "a" with "aa" in
    // "aba" gives "aabaa" and returns 2 instead of looping forever.
    pos += b.size();
    ++count;
  }
  return count;
}
int ON_String::Replace(char c1, char c2) {
  int count = 0;
  for (char& c : m_s)
    if (c == c1) {
      c = c2;
      ++count;
    }
  return count;
}
int ON_String::Remove(char c) {
  const std::size_t n = m_s.size();
  // std::remove only packs the kept characters to the front; erase then cuts off the tail.
  m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
  return static_cast<int>(n - m_s.size());
}
bool ON_String::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool rc = FormatVargs(format, args);
  va_end(args);
  return rc;
}
bool ON_String::FormatVargs(const char* format, va_list args) {
  // A formatting failure shows up as an empty string, not in the return value.
  m_s = VFormatNarrow(format, args);
  return true;
}

// ----------------------------------------------------------------- ON_wString
ON_wString::ON_wString(const wchar_t* s, int length) {
  if (s && length > 0) m_s.assign(s, static_cast<std::size_t>(length));
}
ON_wString::ON_wString(wchar_t c, int repeat_count) {
  if (repeat_count > 0) m_s.assign(static_cast<std::size_t>(repeat_count), c);
}
ON_wString::ON_wString(const char* s) {
  if (s) m_s = ON_UTF8ToWide(s, std::strlen(s));
}
// A length that cuts through a multibyte sequence leaves its first bytes to be read as Latin-1.
ON_wString::ON_wString(const char* s, int length) {
  if (s && length > 0) m_s = ON_UTF8ToWide(s, static_cast<std::size_t>(length));
}
// Null passes through the cast and is handled by the constructor it delegates to.
ON_wString::ON_wString(const unsigned char* s) : ON_wString(reinterpret_cast<const char*>(s)) {}
ON_wString::ON_wString(const ON_String& s) : m_s(ON_UTF8ToWide(s.Array(), static_cast<std::size_t>(s.Length()))) {}
ON_wString& ON_wString::operator=(const char* s) {
  m_s = s ? ON_UTF8ToWide(s, std::strlen(s)) : std::wstring();
  return *this;
}
ON_wString& ON_wString::operator=(const ON_String& s) {
  m_s = ON_UTF8ToWide(s.Array(), static_cast<std::size_t>(s.Length()));
  return *this;
}
void ON_wString::Append(const wchar_t* s, int count) {
  if (s && count > 0) m_s.append(s, static_cast<std::size_t>(count));
}
int ON_wString::Compare(const wchar_t* s) const {
  const int c = std::wcscmp(m_s.c_str(), s ? s : L"");
  return (c < 0) ? -1 : (c > 0 ? 1 : 0);
}
// Folds each wide character with towlower, so letters beyond ASCII can match if the C locale maps
// them.
int ON_wString::CompareNoCase(const wchar_t* s) const {
  const wchar_t* a = m_s.c_str();
  const wchar_t* b = s ? s : L"";
  for (;; ++a, ++b) {
    const wint_t ca = std::towlower(static_cast<wint_t>(*a)), cb = std::towlower(static_cast<wint_t>(*b));
    if (ca != cb) return (ca < cb) ? -1 : 1;
    if (ca == 0) return 0;
  }
}
bool ON_wString::WildCardMatch(const wchar_t* p) const { return WildMatch<wchar_t>(m_s.c_str(), p ? p : L"", false); }
bool ON_wString::WildCardMatchNoCase(const wchar_t* p) const {
  return WildMatch<wchar_t>(m_s.c_str(), p ? p : L"", true);
}
int ON_wString::Find(wchar_t c) const {
  const auto i = m_s.find(c);
  return (i == std::wstring::npos) ? -1 : static_cast<int>(i);
}
int ON_wString::Find(const wchar_t* s) const {
  if (s == nullptr || *s == 0) return -1;
  const auto i = m_s.find(s);
  return (i == std::wstring::npos) ? -1 : static_cast<int>(i);
}
int ON_wString::ReverseFind(wchar_t c) const {
  const auto i = m_s.rfind(c);
  return (i == std::wstring::npos) ? -1 : static_cast<int>(i);
}
ON_wString ON_wString::Left(int count) const {
  if (count <= 0) return ON_wString();
  return ON_wString(m_s.substr(0, static_cast<std::size_t>(count)));
}
ON_wString ON_wString::Right(int count) const {
  if (count <= 0) return ON_wString();
  const std::size_t n = std::min(m_s.size(), static_cast<std::size_t>(count));
  return ON_wString(m_s.substr(m_s.size() - n));
}
ON_wString ON_wString::Mid(int first, int count) const {
  // Keeps substr from throwing; a count that is too large is simply shortened.
  if (first < 0 || count <= 0 || first >= Length()) return ON_wString();
  return ON_wString(m_s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}
ON_wString ON_wString::Mid(int first) const { return Mid(first, Length() - first); }
void ON_wString::MakeUpper() {
  for (wchar_t& c : m_s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}
void ON_wString::MakeLower() {
  for (wchar_t& c : m_s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}
void ON_wString::MakeReverse() { std::reverse(m_s.begin(), m_s.end()); }
void ON_wString::TrimLeft(const wchar_t* chars) {
  std::size_t i = 0;
  // With chars given, it is a set of characters to strip, not a prefix; null selects white space.
  while (i < m_s.size() &&
         (chars ? std::wcschr(chars, m_s[i]) != nullptr : std::iswspace(static_cast<wint_t>(m_s[i])) != 0))
    ++i;
  m_s.erase(0, i);
}
void ON_wString::TrimRight(const wchar_t* chars) {
  std::size_t n = m_s.size();
  while (n > 0 &&
         (chars ? std::wcschr(chars, m_s[n - 1]) != nullptr : std::iswspace(static_cast<wint_t>(m_s[n - 1])) != 0))
    --n;
  m_s.resize(n);
}
int ON_wString::Replace(const wchar_t* t1, const wchar_t* t2) {
  if (t1 == nullptr || *t1 == 0) return 0;
  const std::wstring a(t1), b(t2 ? t2 : L"");
  int count = 0;
  std::size_t pos = 0;
  while ((pos = m_s.find(a, pos)) != std::wstring::npos) {
    m_s.replace(pos, a.size(), b);
    // Text that forms across a join is not matched: removing "ab" from "aabb" leaves "ab" and
    // returns 1.
    pos += b.size();
    ++count;
  }
  return count;
}
int ON_wString::Replace(wchar_t c1, wchar_t c2) {
  int count = 0;
  for (wchar_t& c : m_s)
    if (c == c1) {
      c = c2;
      ++count;
    }
  return count;
}
int ON_wString::Remove(wchar_t c) {
  const std::size_t n = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
  return static_cast<int>(n - m_s.size());
}
bool ON_wString::Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const bool rc = FormatVargs(format, args);
  va_end(args);
  return rc;
}
bool ON_wString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool rc = FormatVargs(format, args);
  va_end(args);
  return rc;
}
bool ON_wString::FormatVargs(const wchar_t* format, va_list args) {
  // The format goes through WindowsWideFormat first, so %s expects a wide argument here.
  m_s = VFormatWide(format, args);
  return true;
}
bool ON_wString::FormatVargs(const char* format, va_list args) {
  // The narrow form keeps the C library's own meaning, so %s expects narrow text, and the finished
  // bytes are then decoded as UTF-8.
  const std::string s = VFormatNarrow(format, args);
  m_s = ON_UTF8ToWide(s.data(), s.size());
  return true;
}
std::u16string ON_wString::ToUTF16() const { return ON_WideToUTF16(m_s.data(), m_s.size()); }
ON_wString ON_wString::FromUTF16(const char16_t* s, std::size_t count) { return ON_wString(ON_UTF16ToWide(s, count)); }
