// libFuzzer entry for the point text reader (built by fuzz/run.sh with clang).
#include "FuzzPointText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelFuzzPointText(data, size);
  return 0;
}
