// libFuzzer entry for VelIGES::IGESTo3DM (built by fuzz/run.sh with clang).
#include "FuzzIGES.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelFuzzIGES(data, size);
  return 0;
}
