// Everything the VelIO80 library exports.
#pragma once

#include "Vel3DM.h"
#include "Vel3dPoint.h"
#include "VelDXF.h"
#include "VelIGES.h"
#include "VelIOUtils.h"
#include "VelOBJ.h"
#include "VelRP.h"
#include "VelSTL.h"
#include "VelTXT.h"
