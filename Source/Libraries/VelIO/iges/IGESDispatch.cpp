// Which reader converts which entity type. A type that is not listed is passed
// over: it converts nothing and does not fail.
#include "VelIGES.h"

VelIGES::EntityReader VelIGES::FindReader(int entityType) {
  struct Entry {
    int type;
    EntityReader reader;
  };
  static const Entry kReaders[] = {
      {100, &VelIGES::ReadArc},                                // circular arc
      {102, &VelIGES::ReadCompositeCurve},                     // composite curve
      {104, &VelIGES::ReadConicArc},                           // conic arc
      {106, &VelIGES::ReadCopiusData},                         // copious data
      {108, &VelIGES::ReadPlane},                              // plane (its bounding curve)
      {110, &VelIGES::ReadLine},                               // line
      {112, &VelIGES::ReadParametricSplineCurve},              // parametric spline curve
      {116, &VelIGES::ReadPoint},                              // point
      {118, &VelIGES::ReadRuledSurface},                       // ruled surface
      {120, &VelIGES::ReadSurfaceOfRevolution},                // surface of revolution
      {122, &VelIGES::ReadTabulatedCylinder},                  // tabulated cylinder
      {126, &VelIGES::ReadRationalBSplineCurve},               // rational B-spline curve
      {128, &VelIGES::ReadRationalBSplineSurface},             // rational B-spline surface (a mesh)
      {130, &VelIGES::ReadOffsetCurve},                        // offset curve
      {140, &VelIGES::ReadOffsetSurface},                      // offset surface
      {141, &VelIGES::ReadBoundary},                           // boundary
      {142, &VelIGES::ReadCurveOnParametricSurface},           // curve on a parametric surface
      {143, &VelIGES::ReadBoundedSurface},                     // bounded surface
      {144, &VelIGES::ReadTrimmedParametricSurface},           // trimmed parametric surface
      {202, &VelIGES::ReadAngularDimension},                   // angular dimension
      {204, &VelIGES::ReadCurveDimension},                     // curve dimension
      {206, &VelIGES::ReadDiameterDimension},                  // diameter dimension
      {208, &VelIGES::ReadFlagNote},                           // flag note
      {210, &VelIGES::ReadGeneralLabel},                       // general label
      {212, &VelIGES::ReadGeneralNote},                        // general note (text)
      {214, &VelIGES::ReadLeader},                             // leader (arrow)
      {216, &VelIGES::ReadLinearDimension},                    // linear dimension
      {218, &VelIGES::ReadOrdinateDimension},                  // ordinate dimension
      {220, &VelIGES::ReadPointDimension},                     // point dimension
      {222, &VelIGES::ReadRadiusDimension},                    // radius dimension
      {228, &VelIGES::ReadGeneralSymbol},                      // general symbol
      {230, &VelIGES::ReadSectionedArea},                      // sectioned area
      {408, &VelIGES::ReadSingularSubfigureInstance},          // singular subfigure instance
      {412, &VelIGES::ReadRectangularArraySubfigureInstance},  // rectangular array instance
      {414, &VelIGES::ReadCircularArraySubfigureInstance},     // circular array instance
  };
  for (const Entry& entry : kReaders)
    if (entry.type == entityType) return entry.reader;
  return nullptr;
}
