/*
 * Moves text between files and numbers without the process locale. Reading takes a whole stream
 * into memory, in one read when its size is known and in chunks otherwise. The number parsers
 * differ in strictness: some take the longest numeric start of a token, another demands the whole
 * token, and all leave the output value alone when they return false. Formatting appends to a
 * caller's string, while OutputFile gathers text in a buffer and remembers write errors until
 * Close reports them.
 */
#include "formats/FormatText.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>
#include <limits>
#include <cstring>

namespace velio {

// Appends from the current position and keeps what `bytes` already holds. False means a stream
// error, and even then the bytes that were read stay in the string.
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
    // A short read means the end or an error, so the chunk loop is needed only after a full one,
    // to catch data beyond the stated size.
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
  std::rewind(fp);
  const long long size = FileSize(fp);
  if (size > 0 && static_cast<unsigned long long>(size) < SIZE_MAX) {
    // One read into storage that is not cleared first; a stream that turns out
    // longer than its size said goes on into the fallback buffer.
    const std::size_t n = static_cast<std::size_t>(size);
    block_ = ON_ZeroedBlock<char>(n);
    const std::size_t got = std::fread(block_.get(), 1, n, fp);
    // The extra fgetc proves that the stream ends at its stated size. If 12 bytes come where 10
    // were stated, the block holds ten, `extra` the eleventh, and ReadRest fetches the twelfth.
    int extra = EOF;
    if (got < n || (extra = std::fgetc(fp)) == EOF) {
      view_ = std::string_view(block_.get(), got);
      return;
    }
    copy_.assign(block_.get(), n);
    copy_ += static_cast<char>(extra);
    block_.reset();
  }
  ReadRest(fp, copy_);  // what could be read is used
  // Set only once copy_ has stopped growing, since appending can move its storage.
  view_ = copy_;
}

// Gives the whole size, not what is left to read; -1 for pipes and other non-regular files sends
// callers to chunked reading.
long long FileSize(std::FILE* fp) {
  struct stat st;
  if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

namespace {

// Accepts a numeric start, so "12abc" gives 12, but leading blanks fail. from_chars takes no plus
// sign, hence the skip.
template <class T>
bool ParseFloating(std::string_view token, T& value) {
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+') {
    ++first;
    // A second sign ("+-1", "++1") is not a number.
    if (first != last && (*first == '+' || *first == '-')) return false;
  }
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

bool ParseFloatSlow(std::string_view token, float& value) { return ParseFloating(token, value); }
bool ParseNumber(std::string_view token, double& value) { return ParseFloating(token, value); }

bool ParseLeadingInteger(std::string_view token, long long& value) {
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+') ++first;
  long long v = 0;
  const auto result = std::from_chars(first, last, v);
  if (result.ptr == first) return false;
  // from_chars leaves v unchanged when out of range, so the nearest limit is set here.
  if (result.ec == std::errc::result_out_of_range) v = (*first == '-') ? LLONG_MIN : LLONG_MAX;
  value = v;
  return true;
}

void AppendTriple(std::string& out, const char* key, double x, double y, double z) {
  out += key;
  AppendFixed(out, x);
  out += ' ';
  AppendFixed(out, y);
  out += ' ';
  AppendFixed(out, z);
  out += '\n';
}

void AppendFixed(std::string& out, double value) {
  // Large enough for every double in fixed notation with six decimals.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  out.append(text, result.ptr);
}

// Fractions pass too: "1.5D2" becomes "1.5E2" and gives 150, while "12abc" and overflowing values
// are refused.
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
  // The longest value, LLONG_MIN, takes 20 characters with its sign.
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

OutputFile::OutputFile(const char* path, bool binary) : fp_(std::fopen(path, binary ? "wb" : "w")) {}

// Does not write buffer_, so call Close first to save pending text and learn the result.
OutputFile::~OutputFile() {
  if (fp_) std::fclose(fp_);
}

void OutputFile::Flush() {
  if (!fp_) return;
  // A failed write still drops the buffer; failed_ stays set for Close.
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), fp_) != buffer_.size()) failed_ = true;
  buffer_.clear();
}

bool OutputFile::Close() {
  if (!fp_) return false;
  Flush();
  if (std::fflush(fp_) != 0 || std::ferror(fp_)) failed_ = true;
  if (std::fclose(fp_) != 0) failed_ = true;
  // Keeps the destructor from closing again and makes a second Close return false.
  fp_ = nullptr;
  return !failed_;
}

}  // namespace velio
