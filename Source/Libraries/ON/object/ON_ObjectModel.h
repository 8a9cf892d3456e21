// Object model: class records, ON_Object, user data, ON_Geometry.
#pragma once

#include "ON_Object.h"
