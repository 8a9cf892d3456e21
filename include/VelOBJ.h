#pragma once

#include "VelErrorText.h"

class VelOBJ {
  VEL_CONVERTER_CLASS_COMMON(VelOBJ)
};
