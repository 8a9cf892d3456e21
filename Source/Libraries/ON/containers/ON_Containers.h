// Arrays, strings, UUIDs, colours and the text log.
#pragma once

#include "ON_Array.h"
#include "ON_String.h"
#include "ON_UUID.h"
#include "ON_Color.h"
#include "ON_TextLog.h"
#include "../math/ON_Math.h"
