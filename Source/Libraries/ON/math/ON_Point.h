// Points and vectors in double and float precision.
#pragma once

#include "../base/ON_Base.h"

// These types refer to one another, so inline bodies can only use classes already defined above
// them. That is why ON_3dPoint converts from ON_2dPoint inline while the reverse conversion is
// defined in ON_Point.cpp. ON_Xform is only named by reference and stays incomplete here.
class ON_Xform;
class ON_2dPoint;
class ON_3dPoint;
class ON_4dPoint;
class ON_2dVector;
class ON_3dVector;
class ON_2fPoint;
class ON_3fPoint;
class ON_2fVector;
class ON_3fVector;

// A 2d location in double precision. Subtracting two points gives an ON_2dVector, while adding or
// subtracting a vector gives a point again.
class ON_CLASS ON_2dPoint {
 public:
  // Keep the coordinates adjacent and in this order, because the pointer conversions hand out &x
  // and callers index from there.
  double x = 0.0, y = 0.0;
  ON_2dPoint() = default;
  constexpr ON_2dPoint(double xx, double yy) : x(xx), y(yy) {}
  // The pointer must address two doubles; null gives the origin.
  explicit ON_2dPoint(const double* p) : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0) {}
  // Explicit because z is dropped, whereas the float conversion below is implicit because it loses
  // nothing.
  explicit ON_2dPoint(const ON_3dPoint& p);
  ON_2dPoint(const ON_2fPoint& p);
  explicit ON_2dPoint(const ON_2dVector& v);
  operator double*() { return &x; }
  operator const double*() const { return &x; }
  // Indexes are clamped, not checked: zero and negative values select x, and anything above
  // selects y, so p[5] is y.
  double& operator[](int i) { return (i <= 0) ? x : y; }
  double operator[](int i) const { return (i <= 0) ? x : y; }
  ON_2dPoint& operator*=(double d) {
    x *= d;
    y *= d;
    return *this;
  }
  // The divisor is not tested. Dividing by zero gives infinities or NaN under IEEE arithmetic.
  ON_2dPoint& operator/=(double d) {
    x /= d;
    y /= d;
    return *this;
  }
  ON_2dPoint& operator+=(const ON_2dVector& v);
  ON_2dPoint& operator-=(const ON_2dVector& v);
  ON_2dPoint& operator+=(const ON_2dPoint& p) {
    x += p.x;
    y += p.y;
    return *this;
  }
  ON_2dPoint& operator-=(const ON_2dPoint& p) {
    x -= p.x;
    y -= p.y;
    return *this;
  }
  ON_2dPoint operator*(double d) const { return ON_2dPoint(x * d, y * d); }
  ON_2dPoint operator/(double d) const { return ON_2dPoint(x / d, y / d); }
  ON_2dPoint operator+(const ON_2dPoint& p) const { return ON_2dPoint(x + p.x, y + p.y); }
  ON_2dPoint operator+(const ON_2dVector& v) const;
  ON_2dVector operator-(const ON_2dPoint& p) const;
  ON_2dPoint operator-(const ON_2dVector& v) const;
  // Exact comparison without a tolerance. A NaN coordinate makes a point unequal even to itself,
  // while 0.0 and -0.0 count as equal.
  bool operator==(const ON_2dPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(const ON_2dPoint& p) const { return !(*this == p); }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y); }
  void Set(double xx, double yy) {
    x = xx;
    y = yy;
  }
  double DistanceTo(const ON_2dPoint& p) const;
  void Zero() { x = y = 0.0; }
  bool IsZero() const { return x == 0.0 && y == 0.0; }
  void Transform(const ON_Xform&);
};

// A 3d location in double precision. It shares its layout with ON_3dVector, but conversions
// between the two are explicit, so a position is not silently taken for a direction.
class ON_CLASS ON_3dPoint {
 public:
  double x = 0.0, y = 0.0, z = 0.0;
  ON_3dPoint() = default;
  constexpr ON_3dPoint(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The pointer must address three values; null gives the origin. The float overload below follows
  // the same rule.
  explicit ON_3dPoint(const double* p) : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0), z(p ? p[2] : 0.0) {}
  explicit ON_3dPoint(const float* p) : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0), z(p ? p[2] : 0.0) {}
  // Implicit, so a 2d point can be passed where a 3d one is expected; it is placed in the z = 0
  // plane.
  ON_3dPoint(const ON_2dPoint& p) : x(p.x), y(p.y), z(0.0) {}
  ON_3dPoint(const ON_3fPoint& p);
  explicit ON_3dPoint(const ON_4dPoint& p);  // euclidean (divides by w)
  explicit ON_3dPoint(const ON_3dVector& v);
  explicit ON_3dPoint(const ON_3fVector& v);
  // This conversion also lets a point appear in a condition, where it is true for every point
  // because &x is never null. Use IsZero or IsValid to test the coordinates.
  operator double*() { return &x; }
  operator const double*() const { return &x; }
  // Clamps at both ends: zero and below give x, 2 and above give z, and only 1 gives y.
  double& operator[](int i) { return (i <= 0) ? x : ((i >= 2) ? z : y); }
  double operator[](int i) const { return (i <= 0) ? x : ((i >= 2) ? z : y); }
  // Forwards to the int version, so the same clamping applies and 7u selects z.
  double& operator[](unsigned int i) { return (*this)[static_cast<int>(i)]; }
  double operator[](unsigned int i) const { return (*this)[static_cast<int>(i)]; }
  ON_3dPoint& operator=(const ON_3fPoint& p);
  // Resets z to 0, so the height the point had before the assignment is lost.
  ON_3dPoint& operator=(const ON_2dPoint& p) {
    x = p.x;
    y = p.y;
    z = 0.0;
    return *this;
  }
  ON_3dPoint& operator*=(double d) {
    x *= d;
    y *= d;
    z *= d;
    return *this;
  }
  ON_3dPoint& operator/=(double d) {
    x /= d;
    y /= d;
    z /= d;
    return *this;
  }
  ON_3dPoint& operator+=(const ON_3dPoint& p) {
    x += p.x;
    y += p.y;
    z += p.z;
    return *this;
  }
  ON_3dPoint& operator-=(const ON_3dPoint& p) {
    x -= p.x;
    y -= p.y;
    z -= p.z;
    return *this;
  }
  ON_3dPoint& operator+=(const ON_3dVector& v);
  ON_3dPoint& operator-=(const ON_3dVector& v);
  ON_3dPoint operator*(double d) const { return ON_3dPoint(x * d, y * d, z * d); }
  ON_3dPoint operator/(double d) const { return ON_3dPoint(x / d, y / d, z / d); }
  // Adding two points is allowed so that averages can be written directly, as in (p + q) / 2. The
  // result is again a point, while subtraction returns a vector.
  ON_3dPoint operator+(const ON_3dPoint& p) const { return ON_3dPoint(x + p.x, y + p.y, z + p.z); }
  ON_3dPoint operator+(const ON_3dVector& v) const;
  ON_3dVector operator-(const ON_3dPoint& p) const;
  ON_3dPoint operator-(const ON_3dVector& v) const;
  ON_3dPoint operator-() const { return ON_3dPoint(-x, -y, -z); }
  // Dot product of the coordinates, not a componentwise product: (1, 2, 3) * (4, 5, 6) is 4 + 10 +
  // 18 = 32.
  double operator*(const ON_3dPoint& p) const { return x * p.x + y * p.y + z * p.z; }
  double operator*(const ON_3dVector& v) const;
  bool operator==(const ON_3dPoint& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const ON_3dPoint& p) const { return !(*this == p); }
  // Lexicographic order: x decides first, then y, then z, so (1, 2, 9) comes before (1, 3, 0).
  // Sorting needs coordinates free of NaN, since a NaN compares neither less nor equal and breaks
  // the ordering.
  bool operator<(const ON_3dPoint& p) const { return x < p.x || (x == p.x && (y < p.y || (y == p.y && z < p.z))); }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y) && ON_IsValid(z); }
  void Set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
  }
  double DistanceTo(const ON_3dPoint& p) const;
  int MaximumCoordinateIndex() const;
  double MaximumCoordinate() const;
  int MinimumCoordinateIndex() const;
  double MinimumCoordinate() const;
  // Returns a tolerance suited to the size of this point's coordinates; the result is at least the
  // tolerance passed in.
  double Fuzz(double tolerance = ON_ZERO_TOLERANCE) const;
  void Zero() { x = y = z = 0.0; }
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  void Transform(const ON_Xform&);
  void Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center);
  // Takes the sine and cosine directly, in that order, which saves recomputing them when many
  // points turn by the same angle.
  void Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis, const ON_3dPoint& center);
};

// A homogeneous point: with a non-zero w it stands for the location (x/w, y/w, z/w), and with w =
// 0 for a direction. Many different coordinate sets therefore describe one location.
class ON_CLASS ON_4dPoint {
 public:
  // The weight defaults to 1, so a default point is the origin and not a direction.
  double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
  ON_4dPoint() = default;
  constexpr ON_4dPoint(double xx, double yy, double zz, double ww) : x(xx), y(yy), z(zz), w(ww) {}
  // The pointer must address four doubles. Null gives the origin with weight 1, the same as the
  // default constructor.
  explicit ON_4dPoint(const double* p) : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0), z(p ? p[2] : 0.0), w(p ? p[3] : 1.0) {}
  ON_4dPoint(const ON_3dPoint& p) : x(p.x), y(p.y), z(p.z), w(1.0) {}
  // Sets w to 0, which marks a direction. Converting that back to ON_3dPoint returns the
  // coordinates unchanged.
  explicit ON_4dPoint(const ON_3dVector& v);
  operator double*() { return &x; }
  operator const double*() const { return &x; }
  // Clamped like the smaller types, with every index of 3 or more selecting w.
  double& operator[](int i) { return (i <= 0) ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  double operator[](int i) const { return (i <= 0) ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  // Scales the weight as well, so the location stays put: (1, 2, 3, 1) times 2 is (2, 4, 6, 2),
  // still (1, 2, 3) after division. To scale the location, leave w alone.
  ON_4dPoint& operator*=(double d) {
    x *= d;
    y *= d;
    z *= d;
    w *= d;
    return *this;
  }
  ON_4dPoint& operator+=(const ON_4dPoint& p);  // euclidean sum when weights differ
  ON_4dPoint operator*(double d) const { return ON_4dPoint(x * d, y * d, z * d, w * d); }
  // Works on a copy through +=, so the weight handling lives in one place.
  ON_4dPoint operator+(const ON_4dPoint& p) const {
    ON_4dPoint q(*this);
    q += p;
    return q;
  }
  double operator*(const ON_4dPoint& p) const { return x * p.x + y * p.y + z * p.z + w * p.w; }
  // Compares raw coordinates, so (1, 0, 0, 1) and (2, 0, 0, 2) are unequal although both stand for
  // the same location.
  bool operator==(const ON_4dPoint& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
  bool operator!=(const ON_4dPoint& p) const { return !(*this == p); }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y) && ON_IsValid(z) && ON_IsValid(w); }
  void Set(double xx, double yy, double zz, double ww) {
    x = xx;
    y = yy;
    z = zz;
    w = ww;
  }
  // Clears the weight too, so the result differs from a default-constructed point, whose w is 1.
  void Zero() { x = y = z = w = 0.0; }
  bool Normalize();  // scales to unit length
  void Transform(const ON_Xform&);
};

// A 2d direction or displacement in double precision. Unlike ON_2dPoint it has a length and can be
// scaled to unit length.
class ON_CLASS ON_2dVector {
 public:
  double x = 0.0, y = 0.0;
  ON_2dVector() = default;
  constexpr ON_2dVector(double xx, double yy) : x(xx), y(yy) {}
  explicit ON_2dVector(const double* p) : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0) {}
  // Explicit, so turning a location into a displacement from the origin has to be spelled out.
  explicit ON_2dVector(const ON_2dPoint& p) : x(p.x), y(p.y) {}
  explicit ON_2dVector(const ON_3dVector& v);
  ON_2dVector(const ON_2fVector& v);
  operator double*() { return &x; }
  operator const double*() const { return &x; }
  double& operator[](int i) { return (i <= 0) ? x : y; }
  double operator[](int i) const { return (i <= 0) ? x : y; }
  ON_2dVector& operator*=(double d) {
    x *= d;
    y *= d;
    return *this;
  }
  ON_2dVector& operator/=(double d) {
    x /= d;
    y /= d;
    return *this;
  }
  ON_2dVector& operator+=(const ON_2dVector& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  ON_2dVector& operator-=(const ON_2dVector& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  ON_2dVector operator-() const { return ON_2dVector(-x, -y); }
  ON_2dVector operator*(double d) const { return ON_2dVector(x * d, y * d); }
  ON_2dVector operator/(double d) const { return ON_2dVector(x / d, y / d); }
  ON_2dVector operator+(const ON_2dVector& v) const { return ON_2dVector(x + v.x, y + v.y); }
  ON_2dVector operator-(const ON_2dVector& v) const { return ON_2dVector(x - v.x, y - v.y); }
  // Dot product. Multiplying by a double picks the scaling overload above instead, so the operand
  // type decides whether a number or a vector comes back.
  double operator*(const ON_2dVector& v) const { return x * v.x + y * v.y; }
  bool operator==(const ON_2dVector& v) const { return x == v.x && y == v.y; }
  bool operator!=(const ON_2dVector& v) const { return !(*this == v); }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y); }
  void Set(double xx, double yy) {
    x = xx;
    y = yy;
  }
  double Length() const;
  // Squares directly and skips the scaling done by Length. For x = 1e200 it overflows to infinity
  // while Length still returns 1e200, so it suits comparisons of moderate values.
  double LengthSquared() const { return x * x + y * y; }
  // On false the vector is unchanged. Very small non-zero lengths still succeed, because they are
  // scaled up before dividing.
  bool Unitize();
  bool IsUnitVector() const;
  bool IsTiny(double tiny_tol = ON_ZERO_TOLERANCE) const;
  bool IsZero() const { return x == 0.0 && y == 0.0; }
  void Zero() { x = y = 0.0; }
  void Reverse() {
    x = -x;
    y = -y;
  }
  bool PerpendicularTo(const ON_2dVector& v);  // rotates v by +90 degrees
  void Transform(const ON_Xform&);
};

// A 3d direction or displacement in double precision. Adding it to a point moves the point;
// Unitize, UnitVector and both PerpendicularTo overloads deal with its direction.
class ON_CLASS ON_3dVector {
 public:
  double x = 0.0, y = 0.0, z = 0.0;
  ON_3dVector() = default;
  constexpr ON_3dVector(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  explicit ON_3dVector(const double* p) : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0), z(p ? p[2] : 0.0) {}
  explicit ON_3dVector(const float* p) : x(p ? p[0] : 0.0), y(p ? p[1] : 0.0), z(p ? p[2] : 0.0) {}
  // Implicit, and places the 2d vector in the z = 0 plane.
  ON_3dVector(const ON_2dVector& v) : x(v.x), y(v.y), z(0.0) {}
  explicit ON_3dVector(const ON_3dPoint& p) : x(p.x), y(p.y), z(p.z) {}
  ON_3dVector(const ON_3fVector& v);
  explicit ON_3dVector(const ON_3fPoint& p);
  operator double*() { return &x; }
  operator const double*() const { return &x; }
  double& operator[](int i) { return (i <= 0) ? x : ((i >= 2) ? z : y); }
  double operator[](int i) const { return (i <= 0) ? x : ((i >= 2) ? z : y); }
  // Casts to int and forwards, so out-of-range values are clamped here too.
  double& operator[](unsigned int i) { return (*this)[static_cast<int>(i)]; }
  double operator[](unsigned int i) const { return (*this)[static_cast<int>(i)]; }
  ON_3dVector& operator=(const ON_3fVector& v);
  ON_3dVector& operator*=(double d) {
    x *= d;
    y *= d;
    z *= d;
    return *this;
  }
  ON_3dVector& operator/=(double d) {
    x /= d;
    y /= d;
    z /= d;
    return *this;
  }
  ON_3dVector& operator+=(const ON_3dVector& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  ON_3dVector& operator-=(const ON_3dVector& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  ON_3dVector operator-() const { return ON_3dVector(-x, -y, -z); }
  ON_3dVector operator*(double d) const { return ON_3dVector(x * d, y * d, z * d); }
  ON_3dVector operator/(double d) const { return ON_3dVector(x / d, y / d, z / d); }
  ON_3dVector operator+(const ON_3dVector& v) const { return ON_3dVector(x + v.x, y + v.y, z + v.z); }
  ON_3dVector operator-(const ON_3dVector& v) const { return ON_3dVector(x - v.x, y - v.y, z - v.z); }
  // A vector plus a point is a point, which makes the sum independent of operand order.
  ON_3dPoint operator+(const ON_3dPoint& p) const { return ON_3dPoint(x + p.x, y + p.y, z + p.z); }
  ON_3dPoint operator-(const ON_3dPoint& p) const { return ON_3dPoint(x - p.x, y - p.y, z - p.z); }
  double operator*(const ON_3dVector& v) const { return x * v.x + y * v.y + z * v.z; }
  // Exact comparison. For computed values, subtract and apply IsTiny with a suitable tolerance.
  bool operator==(const ON_3dVector& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const ON_3dVector& v) const { return !(*this == v); }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y) && ON_IsValid(z); }
  void Set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
  }
  double Length() const;
  double LengthSquared() const { return x * x + y * y + z * z; }
  // Largest absolute coordinate, so it is never negative; the work is done by a temporary
  // ON_3dPoint.
  double MaximumCoordinate() const;
  int MaximumCoordinateIndex() const;
  double MinimumCoordinate() const;
  int MinimumCoordinateIndex() const;
  // Scales to length 1; false (vector unchanged) when the length is zero.
  bool Unitize();
  // Leaves this vector alone and returns a copy of unit length, or the zero vector if it has no
  // usable length.
  ON_3dVector UnitVector() const;
  bool IsUnitVector() const;
  bool IsTiny(double tiny_tol = ON_ZERO_TOLERANCE) const;
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  void Zero() { x = y = z = 0.0; }
  void Reverse() {
    x = -x;
    y = -y;
    z = -z;
  }
  double Fuzz(double tolerance = ON_ZERO_TOLERANCE) const;
  // 1: parallel, -1: anti-parallel, 0: neither (angle tolerance in radians).
  int IsParallelTo(const ON_3dVector& v, double angle_tolerance = ON_PI / 180.0) const;
  // The tolerance is in radians and defaults to one degree. A zero vector is perpendicular to
  // nothing here and gives false.
  bool IsPerpendicularTo(const ON_3dVector& v, double angle_tolerance = ON_PI / 180.0) const;
  // Sets this to a non-zero vector perpendicular to v (not unitized).
  bool PerpendicularTo(const ON_3dVector& v);
  // Sets this to the unit normal of the triangle P, Q, R (right-hand order).
  bool PerpendicularTo(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R);
  void Transform(const ON_Xform&);
  void Rotate(double angle, const ON_3dVector& axis);
  // Turns about an axis through the origin, so no center is needed; sine comes first, as in the
  // ON_3dPoint version.
  void Rotate(double sin_angle, double cos_angle, const ON_3dVector& axis);
};

// Single-precision storage for a 2d location. Conversion to ON_2dPoint is implicit, while the way
// back is explicit because it rounds.
class ON_CLASS ON_2fPoint {
 public:
  float x = 0.0f, y = 0.0f;
  ON_2fPoint() = default;
  constexpr ON_2fPoint(float xx, float yy) : x(xx), y(yy) {}
  // Narrows to float, so the values must lie in float range. Pass two floats or two doubles: a mix
  // matches neither constructor better and does not compile.
  constexpr ON_2fPoint(double xx, double yy) : x(static_cast<float>(xx)), y(static_cast<float>(yy)) {}
  explicit ON_2fPoint(const ON_2dPoint& p) : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)) {}
  // Rounds to the nearest float in the default rounding mode, so a double such as 0.1 does not
  // compare equal after a round trip.
  ON_2fPoint& operator=(const ON_2dPoint& p) {
    x = static_cast<float>(p.x);
    y = static_cast<float>(p.y);
    return *this;
  }
  operator float*() { return &x; }
  operator const float*() const { return &x; }
  float& operator[](int i) { return (i <= 0) ? x : y; }
  float operator[](int i) const { return (i <= 0) ? x : y; }
  bool operator==(const ON_2fPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(const ON_2fPoint& p) const { return !(*this == p); }
  void Set(float xx, float yy) {
    x = xx;
    y = yy;
  }
  void Zero() { x = y = 0.0f; }
  bool IsValid() const { return ON_IsValidFloat(x) && ON_IsValidFloat(y); }
  double DistanceTo(const ON_2fPoint& p) const;
  void Transform(const ON_Xform&);
};

// Single-precision 2d direction. Its length is computed and returned in double, and Unitize rounds
// only when storing.
class ON_CLASS ON_2fVector {
 public:
  float x = 0.0f, y = 0.0f;
  ON_2fVector() = default;
  constexpr ON_2fVector(float xx, float yy) : x(xx), y(yy) {}
  explicit ON_2fVector(const ON_2dVector& v) : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)) {}
  operator float*() { return &x; }
  operator const float*() const { return &x; }
  bool operator==(const ON_2fVector& v) const { return x == v.x && y == v.y; }
  bool operator!=(const ON_2fVector& v) const { return !(*this == v); }
  void Set(float xx, float yy) {
    x = xx;
    y = yy;
  }
  void Zero() { x = y = 0.0f; }
  double Length() const;
  bool Unitize();
};

// Single-precision storage for a 3d location. Sums and differences written with its operators stay
// in float, while DistanceTo and Transform work in double.
class ON_CLASS ON_3fPoint {
 public:
  float x = 0.0f, y = 0.0f, z = 0.0f;
  ON_3fPoint() = default;
  constexpr ON_3fPoint(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
  // Accepts doubles and rounds each one, so an unsuffixed literal such as 0.5 works when all three
  // arguments are doubles.
  ON_3fPoint(double xx, double yy, double zz)
      : x(static_cast<float>(xx)), y(static_cast<float>(yy)), z(static_cast<float>(zz)) {}
  // The pointer must address three floats; null gives the origin. The double overload that follows
  // treats null the same way and rounds each value.
  explicit ON_3fPoint(const float* p) : x(p ? p[0] : 0.0f), y(p ? p[1] : 0.0f), z(p ? p[2] : 0.0f) {}
  explicit ON_3fPoint(const double* p)
      : x(p ? static_cast<float>(p[0]) : 0.0f),
        y(p ? static_cast<float>(p[1]) : 0.0f),
        z(p ? static_cast<float>(p[2]) : 0.0f) {}
  explicit ON_3fPoint(const ON_3dPoint& p)
      : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z)) {}
  ON_3fPoint& operator=(const ON_3dPoint& p) {
    x = static_cast<float>(p.x);
    y = static_cast<float>(p.y);
    z = static_cast<float>(p.z);
    return *this;
  }
  operator float*() { return &x; }
  operator const float*() const { return &x; }
  // Same clamping as in the double types: indexes outside 0..2 go to the nearest end.
  float& operator[](int i) { return (i <= 0) ? x : ((i >= 2) ? z : y); }
  float operator[](int i) const { return (i <= 0) ? x : ((i >= 2) ? z : y); }
  ON_3fPoint& operator*=(float d) {
    x *= d;
    y *= d;
    z *= d;
    return *this;
  }
  ON_3fPoint& operator+=(const ON_3fPoint& p) {
    x += p.x;
    y += p.y;
    z += p.z;
    return *this;
  }
  ON_3fPoint& operator+=(const ON_3fVector& v);
  ON_3fPoint operator+(const ON_3fPoint& p) const { return ON_3fPoint(x + p.x, y + p.y, z + p.z); }
  ON_3fPoint operator+(const ON_3fVector& v) const;
  ON_3fVector operator-(const ON_3fPoint& p) const;
  ON_3fPoint operator*(float d) const { return ON_3fPoint(x * d, y * d, z * d); }
  bool operator==(const ON_3fPoint& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const ON_3fPoint& p) const { return !(*this == p); }
  bool IsValid() const { return ON_IsValidFloat(x) && ON_IsValidFloat(y) && ON_IsValidFloat(z); }
  void Set(float xx, float yy, float zz) {
    x = xx;
    y = yy;
    z = zz;
  }
  void Zero() { x = y = z = 0.0f; }
  double DistanceTo(const ON_3fPoint& p) const;
  void Transform(const ON_Xform&);
};

// Single-precision 3d direction. Length, Unitize and Transform pass through double, while the
// inline operators work in float.
class ON_CLASS ON_3fVector {
 public:
  float x = 0.0f, y = 0.0f, z = 0.0f;
  ON_3fVector() = default;
  constexpr ON_3fVector(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
  ON_3fVector(double xx, double yy, double zz)
      : x(static_cast<float>(xx)), y(static_cast<float>(yy)), z(static_cast<float>(zz)) {}
  explicit ON_3fVector(const float* p) : x(p ? p[0] : 0.0f), y(p ? p[1] : 0.0f), z(p ? p[2] : 0.0f) {}
  explicit ON_3fVector(const ON_3dVector& v)
      : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
  // Narrowing by assignment is allowed without a cast. Unitize and Transform use it to store their
  // double results.
  ON_3fVector& operator=(const ON_3dVector& v) {
    x = static_cast<float>(v.x);
    y = static_cast<float>(v.y);
    z = static_cast<float>(v.z);
    return *this;
  }
  operator float*() { return &x; }
  operator const float*() const { return &x; }
  float& operator[](int i) { return (i <= 0) ? x : ((i >= 2) ? z : y); }
  float operator[](int i) const { return (i <= 0) ? x : ((i >= 2) ? z : y); }
  ON_3fVector operator-() const { return ON_3fVector(-x, -y, -z); }
  ON_3fVector operator*(float d) const { return ON_3fVector(x * d, y * d, z * d); }
  ON_3fVector operator+(const ON_3fVector& v) const { return ON_3fVector(x + v.x, y + v.y, z + v.z); }
  ON_3fVector operator-(const ON_3fVector& v) const { return ON_3fVector(x - v.x, y - v.y, z - v.z); }
  ON_3fVector& operator+=(const ON_3fVector& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  // Dot product computed and returned in float. ON_DotProduct gives the same quantity in double
  // when cancellation between the terms matters.
  float operator*(const ON_3fVector& v) const { return x * v.x + y * v.y + z * v.z; }
  bool operator==(const ON_3fVector& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const ON_3fVector& v) const { return !(*this == v); }
  bool IsValid() const { return ON_IsValidFloat(x) && ON_IsValidFloat(y) && ON_IsValidFloat(z); }
  void Set(float xx, float yy, float zz) {
    x = xx;
    y = yy;
    z = zz;
  }
  void Zero() { x = y = z = 0.0f; }
  bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
  double Length() const;
  // Returns false and keeps the old components when there is no length to divide by. A tiny but
  // non-zero float vector succeeds, since its components are far from underflow in double.
  bool Unitize();
  bool IsUnitVector() const;
  void Reverse() {
    x = -x;
    y = -y;
    z = -z;
  }
  void Transform(const ON_Xform&);
};

// Free operators and products as in openNURBS.
ON_DECL ON_2dPoint operator*(double d, const ON_2dPoint& p);
ON_DECL ON_3dPoint operator*(double d, const ON_3dPoint& p);
// Scales w together with the other coordinates, matching the member operator, so the location it
// stands for does not move.
ON_DECL ON_4dPoint operator*(double d, const ON_4dPoint& p);
ON_DECL ON_2dVector operator*(double d, const ON_2dVector& v);
ON_DECL ON_3dVector operator*(double d, const ON_3dVector& v);
ON_DECL ON_3fVector operator*(float d, const ON_3fVector& v);
ON_DECL double ON_DotProduct(const ON_2dVector& a, const ON_2dVector& b);
ON_DECL double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b);
ON_DECL double ON_DotProduct(const ON_3fVector& a, const ON_3fVector& b);
ON_DECL ON_3dVector ON_CrossProduct(const ON_2dVector& a, const ON_2dVector& b);
ON_DECL ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b);
ON_DECL ON_3dVector ON_CrossProduct(const double* a, const double* b);
ON_DECL ON_3fVector ON_CrossProduct(const ON_3fVector& a, const ON_3fVector& b);
// Computes a . (b x c). Swapping two arguments flips the sign, and a result of zero means the
// three vectors are coplanar.
ON_DECL double ON_TripleProduct(const ON_3dVector& a, const ON_3dVector& b, const ON_3dVector& c);
ON_DECL bool ON_IsOrthogonalFrame(const ON_3dVector& X, const ON_3dVector& Y, const ON_3dVector& Z);
// Adds the unit-length condition to ON_IsOrthogonalFrame, but accepts left-handed frames;
// ON_IsRightHandFrame rejects those as well.
ON_DECL bool ON_IsOrthonormalFrame(const ON_3dVector& X, const ON_3dVector& Y, const ON_3dVector& Z);
ON_DECL bool ON_IsRightHandFrame(const ON_3dVector& X, const ON_3dVector& Y, const ON_3dVector& Z);
// Angle in radians between two non-zero vectors (0..pi); ON_UNSET_VALUE for a zero vector.
ON_DECL double ON_Angle(const ON_3dVector& a, const ON_3dVector& b);
// A plain multiplication with no wrapping, so angles beyond a full turn stay beyond it.
ON_DECL double ON_DegreesFromRadians(double radians);
ON_DECL double ON_RadiansFromDegrees(double degrees);

// Namespace-scope const objects have internal linkage unless first declared extern, so
// ON_Point.cpp has to include these declarations ahead of its definitions for other source files
// to link to them.
ON_EXTERN_DECL const ON_3dPoint ON_origin;
ON_EXTERN_DECL const ON_3dVector ON_xaxis;
ON_EXTERN_DECL const ON_3dVector ON_yaxis;
ON_EXTERN_DECL const ON_3dVector ON_zaxis;
ON_EXTERN_DECL const ON_3dPoint ON_UNSET_POINT;
ON_EXTERN_DECL const ON_3dVector ON_UNSET_VECTOR;
ON_EXTERN_DECL const ON_2dPoint ON_2dUNSET_POINT;
ON_EXTERN_DECL const ON_3fPoint ON_3fpoint_origin;
