// Our breps as Open CASCADE shapes, so that its B-rep mesher can tessellate them.
// Only OcctBrep.cpp and OcctMesher.cpp include this header: Open CASCADE headers
// are slow to compile and noisy.
#pragma once

#include "opennurbs.h"

#include <TopoDS_Shape.hxx>

#include <string>

namespace velocct {

// Why the brep's tables cannot be turned into a shape (an index outside its
// table, a missing curve or surface, a proxy not on its curve); empty when they
// can. Checked before anything touches Open CASCADE.
std::string CheckBrep(const ON_Brep& brep);

// The brep's faces as one compound, sewn by the brep's own topology: one shared
// edge per ON_BrepEdge, one shared vertex per ON_BrepVertex, trims as p-curves
// (seams with both), singular trims as degenerated edges. `tolerance` is the
// smallest tolerance given to vertices and edges. False with the reason in *why
// for bad geometry (non-finite control points, knots out of order, weights not
// positive); Open CASCADE exceptions are the caller's to catch.
bool BuildShape(const ON_Brep& brep, double tolerance, TopoDS_Shape& shape, std::string* why);

}  // namespace velocct
