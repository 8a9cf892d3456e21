#include "formats/FormatText.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>
#include <cstring>

namespace velio {

bool ReadRest(std::FILE* fp, std::string& bytes) {
  // Straight into the string when the size is known (one copy), then whatever
  // else the stream still holds.
  const long long size = FileSize(fp);
  const long position = std::ftell(fp);
  if (size > 0 && position >= 0 && size > position) {
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(size - position));
    const std::size_t got = std::fread(&bytes[start], 1, bytes.size() - start, fp);
    bytes.resize(start + got);
    if (got < static_cast<std::size_t>(size - position)) return !std::ferror(fp);
  }
  char chunk[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, fp);
    bytes.append(chunk, got);
    if (got < sizeof chunk) break;
  }
  return !std::ferror(fp);
}

FileText::FileText(std::FILE* fp) {
  const long long size = FileSize(fp);
  if (size > 0 && static_cast<unsigned long long>(size) <= SIZE_MAX) {
    void* map = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fileno(fp), 0);
    if (map != MAP_FAILED) {
      madvise(map, static_cast<std::size_t>(size), MADV_SEQUENTIAL);
      map_ = map;
      mapSize_ = static_cast<std::size_t>(size);
      view_ = std::string_view(static_cast<const char*>(map), mapSize_);
      return;
    }
  }
  std::rewind(fp);
  ReadRest(fp, copy_);  // what could be read is used
  view_ = copy_;
}

FileText::~FileText() {
  if (map_) munmap(map_, mapSize_);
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

void AppendInteger(std::string& out, long long value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

OutputFile::OutputFile(const char* path, bool binary) : fp_(std::fopen(path, binary ? "wb" : "w")) {}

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
