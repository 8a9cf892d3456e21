// Calls into the library as the programs make them: the class's error text
// turned into a message, and the password of an RP file held only as long as needed.
#pragma once

#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "VelIO80.h"

inline std::string Text(const CString& s) { return std::string(static_cast<const char*>(s)); }

// The password of an RP file, read from the first line of a file; wiped when done.
class Password {
 public:
  Password() = default;
  ~Password() { explicit_bzero(text_.data(), text_.size()); }
  Password(const Password&) = delete;
  Password& operator=(const Password&) = delete;

  bool Load(const std::string& file, std::string& error) {
    if (file.empty()) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "Unable to read the password file " + file;
      return false;
    }
    std::getline(in, text_);
    while (!text_.empty() && (text_.back() == '\r' || text_.back() == '\n')) text_.pop_back();
    return true;
  }
  CString Value() const { return CString(text_.c_str()); }

 private:
  std::string text_;
};

// Runs one library call that reports through its class's error text. `Class`
// is the converter class; calls that return 1 while leaving a message (the 3DM
// writers) count as failed.
template <class Class>
bool Run(const std::function<int()>& call, std::string& error) {
  Class::SetError("");
  const int ok = call();
  const CString message = Class::GetError();
  if (ok && message.IsEmpty()) return true;
  error = message.IsEmpty() ? "The conversion failed" : Text(message);
  return false;
}

// A 3DM reading call: on failure the library's text, and on the next line the
// reader's reason for refusing the file.
inline bool Run3dmRead(const std::function<int()>& call, std::string& error) {
  if (Run<Vel3DM>(call, error)) return true;
  if (!Vel3DM::GetReadFailure().IsEmpty()) error += "\n  " + Text(Vel3DM::GetReadFailure());
  return false;
}
