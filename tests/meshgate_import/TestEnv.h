// Environment settings for the span of a test (the 3D library stand-in reads them per call).
#pragma once

#include "ScopedEnv.h"

using veltest::ScopedEnv;
