// Which reader converts which entity type. A type that is not listed is passed
// over: it converts nothing and does not fail.
#include "VelIGES.h"

VelIGES::EntityReader VelIGES::FindReader(int entityType) {
  struct Entry {
    int type;
    EntityReader reader;
  };
  static const Entry kReaders[] = {
      {100, &VelIGES::ReadArc},                    // circular arc
      {102, &VelIGES::ReadCompositeCurve},         // composite curve
      {104, &VelIGES::ReadConicArc},               // conic arc
      {106, &VelIGES::ReadCopiusData},             // copious data
      {108, &VelIGES::ReadPlane},                  // plane (its bounding curve)
      {110, &VelIGES::ReadLine},                   // line
      {112, &VelIGES::ReadParametricSplineCurve},  // parametric spline curve
      {116, &VelIGES::ReadPoint},                  // point
      {126, &VelIGES::ReadRationalBSplineCurve},   // rational B-spline curve
      {130, &VelIGES::ReadOffsetCurve},            // offset curve
      {408, &VelIGES::ReadSingularSubfigureInstance},          // singular subfigure instance
      {412, &VelIGES::ReadRectangularArraySubfigureInstance},  // rectangular array instance
      {414, &VelIGES::ReadCircularArraySubfigureInstance},     // circular array instance
  };
  for (const Entry& entry : kReaders)
    if (entry.type == entityType) return entry.reader;
  return nullptr;
}
