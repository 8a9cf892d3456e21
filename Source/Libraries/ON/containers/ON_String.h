// ON_String (bytes, UTF-8 when converted) and ON_wString (wchar_t, UTF-32 on Linux).
// Format strings follow the Windows convention the client code was written for:
// in ON_wString::Format and wide ON_TextLog::Print "%s" takes a wide string and
// "%S" a narrow one; in the narrow forms "%s" is narrow and "%S" wide.
#pragma once

#include "../base/ON_Base.h"

#include <cstdarg>
#include <string>

// Declared early because ON_String's constructor and assignment take it by reference before its
// definition.
class ON_wString;

// Owns its bytes through one std::string. No encoding is enforced: char input is stored as given,
// and only wide input is turned into UTF-8. Lengths and indexes count bytes, so U+00E9 from a wide
// string takes up two positions.
class ON_CLASS ON_String {
 public:
  ON_String() = default;
  ON_String(const ON_String&) = default;
  ON_String(ON_String&&) noexcept = default;
  ON_String(const char* s) : m_s(s ? s : "") {}
  ON_String(const char* s, int length);
  ON_String(const unsigned char* s);
  // A repeat count below 1 gives an empty string.
  ON_String(char c, int repeat_count = 1);
  ON_String(const wchar_t* s);  // UTF-8 encoding of s
  ON_String(const wchar_t* s, int length);
  ON_String(const ON_wString& s);
  // Explicit, unlike the pointer constructors, so a std::string is not converted silently.
  explicit ON_String(const std::string& s) : m_s(s) {}
  ~ON_String() = default;

  ON_String& operator=(const ON_String&) = default;
  ON_String& operator=(ON_String&&) noexcept = default;
  ON_String& operator=(const char* s) {
    m_s = s ? s : "";
    return *this;
  }
  ON_String& operator=(char c) {
    m_s.assign(1, c);
    return *this;
  }
  ON_String& operator=(const wchar_t* s);
  ON_String& operator=(const ON_wString& s);

  // The pointer belongs to this object and holds only until the string is changed or destroyed.
  operator const char*() const { return m_s.c_str(); }
  // Not range checked: i must not be negative or beyond Length(). GetAt and SetAt are the checked
  // forms.
  char& operator[](int i) { return m_s[static_cast<std::size_t>(i)]; }
  char operator[](int i) const { return m_s[static_cast<std::size_t>(i)]; }
  const char* Array() const { return m_s.c_str(); }
  // Gives write access to Length() characters; writing does not change the length, so call
  // SetLength first to make room.
  char* Array() { return m_s.data(); }
  int Length() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  // Unlike Empty, this also asks the string to give back its memory; the request is not binding.
  void Destroy() {
    m_s.clear();
    m_s.shrink_to_fit();
  }
  void EmergencyDestroy() { Destroy(); }
  // Changes capacity only; Length() stays the same.
  void ReserveArray(std::size_t capacity) { m_s.reserve(capacity); }
  // Truncates or pads with zero characters.
  void SetLength(std::size_t length) { m_s.resize(length); }
  // Returns the buffer so that the caller can fill it directly. The pointer is lost at the next
  // change of size.
  char* SetLength(std::size_t length, int) {
    m_s.resize(length);
    return m_s.data();
  }
  // An index out of range reads as 0, which looks the same as a stored zero character.
  char GetAt(int i) const { return (i >= 0 && i < Length()) ? m_s[static_cast<std::size_t>(i)] : 0; }
  // An index out of range is ignored; the string does not grow.
  void SetAt(int i, char c) {
    if (i >= 0 && i < Length()) m_s[static_cast<std::size_t>(i)] = c;
  }

  ON_String& operator+=(const ON_String& s) {
    m_s += s.m_s;
    return *this;
  }
  // Null is skipped because std::string must not be given a null pointer.
  ON_String& operator+=(const char* s) {
    if (s) m_s += s;
    return *this;
  }
  ON_String& operator+=(char c) {
    m_s += c;
    return *this;
  }
  // Works on a copy, so neither operand changes.
  ON_String operator+(const ON_String& s) const {
    ON_String r(*this);
    r += s;
    return r;
  }
  ON_String operator+(const char* s) const {
    ON_String r(*this);
    r += s;
    return r;
  }
  ON_String operator+(char c) const {
    ON_String r(*this);
    r += c;
    return r;
  }
  // count must not exceed the readable characters at s; null or a count below 1 appends nothing.
  void Append(const char* s, int count);

  // Returns -1, 0 or 1, with null treated as empty text.
  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  // '*' covers any run of characters, even none, and '?' exactly one; the whole string must match,
  // not just part of it.
  bool WildCardMatch(const char* pattern) const;
  bool WildCardMatchNoCase(const char* pattern) const;
  bool EqualTo(const char* s) const { return Compare(s) == 0; }

  int Find(char c) const;
  int Find(const char* s) const;
  int ReverseFind(char c) const;
  ON_String Left(int count) const;
  ON_String Right(int count) const;
  // first counts from 0; a negative start or one at or past the end gives an empty string.
  ON_String Mid(int first, int count) const;
  ON_String Mid(int first) const;
  void MakeUpper();
  void MakeLower();
  void MakeReverse();
  void TrimLeft(const char* chars = nullptr);  // default: white space
  void TrimRight(const char* chars = nullptr);
  // Cutting the right end first leaves fewer characters for TrimLeft to move.
  void TrimLeftAndRight(const char* chars = nullptr) {
    TrimRight(chars);
    TrimLeft(chars);
  }
  int Replace(const char* token1, const char* token2);
  int Replace(char c1, char c2);
  int Remove(char c);

  // The hidden this argument counts as number 1, so the format is argument 2 and the values start
  // at 3.
  bool Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // args is used up by the call, so the caller must not read from it again before va_end.
  bool FormatVargs(const char* format, va_list args);

  // A reference to the live member, not a copy; it follows later changes.
  const std::string& std_string() const { return m_s; }

  // Compares full lengths, embedded zeros included, while the const char* form below stops at the
  // first zero.
  bool operator==(const ON_String& s) const { return m_s == s.m_s; }
  bool operator!=(const ON_String& s) const { return m_s != s.m_s; }
  // Orders by byte value, not by language rules, which is enough for sorted containers.
  bool operator<(const ON_String& s) const { return m_s < s.m_s; }
  bool operator==(const char* s) const { return Compare(s) == 0; }
  bool operator!=(const char* s) const { return Compare(s) != 0; }

 private:
  std::string m_s;
};

// Wide counterpart of ON_String. With 32-bit wchar_t one element holds a whole code point, so
// lengths and indexes count code points, not bytes or UTF-16 units. Narrow input is decoded on the
// way in, which is why many members have a char overload.
class ON_CLASS ON_wString {
 public:
  ON_wString() = default;
  ON_wString(const ON_wString&) = default;
  ON_wString(ON_wString&&) noexcept = default;
  ON_wString(const wchar_t* s) : m_s(s ? s : L"") {}
  ON_wString(const wchar_t* s, int length);
  ON_wString(wchar_t c, int repeat_count = 1);
  ON_wString(const char* s);  // s decoded as UTF-8 (bytes that are not UTF-8 as Latin-1)
  ON_wString(const char* s, int length);
  ON_wString(const unsigned char* s);
  ON_wString(const ON_String& s);
  // Explicit for the same reason as in ON_String.
  explicit ON_wString(const std::wstring& s) : m_s(s) {}
  ~ON_wString() = default;

  ON_wString& operator=(const ON_wString&) = default;
  ON_wString& operator=(ON_wString&&) noexcept = default;
  ON_wString& operator=(const wchar_t* s) {
    m_s = s ? s : L"";
    return *this;
  }
  ON_wString& operator=(wchar_t c) {
    m_s.assign(1, c);
    return *this;
  }
  ON_wString& operator=(const char* s);
  ON_wString& operator=(const ON_String& s);

  operator const wchar_t*() const { return m_s.c_str(); }
  // The same limits apply as in ON_String: no check is made, and i must lie within 0 to Length().
  wchar_t& operator[](int i) { return m_s[static_cast<std::size_t>(i)]; }
  wchar_t operator[](int i) const { return m_s[static_cast<std::size_t>(i)]; }
  const wchar_t* Array() const { return m_s.c_str(); }
  wchar_t* Array() { return m_s.data(); }
  int Length() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  void Destroy() {
    m_s.clear();
    m_s.shrink_to_fit();
  }
  void EmergencyDestroy() { Destroy(); }
  void ReserveArray(std::size_t capacity) { m_s.reserve(capacity); }
  // Longer lengths are filled with zero characters, which then count towards Length().
  void SetLength(std::size_t length) { m_s.resize(length); }
  wchar_t GetAt(int i) const { return (i >= 0 && i < Length()) ? m_s[static_cast<std::size_t>(i)] : 0; }
  void SetAt(int i, wchar_t c) {
    if (i >= 0 && i < Length()) m_s[static_cast<std::size_t>(i)] = c;
  }

  ON_wString& operator+=(const ON_wString& s) {
    m_s += s.m_s;
    return *this;
  }
  ON_wString& operator+=(const wchar_t* s) {
    if (s) m_s += s;
    return *this;
  }
  ON_wString& operator+=(wchar_t c) {
    m_s += c;
    return *this;
  }
  // Decodes to a temporary wide string first; null gives an empty one and so appends nothing.
  ON_wString& operator+=(const char* s) { return *this += ON_wString(s); }
  ON_wString operator+(const ON_wString& s) const {
    ON_wString r(*this);
    r += s;
    return r;
  }
  ON_wString operator+(const wchar_t* s) const {
    ON_wString r(*this);
    r += s;
    return r;
  }
  ON_wString operator+(wchar_t c) const {
    ON_wString r(*this);
    r += c;
    return r;
  }
  void Append(const wchar_t* s, int count);

  int Compare(const wchar_t* s) const;
  int CompareNoCase(const wchar_t* s) const;
  // The temporary lives until the end of the full expression, so its pointer stays valid during
  // the call.
  int Compare(const char* s) const { return Compare(ON_wString(s).Array()); }
  int CompareNoCase(const char* s) const { return CompareNoCase(ON_wString(s).Array()); }
  bool WildCardMatch(const wchar_t* pattern) const;
  bool WildCardMatchNoCase(const wchar_t* pattern) const;
  bool EqualTo(const wchar_t* s) const { return Compare(s) == 0; }

  int Find(wchar_t c) const;
  int Find(const wchar_t* s) const;
  int ReverseFind(wchar_t c) const;
  ON_wString Left(int count) const;
  ON_wString Right(int count) const;
  ON_wString Mid(int first, int count) const;
  ON_wString Mid(int first) const;
  void MakeUpper();
  void MakeLower();
  void MakeReverse();
  void TrimLeft(const wchar_t* chars = nullptr);
  void TrimRight(const wchar_t* chars = nullptr);
  void TrimLeftAndRight(const wchar_t* chars = nullptr) {
    TrimRight(chars);
    TrimLeft(chars);
  }
  int Replace(const wchar_t* token1, const wchar_t* token2);
  int Replace(wchar_t c1, wchar_t c2);
  int Remove(wchar_t c);

  // Has no printf attribute, because the compiler's check covers narrow formats only; argument
  // types must be matched by hand.
  bool Format(const wchar_t* format, ...);
  bool Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool FormatVargs(const wchar_t* format, va_list args);
  bool FormatVargs(const char* format, va_list args);

  // UTF-16 code units (surrogate pairs for code points above U+FFFF) and back.
  std::u16string ToUTF16() const;
  // count is in 16-bit units, so a surrogate pair counts as two but yields one character.
  static ON_wString FromUTF16(const char16_t* s, std::size_t count);
  ON_String ToUTF8() const { return ON_String(*this); }

  const std::wstring& std_wstring() const { return m_s; }

  bool operator==(const ON_wString& s) const { return m_s == s.m_s; }
  bool operator!=(const ON_wString& s) const { return m_s != s.m_s; }
  bool operator<(const ON_wString& s) const { return m_s < s.m_s; }
  // Stops at the first zero character, unlike the comparison of two ON_wString objects.
  bool operator==(const wchar_t* s) const { return Compare(s) == 0; }
  bool operator!=(const wchar_t* s) const { return Compare(s) != 0; }

 private:
  std::wstring m_s;
};

// Encoding helpers (invalid input becomes U+FFFD).
ON_DECL std::u16string ON_WideToUTF16(const wchar_t* s, std::size_t count);
// Sizes are explicit in all four helpers, so no terminator is needed and embedded zeros are
// converted; null gives an empty result.
ON_DECL std::wstring ON_UTF16ToWide(const char16_t* s, std::size_t count);
ON_DECL std::string ON_WideToUTF8(const wchar_t* s, std::size_t count);
// Malformed bytes come out as the Latin-1 character of the same value, so converting back to UTF-8
// need not give the same bytes.
ON_DECL std::wstring ON_UTF8ToWide(const char* s, std::size_t count);
