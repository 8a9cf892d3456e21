#include "FuzzIGES.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "VelIGES.h"

namespace {

// The converter reads and writes named files: one pair per process, reused.
const std::string& Scratch(const char* suffix, std::string& holder) {
  if (holder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    holder = std::string(tmp && *tmp ? tmp : "/tmp") + "/vel_fuzz_iges_" + std::to_string(::getpid()) + suffix;
  }
  return holder;
}

}  // namespace

bool VelFuzzIGES(const std::uint8_t* data, std::size_t size) {
  static std::string input, output;  // file names only, made once per process
  const std::string& in = Scratch(".igs", input);
  const std::string& out = Scratch(".3dm", output);
  if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return false;
  }
  VelIGES reader;
  const bool ok = reader.IGESTo3DM(in.c_str(), out.c_str(), 4) == 1;
  std::remove(in.c_str());
  std::remove(out.c_str());
  return ok;
}
