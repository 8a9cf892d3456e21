// Open CASCADE shapes as our breps: NURBS surfaces, edge curves and trims over
// the shape's own topology. The reverse of display/OcctBrep.h. Open CASCADE
// headers are slow to compile: include this header only where shapes are made.
#pragma once

#include "opennurbs.h"

#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

#include <memory>
#include <string>
#include <vector>

namespace velocct {

struct BrepReport {
  int faces = 0;                      // faces converted
  int failedFaces = 0;                // faces left out
  std::vector<std::string> failures;  // one line each: "face 12: <why>", faces counted from 0
};

// One brep of every face of `shape` (a solid, shell, face or compound of them),
// sharing vertices and edges where the shape shares them, so that a closed
// shell gives a solid brep. A face that cannot be converted is left out and
// reported; the others still are. nullptr, with the reason in *why (may be
// nullptr), when no face converts.
std::unique_ptr<ON_Brep> ShapeToBrep(const TopoDS_Shape& shape, BrepReport& report, std::string* why);

// An edge's 3d curve over the edge's range as a NURBS curve (its location applied).
bool EdgeToCurve(const TopoDS_Edge& edge, ON_NurbsCurve& curve, std::string* why);

}  // namespace velocct
