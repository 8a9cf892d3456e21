// Small extrusions built in memory and record helpers for the ON_Extrusion tests.
#pragma once

#include <opennurbs.h>

#include <memory>
#include <vector>

#include "TablesTestSupport.h"

namespace onext_test {

// Closed 2d polyline through the given xy points (the first repeated at the end).
ON_PolylineCurve* Polygon2d(const std::vector<ON_2dPoint>& points);
// Closed 2d circle as a rational NURBS curve.
ON_NurbsCurve* Circle2d(double cx, double cy, double r);

// A 4 x 3 rectangle profile with a circular hole of radius 0.5, from
// (1, 2, 0) up the z axis to height 5, capped.
std::unique_ptr<ON_Extrusion> BoxWithHole();
// An open zig-zag profile (3 segments) along the x axis, not capped.
std::unique_ptr<ON_Extrusion> OpenZigZag();
// A capped cylinder of radius 2 whose end is mitered by 30 degrees.
std::unique_ptr<ON_Extrusion> MiteredCylinder();

// A record (object chunk) in an archive of the given version, and back.
using ontables_test::ReadRecord;
using ontables_test::WriteRecord;

// Edges of the brep used by other than two trims.
int OpenEdgeCount(const ON_Brep& brep);

}  // namespace onext_test
