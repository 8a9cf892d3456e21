// CString: narrow text in the system code page (Windows-1252), with the class
// library's interface. Indexes and lengths are in bytes (one byte per character).
//
// Wide text: the constructor from const wchar_t* and FromWide() convert
// UTF-16/UTF-32 code points to Windows-1252 (a code point without a byte becomes
// '?'); ToWide() converts back. FromUtf8()/ToUtf8() do the same for UTF-8 text,
// for terminal and file-system output on Linux.
//
// Passing a CString to a printf-style argument list needs an explicit
// (LPCSTR) cast or GetString(); Format() is checked by the compiler for this.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "WinTypes.h"

#if defined(__GNUC__)
#define VEL_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define VEL_PRINTF_FORMAT(fmt, first)
#endif

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* text);  // NOLINT: implicit as in the class library
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);    // NOLINT
  CString(const unsigned char* text);  // NOLINT
  CString(const wchar_t* text);        // NOLINT: converts to Windows-1252
  explicit CString(std::string text) : s_(std::move(text)) {}
  explicit CString(std::string_view text) : s_(text) {}
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(char ch);
  CString& operator=(const wchar_t* text);

  // Access.
  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  char GetAt(int index) const;
  void SetAt(int index, char ch);
  char operator[](int index) const { return GetAt(index); }
  operator LPCSTR() const { return s_.c_str(); }  // NOLINT
  LPCSTR GetString() const { return s_.c_str(); }
  const std::string& str() const { return s_; }

  // Raw buffer: GetBuffer(n) gives room for at least n characters plus the end;
  // ReleaseBuffer(-1) takes the length up to the first zero byte.
  LPSTR GetBuffer(int minLength = 0);
  LPSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // Comparison: Compare is byte-wise (unsigned bytes) and case-sensitive;
  // CompareNoCase folds Windows-1252 letters. Results are <0, 0, >0.
  int Compare(LPCSTR other) const;
  int CompareNoCase(LPCSTR other) const;
  int Collate(LPCSTR other) const { return Compare(other); }
  int CollateNoCase(LPCSTR other) const { return CompareNoCase(other); }

  // Pieces. Out-of-range counts are clamped as the class library does.
  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString SpanIncluding(LPCSTR charSet) const;
  CString SpanExcluding(LPCSTR charSet) const;

  // Searching: zero-based index or -1.
  int Find(char ch, int start = 0) const;
  int Find(LPCSTR sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR charSet) const;

  // Editing; the counts returned are those of the class library.
  int Replace(char oldCh, char newCh);
  int Replace(LPCSTR oldText, LPCSTR newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, LPCSTR text);
  int Delete(int index, int count = 1);
  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(LPCSTR targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(LPCSTR targets);
  CString& Trim();
  CString& Trim(char target);
  CString& Trim(LPCSTR targets);
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // printf-style formatting (the C run-time's rules).
  void Format(LPCSTR format, ...) VEL_PRINTF_FORMAT(2, 3);
  void FormatV(LPCSTR format, va_list args) VEL_PRINTF_FORMAT(2, 0);
  void AppendFormat(LPCSTR format, ...) VEL_PRINTF_FORMAT(2, 3);
  void Append(LPCSTR text) {
    if (text) s_ += text;
  }
  void AppendChar(char ch) { s_ += ch; }

  CString& operator+=(const CString& other) {
    s_ += other.s_;
    return *this;
  }
  CString& operator+=(LPCSTR text) {
    if (text) s_ += text;
    return *this;
  }
  CString& operator+=(char ch) {
    s_ += ch;
    return *this;
  }

  // Code-page conversions (see the file comment).
  static CString FromWide(const wchar_t* text);
  static CString FromWide(std::wstring_view text);
  std::wstring ToWide() const;
  static CString FromUtf8(std::string_view utf8);
  std::string ToUtf8() const;

  // Single-byte Windows-1252 mapping used by the conversions above.
  static char32_t CodePageToUnicode(unsigned char byte);
  static bool UnicodeToCodePage(char32_t code, unsigned char& byte);

 private:
  std::string s_;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
inline bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

// Lets gtest and streams print a CString.
#include <iosfwd>
std::ostream& operator<<(std::ostream& os, const CString& s);
