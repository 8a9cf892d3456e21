#include "FuzzExchange.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "VelExchange.h"

bool VelFuzzExchange(const std::uint8_t* data, std::size_t size) {
  // The reader takes a named file: one per process, reused.
  static const std::string file = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vel_fuzz_exchange_" + std::to_string(::getpid());
  }();
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ONX_Model model;
  VelExchangeOptions options;
  options.timeLimit = 20.0;
  const bool ok = VelExchange::ReadModel(CString(file.c_str()), model, &options, nullptr) == 1;
  std::remove(file.c_str());
  return ok;
}
