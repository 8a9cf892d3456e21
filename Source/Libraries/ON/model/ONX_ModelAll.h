// ONX_Model: a whole 3DM model in memory, read from and written to files.
#pragma once

#include "ONX_Model.h"
