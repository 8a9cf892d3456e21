// Helpers shared by the annotation classes (not part of the public API).
#pragma once

#include "../object/ON_ObjectModel.h"

namespace ON_AnnotationIO {

// Box of 2d plane points mapped into the world.
bool PlanePointsBBox(const ON_Plane& plane, const ON_2dPointArray& points, double* boxmin, double* boxmax,
                     bool bGrowBox);

// Plane coordinates to world coordinates (bToWorld) or back.
bool PlaneXform(const ON_Plane& plane, bool bToWorld, ON_Xform& xform);

// Reads a 2d point list with its count checked against the bytes present.
bool ReadPoints(ON_BinaryArchive& file, ON_2dPointArray& points);
bool WritePoints(ON_BinaryArchive& file, const ON_2dPointArray& points);

// Rejects coordinates beyond any real model (damaged records).
bool IsSaneCoordinate(double v);

}  // namespace ON_AnnotationIO
