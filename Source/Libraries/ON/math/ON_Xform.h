// 4x4 homogeneous transformation.
#pragma once

#include "ON_Point.h"

class ON_Plane;

class ON_CLASS ON_Xform {
 public:
  double m_xform[4][4];

  // Zero matrix except m_xform[3][3] = 1.
  ON_Xform();
  // Diagonal matrix (d, d, d, 1).
  explicit ON_Xform(int d);
  explicit ON_Xform(double d);
  explicit ON_Xform(const double m[4][4]);
  explicit ON_Xform(const float m[4][4]);
  explicit ON_Xform(const double* m);  // row-major 16 values
  // Columns X, Y, Z, P: maps the world frame to the frame at P.
  ON_Xform(const ON_3dPoint& P, const ON_3dVector& X, const ON_3dVector& Y, const ON_3dVector& Z);

  double* operator[](int i) { return m_xform[i]; }
  const double* operator[](int i) const { return m_xform[i]; }
  ON_Xform& operator=(const double m[4][4]);
  ON_Xform& operator=(int d) {
    Diagonal(static_cast<double>(d));
    return *this;
  }
  bool operator==(const ON_Xform& x) const;
  bool operator!=(const ON_Xform& x) const { return !(*this == x); }

  ON_Xform operator*(const ON_Xform& rhs) const;
  ON_Xform operator+(const ON_Xform& rhs) const;
  ON_Xform operator-(const ON_Xform& rhs) const;
  ON_2dPoint operator*(const ON_2dPoint& p) const;
  ON_3dPoint operator*(const ON_3dPoint& p) const;  // with homogeneous divide
  ON_4dPoint operator*(const ON_4dPoint& p) const;
  ON_2dVector operator*(const ON_2dVector& v) const;
  ON_3dVector operator*(const ON_3dVector& v) const;  // upper 3x3 only

  bool IsValid() const;
  bool IsIdentity(double zero_tolerance = 0.0) const;
  bool IsNotIdentity(double zero_tolerance = 0.0) const { return !IsIdentity(zero_tolerance); }
  bool IsTranslation(double zero_tolerance = 0.0) const;
  bool IsZero() const;
  // +1 preserves orientation, -1 reverses it, 0 for a non-similarity.
  int IsSimilarity() const;

  void Zero();  // all zero except m_xform[3][3] = 1 (as the default constructor)
  void Identity();
  void Diagonal(double d);
  void Scale(double x_scale, double y_scale, double z_scale);
  void Scale(const ON_3dVector& scale);
  void Scale(const ON_3dPoint& fixed_point, double scale_factor);
  void Scale(const ON_Plane& plane, double x_scale, double y_scale, double z_scale);
  void Translation(const ON_3dVector& v);
  void Translation(double x, double y, double z);
  void Mirror(const ON_3dPoint& point_on_mirror_plane, const ON_3dVector& normal_to_mirror_plane);
  // Right-hand rotation about the axis through center.
  void Rotation(double sin_angle, double cos_angle, ON_3dVector rotation_axis, ON_3dPoint rotation_center);
  void Rotation(double angle_radians, ON_3dVector rotation_axis, ON_3dPoint rotation_center);
  // Rotation taking start_direction to end_direction about center.
  bool Rotation(ON_3dVector start_direction, ON_3dVector end_direction, ON_3dPoint rotation_center);
  // Maps the orthonormal frame X0,Y0,Z0 to X1,Y1,Z1.
  void Rotation(const ON_3dVector& X0, const ON_3dVector& Y0, const ON_3dVector& Z0, const ON_3dVector& X1,
                const ON_3dVector& Y1, const ON_3dVector& Z1);
  void Rotation(const ON_3dPoint& P0, const ON_3dVector& X0, const ON_3dVector& Y0, const ON_3dVector& Z0,
                const ON_3dPoint& P1, const ON_3dVector& X1, const ON_3dVector& Y1, const ON_3dVector& Z1);
  // Maps plane0 to plane1 (points move with the planes).
  void Rotation(const ON_Plane& plane0, const ON_Plane& plane1);
  // Change of coordinates: if P = plane0.origin + a0*X0 + b0*Y0 + c0*Z0
  // = plane1.origin + a1*X1 + b1*Y1 + c1*Z1, maps (a0,b0,c0) to (a1,b1,c1).
  bool ChangeBasis(const ON_Plane& plane0, const ON_Plane& plane1);
  bool ChangeBasis(const ON_3dVector& X0, const ON_3dVector& Y0, const ON_3dVector& Z0, const ON_3dVector& X1,
                   const ON_3dVector& Y1, const ON_3dVector& Z1);
  bool ChangeBasis(const ON_3dPoint& P0, const ON_3dVector& X0, const ON_3dVector& Y0, const ON_3dVector& Z0,
                   const ON_3dPoint& P1, const ON_3dVector& X1, const ON_3dVector& Y1, const ON_3dVector& Z1);
  void PlanarProjection(const ON_Plane& plane);
  void Shear(const ON_Plane& plane, const ON_3dVector& x1, const ON_3dVector& y1, const ON_3dVector& z1);

  void Transpose();
  double Determinant(double* min_pivot = nullptr) const;
  // Inverts in place (full pivoting); false leaves the matrix unchanged.
  bool Invert(double* pivot = nullptr);
  ON_Xform Inverse(double* pivot = nullptr) const;
  void ActOnLeft(double x, double y, double z, double w, double v[4]) const;
  void ActOnRight(double x, double y, double z, double w, double v[4]) const;
};

ON_EXTERN_DECL const ON_Xform ON_identity_transformation;
