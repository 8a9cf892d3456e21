/*
 * Stores and edits B-spline curves as a knot vector and an array of control vertices (CVs).
 * Rational CVs are homogeneous: the coordinates are already multiplied by the weight, which comes
 * last. Two std::vectors own the data, and SyncPointers must refresh the raw m_knot and m_cv after
 * a vector is resized or swapped. Evaluate finds a knot span, then sums basis functions over the p
 * + 1 CVs that act on it, p being the degree. ClampEnd, Trim, IncreaseDegree and Append rest on
 * knot insertion: they raise knots to multiplicity p, then copy the wanted CVs into a new curve.
 */
#include "ON_NurbsCurve.h"

#include "../archive/ON_Archive.h"

#include <algorithm>
#include <cmath>

ON_OBJECT_IMPLEMENT(ON_NurbsCurve, ON_Curve, "4ED7D4DD-E947-11d3-BFE5-0010830122F0");

// Order 4 with 7 CVs gives 9 knots, two fewer than the textbook order + cv_count. Impossible sizes
// give 0, so loops over the knots do not run.
int ON_KnotCount(int order, int cv_count) { return (order >= 2 && cv_count >= order) ? order + cv_count - 2 : 0; }

namespace {

// Full knot vector read straight from openNURBS knots (index shifted by one,
// the superfluous end values repeat their neighbours).
struct KnotView {
  // Borrowed from the curve, so a view goes stale once the curve's knots are reallocated.
  const double* K;
  int kc;
  // For degree 3, U[3] is K[2], the start of the domain. Indices past either end clamp to the
  // first or last stored knot.
  double operator[](int i) const { return K[i <= 0 ? 0 : (i - 1 >= kc ? kc - 1 : i - 1)]; }
};

// Span k (full indexing) with U[k] <= t < U[k+1] (side >= 0) or U[k] < t <= U[k+1]
// (side < 0), restricted to non-empty spans p..n-1.
template <class Knots>
int FindSpan(int n, int p, double t, const Knots& U, int side) {
  // The domain is U[p]..U[n]. Skipping empty spans at both ends makes the search start and stop on
  // spans with length, which a valid curve has.
  int lo = p, hi = n - 1;
  while (lo < hi && U[lo] == U[lo + 1]) ++lo;
  while (hi > lo && U[hi] == U[hi + 1]) --hi;
  // A t outside the domain ends up on the first or last span, so Evaluate extends that polynomial
  // piece.
  if (side >= 0) {
    // Largest k in [lo, hi] with U[k] <= t.
    if (t < U[lo + 1]) return lo;
    int a = lo, b = hi;
    // The midpoint is rounded up so that the loop ends: with a = 4 and b = 5, rounding down would
    // give m = 4, and a = m would make no progress.
    while (a < b) {
      const int m = (a + b + 1) / 2;
      if (U[m] <= t)
        a = m;
      else
        b = m - 1;
    }
    // For a t on a repeated interior knot this is the last index of the run, so the span to its
    // right has length.
    return a;
  }
  // Smallest k in [lo, hi] with t <= U[k+1].
  if (t > U[hi]) return hi;
  int a = lo, b = hi;
  // Rounding down suits this mirrored search, since b = m shrinks the range even when a and b are
  // adjacent. On an interior knot the result is the span that ends at t, which gives derivatives
  // from the left.
  while (a < b) {
    const int m = (a + b) / 2;
    if (t <= U[m + 1])
      b = m;
    else
      a = m + 1;
  }
  return a;
}

// Basis functions and derivatives (ders[d][j], j = 0..p) on span k.
template <class Knots>
void DersBasisFuns(int k, double t, int p, int nd, const Knots& U, std::vector<std::vector<double>>& ders) {
  // ndu holds two triangles: ndu[r][j] with r <= j is a basis value of degree j, and ndu[j][r]
  // below the diagonal is a knot difference, kept as a divisor for the derivative pass.
  std::vector<std::vector<double>> ndu(p + 1, std::vector<double>(p + 1, 0.0));
  std::vector<double> left(p + 1, 0.0), right(p + 1, 0.0);
  ndu[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - U[k + 1 - j];
    right[j] = U[k + j] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      // A zero knot difference comes from repeated knots; by the usual convention the 0/0 term
      // counts as zero.
      const double temp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
      // Each value of the lower degree feeds two neighbours: one share goes here, the other is
      // carried in saved. For degree 1 at t = 0.25 on the span [0,1] this yields 0.75 and then
      // 0.25.
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  // Rows above the degree stay zero, since a polynomial of degree p has no higher derivatives.
  ders.assign(nd + 1, std::vector<double>(p + 1, 0.0));
  for (int j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];
  // Two rows of coefficients used in turn are enough, because order d is built from order d - 1
  // alone.
  std::vector<std::vector<double>> a(2, std::vector<double>(p + 1, 0.0));
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    a[0][0] = 1.0;
    for (int d = 1; d <= nd && d <= p; ++d) {
      double dv = 0.0;
      const int rk = r - d, pk = p - d;
      if (r >= d) {
        a[s2][0] = ndu[pk + 1][rk] != 0.0 ? a[s1][0] / ndu[pk + 1][rk] : 0.0;
        dv = a[s2][0] * ndu[rk][pk];
      }
      // j1 and j2 limit the sum to lower-degree functions that exist on this span; without them rk
      // + j could index ndu below zero or past its row.
      const int j1 = (rk >= -1) ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? d - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = ndu[pk + 1][rk + j] != 0.0 ? (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j] : 0.0;
        dv += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        a[s2][d] = ndu[pk + 1][r] != 0.0 ? -a[s1][d - 1] / ndu[pk + 1][r] : 0.0;
        dv += a[s2][d] * ndu[r][pk];
      }
      ders[d][r] = dv;
      std::swap(s1, s2);
    }
  }
  // The loop above leaves out the factor p!/(p - d)!. For p = 3, r supplies 3, 6 and 6 for the
  // first three derivatives.
  int r = p;
  for (int d = 1; d <= nd && d <= p; ++d) {
    for (int j = 0; j <= p; ++j) ders[d][j] *= r;
    r *= (p - d);
  }
}

double Binomial(int n, int k) {
  double r = 1.0;
  // Multiplying before dividing keeps each partial result a whole number: Binomial(4, 2) goes 3,
  // then 12 / 2 = 6.
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// Boehm insertion of t, `times` times, on span k (full indexing) of curve c.
void InsertKnotOnce(ON_NurbsCurve& c, double t) {
  // One call adds one knot and one CV and leaves the curve's shape and parametrization unchanged.
  // It expects a valid curve and a t inside its domain, which InsertKnot checks first.
  const int p = c.m_order - 1;
  const int n = c.m_cv_count;
  const int cvdim = c.CVSize();
  const KnotView U{c.m_knot, c.KnotCount()};
  // At the domain end FindSpan still returns the last non-empty span, whose right end is then t.
  const int k = FindSpan(n, p, t, U, 0);
  std::vector<double> P(static_cast<size_t>(n + 1) * cvdim);
  // CVs up to k - p are kept, those from k on move up by one place, and the p entries between are
  // blended from neighbours.
  for (int i = 0; i <= n; ++i) {
    for (int d = 0; d < cvdim; ++d) {
      double v;
      if (i <= k - p) {
        v = c.CV(i)[d];
      } else if (i > k) {
        v = c.CV(i - 1)[d];
      } else {
        // For p = 1 and t = 0.25 on the span [0,1], alpha is 0.25, so the new CV lies a quarter of
        // the way from CV(i - 1) to CV(i). Blending the weight along with the coordinates keeps
        // rational curves exact.
        const double den = U[i + p] - U[i];
        const double alpha = den != 0.0 ? (t - U[i]) / den : 0.0;
        v = alpha * c.CV(i)[d] + (1.0 - alpha) * c.CV(i - 1)[d];
      }
      P[static_cast<size_t>(i) * cvdim + d] = v;
    }
  }
  // New openNURBS knots: insert t after full index k (openNURBS index k-1).
  std::vector<double> K(c.m_knot, c.m_knot + c.KnotCount());
  // When t is the domain end, the new knot lands just before its equals, so the order still holds.
  K.insert(K.begin() + k, t);
  const int dim = c.m_dim;
  const bool rat = c.m_is_rat != 0;
  const int order = c.m_order;
  // Create clears the curve's storage, so P and K must be complete by now. It also sets the stride
  // back to cvdim, the spacing used in P.
  c.Create(dim, rat, order, n + 1);
  for (size_t i = 0; i < K.size(); ++i) c.m_knot[i] = K[i];
  for (int i = 0; i <= n; ++i)
    for (int d = 0; d < cvdim; ++d) c.CV(i)[d] = P[static_cast<size_t>(i) * cvdim + d];
}

}  // namespace

ON_NurbsCurve::ON_NurbsCurve() = default;

ON_NurbsCurve::ON_NurbsCurve(int dimension, bool bIsRational, int order, int cv_count) {
  Create(dimension, bIsRational, order, cv_count);
}

// Copies the knots and CVs in use, not spare room from the Reserve calls.
ON_NurbsCurve::ON_NurbsCurve(const ON_NurbsCurve& src)
    : ON_Curve(src),
      m_dim(src.m_dim),
      m_is_rat(src.m_is_rat),
      m_order(src.m_order),
      m_cv_count(src.m_cv_count),
      m_cv_stride(src.m_cv_stride),
      m_knot_storage(src.m_knot, src.m_knot + (src.m_knot ? src.KnotCount() : 0)),
      m_cv_storage() {
  // Whole strides are copied, so m_cv_stride stays right for the new buffer even if it is wider
  // than CVSize().
  if (src.m_cv && m_cv_count > 0 && m_cv_stride > 0)
    m_cv_storage.assign(src.m_cv, src.m_cv + static_cast<size_t>(m_cv_count) * m_cv_stride);
  // Aims the raw pointers at this object's own vectors rather than at those of src.
  SyncPointers();
}

ON_NurbsCurve& ON_NurbsCurve::operator=(const ON_NurbsCurve& src) {
  if (this != &src) {
    // The copy is finished before anything here changes, so a failed allocation leaves the target
    // as it was.
    ON_NurbsCurve tmp(src);
    ON_Curve::operator=(src);
    m_dim = tmp.m_dim;
    m_is_rat = tmp.m_is_rat;
    m_order = tmp.m_order;
    m_cv_count = tmp.m_cv_count;
    m_cv_stride = tmp.m_cv_stride;
    m_knot_storage.swap(tmp.m_knot_storage);
    m_cv_storage.swap(tmp.m_cv_storage);
    SyncPointers();
  }
  return *this;
}

ON_NurbsCurve::~ON_NurbsCurve() = default;

ON_NurbsCurve* ON_NurbsCurve::New() { return new ON_NurbsCurve(); }

// m_knot and m_cv alias the vectors' buffers and are null when these are empty. Pointers obtained
// earlier from CV() or Knot() may dangle once a buffer has been replaced.
void ON_NurbsCurve::SyncPointers() {
  m_knot = m_knot_storage.empty() ? nullptr : m_knot_storage.data();
  m_knot_capacity = static_cast<int>(m_knot_storage.size());
  m_cv = m_cv_storage.empty() ? nullptr : m_cv_storage.data();
  m_cv_capacity = static_cast<int>(m_cv_storage.size());
}

// Destroy runs before the checks, so a failed call leaves an empty curve. After success the knots
// are still all zero, and IsValid fails until they are set.
bool ON_NurbsCurve::Create(int dimension, bool bIsRational, int order, int cv_count) {
  Destroy();
  if (dimension < 1 || order < 2 || cv_count < order) return false;
  m_dim = dimension;
  m_is_rat = bIsRational ? 1 : 0;
  m_order = order;
  m_cv_count = cv_count;
  m_cv_stride = dimension + m_is_rat;
  m_knot_storage.assign(static_cast<size_t>(ON_KnotCount(order, cv_count)), 0.0);
  m_cv_storage.assign(static_cast<size_t>(cv_count) * m_cv_stride, 0.0);
  // A weight of 1 makes homogeneous and ordinary coordinates equal at the start.
  if (m_is_rat)
    for (int i = 0; i < cv_count; ++i) m_cv_storage[static_cast<size_t>(i) * m_cv_stride + dimension] = 1.0;
  SyncPointers();
  return true;
}

void ON_NurbsCurve::Destroy() {
  m_dim = m_is_rat = m_order = m_cv_count = m_cv_stride = 0;
  m_knot_storage.clear();
  m_cv_storage.clear();
  SyncPointers();
}

void ON_NurbsCurve::EmergencyDestroy() { Destroy(); }
void ON_NurbsCurve::Initialize() { Destroy(); }

bool ON_NurbsCurve::MakeClampedUniformKnotVector(double delta) {
  if (m_order < 2 || m_cv_count < m_order || !(delta > 0.0)) return false;
  const int kc = KnotCount();
  const int p = m_order - 1;
  for (int i = 0; i < kc; ++i) {
    int s = i - (p - 1);
    // Clamping the step repeats the first and last p knots. Order 4 with 6 CVs and delta 1 gives
    // 0, 0, 0, 1, 2, 3, 3, 3.
    s = std::max(0, std::min(s, m_cv_count - m_order + 1));
    m_knot[i] = s * delta;
  }
  return true;
}

bool ON_NurbsCurve::CreateClampedUniformNurbs(int dimension, int order, int point_count, const ON_3dPoint* point,
                                              double knot_delta) {
  // The dimension and point tests come before Create, so failing them leaves the curve untouched.
  if (dimension < 1 || dimension > 3 || !point || !Create(dimension, false, order, point_count)) return false;
  for (int i = 0; i < point_count; ++i) {
    const double xyz[3] = {point[i].x, point[i].y, point[i].z};
    for (int d = 0; d < dimension; ++d) CV(i)[d] = xyz[d];
  }
  // A delta that is not positive is noticed here, after the CVs are filled, and makes the result
  // false.
  return MakeClampedUniformKnotVector(knot_delta);
}

bool ON_NurbsCurve::CreatePeriodicUniformNurbs(int dimension, int order, int point_count, const ON_3dPoint* point,
                                               double knot_delta) {
  if (dimension < 1 || dimension > 3 || !point || order < 2 || point_count < order - 1 || !(knot_delta > 0.0))
    return false;
  // The first order - 1 points are used again at the end, which closes the curve smoothly. Four
  // points with order 4 give 7 CVs, taken from points 0, 1, 2, 3, 0, 1, 2.
  const int cv_count = point_count + order - 1;
  if (!Create(dimension, false, order, cv_count)) return false;
  for (int i = 0; i < cv_count; ++i) {
    const ON_3dPoint& P = point[i % point_count];
    const double xyz[3] = {P.x, P.y, P.z};
    for (int d = 0; d < dimension; ++d) CV(i)[d] = xyz[d];
  }
  // Subtracting order - 2 starts the domain at 0. With 4 points, order 4 and delta 1 the knots run
  // from -2 to 6 and the domain is [0, 4].
  for (int i = 0; i < KnotCount(); ++i) m_knot[i] = (i - (order - 2)) * knot_delta;
  return true;
}

bool ON_NurbsCurve::IsValid(ON_TextLog*) const {
  if (m_dim < 1 || m_order < 2 || m_cv_count < m_order || !m_knot || !m_cv) return false;
  if (m_cv_stride < CVSize()) return false;
  const int kc = KnotCount();
  // The negated comparison also rejects NaN knots, which compare false with everything.
  for (int i = 1; i < kc; ++i)
    if (!(m_knot[i] >= m_knot[i - 1])) return false;
  // Multiplicity at most the degree; first and last spans non-empty.
  for (int i = 0; i + m_order - 1 < kc; ++i)
    if (!(m_knot[i] < m_knot[i + m_order - 1])) return false;
  if (!(m_knot[m_order - 2] < m_knot[m_order - 1]) || !(m_knot[m_cv_count - 2] < m_knot[m_cv_count - 1])) return false;
  for (int i = 0; i < m_cv_count; ++i) {
    const double* cv = CV(i);
    for (int d = 0; d < CVSize(); ++d)
      if (!std::isfinite(cv[d])) return false;
    // Weights are divided out during evaluation, so zero is refused; negative weights pass.
    if (m_is_rat && cv[m_dim] == 0.0) return false;
  }
  return true;
}

void ON_NurbsCurve::Dump(ON_TextLog& text_log) const {
  text_log.Print("ON_NurbsCurve dim = %d is_rat = %d order = %d cv_count = %d\n", m_dim, m_is_rat, m_order, m_cv_count);
}

int ON_NurbsCurve::Dimension() const { return m_dim; }
bool ON_NurbsCurve::IsRational() const { return m_is_rat != 0; }
int ON_NurbsCurve::CVSize() const { return m_dim > 0 ? m_dim + (m_is_rat ? 1 : 0) : 0; }
int ON_NurbsCurve::Order() const { return m_order; }
int ON_NurbsCurve::Degree() const { return m_order >= 2 ? m_order - 1 : 0; }
int ON_NurbsCurve::CVCount() const { return m_cv_count; }
int ON_NurbsCurve::KnotCount() const { return ON_KnotCount(m_order, m_cv_count); }

// Returns a writable pointer into the storage, even for a const curve, and null for a bad index or
// missing CVs.
double* ON_NurbsCurve::CV(int i) const {
  return (m_cv && i >= 0 && i < m_cv_count) ? m_cv + static_cast<size_t>(i) * m_cv_stride : nullptr;
}

double ON_NurbsCurve::Weight(int i) const {
  const double* cv = CV(i);
  return (cv && m_is_rat) ? cv[m_dim] : 1.0;
}

// Changes the weight while the CV keeps its location: homogeneous (2, 4) with weight 1 becomes (1,
// 2) when w is 0.5. If the old weight is 0 there is no location to keep, and the coordinates
// become 0.
bool ON_NurbsCurve::SetWeight(int i, double w) {
  double* cv = CV(i);
  if (!cv) return false;
  if (!m_is_rat) {
    if (w == 1.0) return true;
    if (!MakeRational()) return false;
    // MakeRational has replaced the CV buffer, so the old pointer no longer refers to it.
    cv = CV(i);
  }
  const double old = cv[m_dim];
  const double s = old != 0.0 ? w / old : 0.0;
  for (int d = 0; d < m_dim; ++d) cv[d] *= s;
  cv[m_dim] = w;
  return true;
}

bool ON_NurbsCurve::SetCV(int i, const ON_3dPoint& P) {
  double* cv = CV(i);
  if (!cv) return false;
  const double xyz[3] = {P.x, P.y, P.z};
  for (int d = 0; d < m_dim; ++d) cv[d] = d < 3 ? xyz[d] : 0.0;
  // An ON_3dPoint carries no weight, so a rational CV goes back to weight 1.
  if (m_is_rat) cv[m_dim] = 1.0;
  return true;
}

// P is homogeneous. A rational curve stores it as given, while a non-rational one stores the point
// after dividing by P.w, or undivided when P.w is 0.
bool ON_NurbsCurve::SetCV(int i, const ON_4dPoint& P) {
  double* cv = CV(i);
  if (!cv) return false;
  const double xyz[3] = {P.x, P.y, P.z};
  if (m_is_rat) {
    for (int d = 0; d < m_dim; ++d) cv[d] = d < 3 ? xyz[d] : 0.0;
    cv[m_dim] = P.w;
  } else {
    const double s = P.w != 0.0 ? 1.0 / P.w : 1.0;
    for (int d = 0; d < m_dim; ++d) cv[d] = d < 3 ? xyz[d] * s : 0.0;
  }
  return true;
}

// src must hold CVSize() doubles in the stored layout, homogeneous and weight last for a rational
// curve; the style argument is ignored.
bool ON_NurbsCurve::SetCV(int i, int /*style*/, const double* src) {
  double* cv = CV(i);
  if (!cv || !src) return false;
  for (int d = 0; d < CVSize(); ++d) cv[d] = src[d];
  return true;
}

// Returns the ordinary location with the weight divided out, whereas the ON_4dPoint overload
// returns the stored homogeneous values.
bool ON_NurbsCurve::GetCV(int i, ON_3dPoint& P) const {
  const double* cv = CV(i);
  if (!cv) return false;
  const double w = m_is_rat ? cv[m_dim] : 1.0;
  const double s = w != 0.0 ? 1.0 / w : 1.0;
  P.x = cv[0] * s;
  P.y = m_dim > 1 ? cv[1] * s : 0.0;
  P.z = m_dim > 2 ? cv[2] * s : 0.0;
  return true;
}

bool ON_NurbsCurve::GetCV(int i, ON_4dPoint& P) const {
  const double* cv = CV(i);
  if (!cv) return false;
  P.x = cv[0];
  P.y = m_dim > 1 ? cv[1] : 0.0;
  P.z = m_dim > 2 ? cv[2] : 0.0;
  P.w = m_is_rat ? cv[m_dim] : 1.0;
  return true;
}

bool ON_NurbsCurve::SetKnot(int i, double v) {
  if (!m_knot || i < 0 || i >= KnotCount()) return false;
  m_knot[i] = v;
  return true;
}

double ON_NurbsCurve::Knot(int i) const { return (m_knot && i >= 0 && i < KnotCount()) ? m_knot[i] : 0.0; }

const double* ON_NurbsCurve::Knot() const { return m_knot; }

int ON_NurbsCurve::KnotMultiplicity(int i) const {
  if (!m_knot || i < 0 || i >= KnotCount()) return 0;
  int m = 1;
  for (int j = i + 1; j < KnotCount() && m_knot[j] == m_knot[i]; ++j) ++m;
  return m;
}

double ON_NurbsCurve::SuperfluousKnot(int end) const {
  if (!m_knot || KnotCount() < 1) return 0.0;
  // Linear extrapolation of the neighbouring knots, as a clamped end repeats.
  const int kc = KnotCount();
  if (end == 0) return m_order > 2 ? m_knot[0] : 2.0 * m_knot[0] - m_knot[1 < kc ? 1 : 0];
  return m_order > 2 ? m_knot[kc - 1] : 2.0 * m_knot[kc - 1] - m_knot[kc >= 2 ? kc - 2 : 0];
}

// An end is clamped when its p outermost knots are equal, which makes the curve start or stop at
// its end CV. Degree 1 passes trivially. Values of end other than 0 and 1 ask about both ends.
bool ON_NurbsCurve::IsClamped(int end) const {
  if (m_order < 2 || !m_knot) return false;
  const int p = m_order - 1;
  const int kc = KnotCount();
  const bool c0 = m_knot[0] == m_knot[p - 1];
  const bool c1 = m_knot[kc - 1] == m_knot[kc - p];
  return end == 0 ? c0 : end == 1 ? c1 : (c0 && c1);
}

bool ON_NurbsCurve::ReserveCVCapacity(int capacity) {
  if (capacity < 0) return false;
  if (static_cast<size_t>(capacity) > m_cv_storage.size()) {
    m_cv_storage.resize(static_cast<size_t>(capacity), 0.0);
    // resize may have moved the buffer, so the raw pointer has to be fetched again.
    SyncPointers();
  }
  return true;
}

bool ON_NurbsCurve::ReserveKnotCapacity(int capacity) {
  if (capacity < 0) return false;
  if (static_cast<size_t>(capacity) > m_knot_storage.size()) {
    m_knot_storage.resize(static_cast<size_t>(capacity), 0.0);
    SyncPointers();
  }
  return true;
}

// Widens each CV by one slot, so the CVs must be repacked into a new buffer; a weight of 1 leaves
// the curve unchanged.
bool ON_NurbsCurve::MakeRational() {
  if (m_is_rat) return true;
  if (m_dim < 1 || m_cv_count < 1) return false;
  std::vector<double> cvs(static_cast<size_t>(m_cv_count) * (m_dim + 1));
  for (int i = 0; i < m_cv_count; ++i) {
    for (int d = 0; d < m_dim; ++d) cvs[static_cast<size_t>(i) * (m_dim + 1) + d] = CV(i)[d];
    cvs[static_cast<size_t>(i) * (m_dim + 1) + m_dim] = 1.0;
  }
  m_cv_storage.swap(cvs);
  m_is_rat = 1;
  m_cv_stride = m_dim + 1;
  SyncPointers();
  return true;
}

bool ON_NurbsCurve::MakeNonRational() {
  if (!m_is_rat) return true;
  // A shared weight cancels out of the curve, while differing weights shape it and cannot be
  // dropped. The comparison is exact, and on failure nothing has been changed.
  for (int i = 0; i < m_cv_count; ++i)
    if (CV(i)[m_dim] != CV(0)[m_dim]) return false;
  std::vector<double> cvs(static_cast<size_t>(m_cv_count) * m_dim);
  for (int i = 0; i < m_cv_count; ++i) {
    const double w = CV(i)[m_dim];
    for (int d = 0; d < m_dim; ++d) cvs[static_cast<size_t>(i) * m_dim + d] = w != 0.0 ? CV(i)[d] / w : CV(i)[d];
  }
  m_cv_storage.swap(cvs);
  m_is_rat = 0;
  m_cv_stride = m_dim;
  SyncPointers();
  return true;
}

ON_Interval ON_NurbsCurve::Domain() const {
  ON_Interval d;
  // Knots outside these two indices affect the end spans but are not part of the domain. For order
  // 4 with 7 CVs it runs from m_knot[2] to m_knot[6].
  if (m_knot && m_order >= 2 && m_cv_count >= m_order) d.Set(m_knot[m_order - 2], m_knot[m_cv_count - 1]);
  return d;
}

bool ON_NurbsCurve::SetDomain(double t0, double t1) {
  if (!(t0 < t1) || !m_knot) return false;
  const ON_Interval d = Domain();
  const double a0 = d[0], a1 = d[1];
  if (!(a0 < a1)) return false;
  if (a0 == t0 && a1 == t1) return true;
  const double s = (t1 - t0) / (a1 - a0);
  const int kc = KnotCount();
  // Knots equal to an old end get the new end value exactly. Computing them would risk rounding,
  // and then IsClamped and the multiplicity counts, which compare exactly, could fail.
  for (int i = 0; i < kc; ++i) {
    if (m_knot[i] == a0)
      m_knot[i] = t0;
    else if (m_knot[i] == a1)
      m_knot[i] = t1;
    else
      m_knot[i] = t0 + (m_knot[i] - a0) * s;
  }
  return true;
}

bool ON_NurbsCurve::ChangeDimension(int desired_dimension) {
  if (desired_dimension < 1 || m_dim < 1) return false;
  if (desired_dimension == m_dim) return true;
  const int new_stride = desired_dimension + m_is_rat;
  // Added coordinates start at zero and surplus ones are dropped.
  std::vector<double> cvs(static_cast<size_t>(m_cv_count) * new_stride, 0.0);
  for (int i = 0; i < m_cv_count; ++i) {
    const double* cv = CV(i);
    for (int d = 0; d < desired_dimension && d < m_dim; ++d) cvs[static_cast<size_t>(i) * new_stride + d] = cv[d];
    // The weight must move to the slot after the last new coordinate, as its place depends on the
    // dimension.
    if (m_is_rat) cvs[static_cast<size_t>(i) * new_stride + desired_dimension] = cv[m_dim];
  }
  m_cv_storage.swap(cvs);
  m_dim = desired_dimension;
  m_cv_stride = new_stride;
  SyncPointers();
  return true;
}

int ON_NurbsCurve::SpanCount() const {
  if (!m_knot || m_order < 2 || m_cv_count < m_order) return 0;
  int n = 0;
  // Repeated knots form spans of zero length, which are not counted.
  for (int i = m_order - 2; i < m_cv_count - 1; ++i)
    if (m_knot[i] < m_knot[i + 1]) ++n;
  return n;
}

// s needs room for SpanCount() + 1 values: the domain start, then the end of each non-empty span.
bool ON_NurbsCurve::GetSpanVector(double* s) const {
  if (!s || !m_knot || m_order < 2 || m_cv_count < m_order) return false;
  int n = 0;
  s[n++] = m_knot[m_order - 2];
  for (int i = m_order - 2; i < m_cv_count - 1; ++i)
    if (m_knot[i] < m_knot[i + 1]) s[n++] = m_knot[i + 1];
  return true;
}

// Writes the point at v and derivative d at v + d * v_stride, m_dim values each, so v must reach
// through row der_count. The last argument, a hint, is not used.
bool ON_NurbsCurve::Evaluate(double t, int der_count, int v_stride, double* v, int side, int*) const {
  if (!v || der_count < 0 || v_stride < m_dim || m_order < 2 || m_cv_count < m_order || !m_knot || !m_cv) return false;
  const int p = m_order - 1;
  const int n = m_cv_count;
  const int cvdim = CVSize();
  const KnotView U{m_knot, KnotCount()};
  const int k = FindSpan(n, p, t, U, side);
  std::vector<std::vector<double>> ders;
  DersBasisFuns(k, t, p, der_count, U, ders);
  // Homogeneous derivatives.
  std::vector<std::vector<double>> A(der_count + 1, std::vector<double>(cvdim, 0.0));
  for (int d = 0; d <= der_count && d <= p; ++d)
    for (int j = 0; j <= p; ++j) {
      // The CVs acting on span k are k - p through k.
      const double* cv = CV(k - p + j);
      for (int c = 0; c < cvdim; ++c) A[d][c] += ders[d][j] * cv[c];
    }
  if (m_is_rat) {
    const double w = A[0][m_dim];
    // A zero denominator means there is no finite point here, so the call fails before v is
    // written.
    if (w == 0.0) return false;
    std::vector<std::vector<double>> C(der_count + 1, std::vector<double>(m_dim, 0.0));
    // Orders go upwards because the quotient rule for order d uses the finished lower ones.
    for (int d = 0; d <= der_count; ++d) {
      for (int c = 0; c < m_dim; ++c) {
        double x = A[d][c];
        // From A = w * C, Leibniz's rule gives A'' = w * C'' + 2 * w' * C' + w'' * C, solved here
        // for the highest term. Orders above the degree can therefore be nonzero for rational
        // curves.
        for (int i = 1; i <= d; ++i) x -= Binomial(d, i) * A[i][m_dim] * C[d - i][c];
        C[d][c] = x / w;
      }
    }
    for (int d = 0; d <= der_count; ++d)
      for (int c = 0; c < m_dim; ++c) v[d * v_stride + c] = C[d][c];
  } else {
    for (int d = 0; d <= der_count; ++d)
      for (int c = 0; c < m_dim; ++c) v[d * v_stride + c] = A[d][c];
  }
  return true;
}

bool ON_NurbsCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax || m_dim < 1 || m_cv_count < 1 || !m_cv) return false;
  // The curve lies in the hull of its control points (positive weights).
  for (int i = 0; i < m_cv_count; ++i) {
    const double* cv = CV(i);
    const double w = m_is_rat ? cv[m_dim] : 1.0;
    for (int d = 0; d < m_dim; ++d) {
      const double x = w != 0.0 ? cv[d] / w : cv[d];
      // Without bGrowBox the first CV starts the box; with it, the caller's box must already hold
      // usable bounds, since they are merged. The result may be larger than the curve, because CVs
      // need not lie on it.
      if (!bGrowBox && i == 0) {
        boxmin[d] = boxmax[d] = x;
      } else {
        boxmin[d] = std::min(boxmin[d], x);
        boxmax[d] = std::max(boxmax[d], x);
      }
    }
  }
  return true;
}

bool ON_NurbsCurve::Transform(const ON_Xform& xform) {
  if (m_dim < 1 || !m_cv) return false;
  for (int i = 0; i < m_cv_count; ++i) {
    double* cv = CV(i);
    // The CV is copied out first, because it is overwritten below while each row needs the old
    // values. Missing coordinates count as 0 and a missing weight as 1.
    double h[4] = {cv[0], m_dim > 1 ? cv[1] : 0.0, m_dim > 2 ? cv[2] : 0.0, m_is_rat ? cv[m_dim] : 1.0};
    double r[4];
    for (int row = 0; row < 4; ++row)
      r[row] = xform.m_xform[row][0] * h[0] + xform.m_xform[row][1] * h[1] + xform.m_xform[row][2] * h[2] +
               xform.m_xform[row][3] * h[3];
    if (m_is_rat) {
      for (int d = 0; d < m_dim && d < 3; ++d) cv[d] = r[d];
      cv[m_dim] = r[3];
    } else {
      const double s = r[3] != 0.0 ? 1.0 / r[3] : 1.0;
      for (int d = 0; d < m_dim && d < 3; ++d) cv[d] = r[d] * s;
    }
  }
  return true;
}

bool ON_NurbsCurve::IsLinear(double tolerance) const {
  if (!IsValid()) return false;
  const ON_3dPoint P = PointAtStart(), Q = PointAtEnd();
  const ON_3dVector D = Q - P;
  const double len = D.Length();
  // The direction u needs a chord longer than the tolerance, so closed curves are reported as not
  // linear.
  if (!(len > tolerance)) return false;
  const ON_3dVector u = D * (1.0 / len);
  double last = -1.0;
  for (int i = 0; i < m_cv_count; ++i) {
    ON_3dPoint C;
    GetCV(i, C);
    const ON_3dVector w = C - P;
    const double s = w.x * u.x + w.y * u.y + w.z * u.z;
    const ON_3dVector off = w - u * s;
    // Every CV must lie close to the chord's line, and none may step back along it by more than
    // the tolerance; otherwise a curve that doubles back would pass.
    if (off.Length() > tolerance || s < last - tolerance) return false;
    last = s;
  }
  return true;
}

bool ON_NurbsCurve::IsArc(const ON_Plane* plane, ON_Arc* arc, double tolerance) const {
  // Order 2 curves consist of straight pieces, so they are refused before the base class test.
  if (m_order < 3 || !IsValid()) return false;
  return ON_Curve::IsArc(plane, arc, tolerance);
}

bool ON_NurbsCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pts, ON_SimpleArray<double>* ts) const {
  if (!IsValid() || m_order != 2) return false;
  if (pts) {
    pts->Empty();
    for (int i = 0; i < m_cv_count; ++i) {
      ON_3dPoint P;
      GetCV(i, P);
      pts->Append(P);
    }
  }
  if (ts) {
    ts->Empty();
    // For order 2 there are as many knots as CVs, and the curve is at CV(i) when t is m_knot[i].
    for (int i = 0; i < m_cv_count; ++i) ts->Append(m_knot[i]);
  }
  return true;
}

bool ON_NurbsCurve::IsPeriodic() const {
  // With fewer CVs the first p and the last p would overlap. The bound equals the smallest curve
  // CreatePeriodicUniformNurbs makes: 3 points with order 4 give 6 CVs.
  if (!IsValid() || m_order < 3 || m_cv_count < 2 * m_order - 2) return false;
  const int p = m_order - 1;
  const int kc = KnotCount();
  // Knot spacing repeats at both ends and the first p CVs repeat at the end.
  for (int i = 0; i < 2 * p - 2 && i + 1 < kc; ++i) {
    // Spacings are compared rather than values, because the two ends lie a whole period apart.
    const double d0 = m_knot[i + 1] - m_knot[i];
    const double d1 = m_knot[kc - 2 * p + 2 + i] - m_knot[kc - 2 * p + 1 + i];
    if (std::fabs(d0 - d1) > ON_ZERO_TOLERANCE * (1.0 + std::fabs(d0))) return false;
  }
  // Stored values are compared, so for rational curves the repeated weights must match as well.
  for (int i = 0; i < p; ++i) {
    const double* a = CV(i);
    const double* b = CV(m_cv_count - p + i);
    for (int d = 0; d < CVSize(); ++d)
      if (std::fabs(a[d] - b[d]) > ON_ZERO_TOLERANCE * (1.0 + std::fabs(a[d]))) return false;
  }
  return true;
}

bool ON_NurbsCurve::IsClosed() const { return IsPeriodic() || ON_Curve::IsClosed(); }

bool ON_NurbsCurve::Reverse() {
  if (!m_knot || !m_cv || m_cv_count < 1) return false;
  const int kc = KnotCount();
  // Reversing alone would leave the knots decreasing, so they are negated too: 0, 0, 1, 3, 3
  // becomes -3, -3, -1, 0, 0. The domain [a, b] turns into [-b, -a].
  std::reverse(m_knot, m_knot + kc);
  for (int i = 0; i < kc; ++i) m_knot[i] = -m_knot[i];
  const int cvdim = CVSize();
  for (int i = 0, j = m_cv_count - 1; i < j; ++i, --j)
    for (int d = 0; d < cvdim; ++d) std::swap(CV(i)[d], CV(j)[d]);
  return true;
}

// Makes the curve start or stop exactly at an end CV without changing it over its domain: 0 is the
// start, 1 the end, 2 both.
bool ON_NurbsCurve::ClampEnd(int end) {
  if (!IsValid()) return false;
  const ON_Interval dom = Domain();
  const int p = m_order - 1;
  if (end == 0 || end == 2) {
    if (!IsClamped(0)) {
      const double t = dom[0];
      // p equal knots at t make the curve pass through one CV, and whatever precedes that CV no
      // longer matters inside the domain.
      if (!InsertKnot(t, p)) return false;
      // Drop the CVs before the new clamped start.
      int a = 0;
      while (a + p < KnotCount() && m_knot[a + p] <= t) ++a;
      // a is now the first knot of the run at t. With degree 3, knots -2, -1, 0, 1, ... become -2,
      // -1, 0, 0, 0, 1, ..., so a is 2 and two CVs are dropped.
      if (a > 0) {
        ON_NurbsCurve c(m_dim, m_is_rat != 0, m_order, m_cv_count - a);
        for (int i = 0; i < c.KnotCount(); ++i) c.m_knot[i] = m_knot[i + a];
        for (int i = 0; i < c.m_cv_count; ++i) c.SetCV(i, 0, CV(i + a));
        *this = c;
      }
    }
  }
  if (end == 1 || end == 2) {
    if (!IsClamped(1)) {
      const double t = Domain()[1];
      if (!InsertKnot(t, p)) return false;
      // Walks back to the first knot equal to t. CV b is then the end point, so b + 1 CVs stay.
      int b = m_cv_count - 1;
      while (b - 1 >= 0 && m_knot[b - 1] >= t) --b;
      const int keep = b + 1;
      if (keep < m_cv_count) {
        ON_NurbsCurve c(m_dim, m_is_rat != 0, m_order, keep);
        for (int i = 0; i < c.KnotCount(); ++i) c.m_knot[i] = m_knot[i];
        for (int i = 0; i < keep; ++i) c.SetCV(i, 0, CV(i));
        *this = c;
      }
    }
  }
  return true;
}

// mult is the total multiplicity wanted at t, not the number of knots to add. If t already occurs
// that often, the call succeeds without a change.
bool ON_NurbsCurve::InsertKnot(double t, int mult) {
  if (!IsValid() || mult < 1) return false;
  const ON_Interval dom = Domain();
  if (t < dom[0] || t > dom[1]) return false;
  const int p = m_order - 1;
  // More than p equal knots would break the rule checked by IsValid.
  mult = std::min(mult, p);
  int have = 0;
  for (int i = 0; i < KnotCount(); ++i)
    if (m_knot[i] == t) ++have;
  // Clamped end knots already carry full multiplicity in openNURBS convention.
  for (int i = have; i < mult; ++i) InsertKnotOnce(*this, t);
  return true;
}

bool ON_NurbsCurve::Trim(const ON_Interval& in) {
  if (!IsValid() || !(in[0] < in[1])) return false;
  const ON_Interval dom = Domain();
  // An interval that reaches beyond the domain is cut back to it, and one that does not overlap it
  // fails.
  const double t0 = std::max(in[0], dom[0]);
  const double t1 = std::min(in[1], dom[1]);
  if (!(t0 < t1)) return false;
  const int p = m_order - 1;
  // With multiplicity p at both t0 and t1, the piece between them has its own CVs and can be
  // copied out.
  if (!InsertKnot(t0, p) || !InsertKnot(t1, p)) return false;
  const int kc = KnotCount();
  // a: first CV whose p knots all equal t0 (last run of t0); b: likewise for t1.
  int last0 = -1;
  for (int i = 0; i < kc; ++i)
    if (m_knot[i] == t0) last0 = i;
  int first1 = -1;
  for (int i = 0; i < kc; ++i)
    if (m_knot[i] == t1) {
      first1 = i;
      break;
    }
  if (last0 < 0 || first1 < 0) return false;
  // Degree 3 with knots 0, 0, 0, 1, 1, 1, 2, 2, 2 trimmed to [1, 2]: last0 is 5, so a is 3; first1
  // is 6, so b is 6, and CVs 3 to 6 form the result.
  const int a = last0 - p + 1;
  const int b = first1;
  if (a < 0 || b >= m_cv_count || b - a + 1 < m_order) return false;
  ON_NurbsCurve c(m_dim, m_is_rat != 0, m_order, b - a + 1);
  // CV i goes with the p knots starting at index i, so knots and CVs are shifted by the same a.
  for (int i = 0; i < c.KnotCount(); ++i) c.m_knot[i] = m_knot[a + i];
  for (int i = 0; i < c.m_cv_count; ++i) c.SetCV(i, 0, CV(a + i));
  *this = c;
  return true;
}

// On success the caller owns both new curves. Whatever left and right pointed to is deleted, so
// each must be null or a curve created with new.
bool ON_NurbsCurve::Split(double t, ON_Curve*& left, ON_Curve*& right) const {
  const ON_Interval dom = Domain();
  if (!(dom[0] < t && t < dom[1])) return false;
  auto l = std::make_unique<ON_NurbsCurve>(*this);
  auto r = std::make_unique<ON_NurbsCurve>(*this);
  // Both halves are finished before the outputs are touched; on failure the unique_ptrs free the
  // copies and left and right keep their values.
  if (!l->Trim(ON_Interval(dom[0], t)) || !r->Trim(ON_Interval(t, dom[1]))) return false;
  delete left;
  delete right;
  left = l.release();
  right = r.release();
  return true;
}

// Cuts the curve into Bezier pieces, elevates each and joins them again. The shape is unchanged,
// but every interior knot ends with multiplicity equal to the new degree.
bool ON_NurbsCurve::IncreaseDegree(int desired_degree) {
  if (!IsValid() || desired_degree < Degree()) return false;
  if (desired_degree == Degree()) return true;
  // Clamped ends are needed for the CVs to divide into whole Bezier pieces. When the degree
  // already fits, the return above skips this step, so the ends may stay unclamped.
  if (!ClampEnd(2)) return false;
  const int p = Degree();
  // Split into Bezier spans: every interior knot to multiplicity p.
  std::vector<double> breaks;
  {
    const int kc = KnotCount();
    // Distinct interior knots are collected first, because inserting while reading would replace
    // m_knot during the loop.
    for (int i = p; i < kc - p; ++i)
      if (breaks.empty() || breaks.back() != m_knot[i]) breaks.push_back(m_knot[i]);
  }
  for (double b : breaks)
    if (!InsertKnot(b, p)) return false;
  // Neighbouring pieces share a CV, so 7 CVs of degree 3 make (7 - 1) / 3 = 2 pieces.
  const int spans = (m_cv_count - 1) / p;
  const int cvdim = CVSize();
  std::vector<std::vector<double>> seg;
  int q = p;
  // Elevate each Bezier span one degree at a time.
  std::vector<std::vector<std::vector<double>>> segs(spans);
  for (int s = 0; s < spans; ++s) {
    seg.assign(p + 1, std::vector<double>(cvdim));
    for (int i = 0; i <= p; ++i)
      for (int d = 0; d < cvdim; ++d) seg[i][d] = CV(s * p + i)[d];
    for (int deg = p; deg < desired_degree; ++deg) {
      std::vector<std::vector<double>> e(deg + 2, std::vector<double>(cvdim));
      for (int i = 0; i <= deg + 1; ++i) {
        // New point i mixes old points i - 1 and i. Raising the line from 0 to 4 to degree 2 gives
        // 0, 0.5 * 0 + 0.5 * 4 = 2, and 4.
        const double a = static_cast<double>(i) / (deg + 1);
        for (int d = 0; d < cvdim; ++d) {
          const double prev = i > 0 ? seg[i - 1][d] : 0.0;
          const double cur = i <= deg ? seg[i][d] : 0.0;
          e[i][d] = a * prev + (1.0 - a) * cur;
        }
      }
      seg.swap(e);
    }
    segs[s] = seg;
  }
  q = desired_degree;
  const ON_Interval dom = Domain();
  std::vector<double> knots_at;
  knots_at.push_back(dom[0]);
  for (double b : breaks) knots_at.push_back(b);
  knots_at.push_back(dom[1]);
  // Two pieces raised to degree 4 have 9 CVs and 12 knots, that is 3 break values repeated 4
  // times.
  ON_NurbsCurve c(m_dim, m_is_rat != 0, q + 1, spans * q + 1);
  int ki = 0;
  for (double kv : knots_at)
    for (int j = 0; j < q; ++j) c.m_knot[ki++] = kv;
  int ci = 0;
  // Later pieces skip their first CV, since it equals the last one of the piece before.
  for (int s = 0; s < spans; ++s)
    for (int i = (s == 0 ? 0 : 1); i <= q; ++i) c.SetCV(ci++, 0, segs[s][i].data());
  *this = c;
  return true;
}

bool ON_NurbsCurve::Append(const ON_NurbsCurve& other_in) {
  if (!IsValid() || !other_in.IsValid()) return false;
  // Working on a copy keeps the argument unchanged and lets a curve be appended to itself.
  ON_NurbsCurve other(other_in);
  const int dim = std::max(m_dim, other.m_dim);
  ChangeDimension(dim);
  other.ChangeDimension(dim);
  if (m_is_rat || other.m_is_rat) {
    MakeRational();
    other.MakeRational();
  }
  const int deg = std::max(Degree(), other.Degree());
  // Both curves need equal degree and clamped ends at the join. ClampEnd is called explicitly
  // because IncreaseDegree does no clamping when the degree already matches.
  if (!IncreaseDegree(deg) || !other.IncreaseDegree(deg) || !ClampEnd(1) || !other.ClampEnd(0)) return false;
  const ON_Interval d0 = Domain(), d1 = other.Domain();
  // The second domain is shifted to begin where the first stops and keeps its length: [0, 2]
  // followed by [5, 8] gives [0, 5].
  other.SetDomain(d0[1], d0[1] + d1.Length());
  if (m_is_rat) {
    // Scale the other's homogeneous CVs so the shared CV has one weight.
    const double w0 = Weight(m_cv_count - 1), w1 = other.Weight(0);
    if (w1 != 0.0) {
      // One factor on all homogeneous values leaves a rational curve unchanged. End weight 2
      // meeting start weight 0.5 gives s = 4.
      const double s = w0 / w1;
      for (int i = 0; i < other.m_cv_count; ++i)
        for (int d = 0; d <= dim; ++d) other.CV(i)[d] *= s;
    }
  }
  const int p = deg;
  ON_NurbsCurve c(dim, m_is_rat != 0, p + 1, m_cv_count + other.m_cv_count - 1);
  int ki = 0;
  for (int i = 0; i < KnotCount(); ++i) c.m_knot[ki++] = m_knot[i];
  // The first curve already ends with p knots at the join, so the second's p starting knots are
  // left out.
  for (int i = p; i < other.KnotCount(); ++i) c.m_knot[ki++] = other.m_knot[i];
  int ci = 0;
  for (int i = 0; i < m_cv_count; ++i) c.SetCV(ci++, 0, CV(i));
  // The second curve's first CV is dropped in favour of the first curve's last. The gap between
  // them is not measured, so if they differ, the second curve's beginning is bent to meet the
  // first.
  for (int i = 1; i < other.m_cv_count; ++i) c.SetCV(ci++, 0, other.CV(i));
  *this = c;
  return true;
}

bool ON_NurbsCurve::SetStartPoint(ON_3dPoint P) {
  if (ON_Curve::SetStartPoint(P)) return true;
  // An unclamped curve does not in general start at CV(0), so the end is clamped before that CV is
  // moved.
  if (!IsValid() || !ClampEnd(0)) return false;
  double* cv = CV(0);
  const double w = m_is_rat ? cv[m_dim] : 1.0;
  const double xyz[3] = {P.x, P.y, P.z};
  // Multiplying by the weight turns the point into homogeneous form and leaves the weight as it
  // is.
  for (int d = 0; d < m_dim && d < 3; ++d) cv[d] = xyz[d] * w;
  return true;
}

bool ON_NurbsCurve::SetEndPoint(ON_3dPoint P) {
  if (ON_Curve::SetEndPoint(P)) return true;
  if (!IsValid() || !ClampEnd(1)) return false;
  // Fetched after ClampEnd, which may have replaced the buffer and reduced the CV count.
  double* cv = CV(m_cv_count - 1);
  const double w = m_is_rat ? cv[m_dim] : 1.0;
  const double xyz[3] = {P.x, P.y, P.z};
  for (int d = 0; d < m_dim && d < 3; ++d) cv[d] = xyz[d] * w;
  return true;
}

int ON_NurbsCurve::GetNurbForm(ON_NurbsCurve& c, double, const ON_Interval* subdomain) const {
  if (!IsValid()) return 0;
  // c may be this very curve, in which case no copy is needed and the trim is applied in place.
  if (&c != this) c = *this;
  if (subdomain && !c.Trim(*subdomain)) return 0;
  return 1;
}

int ON_NurbsCurve::HasNurbForm() const { return 1; }

// The order of the fields is the file format, and Read must follow it step by step. The first
// failed write makes rc false and skips the rest.
bool ON_NurbsCurve::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 0);
  if (rc) rc = file.WriteInt(m_dim);
  if (rc) rc = file.WriteInt(m_is_rat);
  if (rc) rc = file.WriteInt(m_order);
  if (rc) rc = file.WriteInt(m_cv_count);
  if (rc) rc = file.WriteInt(0);  // legacy flags
  if (rc) rc = file.WriteInt(0);  // reserved
  if (rc) {
    const ON_BoundingBox unset;
    rc = file.WriteBoundingBox(unset);
  }
  // Missing knots or CVs are written as a count of 0, which Read accepts and follows with no
  // values.
  const int knot_count = (m_knot && m_cv_count >= m_order && m_order >= 2) ? KnotCount() : 0;
  if (rc) rc = file.WriteInt(knot_count);
  if (rc && knot_count > 0) rc = file.WriteDouble(static_cast<size_t>(knot_count), m_knot);
  const int cv_size = CVSize();
  const int cv_count = (m_cv && cv_size > 0 && m_cv_count > 0) ? m_cv_count : 0;
  if (rc) rc = file.WriteInt(cv_count);
  // CVs go out one at a time, because m_cv_stride may exceed the size of a CV.
  for (int i = 0; rc && i < cv_count; ++i) rc = file.WriteDouble(static_cast<size_t>(cv_size), CV(i));
  return rc;
}

bool ON_NurbsCurve::Read(ON_BinaryArchive& file) {
  // Cleared first, so the early returns below leave an empty curve.
  Destroy();
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc || major != 1) return false;
  int dim = 0, is_rat = 0, order = 0, cv_count = 0, r1 = 0, r2 = 0;
  rc = file.ReadInt(&dim) && file.ReadInt(&is_rat) && file.ReadInt(&order) && file.ReadInt(&cv_count) &&
       file.ReadInt(&r1) && file.ReadInt(&r2);
  ON_BoundingBox bbox;
  // The box is read to move past it; its values are not used.
  if (rc) rc = file.ReadBoundingBox(bbox);
  // Every count is checked against what the archive can still hold before allocating.
  if (!rc || dim < 1 || dim > 64 || order < 2 || cv_count < order || (is_rat != 0 && is_rat != 1)) return false;
  const int cv_size = dim + is_rat;
  // The product is formed in double because cv_count * cv_size could overflow an int. The 8 is the
  // size of one stored value in bytes.
  if (!file.CountFits(static_cast<double>(cv_count) * cv_size, 8)) return false;
  // Allocates the knots and CVs that the reads below fill directly.
  if (!Create(dim, is_rat != 0, order, cv_count)) return false;
  int knot_count = 0;
  rc = file.ReadInt(&knot_count);
  // A nonzero count must match what Create allocated, or the read would run past m_knot.
  if (!rc || (knot_count != 0 && knot_count != KnotCount())) rc = false;
  if (rc && knot_count > 0) rc = file.ReadDouble(static_cast<size_t>(knot_count), m_knot);
  int count = 0;
  if (rc) rc = file.ReadInt(&count);
  if (rc && count != 0 && count != cv_count) rc = false;
  for (int i = 0; rc && i < count; ++i) rc = file.ReadDouble(static_cast<size_t>(cv_size), CV(i));
  // Minor version 1 and later carry one more flag, which is read and discarded.
  if (rc && minor >= 1) {
    bool subd_friendly = false;
    rc = file.ReadBool(&subd_friendly);
  }
  // A read that fails halfway leaves an empty curve rather than a partly filled one.
  if (!rc) Destroy();
  return rc;
}
