// The openNURBS classes this system uses, with the names and behaviour of the
// openNURBS release 200707180. Client code includes this one header.
#pragma once

#include "base/ON_Base.h"
#include "math/ON_Math.h"
#include "containers/ON_Containers.h"
#include "object/ON_ObjectModel.h"
#include "archive/ON_Archive.h"
#include "mesh/ON_MeshAll.h"
#include "curves/ON_Curves.h"
#include "surfaces/ON_Surfaces.h"
#include "brep/ON_BrepAll.h"
#include "annotation/ON_AnnotationAll.h"
#include "tables/ON_Tables.h"
#include "model/ONX_ModelAll.h"
