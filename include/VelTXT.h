#pragma once

#include "VelErrorText.h"

class VelTXT {
  VEL_CONVERTER_CLASS_COMMON(VelTXT)
};
