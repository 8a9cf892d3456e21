// Meshes and point objects.
#pragma once

#include "ON_MeshParameters.h"
#include "ON_Mesh.h"
#include "ON_PointGeometry.h"
