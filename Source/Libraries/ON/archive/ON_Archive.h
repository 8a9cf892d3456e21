// Binary archives: 3DM chunk encoding over files and memory, type codes.
#pragma once

#include "ON_3dmTypecodes.h"
#include "ON_BinaryArchive.h"
