// libFuzzer entry for the STL readers (built by fuzz/run.sh with clang).
#include "FuzzMeshFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelFuzzSTL(data, size);
  return 0;
}
