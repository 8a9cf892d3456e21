#pragma once

#include "ON_Brep.h"
