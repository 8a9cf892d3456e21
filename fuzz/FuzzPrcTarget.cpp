// libFuzzer entry for the PRC reader and the document's triangles (built by fuzz/run.sh with clang).
#include "FuzzPrc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelFuzzPrc(data, size);
  return 0;
}
