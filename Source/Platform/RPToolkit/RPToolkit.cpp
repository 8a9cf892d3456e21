/*
 * Offers the RP conversions as two C functions that work on file names. ConvertFile picks the
 * direction from the .stl endings, reads the whole source into memory, lets RPFormat convert it
 * and writes the destination only once that has succeeded. IsPasswordValid reads just the header
 * and tests the password against it. Failures travel as status values down to one place that puts
 * them into the caller's message buffer.
 */
#include "RPToolkit.h"

#include <fcntl.h>
#include <sodium.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "RPFormat.h"

namespace {

using rptk::Bytes;
using rptk::Status;

// The largest file either side reads: a full RP or STL file of the most facets.
constexpr uint64_t kMaxFileBytes = rptk::kMaxRecordBytes + (uint64_t(1) << 20);

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void Say(char* message, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A null buffer means the caller wants no text. Longer messages, such as those with long paths,
// are cut to RPTOOLKIT_MESSAGE_SIZE.
void Say(char* message, const char* format, ...) {
  if (!message) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, RPTOOLKIT_MESSAGE_SIZE, format, args);  // always terminated
  va_end(args);
}

// A password argument as a string; wiped when it goes.
class Secret {
 public:
  // Null and "" both become the empty string, which stands for no password.
  explicit Secret(const char* text) : text_(text ? text : "") {}
  // Must happen before the string frees its memory; sodium_memzero is used because a plain memset
  // there could be optimised away.
  ~Secret() { sodium_memzero(text_.data(), text_.size()); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// Ignores case, so "Part.STL" counts. The length test keeps the pointer from going before the
// start of a short name.
bool EndsWithSTL(const char* name) {
  const size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".stl") == 0;
}

// Opens a regular file for reading; anything else (a folder, a pipe that would
// block until someone writes to it, a device) is refused without waiting.
File OpenRegular(const char* name, struct stat& st) {
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // Asks the open descriptor, not the name, so the file checked is the file read even if the name
  // is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  // Non-blocking mode was needed only for the open; reads should behave normally.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  File f(fdopen(fd, "rb"));
  // fdopen takes over the descriptor only when it succeeds; after that FileCloser closes it, and a
  // second close would be wrong.
  if (!f) close(fd);
  return f;
}

enum class ReadResult { Ok, CannotOpen, TooLarge, ReadError };

// The size is taken once at opening: a file that shrinks before the read ends gives ReadError, and
// bytes added later are not read. An empty file is Ok with no bytes, and the format code then
// refuses it.
ReadResult ReadWhole(const char* name, Bytes& bytes) {
  struct stat st {};
  File f = OpenRegular(name, st);
  if (!f) return ReadResult::CannotOpen;
  if (uint64_t(st.st_size) > kMaxFileBytes) return ReadResult::TooLarge;
  bytes.resize(size_t(st.st_size));
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    return ReadResult::ReadError;
  return ReadResult::Ok;
}

bool ReportRead(ReadResult r, const char* name, char* message) {
  switch (r) {
    case ReadResult::Ok: return true;
    case ReadResult::CannotOpen: Say(message, "Cannot open %s", name); break;
    case ReadResult::TooLarge: Say(message, "%s is too large", name); break;
    case ReadResult::ReadError: Say(message, "Cannot read %s", name); break;
  }
  return false;
}

// Writes the whole file or nothing: a failed write removes what it began.
bool WriteWhole(const char* name, const Bytes& bytes, char* message) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) {
    Say(message, "Cannot create %s", name);
    return false;
  }
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose writes out what is still buffered and can be the first to report a full disk. It stands
  // before `&& ok` so that the file is closed even after a short write.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    unlink(name);
    Say(message, "Cannot write %s", name);
  }
  return ok;
}

int RPToSTL(const char* source, const char* destination, const std::string& password, char* message) {
  Bytes file;
  if (!ReportRead(ReadWhole(source, file), source, message)) return 0;
  Bytes records;
  const Status s = rptk::Decode(file.data(), file.size(), password, records);
  if (s != Status::Ok) {
    Say(message, "%s: %s", source, rptk::Describe(s));
    return 0;
  }
  Bytes stl = rptk::STLFromRecords(records);
  sodium_memzero(records.data(), records.size());
  const bool ok = WriteWhole(destination, stl, message);
  sodium_memzero(stl.data(), stl.size());
  return ok ? 1 : 0;
}

int STLToRP(const char* source, const char* destination, const std::string& password, char* message) {
  Bytes file;
  if (!ReportRead(ReadWhole(source, file), source, message)) return 0;
  Bytes records;
  Status s = rptk::RecordsFromSTL(file.data(), file.size(), records);
  // Describe would speak of a damaged RP file here, which misleads for an STL source, so this case
  // has its own text.
  if (s == Status::Damaged) {
    Say(message, "%s is not a binary STL file, or it is truncated", source);
    return 0;
  }
  if (s != Status::Ok) {
    Say(message, "%s: %s", source, rptk::Describe(s));
    return 0;
  }
  Bytes rp;
  s = rptk::Encode(records, password, rp);
  if (s != Status::Ok) {
    Say(message, "Cannot make %s: %s", destination, rptk::Describe(s));
    return 0;
  }
  return WriteWhole(destination, rp, message) ? 1 : 0;
}

}  // namespace

// Answers 0 only when the check clearly fails. A missing or malformed file, or a key derivation
// that could not run, gives 1.
RPTOOLKIT_API int IsPasswordValid(const char* rpFile, const char* password) {
  const Secret secret(password);
  if (!rpFile) return 1;
  struct stat st {};
  File f = OpenRegular(rpFile, st);
  if (!f) return 1;
  // Large enough for either kind of header. A shorter file just gives a smaller `got`, and
  // ParseHeader compares the payload length with the size from fstat without reading the payload.
  uint8_t head[rptk::kProtectedHeaderBytes];
  const size_t got = std::fread(head, 1, sizeof head, f.get());
  rptk::Header header;
  if (rptk::ParseHeader(head, got, uint64_t(st.st_size), header) != Status::Ok) return 1;
  return rptk::CheckPassword(header, secret.str()) == Status::WrongPassword ? 0 : 1;
}

RPTOOLKIT_API int ConvertFile(const char* source, const char* destination, const char* sourcePassword,
                              const char* destinationPassword, char* message) {
  if (message) message[0] = '\0';
  const Secret sourceSecret(sourcePassword);
  const Secret destinationSecret(destinationPassword);
  if (!source || !*source || !destination || !*destination) {
    Say(message, "ConvertFile needs a source and a destination file");
    return 0;
  }
  if (!rptk::CryptoReady()) {
    Say(message, "The cryptography library cannot start");
    return 0;
  }
  const bool fromSTL = EndsWithSTL(source);
  const bool toSTL = EndsWithSTL(destination);
  // Equal answers mean STL to STL or RP to RP, for which there is no conversion.
  if (fromSTL == toSTL) {
    Say(message, "Cannot convert %s to %s: exactly one of them must be an STL file", source, destination);
    return 0;
  }
  // Only the password of the RP side is passed on; the other one is ignored.
  return toSTL ? RPToSTL(source, destination, sourceSecret.str(), message)
               : STLToRP(source, destination, destinationSecret.str(), message);
}
