// Reading and writing helpers shared by the text formats (STL, OBJ, MTL, DXF, point text):
// whole-line scanning of a file held in memory, tokens, numbers parsed and
// printed without regard to the process locale, and a buffered output file
// that notices write failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ON_Memory.h"

namespace velio {

struct FileCloser {
  void operator()(std::FILE* fp) const { std::fclose(fp); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Appends the rest of an open stream to `bytes`; false on a read error.
bool ReadRest(std::FILE* fp, std::string& bytes);

// The whole content of an open file, from its start, read in one piece.
class FileText {
 public:
  explicit FileText(std::FILE* fp);
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  std::string_view View() const { return view_; }

 private:
  ON_ZeroedBlock<char> block_;  // large files land on huge pages: few page faults
  std::string copy_;
  std::string_view view_;
};

// Size in bytes of the file behind an open stream, or -1.
long long FileSize(std::FILE* fp);

// Splits a buffer into lines of any length. A line ends at LF, CR LF or a lone
// CR; the line handed out never holds its end-of-line characters.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}
  inline bool Next(std::string_view& line);
  bool AtEnd() const { return rest_.empty(); }
  // The text not read yet, for a reader that scans a known line layout itself.
  std::string_view& Rest() { return rest_; }

 private:
  std::string_view rest_;
};

// Blank, tab, CR, LF, vertical tab, form feed: one table look-up.
struct SpaceTable {
  bool is[256] = {};
  constexpr SpaceTable() {
    for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f'}) is[c] = true;
  }
};
inline constexpr SpaceTable kSpaces{};
inline bool IsSpace(char c) { return kSpaces.is[static_cast<unsigned char>(c)]; }

// The next whitespace-delimited token of `s`, which is advanced past it; empty
// when only white space is left.
inline std::string_view NextToken(std::string_view& s) {
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end && IsSpace(*p)) ++p;
  const char* q = p;
  while (q < end && !IsSpace(*q)) ++q;
  s = std::string_view(q, static_cast<std::size_t>(end - q));
  return std::string_view(p, static_cast<std::size_t>(q - p));
}

bool LineReader::Next(std::string_view& line) {
  if (rest_.empty()) return false;
  const char* begin = rest_.data();
  const std::size_t n = rest_.size();
  // Eight bytes at a time: a word holds a line end when one of its bytes is
  // LF or CR (the classic "has zero byte" test on the word XOR each of them).
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  constexpr std::uint64_t kLF = 0x0A * kOnes, kCR = 0x0D * kOnes;
  std::size_t end = 0;
  while (end + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, begin + end, 8);
    const std::uint64_t a = w ^ kLF, b = w ^ kCR;
    if (((a - kOnes) & ~a & kHighs) | ((b - kOnes) & ~b & kHighs)) break;
    end += 8;
  }
  while (end < n && begin[end] != '\n' && begin[end] != '\r') ++end;
  std::size_t next = end;
  if (end < n) next += (begin[end] == '\r' && end + 1 < n && begin[end + 1] == '\n') ? 2 : 1;
  line = std::string_view(begin, end);
  rest_.remove_prefix(next);
  return true;
}

// ASCII comparison without regard to case.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The number at the start of `token` (a leading '+' is allowed, trailing text is
// ignored); false when the token does not start with one.
inline bool ParseNumber(std::string_view token, float& value);
bool ParseNumber(std::string_view token, double& value);
// A whole token as a finite number: blanks around it, an optional sign, digits
// with or without a point, an exponent with E (or D, as Fortran writes it).
// Anything else in the token, or nothing at all, is no number.
bool ParseWholeNumber(std::string_view token, double& value);
// The integer at the start of `token` ("7/2/5" gives 7); false when there is none.
// Values beyond the range of long long are clamped to it.
bool ParseLeadingInteger(std::string_view token, long long& value);

// The general case of ParseNumber for floats (std::from_chars).
bool ParseFloatSlow(std::string_view token, float& value);

// Reads the run of decimal digits at p (at most `end`), eight at a time where
// eight bytes are there: `mantissa` takes them on and `count` tells how many
// there were. False when the mantissa would reach 2^53 (too many digits for
// the shortcut below); p is then left anywhere in the run.
inline bool ReadDigits(const char*& p, const char* end, std::uint64_t& mantissa, int& count) {
  static constexpr std::uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  constexpr std::uint64_t kExactDouble = std::uint64_t{1} << 53;
  // Below kRoom[n], a mantissa can take n more digits and stay below 2^53.
  static constexpr std::uint64_t kRoom[] = {kExactDouble,           kExactDouble / 10,       kExactDouble / 100,
                                            kExactDouble / 1000,    kExactDouble / 10000,    kExactDouble / 100000,
                                            kExactDouble / 1000000, kExactDouble / 10000000, kExactDouble / 100000000};
  count = 0;
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    // A byte is a digit when its high nibble is 3 before and after adding 6.
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull;
    const std::uint64_t other = ((w & kHigh) ^ kThrees) | (((w + 0x0606060606060606ull) & kHigh) ^ kThrees);
    // High bit of each byte that is not a digit; the first one ends the run (a
    // carry out of a non-digit byte only disturbs bytes after it).
    const std::uint64_t flags =
        (((other & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | other) & 0x8080808080808080ull;
    const int n = flags ? __builtin_ctzll(flags) / 8 : 8;
    if (n == 0) return true;
    // The n digits as one number: shifted up so that the bytes before them read as leading zeros.
    std::uint64_t d = (w - kThrees) << (8 * (8 - n));
    d = d * 10 + (d >> 8);
    d = (((d & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((d >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    if (mantissa >= kRoom[n]) return false;
    mantissa = mantissa * kPow10[n] + d;
    count += n;
    p += n;
    if (n < 8) return true;
  }
  for (; p < end && *p >= '0' && *p <= '9'; ++p, ++count) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    if (mantissa >= kExactDouble) return false;
  }
  return true;
}

// A plain decimal (no exponent) is read as an integer of its digits and a
// count of decimals. When both are exact in double precision (integer below
// 2^53, at most 22 decimals) one double division rounds correctly, and the
// narrowing to float does too unless the double lies next to a midpoint
// between two floats. Those, and everything
// else, take the general way: the result always equals std::from_chars's.
// The fast path over [p, end): true with `value` when the text from p up to the
// first white space (or `end`) is a plain decimal it takes; `stop` is where it
// stopped reading either way.
inline bool ParsePlainDecimal(const char* p, const char* end, float& value, const char*& stop) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = (*p++ == '-');
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool exact = ReadDigits(p, end, mantissa, digits);
  if (exact && p < end && *p == '.') {
    ++p;
    exact = ReadDigits(p, end, mantissa, decimals);
  }
  stop = p;
  // Too many digits, exponents, "inf", "nan" and trailing text: the general way.
  if (!exact || digits + decimals == 0 || decimals > 22 || (p != end && !IsSpace(*p))) return false;
  const double d = static_cast<double>(mantissa) / kPow10[decimals];
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);
  // The 29 low bits of the double's significand are what narrowing drops;
  // 0x10000000 is the midpoint between two floats.
  const std::uint64_t dropped = bits & ((std::uint64_t{1} << 29) - 1);
  if (dropped + 1 - 0x10000000u <= 2) return false;  // next to a midpoint
  const float v = static_cast<float>(d);
  value = negative ? -v : v;
  return true;
}

bool ParseNumber(std::string_view token, float& value) {
  const char* stop;
  if (ParsePlainDecimal(token.data(), token.data() + token.size(), value, stop) && stop == token.data() + token.size())
    return true;
  return ParseFloatSlow(token, value);
}

// The next whitespace-delimited token of `s` read as a number, `s` advanced
// past it: NextToken and ParseNumber in one scan for the common case.
inline bool NextNumber(std::string_view& s, float& value) {
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end && IsSpace(*p)) ++p;
  const char* stop = p;
  if (ParsePlainDecimal(p, end, value, stop)) {
    s = std::string_view(stop, static_cast<std::size_t>(end - stop));
    return true;
  }
  s = std::string_view(p, static_cast<std::size_t>(end - p));
  return ParseNumber(NextToken(s), value);
}

// Appends `value` as printf's "%f" shows it (six decimals), independent of the locale.
void AppendFixed(std::string& out, double value);
// The same text on its own.
std::string FormatFixed6(double value);
// Appends a decimal integer.
void AppendInteger(std::string& out, long long value);
// Appends a line of a key and three such numbers: "v 1.000000 2.000000 3.000000\n".
void AppendTriple(std::string& out, const char* key, double x, double y, double z);

// An output file written through a large buffer. Every failure (short write,
// flush or close error) is remembered, so that Close() tells whether the whole
// file reached the disk.
class OutputFile {
 public:
  OutputFile(const char* path, bool binary);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const { return fp_ != nullptr; }
  std::string& Buffer() { return buffer_; }
  // Writes the buffer out once it has grown past the flush size.
  void MaybeFlush() {
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Flush();
  // Flushes, closes and reports whether every byte was written.
  bool Close();

 private:
  static constexpr std::size_t kFlushSize = std::size_t{1} << 20;
  std::FILE* fp_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace velio
