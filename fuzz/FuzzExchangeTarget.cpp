// libFuzzer entry for VelExchange::ReadModel (built by fuzz/run.sh with clang).
#include "FuzzExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelFuzzExchange(data, size);
  return 0;
}
