// Annotation objects: text, leaders, dimensions, dots and arrows.
#pragma once

#include "ON_Annotation.h"
#include "ON_Annotation2.h"
#include "ON_TextDot.h"
