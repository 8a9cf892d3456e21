#pragma once

#include "VelErrorText.h"

class VelSTL {
  VEL_CONVERTER_CLASS_COMMON(VelSTL)
};
