// Points, vectors, transformations and geometric value types.
#pragma once

#include "ON_Point.h"
#include "ON_Xform.h"
#include "ON_Geom.h"
