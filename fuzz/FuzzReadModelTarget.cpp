// libFuzzer entry for ONX_Model::Read (built by fuzz/run.sh with clang).
#include "FuzzReadModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelFuzzReadModel(data, size);
  return 0;
}
