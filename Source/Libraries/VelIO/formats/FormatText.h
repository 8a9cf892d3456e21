// Reading and writing helpers shared by the text mesh formats (STL, OBJ, MTL):
// whole-line scanning of a file held in memory, tokens, numbers parsed and
// printed without regard to the process locale, and a buffered output file
// that notices write failures.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velio {

struct FileCloser {
  void operator()(std::FILE* fp) const { std::fclose(fp); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Appends the rest of an open stream to `bytes`; false on a read error.
bool ReadRest(std::FILE* fp, std::string& bytes);

// The whole content of an open file, from its start: mapped into memory when the
// file is a regular one (no copy is made), else read into a buffer.
class FileText {
 public:
  explicit FileText(std::FILE* fp);
  ~FileText();
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  std::string_view View() const { return view_; }

 private:
  void* map_ = nullptr;
  std::size_t mapSize_ = 0;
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
  bool Next(std::string_view& line);
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next whitespace-delimited token of `s`, which is advanced past it; empty
// when only white space is left.
std::string_view NextToken(std::string_view& s);

// ASCII comparison without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The number at the start of `token` (a leading '+' is allowed, trailing text is
// ignored); false when the token does not start with one.
bool ParseNumber(std::string_view token, float& value);
bool ParseNumber(std::string_view token, double& value);
// The integer at the start of `token` ("7/2/5" gives 7); false when there is none.
// Values beyond the range of long long are clamped to it.
bool ParseLeadingInteger(std::string_view token, long long& value);

// Appends `value` as printf's "%f" shows it (six decimals), independent of the locale.
void AppendFixed(std::string& out, double value);
// Appends a decimal integer.
void AppendInteger(std::string& out, long long value);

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
