#pragma once

#include "ON_Surface.h"
#include "ON_NurbsSurface.h"
#include "ON_PlaneSurface.h"
#include "ON_RevSurface.h"
#include "ON_SumSurface.h"
#include "ON_SurfaceProxy.h"
#include "ON_Extrusion.h"
