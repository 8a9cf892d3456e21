#pragma once

#include "VelErrorText.h"

class VelDXF {
  VEL_CONVERTER_CLASS_COMMON(VelDXF)
};
