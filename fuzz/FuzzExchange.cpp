#include "FuzzExchange.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "VelExchange.h"

bool VelFuzzExchange(const std::uint8_t* data, std::size_t size) {
  // The reader takes a named file: one per process, made with a name no one
  // can guess, reused, and gone when the process ends.
  struct Scratch {
    std::string path;
    Scratch() {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vel_fuzz_exchange_XXXXXX";
      const int fd = ::mkstemp(pattern.data());
      if (fd < 0) return;
      ::close(fd);
      path = pattern;
    }
    ~Scratch() {
      if (!path.empty()) std::remove(path.c_str());
    }
  };
  static const Scratch scratch;
  const std::string& file = scratch.path;
  if (file.empty()) return false;
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ONX_Model model;
  VelExchangeOptions options;
  options.timeLimit = 20.0;
  return VelExchange::ReadModel(CString(file.c_str()), model, &options, nullptr) == 1;
}
