/*
 * Both entry points clear the message, load the toolkit for the span of the call, look up one
 * function by name and run it. A failed load or lookup puts its own text in the message and
 * returns 0. The toolkit's integer results are reduced to 0 or 1 before they reach the caller.
 */
#include "RPToolkitBinding.h"

#include <cstdarg>
#include <cstdio>

#include "WinCalls.h"

namespace velrp {

namespace {

using IsPasswordValidFn = int (*)(const char*, const char*);
using ConvertFileFn = int (*)(const char*, const char*, const char*, const char*, char*);

// Declared apart from its definition because GCC rejects the attribute on a definition; it has the
// compiler check the arguments from the third on against the format.
void Say(Message& message, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Say(Message& message, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(message.data(), message.size(), format, args);  // bounded and terminated
  va_end(args);
}

// The toolkit for the span of one call. The Windows-call layer looks for it
// beside the program and on the library path, never in the current folder.
class Toolkit {
 public:
  Toolkit() : module_(LoadLibraryA(kToolkitName)) {}
  ~Toolkit() {
    if (module_) FreeLibrary(module_);
  }
  // A copy would hold the same handle and release it a second time.
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  template <typename Fn>
  Fn Find(const char* name) const {
    // The pointer is good only while this object lives, since the destructor releases the module.
    return reinterpret_cast<Fn>(GetProcAddress(module_, name));
  }

 private:
  HMODULE module_;
};

}  // namespace

int CheckPassword(const char* rpFile, const char* password, int& fits, Message& message) {
  message.fill('\0');
  Toolkit toolkit;
  if (!toolkit.Loaded()) {
    Say(message, "Error loading %s", kToolkitName);
    return 0;
  }
  auto isPasswordValid = toolkit.Find<IsPasswordValidFn>("IsPasswordValid");
  if (!isPasswordValid) {
    Say(message, "Error locating function IsPasswordValid() in %s", kToolkitName);
    return 0;
  }
  // A nonzero answer such as -1 becomes 1; on the earlier returns `fits` keeps the caller's value.
  fits = isPasswordValid(rpFile, password) != 0 ? 1 : 0;
  return 1;
}

int ConvertFile(const char* source, const char* destination, const char* sourcePassword,
                const char* destinationPassword, Message& message) {
  message.fill('\0');
  Toolkit toolkit;
  if (!toolkit.Loaded()) {
    Say(message, "Error loading %s", kToolkitName);
    return 0;
  }
  auto convertFile = toolkit.Find<ConvertFileFn>("ConvertFile");
  if (!convertFile) {
    Say(message, "Error locating function ConvertFile() in %s", kToolkitName);
    return 0;
  }
  const int result = convertFile(source, destination, sourcePassword, destinationPassword, message.data());
  message.back() = '\0';  // whatever the toolkit wrote, the text ends inside the buffer
  // The fill at the start makes an empty first character mean that the toolkit gave no text, so
  // its own message is never overwritten.
  if (!result && message.front() == '\0') Say(message, "%s could not convert %s", kToolkitName, source);
  return result ? 1 : 0;
}

}  // namespace velrp
