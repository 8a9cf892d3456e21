// libFuzzer entry for the RP toolkit's container parser (built by fuzz/run.sh with clang).
#include "FuzzRP.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelFuzzRP(data, size);
  return 0;
}
