// Version 1 files (Rhino 1.x): no tables, a flat run of chunks after the start
// section. Properties, layers and objects are collected from that run.
#include "ONX_ModelReady.h"
#if ONX_MODEL_READY
#include "ONX_Model.h"

#include "ONX_ModelInternal.h"

namespace onx_internal {

bool ModelReader::ReadVersion1(std::size_t body_start) {
  (void)body_start;
  Error("version 1 files are not read yet");
  return false;
}

}  // namespace onx_internal

#endif  // ONX_MODEL_READY
