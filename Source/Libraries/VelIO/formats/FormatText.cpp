#include "formats/FormatText.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <climits>
#include <limits>
#include <cstring>

namespace velio {

bool ReadRest(std::FILE* fp, std::string& bytes) {
  const long long size = FileSize(fp);
  const long position = std::ftell(fp);
  if (size > 0 && position >= 0 && size > position) bytes.reserve(bytes.size() + static_cast<std::size_t>(size - position));
  char chunk[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, fp);
    bytes.append(chunk, got);
    if (got < sizeof chunk) break;
  }
  return !std::ferror(fp);
}

long long FileSize(std::FILE* fp) {
  struct stat st;
  if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

bool LineReader::Next(std::string_view& line) {
  if (rest_.empty()) return false;
  const char* begin = rest_.data();
  const std::size_t n = rest_.size();
  // memchr for the common LF case; a lone CR is looked for only before it.
  const void* lf = std::memchr(begin, '\n', n);
  std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : n;
  const void* cr = std::memchr(begin, '\r', end);
  std::size_t next;
  if (cr) {
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    next = (at + 1 < n && begin[at + 1] == '\n') ? at + 2 : at + 1;
    end = at;
  } else {
    next = lf ? end + 1 : n;
  }
  line = std::string_view(begin, end);
  rest_.remove_prefix(next);
  return true;
}

std::string_view NextToken(std::string_view& s) {
  std::size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  std::size_t j = i;
  while (j < s.size() && !IsSpace(s[j])) ++j;
  std::string_view token = s.substr(i, j - i);
  s.remove_prefix(j);
  return token;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

namespace {

template <class T>
bool ParseFloating(std::string_view token, T& value) {
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+') ++first;
  // A second sign ("+-1") is not a number.
  if (first != last && *first == '+') return false;
  T v{};
  const auto result = std::from_chars(first, last, v, std::chars_format::general);
  if (result.ptr == first) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity, underflow zero, as strtod would.
    const bool negative = *first == '-';
    const char* p = first + (negative ? 1 : 0);
    bool big = false;
    // The exponent's sign tells overflow from underflow.
    for (const char* q = p; q < result.ptr; ++q)
      if (*q == 'e' || *q == 'E') {
        big = (q + 1 < result.ptr && q[1] != '-');
        break;
      }
    v = big ? std::numeric_limits<T>::infinity() : T(0);
    if (negative) v = -v;
  }
  value = v;
  return true;
}

}  // namespace

bool ParseNumber(std::string_view token, float& value) { return ParseFloating(token, value); }
bool ParseNumber(std::string_view token, double& value) { return ParseFloating(token, value); }

bool ParseLeadingInteger(std::string_view token, long long& value) {
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+') ++first;
  long long v = 0;
  const auto result = std::from_chars(first, last, v);
  if (result.ptr == first) return false;
  if (result.ec == std::errc::result_out_of_range) v = (*first == '-') ? LLONG_MIN : LLONG_MAX;
  value = v;
  return true;
}

void AppendFixed(std::string& out, double value) {
  // Large enough for every double in fixed notation with six decimals.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  out.append(text, result.ptr);
}

bool ParseWholeNumber(std::string_view token, double& value) {
  while (!token.empty() && IsSpace(token.front())) token.remove_prefix(1);
  while (!token.empty() && IsSpace(token.back())) token.remove_suffix(1);
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  // from_chars would read a second sign, "inf" and "nan": only digits or a point may start.
  if (token.empty() || !(token.front() == '.' || (token.front() >= '0' && token.front() <= '9'))) return false;
  std::string text(token);
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'E';
  double parsed = 0.0;
  const std::from_chars_result r =
      std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(parsed)) return false;
  value = negative ? -parsed : parsed;
  return true;
}

std::string FormatFixed6(double value) {
  std::string text;
  AppendFixed(text, value);
  return text;
}

void AppendInteger(std::string& out, long long value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

OutputFile::OutputFile(const char* path, bool binary) : fp_(std::fopen(path, binary ? "wb" : "w")) {
  if (fp_) buffer_.reserve(kFlushSize + 4096);
}

OutputFile::~OutputFile() {
  if (fp_) std::fclose(fp_);
}

void OutputFile::Flush() {
  if (!fp_) return;
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), fp_) != buffer_.size()) failed_ = true;
  buffer_.clear();
}

bool OutputFile::Close() {
  if (!fp_) return false;
  Flush();
  if (std::fflush(fp_) != 0 || std::ferror(fp_)) failed_ = true;
  if (std::fclose(fp_) != 0) failed_ = true;
  fp_ = nullptr;
  return !failed_;
}

}  // namespace velio
