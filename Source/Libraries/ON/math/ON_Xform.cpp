/*
 * Builds, combines, tests and inverts 4x4 matrices that act on points and vectors. Entries are
 * indexed row first and points are columns on the right, so translation sits in the last column
 * and in a product A * B the matrix B acts first. Most builders overwrite the whole matrix, so
 * motions are combined by multiplying separate matrices, not by calling builders in turn. Changes
 * between frames are made of simple steps: shift to an origin, change axes, shift back.
 * Determinant, Invert and Inverse share one elimination routine.
 */
#include "ON_Xform.h"
#include "ON_Plane.h"

#include <algorithm>

const ON_Xform ON_identity_transformation(1);

// The default is not the identity: only the corner entry is 1, so each point maps to the origin
// with weight 1. Builders that fill in just part of the matrix rely on these zeros.
ON_Xform::ON_Xform() {
  std::memset(m_xform, 0, sizeof(m_xform));
  m_xform[3][3] = 1.0;
}
// An exact match for integer arguments. Without it a literal 0 would be ambiguous between the
// double and pointer constructors.
ON_Xform::ON_Xform(int d) : ON_Xform(static_cast<double>(d)) {}
ON_Xform::ON_Xform(double d) {
  std::memset(m_xform, 0, sizeof(m_xform));
  m_xform[0][0] = m_xform[1][1] = m_xform[2][2] = d;
  m_xform[3][3] = 1.0;
}
ON_Xform::ON_Xform(const double m[4][4]) { std::memcpy(m_xform, m, sizeof(m_xform)); }
ON_Xform::ON_Xform(const float m[4][4]) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m_xform[i][j] = m[i][j];
}
// Reads 16 doubles, row by row. Null gives the default matrix.
ON_Xform::ON_Xform(const double* m) {
  if (m)
    std::memcpy(m_xform, m, sizeof(m_xform));
  else
    *this = ON_Xform();
}
// The vectors become columns, so frame coordinates (a, b, c) map to P + a*X + b*Y + c*Z. The axes
// need be neither unit length nor perpendicular.
ON_Xform::ON_Xform(const ON_3dPoint& P, const ON_3dVector& X, const ON_3dVector& Y, const ON_3dVector& Z) {
  m_xform[0][0] = X.x;
  m_xform[1][0] = X.y;
  m_xform[2][0] = X.z;
  m_xform[3][0] = 0.0;
  m_xform[0][1] = Y.x;
  m_xform[1][1] = Y.y;
  m_xform[2][1] = Y.z;
  m_xform[3][1] = 0.0;
  m_xform[0][2] = Z.x;
  m_xform[1][2] = Z.y;
  m_xform[2][2] = Z.z;
  m_xform[3][2] = 0.0;
  m_xform[0][3] = P.x;
  m_xform[1][3] = P.y;
  m_xform[2][3] = P.z;
  m_xform[3][3] = 1.0;
}
ON_Xform& ON_Xform::operator=(const double m[4][4]) {
  std::memcpy(m_xform, m, sizeof(m_xform));
  return *this;
}
// Compares exactly, without tolerance. A matrix holding a NaN is unequal even to itself.
bool ON_Xform::operator==(const ON_Xform& x) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m_xform[i][j] != x.m_xform[i][j]) return false;
  return true;
}

ON_Xform ON_Xform::operator*(const ON_Xform& rhs) const {
  // Summing into a separate matrix keeps both operands intact while they are still being read, so
  // m = m * m works.
  ON_Xform r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += m_xform[i][k] * rhs.m_xform[k][j];
      r.m_xform[i][j] = s;
    }
  return r;
}
// The corner entry is added too. Identity plus a translation by (2, 0, 0) has corner 2, and after
// the division by weight the origin maps to (1, 0, 0), the mean of the two images.
ON_Xform ON_Xform::operator+(const ON_Xform& rhs) const {
  ON_Xform r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m_xform[i][j] = m_xform[i][j] + rhs.m_xform[i][j];
  return r;
}
ON_Xform ON_Xform::operator-(const ON_Xform& rhs) const {
  ON_Xform r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m_xform[i][j] = m_xform[i][j] - rhs.m_xform[i][j];
  return r;
}
// Treats the point as having z = 0, so the third column plays no part.
ON_2dPoint ON_Xform::operator*(const ON_2dPoint& p) const {
  double w = m_xform[3][0] * p.x + m_xform[3][1] * p.y + m_xform[3][3];
  w = (w != 0.0) ? 1.0 / w : 1.0;
  return ON_2dPoint(w * (m_xform[0][0] * p.x + m_xform[0][1] * p.y + m_xform[0][3]),
                    w * (m_xform[1][0] * p.x + m_xform[1][1] * p.y + m_xform[1][3]));
}
ON_3dPoint ON_Xform::operator*(const ON_3dPoint& p) const {
  double w = m_xform[3][0] * p.x + m_xform[3][1] * p.y + m_xform[3][2] * p.z + m_xform[3][3];
  // Divides by the weight so perspective matrices work; affine ones have weight 1. A zero weight
  // has no finite image, and the coordinates are then returned undivided.
  w = (w != 0.0) ? 1.0 / w : 1.0;
  return ON_3dPoint(w * (m_xform[0][0] * p.x + m_xform[0][1] * p.y + m_xform[0][2] * p.z + m_xform[0][3]),
                    w * (m_xform[1][0] * p.x + m_xform[1][1] * p.y + m_xform[1][2] * p.z + m_xform[1][3]),
                    w * (m_xform[2][0] * p.x + m_xform[2][1] * p.y + m_xform[2][2] * p.z + m_xform[2][3]));
}
// Keeps the weight as the fourth coordinate instead of dividing by it.
ON_4dPoint ON_Xform::operator*(const ON_4dPoint& p) const {
  double v[4];
  ActOnLeft(p.x, p.y, p.z, p.w, v);
  return ON_4dPoint(v[0], v[1], v[2], v[3]);
}
ON_2dVector ON_Xform::operator*(const ON_2dVector& v) const {
  return ON_2dVector(m_xform[0][0] * v.x + m_xform[0][1] * v.y, m_xform[1][0] * v.x + m_xform[1][1] * v.y);
}
// Vectors are directions, so the translation column and the bottom row are ignored.
ON_3dVector ON_Xform::operator*(const ON_3dVector& v) const {
  return ON_3dVector(m_xform[0][0] * v.x + m_xform[0][1] * v.y + m_xform[0][2] * v.z,
                     m_xform[1][0] * v.x + m_xform[1][1] * v.y + m_xform[1][2] * v.z,
                     m_xform[2][0] * v.x + m_xform[2][1] * v.y + m_xform[2][2] * v.z);
}
// Matrix times column. The inputs are passed by value, so v may be the array they were read from.
void ON_Xform::ActOnLeft(double x, double y, double z, double w, double v[4]) const {
  for (int i = 0; i < 4; ++i) v[i] = m_xform[i][0] * x + m_xform[i][1] * y + m_xform[i][2] * z + m_xform[i][3] * w;
}
// Row times matrix, which equals ActOnLeft with the transposed matrix.
void ON_Xform::ActOnRight(double x, double y, double z, double w, double v[4]) const {
  for (int j = 0; j < 4; ++j) v[j] = m_xform[0][j] * x + m_xform[1][j] * y + m_xform[2][j] * z + m_xform[3][j] * w;
}

bool ON_Xform::IsValid() const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!ON_IsValid(m_xform[i][j])) return false;
  return true;
}
bool ON_Xform::IsIdentity(double tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(m_xform[i][j] - (i == j ? 1.0 : 0.0)) > tol) return false;
  return true;
}
// The first three columns and the corner must match the identity; the translation itself may be
// anything, zero included.
bool ON_Xform::IsTranslation(double tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(m_xform[i][j] - (i == j ? 1.0 : 0.0)) > tol) return false;
  return std::fabs(m_xform[3][3] - 1.0) <= tol;
}
bool ON_Xform::IsZero() const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m_xform[i][j] != 0.0) return false;
  return true;
}
// Returns 1 for a similarity that keeps orientation, -1 for one that mirrors and 0 for anything
// else. Scale(2, 2, 2) gives 1. Scale(2, 2, -2) has equal column lengths but a triple product of
// -8, so it gives -1.
int ON_Xform::IsSimilarity() const {
  if (m_xform[3][0] != 0.0 || m_xform[3][1] != 0.0 || m_xform[3][2] != 0.0 || m_xform[3][3] != 1.0) return 0;
  // The columns are the images of the axes. A similarity keeps them equally long and
  // perpendicular.
  const ON_3dVector X(m_xform[0][0], m_xform[1][0], m_xform[2][0]);
  const ON_3dVector Y(m_xform[0][1], m_xform[1][1], m_xform[2][1]);
  const ON_3dVector Z(m_xform[0][2], m_xform[1][2], m_xform[2][2]);
  const double lx = X.Length(), ly = Y.Length(), lz = Z.Length();
  // Written as a negation so that a NaN length is rejected along with zero.
  if (!(lx > 0.0)) return 0;
  const double tol = ON_SQRT_EPSILON * lx;
  if (std::fabs(lx - ly) > tol || std::fabs(lx - lz) > tol) return 0;
  // Dot products grow with the square of the scale, so the tolerance takes a second factor of lx.
  if (std::fabs(X * Y) > tol * lx || std::fabs(Y * Z) > tol * lx || std::fabs(Z * X) > tol * lx) return 0;
  return (ON_TripleProduct(X, Y, Z) > 0.0) ? 1 : -1;
}

void ON_Xform::Zero() { *this = ON_Xform(); }
void ON_Xform::Identity() { *this = ON_Xform(1.0); }
void ON_Xform::Diagonal(double d) { *this = ON_Xform(d); }
void ON_Xform::Scale(double x, double y, double z) {
  *this = ON_Xform();
  m_xform[0][0] = x;
  m_xform[1][1] = y;
  m_xform[2][2] = z;
}
void ON_Xform::Scale(const ON_3dVector& s) { Scale(s.x, s.y, s.z); }
void ON_Xform::Scale(const ON_3dPoint& fixed_point, double s) {
  // Must come first, because it resets the translation that the next lines set.
  Scale(s, s, s);
  // Cancels the drift of the fixed point. With s = 3 and x = 2 the shift is -4, and 3 * 2 - 4 is 2
  // again.
  m_xform[0][3] = (1.0 - s) * fixed_point.x;
  m_xform[1][3] = (1.0 - s) * fixed_point.y;
  m_xform[2][3] = (1.0 - s) * fixed_point.z;
}
void ON_Xform::Scale(const ON_Plane& plane, double x, double y, double z) {
  ON_Xform to_plane, from_plane, s;
  // Read the product from the right: world to plane coordinates, scale along the plane's axes,
  // back to world. The plane's origin stays fixed.
  to_plane.ChangeBasis(ON_xy_plane, plane);
  from_plane.ChangeBasis(plane, ON_xy_plane);
  s.Scale(x, y, z);
  *this = from_plane * s * to_plane;
}
void ON_Xform::Translation(const ON_3dVector& v) { Translation(v.x, v.y, v.z); }
void ON_Xform::Translation(double x, double y, double z) {
  Identity();
  m_xform[0][3] = x;
  m_xform[1][3] = y;
  m_xform[2][3] = z;
}
void ON_Xform::Mirror(const ON_3dPoint& P, const ON_3dVector& normal) {
  ON_3dVector N = normal;
  // A zero normal defines no mirror, so the result is the identity.
  if (!N.Unitize()) {
    Identity();
    return;
  }
  // The reflection is p - 2*(N*(p - P))*N, and V is its constant part. For P = (0, 0, 5) and N
  // along z, V is (0, 0, 10), so z = 3 goes to -3 + 10 = 7.
  const ON_3dVector V = 2.0 * (N.x * P.x + N.y * P.y + N.z * P.z) * N;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m_xform[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * N[i] * N[j];
    m_xform[i][3] = V[i];
    m_xform[3][i] = 0.0;
  }
  m_xform[3][3] = 1.0;
}
void ON_Xform::Rotation(double s, double c, ON_3dVector axis, ON_3dPoint center) {
  Identity();
  // The axis is a copy, so the caller's vector keeps its length. With a zero axis the identity set
  // above remains.
  if (!axis.Unitize()) return;
  // Snap values that are off by round-off so exact quarter turns stay exact.
  if (std::fabs(s) <= ON_EPSILON && std::fabs(std::fabs(c) - 1.0) <= ON_EPSILON) {
    s = 0.0;
    c = (c < 0.0) ? -1.0 : 1.0;
  }
  if (std::fabs(c) <= ON_EPSILON && std::fabs(std::fabs(s) - 1.0) <= ON_EPSILON) {
    c = 0.0;
    s = (s < 0.0) ? -1.0 : 1.0;
  }
  if (s == 0.0 && c == 1.0) return;
  // The axis-angle rotation formula. It needs the unit axis from above and a matching sine and
  // cosine.
  const double t = 1.0 - c, x = axis.x, y = axis.y, z = axis.z;
  m_xform[0][0] = t * x * x + c;
  m_xform[0][1] = t * x * y - s * z;
  m_xform[0][2] = t * x * z + s * y;
  m_xform[1][0] = t * x * y + s * z;
  m_xform[1][1] = t * y * y + c;
  m_xform[1][2] = t * y * z - s * x;
  m_xform[2][0] = t * x * z - s * y;
  m_xform[2][1] = t * y * z + s * x;
  m_xform[2][2] = t * z * z + c;
  // Adds center - R*center so the center stays fixed. A quarter turn about z at (1, 0, 0) takes
  // the center to (0, 1, 0), so the shift is (1, -1, 0).
  for (int i = 0; i < 3; ++i)
    m_xform[i][3] = center[i] - (m_xform[i][0] * center.x + m_xform[i][1] * center.y + m_xform[i][2] * center.z);
}
void ON_Xform::Rotation(double angle, ON_3dVector axis, ON_3dPoint center) {
  Rotation(std::sin(angle), std::cos(angle), axis, center);
}
bool ON_Xform::Rotation(ON_3dVector start, ON_3dVector end, ON_3dPoint center) {
  // On failure the matrix keeps its earlier value.
  if (!start.Unitize() || !end.Unitize()) return false;
  const double c = start * end;
  ON_3dVector axis = ON_CrossProduct(start, end);
  // For unit vectors the cross product's length is the sine and the dot product the cosine, so no
  // angle has to be computed.
  double s = axis.Length();
  if (s <= ON_EPSILON) {
    if (c > 0.0) {
      Identity();
      return true;
    }
    // Opposite vectors have a zero cross product, which gives no axis. Any perpendicular one
    // serves for the half turn.
    axis.PerpendicularTo(start);
    Rotation(0.0, -1.0, axis, center);
    return true;
  }
  Rotation(s, c, axis, center);
  return true;
}
void ON_Xform::Rotation(const ON_3dVector& X0, const ON_3dVector& Y0, const ON_3dVector& Z0, const ON_3dVector& X1,
                        const ON_3dVector& Y1, const ON_3dVector& Z1) {
  // F0 takes frame 0 coordinates out, F1 puts them into frame 1.
  ON_Xform F0, F1;
  // Old axes go in as rows, new ones as columns. Rows undo a frame only when its axes are unit
  // length and perpendicular, so frame 0 must be orthonormal.
  F0[0][0] = X0.x;
  F0[0][1] = X0.y;
  F0[0][2] = X0.z;
  F0[1][0] = Y0.x;
  F0[1][1] = Y0.y;
  F0[1][2] = Y0.z;
  F0[2][0] = Z0.x;
  F0[2][1] = Z0.y;
  F0[2][2] = Z0.z;
  F1[0][0] = X1.x;
  F1[0][1] = Y1.x;
  F1[0][2] = Z1.x;
  F1[1][0] = X1.y;
  F1[1][1] = Y1.y;
  F1[1][2] = Z1.y;
  F1[2][0] = X1.z;
  F1[2][1] = Y1.z;
  F1[2][2] = Z1.z;
  *this = F1 * F0;
}
void ON_Xform::Rotation(const ON_3dPoint& P0, const ON_3dVector& X0, const ON_3dVector& Y0, const ON_3dVector& Z0,
                        const ON_3dPoint& P1, const ON_3dVector& X1, const ON_3dVector& Y1, const ON_3dVector& Z1) {
  ON_Xform T0, R, T1;
  // P0 goes to the origin, the axes are turned there, and the origin then goes to P1. Turning
  // before the first shift would swing P0 away.
  T0.Translation(-P0.x, -P0.y, -P0.z);
  R.Rotation(X0, Y0, Z0, X1, Y1, Z1);
  T1.Translation(P1.x, P1.y, P1.z);
  *this = T1 * R * T0;
}
void ON_Xform::Rotation(const ON_Plane& plane0, const ON_Plane& plane1) {
  Rotation(plane0.origin, plane0.xaxis, plane0.yaxis, plane0.zaxis, plane1.origin, plane1.xaxis, plane1.yaxis,
           plane1.zaxis);
}

// Converts coordinates, it does not move geometry: input is relative to plane0 and output to
// plane1 for the same location.
bool ON_Xform::ChangeBasis(const ON_Plane& plane0, const ON_Plane& plane1) {
  return ChangeBasis(plane0.origin, plane0.xaxis, plane0.yaxis, plane0.zaxis, plane1.origin, plane1.xaxis, plane1.yaxis,
                     plane1.zaxis);
}

bool ON_Xform::ChangeBasis(const ON_3dVector& X0, const ON_3dVector& Y0, const ON_3dVector& Z0, const ON_3dVector& X1,
                           const ON_3dVector& Y1, const ON_3dVector& Z1) {
  // Q = a0*X0 + b0*Y0 + c0*Z0 = a1*X1 + b1*Y1 + c1*Z1. With M1 = [X1 Y1 Z1] and
  // M0 = [X0 Y0 Z0], (a1,b1,c1) = (M1^T M1)^-1 M1^T M0 (a0,b0,c0): solve the
  // Gram system by Gauss-Jordan elimination with partial pivoting.
  *this = ON_Xform();
  const ON_3dVector A[3] = {X1, Y1, Z1};
  const ON_3dVector B[3] = {X0, Y0, Z0};
  double R[3][6];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Left half: dot products among the new axes. Right half: new axes against old ones. Skewed
      // or scaled axes are therefore handled too.
      R[i][j] = A[i] * A[j];
      R[i][3 + j] = A[i] * B[j];
    }
  }
  for (int col = 0; col < 3; ++col) {
    int piv = col;
    for (int r = col + 1; r < 3; ++r)
      if (std::fabs(R[r][col]) > std::fabs(R[piv][col])) piv = r;
    // No usable pivot means the new axes are linearly dependent and cannot express every vector.
    if (R[piv][col] == 0.0) {
      *this = ON_Xform();
      return false;
    }
    if (piv != col)
      for (int k = 0; k < 6; ++k) std::swap(R[piv][k], R[col][k]);
    const double d = 1.0 / R[col][col];
    for (int k = 0; k < 6; ++k) R[col][k] *= d;
    // Written exactly, so round-off from the scaling does not stay in the pivot column.
    R[col][col] = 1.0;
    for (int r = 0; r < 3; ++r) {
      if (r == col || R[r][col] == 0.0) continue;
      const double f = -R[r][col];
      for (int k = 0; k < 6; ++k) R[r][k] += f * R[col][k];
      R[r][col] = 0.0;
    }
  }
  // The left half is now the identity, so the right half holds the solution. The last row and
  // column keep their default values.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m_xform[i][j] = R[i][3 + j];
  return true;
}

bool ON_Xform::ChangeBasis(const ON_3dPoint& P0, const ON_3dVector& X0, const ON_3dVector& Y0, const ON_3dVector& Z0,
                           const ON_3dPoint& P1, const ON_3dVector& X1, const ON_3dVector& Y1, const ON_3dVector& Z1) {
  // Frame 0 coordinates to world, shift by -P1, then world vectors to frame 1.
  const ON_Xform F0(P0, X0, Y0, Z0);
  ON_Xform T1;
  // With frame 0 as the world frame and P1 = (1, 0, 0) on world axes, the point (3, 0, 0) gets the
  // new coordinates (2, 0, 0).
  T1.Translation(-P1.x, -P1.y, -P1.z);
  ON_Xform CB;
  const bool rc = CB.ChangeBasis(ON_xaxis, ON_yaxis, ON_zaxis, X1, Y1, Z1);
  *this = CB * T1 * F0;
  return rc;
}

void ON_Xform::PlanarProjection(const ON_Plane& plane) {
  const ON_3dVector& X = plane.xaxis;
  const ON_3dVector& Y = plane.yaxis;
  const ON_3dPoint& P = plane.origin;
  double q[3];
  for (int i = 0; i < 3; ++i) {
    // Keeps the parts along X and Y and drops the part along the normal. This needs X and Y to be
    // perpendicular unit vectors.
    for (int j = 0; j < 3; ++j) m_xform[i][j] = X[i] * X[j] + Y[i] * Y[j];
    q[i] = m_xform[i][0] * P.x + m_xform[i][1] * P.y + m_xform[i][2] * P.z;
  }
  for (int i = 0; i < 3; ++i) {
    m_xform[3][i] = 0.0;
    // Makes the plane's origin map to itself. For the horizontal plane through (0, 0, 5), q is
    // zero and (1, 2, 9) lands on (1, 2, 5).
    m_xform[i][3] = P[i] - q[i];
  }
  m_xform[3][3] = 1.0;
}

// The plane's origin stays put while its axes are sent to x1, y1 and z1, given in world
// coordinates. Passing the plane's own axes gives the identity, up to round-off.
void ON_Xform::Shear(const ON_Plane& plane, const ON_3dVector& x1, const ON_3dVector& y1, const ON_3dVector& z1) {
  ON_Xform t0, t1, s0(1), s1(1);
  t0.Translation(ON_origin - plane.origin);
  // The plane's axes as rows turn a world offset into plane coordinates, and s1 then uses those as
  // multiples of the new axes.
  s0.m_xform[0][0] = plane.xaxis.x;
  s0.m_xform[0][1] = plane.xaxis.y;
  s0.m_xform[0][2] = plane.xaxis.z;
  s0.m_xform[1][0] = plane.yaxis.x;
  s0.m_xform[1][1] = plane.yaxis.y;
  s0.m_xform[1][2] = plane.yaxis.z;
  s0.m_xform[2][0] = plane.zaxis.x;
  s0.m_xform[2][1] = plane.zaxis.y;
  s0.m_xform[2][2] = plane.zaxis.z;
  s1.m_xform[0][0] = x1.x;
  s1.m_xform[0][1] = y1.x;
  s1.m_xform[0][2] = z1.x;
  s1.m_xform[1][0] = x1.y;
  s1.m_xform[1][1] = y1.y;
  s1.m_xform[1][2] = z1.y;
  s1.m_xform[2][0] = x1.z;
  s1.m_xform[2][1] = y1.z;
  s1.m_xform[2][2] = z1.z;
  t1.Translation(plane.origin - ON_origin);
  *this = t1 * s1 * s0 * t0;
}

// Starting j at i + 1 swaps each pair once; a full loop would swap every pair back.
void ON_Xform::Transpose() {
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) std::swap(m_xform[i][j], m_xform[j][i]);
}

namespace {
// Gauss-Jordan elimination on [A | I] with partial pivoting. Returns the
// determinant (0 when singular) and the smallest pivot magnitude.
double InvertInPlace(const double a[4][4], double inv[4][4], double* min_pivot) {
  // Works on a copy, so the input survives and inv may be the same array.
  double m[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      m[i][j] = a[i][j];
      m[i][4 + j] = (i == j) ? 1.0 : 0.0;
    }
  double det = 1.0, minp = ON_DBL_MAX;
  for (int k = 0; k < 4; ++k) {
    int piv = k;
    for (int i = k + 1; i < 4; ++i)
      if (std::fabs(m[i][k]) > std::fabs(m[piv][k])) piv = i;
    const double best = std::fabs(m[piv][k]);
    // The largest candidate is zero, so the matrix is singular. This returns before inv is
    // written, so callers must check the determinant first.
    if (best == 0.0) {
      if (min_pivot) *min_pivot = 0.0;
      return 0.0;
    }
    if (best < minp) minp = best;
    if (piv != k) {
      for (int j = 0; j < 8; ++j) std::swap(m[piv][j], m[k][j]);
      // Each row swap flips the determinant's sign.
      det = -det;
    }
    // Copied first, because the division below overwrites m[k][k] on its first step.
    const double p = m[k][k];
    det *= p;
    for (int j = 0; j < 8; ++j) m[k][j] /= p;
    for (int i = 0; i < 4; ++i) {
      // Clearing rows above as well as below the pivot removes the need for back substitution.
      if (i == k) continue;
      const double f = m[i][k];
      if (f == 0.0) continue;
      for (int j = 0; j < 8; ++j) m[i][j] -= f * m[k][j];
    }
  }
  if (inv)
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) inv[i][j] = m[i][4 + j];
  if (min_pivot) *min_pivot = minp;
  return det;
}
}  // namespace

// Without an inverse to fill, only the pivots matter. Scale(2, 3, 4) gives 24 with a smallest
// pivot of 1, from the corner entry.
double ON_Xform::Determinant(double* min_pivot) const { return InvertInPlace(m_xform, nullptr, min_pivot); }

bool ON_Xform::Invert(double* pivot) {
  double inv[4][4];
  const double det = InvertInPlace(m_xform, inv, pivot);
  // Also rejects a determinant that overflowed or became NaN. The matrix is written only after
  // this test, so a failed call leaves it unchanged.
  if (det == 0.0 || !std::isfinite(det)) return false;
  std::memcpy(m_xform, inv, sizeof(m_xform));
  return true;
}

// The result of Invert is not passed on: a singular matrix comes back as an unchanged copy, with
// *pivot set to 0 if pivot is given.
ON_Xform ON_Xform::Inverse(double* pivot) const {
  ON_Xform inv(*this);
  inv.Invert(pivot);
  return inv;
}
