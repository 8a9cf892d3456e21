// The geometry helper library: mesh building and splitting, curve and surface
// fitting, shape recognition of NURBS curves, vector angles and number parsing.
// Classes of static members; instances carry no state.
#pragma once

#include "opennurbs.h"

class VelMesh {
 public:
  VelMesh& operator=(const VelMesh&) { return *this; }

  // `mesh` receives every mesh of `meshes`, in list order, as one mesh.
  static void Combine(const ON_ClassArray<ON_Mesh>& meshes, ON_Mesh& mesh);
  // Adds one face with these corners, in this order, as new vertices; 1 on success.
  static int AddTriangle(ON_Mesh& mesh, const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c);
  static int AddQuad(ON_Mesh& mesh, const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c, const ON_3dPoint& d);
  // Appends each connected part of `mesh` to `shells` as its own mesh. Faces are
  // connected when they share an edge; vertices at the same location count as one.
  // Returns the number of parts appended.
  static int ExtractShells(const ON_Mesh& mesh, ON_ClassArray<ON_Mesh>& shells);
};

class VelNurbsCurve {
 public:
  VelNurbsCurve& operator=(const VelNurbsCurve&) { return *this; }

  // Makes a curve from points. `dimension` is the curve's dimension (3; 2 keeps
  // only x and y). `method` 1 interpolates: the curve passes through every point in
  // order, with chord-length parameters; 0 uses the points as control points.
  // `degree` is the wanted degree (3 = cubic), lowered when there are too few
  // points. Returns 1 when a curve was made, 0 for fewer than two distinct points
  // or other arguments.
  static int Create(ON_NurbsCurve& curve, const ON_3dPointArray& points, int dimension, int method, int degree);
  // `polyline` receives the curve's control points, in order.
  static void CreatePolylineFromControlPoints(const ON_NurbsCurve& curve, ON_Polyline& polyline);
};

class VelNurbsSurface {
 public:
  VelNurbsSurface& operator=(const VelNurbsSurface&) { return *this; }

  // Makes a surface of cv_count_u x cv_count_v control points, given with u
  // running fastest (point i + j * cv_count_u is control point (i, j)).
  // `dimension` is 3; `style` 1 makes a non-rational surface with clamped uniform
  // knots. Returns 1 when a surface was made, 0 for bad counts or orders.
  static int Create(ON_NurbsSurface& surface, int cv_count_u, int cv_count_v, const ON_3dPointArray& points,
                    int dimension, int style, int order_u, int order_v);
  // Meshes the surface on a grid of density_u x density_v quads, evenly spaced in
  // parameter, with vertex normals. Returns 1 when a mesh was made.
  static int GetMesh(const ON_NurbsSurface& surface, int density_u, int density_v, ON_Mesh& mesh);
};

class VelCurve {
 public:
  VelCurve& operator=(const VelCurve&) { return *this; }

  // Shape recognition. Each returns 1 when every point of the curve lies within
  // kTolerance of the shape, and fills the shape; 0 otherwise.
  static constexpr double kTolerance = 1e-6;
  static int IsLine(const ON_Curve* curve, ON_Line& line);
  static int IsCircle(const ON_Curve* curve, ON_Circle& circle);  // closed curves
  static int IsArc(const ON_Curve* curve, ON_Arc& arc);           // open curves
  static int IsPolyline(const ON_Curve* curve, ON_Polyline& polyline);
};

class VelVector {
 public:
  VelVector& operator=(const VelVector&) { return *this; }

  // The angle from `from` to `to`, turning about `axis` (right-handed), after both
  // are projected into the plane normal to `axis`. `units` 0 gives radians in
  // [0, 2 pi); 1 gives degrees in [0, 360).
  static double Angle(const ON_3dVector& from, const ON_3dVector& to, const ON_3dVector& axis, int units);
};

class VelGeoUtils {
 public:
  VelGeoUtils& operator=(const VelGeoUtils&) { return *this; }

  // Reads a number as IGES and Fortran write them: blanks around it, an optional
  // sign, digits with or without a point, an exponent introduced by E or D
  // ("1.5D2", "  -3.", ".5E-1", "7", "1.D0"). Text that is not a number gives 0.
  static double StringToDouble(const char* text);
};
