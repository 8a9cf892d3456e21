/*
 * Builds a shell line that runs a command in a given folder, waits for it, and reads both outputs
 * back from temporary files.
 */
#include "ProgramRun.h"

#include <sys/wait.h>

#include <cstdlib>

namespace veltest {

std::string Quote(const fs::path& p) {
  std::string out = "'";
  // A single quote closes the string, is escaped, and reopens it: it's becomes 'it'\''s'.
  for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Program(const std::string& name) { return Quote(BinDir() / name); }

ProgramRun RunIn(const fs::path& dir, const std::string& command) {
  static int serial = 0;
  const std::string tag = std::to_string(++serial);
  // Process id and serial keep names apart between processes and calls.
  const fs::path out = fs::temp_directory_path() / ("velio-run-" + std::to_string(getpid()) + "-" + tag + ".out");
  const fs::path err = fs::path(out).replace_extension(".err");
  const std::string line = "cd " + Quote(dir) + " && " + command + " < /dev/null > " + Quote(out) + " 2> " + Quote(err);
  const int raw = std::system(line.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.out = ReadFileBytes(out);
  run.err = ReadFileBytes(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

}  // namespace veltest
