// DXF output: points, lines, polylines, arcs, circles, curves and meshes written
// as the ENTITIES section of an ASCII DXF file (no header, tables or blocks).
//
// The entity writers take a stream opened in text mode, the object, the layer
// name and a colour in ON_Color packing (red in the low byte); each writes one
// entity (or a run of them) and returns 1, or 0 when the stream reports an error.
// Callers may drive them between WriteStart and WriteEnd; WriteEnd closes the
// stream.
#pragma once

#include <cstdio>

#include "ClassLib.h"
#include "VelErrorText.h"
#include "opennurbs.h"

class VelDXF {
  VEL_CONVERTER_CLASS_COMMON(VelDXF)

 public:
  static int WritePoint(FILE* fp, const ON_3dPoint& point, CString layer, const unsigned long& color);
  static int WriteLine(FILE* fp, const ON_Line& line, CString layer, const unsigned long& color);
  // A closed polyline (first point repeated at the end) is flagged closed and its
  // last point left out.
  static int WritePolyline(FILE* fp, const ON_Polyline& polyline, CString layer, const unsigned long& color);
  // Centre in the object coordinate system of the arc's normal; angles in degrees
  // measured in that system.
  static int WriteArc(FILE* fp, const ON_Arc& arc, CString layer, const unsigned long& color);
  static int WriteCircle(FILE* fp, const ON_Circle& circle, CString layer, const unsigned long& color);
  // As a LINE, CIRCLE, ARC or POLYLINE when the curve is one of these shapes;
  // any other curve writes nothing and returns 1.
  static int WriteNurbsCurve(FILE* fp, const ON_NurbsCurve& curve, CString layer, const unsigned long& color);
  static int Write3DFace(FILE* fp, const ON_3dPoint& corner1, const ON_3dPoint& corner2, const ON_3dPoint& corner3,
                         const ON_3dPoint& corner4, CString layer, const unsigned long& color);
  // A polyface mesh, or 3DFACEs when the mesh has 32767 or more vertices or faces.
  // A mesh with exactly one vertex colour is written in that colour. Faces that
  // index outside the mesh's vertices are left out.
  static int WriteMesh(FILE* fp, const ON_Mesh& mesh, CString layer, const unsigned long& color);
  static int WriteMeshAs3DFaces(FILE* fp, const ON_Mesh& mesh, CString layer, const unsigned long& color);

  // The first entry (1 to 255) of the DXF colour table with exactly this red,
  // green and blue; 256 when there is none.
  static int GetColorNumber(unsigned long color);

  static int WriteStart(FILE* fp);
  static int WriteEnd(FILE* fp);  // closes `fp`

  // Whole files: every object on layer "0" in white (colour number 7). Fail with
  // "Unable to write to DXF file" when the file cannot be created or written.
  static int PointsToDXF(const ON_3dPointArray& points, CString fileName);
  static int LinesToDXF(const ON_ClassArray<ON_Line>& lines, CString fileName);
  static int PolylinesToDXF(const ON_ClassArray<ON_Polyline>& polylines, CString fileName);
  static int NurbsCurvesToDXF(const ON_ClassArray<ON_NurbsCurve>& curves, CString fileName);
  static int MeshToDXF(const ON_Mesh& mesh, CString fileName, int as3DFaces);
  static int MeshToDXF(const ON_ClassArray<ON_Mesh>& meshes, CString fileName, int as3DFaces);

  // A whole 3DM file, read through the 3DM read session: its points (point
  // objects and the points of point clouds, in object order), its curves (as LINE, CIRCLE, ARC or
  // POLYLINE when they are one of these; free-form curves are left out) and its
  // meshes (as WriteMesh, or as 3DFACEs when `as3DFaces` is not 0), in that order,
  // on layer "0" in white. Breps and other objects are passed over. Fails with
  // "Unable to read 3DM file" (no DXF file is made) or "Unable to write to DXF file".
  static int _3DMToDXF(CString inputFileName, CString outputFileName, int as3DFaces);
};
