// Running the built programs the way a shell user does.
#pragma once

#include <string>

#include "TestFiles.h"

namespace veltest {

struct ProgramRun {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `command` (a shell command line) in `dir` with no input.
ProgramRun RunIn(const fs::path& dir, const std::string& command);
// The program `name` of the build, quoted for a shell.
std::string Program(const std::string& name);
std::string Quote(const fs::path& p);

}  // namespace veltest
