#pragma once

#include "VelErrorText.h"

class VelRP {
  VEL_CONVERTER_CLASS_COMMON(VelRP)
};
