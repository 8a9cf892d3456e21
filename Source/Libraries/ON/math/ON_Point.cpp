/*
 * Does the out-of-line arithmetic for the point and vector types: lengths, scaling to unit length,
 * perpendiculars, rotation, weighted addition and frame tests. The Length and DistanceTo methods
 * all go through SafeLength3, and the unit, parallel, angle and frame checks build on Length in
 * turn. Each Rotate ends by filling a local ON_Xform and passing it to Transform, which replaces
 * the object with the product. The float types do their Unitize and Transform work in double and
 * narrow the result when storing it. Degenerate input is reported through a false, zero or
 * ON_UNSET_VALUE result, so callers have to test for it.
 */
#include "ON_Point.h"
#include "ON_Xform.h"

namespace {
// Length without overflow for large coordinates.
double SafeLength3(double x, double y, double z) {
  // Only squares enter the result, so signs can be dropped here and the largest magnitude can
  // serve as the scale.
  double a = std::fabs(x), b = std::fabs(y), c = std::fabs(z);
  // Two swaps are enough: they bring the largest magnitude into a, and the order of b and c does
  // not affect the sum.
  if (b > a) std::swap(a, b);
  if (c > a) std::swap(a, c);
  if (!(a > 0.0)) return (a == 0.0) ? 0.0 : a;  // zero, or NaN passes through
  // An infinite scale would turn an infinite b or c into inf/inf, which is NaN, so infinity is
  // returned before the divisions.
  if (std::isinf(a)) return a;
  // The ratios lie in 0..1, so squaring them cannot overflow, whereas 1e200 squared would. For (3,
  // 4, 0): a = 4, b = 0.75, c = 0, and the result is 4 * sqrt(1.5625) = 5.
  b /= a;
  c /= a;
  return a * std::sqrt(1.0 + b * b + c * c);
}
}  // namespace

// A constexpr constructor with literal arguments gives constant initialization, so this value is
// in place before the dynamic initializers of other source files run. ON_3dVector::Rotate uses it
// as its center.
const ON_3dPoint ON_origin(0.0, 0.0, 0.0);
const ON_3dVector ON_xaxis(1.0, 0.0, 0.0);
const ON_3dVector ON_yaxis(0.0, 1.0, 0.0);
const ON_3dVector ON_zaxis(0.0, 0.0, 1.0);
const ON_3dPoint ON_UNSET_POINT(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
const ON_3dVector ON_UNSET_VECTOR(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
const ON_2dPoint ON_2dUNSET_POINT(ON_UNSET_VALUE, ON_UNSET_VALUE);
const ON_3fPoint ON_3fpoint_origin(0.0f, 0.0f, 0.0f);

// ON_2dPoint
ON_2dPoint::ON_2dPoint(const ON_3dPoint& p) : x(p.x), y(p.y) {}
ON_2dPoint::ON_2dPoint(const ON_2fPoint& p) : x(p.x), y(p.y) {}
ON_2dPoint::ON_2dPoint(const ON_2dVector& v) : x(v.x), y(v.y) {}
ON_2dPoint& ON_2dPoint::operator+=(const ON_2dVector& v) {
  x += v.x;
  y += v.y;
  return *this;
}
ON_2dPoint& ON_2dPoint::operator-=(const ON_2dVector& v) {
  x -= v.x;
  y -= v.y;
  return *this;
}
ON_2dPoint ON_2dPoint::operator+(const ON_2dVector& v) const { return ON_2dPoint(x + v.x, y + v.y); }
ON_2dVector ON_2dPoint::operator-(const ON_2dPoint& p) const { return ON_2dVector(x - p.x, y - p.y); }
ON_2dPoint ON_2dPoint::operator-(const ON_2dVector& v) const { return ON_2dPoint(x - v.x, y - v.y); }
// The zero third argument lets 2d distances share the 3d helper; it adds nothing to the sum.
double ON_2dPoint::DistanceTo(const ON_2dPoint& p) const { return SafeLength3(p.x - x, p.y - y, 0.0); }
void ON_2dPoint::Transform(const ON_Xform& xform) { *this = xform * (*this); }

// ON_3dPoint
ON_3dPoint::ON_3dPoint(const ON_3fPoint& p) : x(p.x), y(p.y), z(p.z) {}
ON_3dPoint::ON_3dPoint(const ON_3dVector& v) : x(v.x), y(v.y), z(v.z) {}
ON_3dPoint::ON_3dPoint(const ON_3fVector& v) : x(v.x), y(v.y), z(v.z) {}
ON_3dPoint::ON_3dPoint(const ON_4dPoint& p) {
  // Weights 0 and 1 both give a factor of 1. For w = 0 this avoids a division by zero and copies
  // the coordinates of a direction unchanged. Otherwise (2, 4, 6, 2) gets the factor 0.5 and
  // becomes (1, 2, 3).
  const double w = (p.w != 0.0 && p.w != 1.0) ? 1.0 / p.w : 1.0;
  x = p.x * w;
  y = p.y * w;
  z = p.z * w;
}
ON_3dPoint& ON_3dPoint::operator=(const ON_3fPoint& p) {
  x = p.x;
  y = p.y;
  z = p.z;
  return *this;
}
ON_3dPoint& ON_3dPoint::operator+=(const ON_3dVector& v) {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}
ON_3dPoint& ON_3dPoint::operator-=(const ON_3dVector& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  return *this;
}
ON_3dPoint ON_3dPoint::operator+(const ON_3dVector& v) const { return ON_3dPoint(x + v.x, y + v.y, z + v.z); }
ON_3dVector ON_3dPoint::operator-(const ON_3dPoint& p) const { return ON_3dVector(x - p.x, y - p.y, z - p.z); }
ON_3dPoint ON_3dPoint::operator-(const ON_3dVector& v) const { return ON_3dPoint(x - v.x, y - v.y, z - v.z); }
double ON_3dPoint::operator*(const ON_3dVector& v) const { return x * v.x + y * v.y + z * v.z; }
double ON_3dPoint::DistanceTo(const ON_3dPoint& p) const { return SafeLength3(p.x - x, p.y - y, p.z - z); }
// Compares magnitudes with strict tests, so a tie goes to the lowest index. (1, -5, 3) gives 1 and
// (2, 2, 2) gives 0.
int ON_3dPoint::MaximumCoordinateIndex() const {
  return (std::fabs(y) > std::fabs(x)) ? ((std::fabs(z) > std::fabs(y)) ? 2 : 1)
                                       : ((std::fabs(z) > std::fabs(x)) ? 2 : 0);
}
// The sign is lost: (1, -5, 3) yields 5, not -5. Use the index method when the signed coordinate
// is needed.
double ON_3dPoint::MaximumCoordinate() const { return std::fabs((*this)[MaximumCoordinateIndex()]); }
// Mirrors MaximumCoordinateIndex with the comparisons reversed; ties again go to the lowest index.
int ON_3dPoint::MinimumCoordinateIndex() const {
  return (std::fabs(y) < std::fabs(x)) ? ((std::fabs(z) < std::fabs(y)) ? 2 : 1)
                                       : ((std::fabs(z) < std::fabs(x)) ? 2 : 0);
}
double ON_3dPoint::MinimumCoordinate() const { return std::fabs((*this)[MinimumCoordinateIndex()]); }
double ON_3dPoint::Fuzz(double tolerance) const {
  // Rounding error grows with coordinate size, so the tolerance is raised for points far from the
  // origin. The caller's tolerance acts as a floor, and it is also what comes back if the scaled
  // value is NaN.
  const double t = MaximumCoordinate() * ON_SQRT_EPSILON;
  return (t > tolerance) ? t : tolerance;
}
void ON_3dPoint::Transform(const ON_Xform& xform) { *this = xform * (*this); }
// The angle is in radians, as std::sin and std::cos expect. Sine comes before cosine in the
// overload called here; both are doubles, so swapped arguments would still compile.
void ON_3dPoint::Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center) {
  Rotate(std::sin(angle), std::cos(angle), axis, center);
}
void ON_3dPoint::Rotate(double s, double c, const ON_3dVector& axis, const ON_3dPoint& center) {
  ON_Xform r;
  r.Rotation(s, c, axis, center);
  Transform(r);
}

// ON_4dPoint
ON_4dPoint::ON_4dPoint(const ON_3dVector& v) : x(v.x), y(v.y), z(v.z), w(0.0) {}
// Adds the locations the two points stand for, not their raw coordinates. The weights decide which
// branch can do this without dividing by zero.
ON_4dPoint& ON_4dPoint::operator+=(const ON_4dPoint& p) {
  if (p.w == w) {
    // With equal weights the numerators add directly and w stays. (2, 0, 0, 2) + (4, 0, 0, 2)
    // gives (6, 0, 0, 2), which is 1 + 2 = 3 after dividing by w.
    x += p.x;
    y += p.y;
    z += p.z;
  } else if (p.w == 0.0) {
    // A zero weight in p marks a direction, which is added to the coordinates as it stands while
    // this point keeps its own weight.
    x += p.x;
    y += p.y;
    z += p.z;
  } else if (w == 0.0) {
    x += p.x;
    y += p.y;
    z += p.z;
    // Here this object was the direction, so the sum takes over the weight of p.
    w = p.w;
  } else {
    const double sw1 = (w > 0.0) ? std::sqrt(w) : -std::sqrt(-w);
    const double sw2 = (p.w > 0.0) ? std::sqrt(p.w) : -std::sqrt(-p.w);
    // For positive weights the result weight is the geometric mean sw1 * sw2, and s1 and s2
    // rescale each numerator to it. With x = 3, w = 1 and p.x = 8, p.w = 4: s1 = 2, s2 = 0.5, so x
    // = 6 + 4 = 10 and w = 2, which is 5 = 3 + 2.
    const double s1 = sw2 / sw1, s2 = sw1 / sw2;
    x = x * s1 + p.x * s2;
    y = y * s1 + p.y * s2;
    z = z * s1 + p.z * s2;
    w = sw1 * sw2;
  }
  return *this;
}
bool ON_4dPoint::Normalize() {
  // The weight counts as a fourth coordinate in this length and is divided along with the rest, so
  // x/w, y/w and z/w keep their values apart from rounding.
  const double len = std::sqrt(x * x + y * y + z * z + w * w);
  if (!(len > 0.0)) return false;
  x /= len;
  y /= len;
  z /= len;
  w /= len;
  return true;
}
void ON_4dPoint::Transform(const ON_Xform& xform) { *this = xform * (*this); }

// ON_2dVector
ON_2dVector::ON_2dVector(const ON_3dVector& v) : x(v.x), y(v.y) {}
ON_2dVector::ON_2dVector(const ON_2fVector& v) : x(v.x), y(v.y) {}
double ON_2dVector::Length() const { return SafeLength3(x, y, 0.0); }
bool ON_2dVector::Unitize() {
  const double d = Length();
  // The negated comparison sends a NaN length into this branch, where it fails without changing
  // the vector.
  if (!(d > ON_DBL_MIN)) {
    if (d > 0.0) {
      // Dividing by a denormal length would lose precision, so the coordinates are scaled up first
      // and divided by the length of the scaled copy; the common factor cancels. A coordinate of
      // 4.9e-324 becomes about 4.4e-16, which has full precision again.
      ON_2dVector t(x * 8.9884656743115795e+307, y * 8.9884656743115795e+307);
      const double e = t.Length();
      if (e > ON_DBL_MIN) {
        x = t.x / e;
        y = t.y / e;
        return true;
      }
    }
    return false;
  }
  x /= d;
  y /= d;
  return true;
}
bool ON_2dVector::IsUnitVector() const { return std::fabs(Length() - 1.0) <= ON_SQRT_EPSILON; }
// Tests each coordinate on its own, not the length: (tol, tol) passes although its length is about
// 1.41 * tol.
bool ON_2dVector::IsTiny(double tol) const { return std::fabs(x) <= tol && std::fabs(y) <= tol; }
bool ON_2dVector::PerpendicularTo(const ON_2dVector& v) {
  y = v.x;
  x = -v.y;
  // False means v was zero, in which case this vector is now zero too. For v = (2, 1) the result
  // is (-1, 2).
  return (x != 0.0 || y != 0.0);
}
void ON_2dVector::Transform(const ON_Xform& xform) { *this = xform * (*this); }

// ON_3dVector
ON_3dVector::ON_3dVector(const ON_3fVector& v) : x(v.x), y(v.y), z(v.z) {}
ON_3dVector::ON_3dVector(const ON_3fPoint& p) : x(p.x), y(p.y), z(p.z) {}
ON_3dVector& ON_3dVector::operator=(const ON_3fVector& v) {
  x = v.x;
  y = v.y;
  z = v.z;
  return *this;
}
double ON_3dVector::Length() const { return SafeLength3(x, y, z); }
int ON_3dVector::MaximumCoordinateIndex() const { return ON_3dPoint(x, y, z).MaximumCoordinateIndex(); }
double ON_3dVector::MaximumCoordinate() const { return ON_3dPoint(x, y, z).MaximumCoordinate(); }
int ON_3dVector::MinimumCoordinateIndex() const { return ON_3dPoint(x, y, z).MinimumCoordinateIndex(); }
double ON_3dVector::MinimumCoordinate() const { return ON_3dPoint(x, y, z).MinimumCoordinate(); }
bool ON_3dVector::Unitize() {
  const double d = Length();
  if (d > ON_DBL_MIN) {
    x /= d;
    y /= d;
    z /= d;
    return true;
  }
  if (d > 0.0 && std::isfinite(d)) {
    // Denormal lengths: scale up first so the division stays exact enough.
    ON_3dVector t(x * 8.9884656743115795e+307, y * 8.9884656743115795e+307, z * 8.9884656743115795e+307);
    const double e = t.Length();
    if (e > ON_DBL_MIN) {
      x = t.x / e;
      y = t.y / e;
      z = t.z / e;
      return true;
    }
  }
  return false;
}
ON_3dVector ON_3dVector::UnitVector() const {
  ON_3dVector u(*this);
  // Unitize leaves the copy unchanged on failure, so it is zeroed here. Callers get a zero vector
  // back and can detect the failure with IsZero.
  if (!u.Unitize()) u.Zero();
  return u;
}
bool ON_3dVector::IsUnitVector() const { return IsValid() && std::fabs(Length() - 1.0) <= ON_SQRT_EPSILON; }
bool ON_3dVector::IsTiny(double tol) const { return std::fabs(x) <= tol && std::fabs(y) <= tol && std::fabs(z) <= tol; }
double ON_3dVector::Fuzz(double tolerance) const {
  const double t = MaximumCoordinate() * ON_SQRT_EPSILON;
  return (t > tolerance) ? t : tolerance;
}
int ON_3dVector::IsParallelTo(const ON_3dVector& v, double angle_tolerance) const {
  const double ll = Length() * v.Length();
  // A zero or NaN length has no direction, so the answer is "neither" and the division below is
  // skipped.
  if (!(ll > 0.0)) return 0;
  const double cos_angle = (x * v.x + y * v.y + z * v.z) / ll;
  // Comparing cosines avoids acos, which would return NaN if rounding pushed cos_angle slightly
  // above 1. (1, 0, 0) against (-2, 0, 0) gives ll = 2 and cos_angle = -1, so the result is -1.
  const double cos_tol = std::cos(angle_tolerance);
  if (cos_angle >= cos_tol) return 1;
  if (cos_angle <= -cos_tol) return -1;
  return 0;
}
bool ON_3dVector::IsPerpendicularTo(const ON_3dVector& v, double angle_tolerance) const {
  const double ll = Length() * v.Length();
  if (!(ll > 0.0)) return false;
  // The cosine of an angle within the tolerance of 90 degrees is at most sin(angle_tolerance) in
  // magnitude, hence sine here and cosine in IsParallelTo.
  return std::fabs((x * v.x + y * v.y + z * v.z) / ll) <= std::sin(angle_tolerance);
}
bool ON_3dVector::PerpendicularTo(const ON_3dVector& v) {
  // i: largest component of v, j: second largest, k: smallest. The result has
  // v[i] at j, -v[j] at i and zero at k, so it is perpendicular and well scaled.
  const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  int i, j, k;
  if (ay > ax) {
    if (az > ay) {
      i = 2;
      j = 1;
      k = 0;
    } else if (az >= ax) {
      i = 1;
      j = 2;
      k = 0;
    } else {
      i = 1;
      j = 0;
      k = 2;
    }
  } else if (az > ax) {
    i = 2;
    j = 0;
    k = 1;
  } else if (az > ay) {
    i = 0;
    j = 2;
    k = 1;
  } else {
    i = 0;
    j = 1;
    k = 2;
  }
  // Both values are read before anything is written, so v may be this same vector. For v = (1, -5,
  // 3): i = 1, j = 2, k = 0, giving (0, -3, -5), whose dot product with v is 15 - 15 = 0.
  const double a = v[i], b = -v[j];
  (*this)[i] = b;
  (*this)[j] = a;
  (*this)[k] = 0.0;
  // v[i] is the largest component, so it is zero just when the whole of v is zero.
  return a != 0.0;
}
bool ON_3dVector::PerpendicularTo(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  // The cross product of the two edges meeting at the corner with the largest
  // angle is the most accurate; take the longest of the three.
  const ON_3dVector V0 = Q - P, V1 = R - Q, V2 = P - R;
  // The edges sum to zero, so N0, N1 and N2 would be equal in exact arithmetic and differ only by
  // rounding. Picking one over another therefore never flips the normal.
  ON_3dVector N0 = ON_CrossProduct(V0, -V2);  // at P
  ON_3dVector N1 = ON_CrossProduct(V1, -V0);  // at Q
  ON_3dVector N2 = ON_CrossProduct(V2, -V1);  // at R
  double d0 = N0.Length(), d1 = N1.Length(), d2 = N2.Length();
  ON_3dVector N = N0;
  double d = d0;
  if (d1 > d) {
    N = N1;
    d = d1;
  }
  if (d2 > d) {
    N = N2;
    d = d2;
  }
  // Coincident or collinear points span no area; the vector is then zeroed, not left at its old
  // value.
  if (!(d > 0.0)) {
    Zero();
    return false;
  }
  *this = N / d;
  return true;
}
void ON_3dVector::Transform(const ON_Xform& xform) { *this = xform * (*this); }
void ON_3dVector::Rotate(double angle, const ON_3dVector& axis) { Rotate(std::sin(angle), std::cos(angle), axis); }
void ON_3dVector::Rotate(double s, double c, const ON_3dVector& axis) {
  ON_Xform r;
  r.Rotation(s, c, axis, ON_origin);
  Transform(r);
}

// float types
double ON_2fPoint::DistanceTo(const ON_2fPoint& p) const { return SafeLength3(p.x - x, p.y - y, 0.0); }
void ON_2fPoint::Transform(const ON_Xform& xform) {
  ON_2dPoint p(x, y);
  p.Transform(xform);
  x = static_cast<float>(p.x);
  y = static_cast<float>(p.y);
}
double ON_2fVector::Length() const { return SafeLength3(x, y, 0.0); }
bool ON_2fVector::Unitize() {
  ON_2dVector v(x, y);
  if (!v.Unitize()) return false;
  x = static_cast<float>(v.x);
  y = static_cast<float>(v.y);
  return true;
}
ON_3fPoint& ON_3fPoint::operator+=(const ON_3fVector& v) {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}
ON_3fPoint ON_3fPoint::operator+(const ON_3fVector& v) const { return ON_3fPoint(x + v.x, y + v.y, z + v.z); }
ON_3fVector ON_3fPoint::operator-(const ON_3fPoint& p) const { return ON_3fVector(x - p.x, y - p.y, z - p.z); }
double ON_3fPoint::DistanceTo(const ON_3fPoint& p) const {
  // Widening before the subtraction keeps the difference from being rounded to float.
  return SafeLength3(static_cast<double>(p.x) - x, static_cast<double>(p.y) - y, static_cast<double>(p.z) - z);
}
void ON_3fPoint::Transform(const ON_Xform& xform) { *this = xform * ON_3dPoint(*this); }
double ON_3fVector::Length() const { return SafeLength3(x, y, z); }
bool ON_3fVector::Unitize() {
  ON_3dVector v(*this);
  if (!v.Unitize()) return false;
  *this = v;
  return true;
}
// The tolerance is wider than in the double version because components stored as float carry much
// larger rounding errors.
bool ON_3fVector::IsUnitVector() const { return std::fabs(Length() - 1.0) <= 1.0e-5; }
void ON_3fVector::Transform(const ON_Xform& xform) { *this = xform * ON_3dVector(*this); }

// free functions
ON_2dPoint operator*(double d, const ON_2dPoint& p) { return ON_2dPoint(d * p.x, d * p.y); }
ON_3dPoint operator*(double d, const ON_3dPoint& p) { return ON_3dPoint(d * p.x, d * p.y, d * p.z); }
ON_4dPoint operator*(double d, const ON_4dPoint& p) { return ON_4dPoint(d * p.x, d * p.y, d * p.z, d * p.w); }
ON_2dVector operator*(double d, const ON_2dVector& v) { return ON_2dVector(d * v.x, d * v.y); }
ON_3dVector operator*(double d, const ON_3dVector& v) { return ON_3dVector(d * v.x, d * v.y, d * v.z); }
ON_3fVector operator*(float d, const ON_3fVector& v) { return ON_3fVector(d * v.x, d * v.y, d * v.z); }
double ON_DotProduct(const ON_2dVector& a, const ON_2dVector& b) { return a.x * b.x + a.y * b.y; }
double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double ON_DotProduct(const ON_3fVector& a, const ON_3fVector& b) {
  // Each product is formed in double, unlike ON_3fVector::operator*, which multiplies and adds
  // floats.
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}
// Only z can be non-zero. Its sign tells the turn from a to b: (1, 0) and (0, 1) give +1, the
// reverse order gives -1.
ON_3dVector ON_CrossProduct(const ON_2dVector& a, const ON_2dVector& b) {
  return ON_3dVector(0.0, 0.0, a.x * b.y - b.x * a.y);
}
ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b) {
  return ON_3dVector(a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y);
}
// Each pointer must address three doubles. A null pointer becomes a zero vector in the ON_3dVector
// constructor, so the product is then zero.
ON_3dVector ON_CrossProduct(const double* a, const double* b) {
  return ON_CrossProduct(ON_3dVector(a), ON_3dVector(b));
}
ON_3fVector ON_CrossProduct(const ON_3fVector& a, const ON_3fVector& b) {
  return ON_3fVector(a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y);
}
double ON_TripleProduct(const ON_3dVector& a, const ON_3dVector& b, const ON_3dVector& c) {
  return ON_DotProduct(a, ON_CrossProduct(b, c));
}
bool ON_IsOrthogonalFrame(const ON_3dVector& X, const ON_3dVector& Y, const ON_3dVector& Z) {
  const double lx = X.Length(), ly = Y.Length(), lz = Z.Length();
  if (!(lx > 0.0 && ly > 0.0 && lz > 0.0)) return false;
  const double tol = ON_SQRT_EPSILON;
  // Dividing by the lengths turns each dot product into a cosine, so the test does not depend on
  // how long the axes are.
  return std::fabs(X * Y) / (lx * ly) <= tol && std::fabs(Y * Z) / (ly * lz) <= tol &&
         std::fabs(Z * X) / (lz * lx) <= tol;
}
bool ON_IsOrthonormalFrame(const ON_3dVector& X, const ON_3dVector& Y, const ON_3dVector& Z) {
  return ON_IsOrthogonalFrame(X, Y, Z) && std::fabs(X.Length() - 1.0) <= ON_SQRT_EPSILON &&
         std::fabs(Y.Length() - 1.0) <= ON_SQRT_EPSILON && std::fabs(Z.Length() - 1.0) <= ON_SQRT_EPSILON;
}
bool ON_IsRightHandFrame(const ON_3dVector& X, const ON_3dVector& Y, const ON_3dVector& Z) {
  // The triple product is the signed volume of the frame: +1 for the x, y, z axes in order, and -1
  // if two of them are swapped.
  return ON_IsOrthonormalFrame(X, Y, Z) && ON_TripleProduct(X, Y, Z) > 0.0;
}
double ON_Angle(const ON_3dVector& a, const ON_3dVector& b) {
  // The inputs need not be unit length, since la * lb scales both atan2 arguments and cancels. (1,
  // 0, 0) and (1, 1, 0) give atan2(1, 1), which is pi/4.
  const double la = a.Length(), lb = b.Length();
  if (!(la > 0.0 && lb > 0.0)) return ON_UNSET_VALUE;
  // atan2 of |a x b| and a.b keeps accuracy near 0 and pi.
  return std::atan2(ON_CrossProduct(a, b).Length(), ON_DotProduct(a, b));
}
double ON_DegreesFromRadians(double radians) { return radians * ON_RADIANS_TO_DEGREES; }
double ON_RadiansFromDegrees(double degrees) { return degrees * ON_DEGREES_TO_RADIANS; }
