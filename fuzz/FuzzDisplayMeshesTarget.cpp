// libFuzzer entry for Vel3DM::_3DMToDisplayMeshes (built by fuzz/run.sh with clang).
#include "FuzzDisplayMeshes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelFuzzDisplayMeshes(data, size);
  return 0;
}
