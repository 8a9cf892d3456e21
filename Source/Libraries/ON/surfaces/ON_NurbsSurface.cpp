/*
 * Stores a tensor-product NURBS surface of any dimension, rational or not, and evaluates, edits,
 * converts and serialises it. Two knot vectors and one control-vertex array live in std::vector
 * stores, while the rest of the code works through raw pointers into them, so whatever resizes or
 * replaces a store must call SyncPointers before those pointers are used again. Create fixes the
 * shape and allocates; knots and CVs are filled in afterwards, and IsValid tells whether the
 * result is usable. Evaluate and IsoCurve share one path: find the knot span, compute the basis
 * functions there, then blend the CVs that span touches. Rational CVs are kept in homogeneous
 * form, with coordinates already multiplied by the weight stored after them.
 */
#include "ON_NurbsSurface.h"
#include "../curves/ON_Curves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// openNURBS archives identify a class by this UUID, so it has to stay constant for stored surfaces
// to be matched to this class.
ON_OBJECT_IMPLEMENT(ON_NurbsSurface, ON_Surface, "4ED7D4DE-E947-11d3-BFE5-0010830122F0");

namespace {
// Largest shape accepted from files or callers: keeps allocations bounded.
constexpr long long kMaxSurfaceDoubles = 64LL * 1024 * 1024;

// Multiplies and divides alternately, so each intermediate value is itself a whole binomial
// coefficient. For n = 4, k = 2 the steps give 1*3/1 = 3, then 3*4/2 = 6. With k = 0 the loop is
// skipped and the result is 1.
double Binomial(int n, int k) {
  double r = 1.0;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}
}  // namespace

// Finds the span by binary search over the domain knots. With order 3, 4 CVs and knots
// {0,0,1,2,2}, the candidates are spans 1 and 2; t = 1 gives span 2, or span 1 when side is
// negative. The knots must be nondecreasing for the search to work.
int ON_NurbsSpanIndex(int order, int cv_count, const double* knot, double t, int side) {
  // Valid spans are knot[s] < knot[s+1] for s in [order-2, cv_count-2].
  const int first = order - 2;
  const int last = cv_count - 2;
  // With cv_count equal to order there is a single span, so no search is needed.
  if (last <= first) return first;
  const double* begin = knot + first;
  const double* end = knot + last + 1;
  // The range includes the knot that ends the domain. Taking the last knot not greater than t
  // places a t on an interior knot in the span to its right.
  int s = int(std::upper_bound(begin, end + 1, t) - knot) - 1;
  // Parameters outside the domain, and t exactly at its end, fall into the first or last span.
  // Evaluation there extends that span's polynomial rather than failing.
  if (s < first) s = first;
  if (s > last) s = last;
  // Skip empty spans at the clamped ends.
  while (s < last && knot[s] == knot[s + 1]) ++s;
  while (s > first && knot[s] == knot[s + 1]) --s;
  // A negative side matters only when t equals the knot that starts the span. The step back passes
  // over zero-length spans from repeated knots and is dropped if no nonempty span lies before it.
  if (side < 0 && s > first && t == knot[s]) {
    int p = s - 1;
    while (p > first && knot[p] == knot[p + 1]) --p;
    if (knot[p] < knot[p + 1]) s = p;
  }
  return s;
}

// Fills N with der_count + 1 rows of order values, row k holding the k-th derivatives of the basis
// functions that are nonzero on the span; the caller must provide that much room. For order 2,
// knots {0,1}, span 0 and t = 0.25, row 0 is {0.75, 0.25} and row 1 is {-1, 1}.
void ON_NurbsBasisDerivatives(int order, const double* knot, int span, double t, int der_count, double* N) {
  const int p = order - 1;
  // One square table serves two purposes: entries on and above the diagonal hold basis values,
  // column j for degree j, and entries below it hold the knot differences that the derivative pass
  // divides by.
  std::vector<double> ndu(size_t(order) * order, 0.0);
  std::vector<double> left(order, 0.0), right(order, 0.0);
  auto NDU = [&](int r, int c) -> double& { return ndu[size_t(r) * order + c]; };
  NDU(0, 0) = 1.0;
  // Raises the degree one step at a time. Each new column is built from the previous one, with
  // saved carrying the share that a lower-degree function passes on to its right-hand neighbour.
  for (int j = 1; j <= p; ++j) {
    left[j] = t - knot[span + 1 - j];
    right[j] = knot[span + j] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      NDU(j, r) = right[r + 1] + left[j - r];
      // A zero knot difference makes the quotient zero instead of dividing, the usual convention
      // for repeated knots. The derivative pass below does the same.
      const double temp = NDU(j, r) != 0.0 ? NDU(r, j - 1) / NDU(j, r) : 0.0;
      NDU(r, j) = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    NDU(j, j) = saved;
  }
  for (int c = 0; c <= p; ++c) N[c] = NDU(c, p);
  for (int k = 1; k <= der_count; ++k)
    for (int c = 0; c <= p; ++c) N[size_t(k) * order + c] = 0.0;
  if (der_count < 1) return;
  // Two rows of coefficients are enough because derivative k depends only on the coefficients of
  // derivative k - 1; the rows trade places after each k.
  std::vector<double> a(2 * size_t(order), 0.0);
  for (int r = 0; r <= p; ++r) {
    double* a0 = a.data();
    double* a1 = a.data() + order;
    a0[0] = 1.0;
    for (int k = 1; k <= der_count && k <= p; ++k) {
      double d = 0.0;
      const int rk = r - k;
      const int pk = p - k;
      if (r >= k) {
        a1[0] = NDU(pk + 1, rk) != 0.0 ? a0[0] / NDU(pk + 1, rk) : 0.0;
        d = a1[0] * NDU(rk, pk);
      }
      // These limits keep the column and row indexes inside the stored triangle when the function
      // lies near either end of the span's set.
      const int j1 = (rk >= -1) ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a1[j] = NDU(pk + 1, rk + j) != 0.0 ? (a0[j] - a0[j - 1]) / NDU(pk + 1, rk + j) : 0.0;
        d += a1[j] * NDU(rk + j, pk);
      }
      if (r <= pk) {
        a1[k] = NDU(pk + 1, r) != 0.0 ? -a0[k - 1] / NDU(pk + 1, r) : 0.0;
        d += a1[k] * NDU(r, pk);
      }
      N[size_t(k) * order + r] = d;
      std::swap(a0, a1);
    }
  }
  // The loop above leaves out the factor p(p-1)...(p-k+1), applied here. For a cubic, rows 1, 2
  // and 3 are scaled by 3, 6 and 6; rows beyond the degree stay zero, as the polynomial has no
  // such derivatives.
  double f = p;
  for (int k = 1; k <= der_count; ++k) {
    for (int c = 0; c <= p; ++c) N[size_t(k) * order + c] *= (k <= p ? f : 0.0);
    f *= (p - k);
  }
}

ON_NurbsSurface* ON_NurbsSurface::New() { return new ON_NurbsSurface(); }

ON_NurbsSurface* ON_NurbsSurface::New(int dimension, bool bIsRational, int order0, int order1, int cv_count0,
                                      int cv_count1) {
  return new ON_NurbsSurface(dimension, bIsRational, order0, order1, cv_count0, cv_count1);
}

ON_NurbsSurface::ON_NurbsSurface() = default;

// A constructor cannot return Create's result. Rejected arguments leave an empty surface, which
// IsValid reports as invalid.
ON_NurbsSurface::ON_NurbsSurface(int dimension, bool bIsRational, int order0, int order1, int cv_count0,
                                 int cv_count1) {
  Create(dimension, bIsRational, order0, order1, cv_count0, cv_count1);
}

// The raw pointers refer to the object's own vectors, so a memberwise copy would leave them aimed
// at the source's storage. CopyFrom copies the values and then re-points them.
ON_NurbsSurface::ON_NurbsSurface(const ON_NurbsSurface& src) : ON_Surface(src) { CopyFrom(src); }

ON_NurbsSurface& ON_NurbsSurface::operator=(const ON_NurbsSurface& src) {
  // CopyFrom clears the destination CVs before reading the source, so self-assignment would wipe
  // the surface without this test.
  if (this != &src) {
    ON_Surface::operator=(src);
    CopyFrom(src);
  }
  return *this;
}

ON_NurbsSurface::~ON_NurbsSurface() = default;

// Copies the shape, just the knots that the shape uses, and the CVs. Spare room gained through the
// Reserve methods is not carried over.
void ON_NurbsSurface::CopyFrom(const ON_NurbsSurface& src) {
  m_dim = src.m_dim;
  m_is_rat = src.m_is_rat;
  for (int d = 0; d < 2; ++d) {
    m_order[d] = src.m_order[d];
    m_cv_count[d] = src.m_cv_count[d];
    m_cv_stride[d] = src.m_cv_stride[d];
    const int kc = src.m_knot[d] ? src.KnotCount(d) : 0;
    m_knot_store[d].assign(src.m_knot[d], src.m_knot[d] + std::max(0, kc));
  }
  // The source may use any stride layout; copy the CVs into a compact one.
  const int cvsize = src.CVSize();
  const int n0 = src.m_cv_count[0], n1 = src.m_cv_count[1];
  m_cv_store.clear();
  // CVs are written through m_cv_store with the new strides because m_cv still holds its old value
  // until SyncPointers runs at the end. A source without CVs leaves the store empty and keeps the
  // source's strides.
  if (src.m_cv && cvsize > 0 && n0 > 0 && n1 > 0) {
    m_cv_store.resize(size_t(n0) * n1 * cvsize);
    m_cv_stride[1] = cvsize;
    m_cv_stride[0] = cvsize * n1;
    for (int i = 0; i < n0; ++i)
      for (int j = 0; j < n1; ++j)
        std::memcpy(&m_cv_store[size_t(i) * m_cv_stride[0] + size_t(j) * m_cv_stride[1]], src.CV(i, j),
                    sizeof(double) * cvsize);
  }
  SyncPointers();
}

// Refreshes the raw pointers and capacities from the vectors; an empty store gives a null pointer,
// which the other methods read as having no data. Pointers obtained earlier from CV or Knot may
// dangle once a store has been reallocated.
void ON_NurbsSurface::SyncPointers() {
  for (int d = 0; d < 2; ++d) {
    m_knot[d] = m_knot_store[d].empty() ? nullptr : m_knot_store[d].data();
    m_knot_capacity[d] = int(m_knot_store[d].size());
  }
  m_cv = m_cv_store.empty() ? nullptr : m_cv_store.data();
  m_cv_capacity = int(m_cv_store.size());
}

// Destroys the old contents before checking the arguments, so failure leaves an empty surface and
// not the previous one. On success all knots are zero, so IsValid still fails until a real knot
// vector is set.
bool ON_NurbsSurface::Create(int dimension, bool bIsRational, int order0, int order1, int cv_count0, int cv_count1) {
  Destroy();
  if (dimension < 1 || order0 < 2 || order1 < 2 || cv_count0 < order0 || cv_count1 < order1) return false;
  const int cvsize = dimension + (bIsRational ? 1 : 0);
  // The products are formed in double so that large counts cannot overflow int before being
  // compared with the limit.
  if (double(cv_count0) * cv_count1 * cvsize > double(kMaxSurfaceDoubles) ||
      double(order0) + cv_count0 > double(kMaxSurfaceDoubles) ||
      double(order1) + cv_count1 > double(kMaxSurfaceDoubles))
    return false;
  m_dim = dimension;
  m_is_rat = bIsRational ? 1 : 0;
  m_order[0] = order0;
  m_order[1] = order1;
  m_cv_count[0] = cv_count0;
  m_cv_count[1] = cv_count1;
  // CVs with the same first index are contiguous. A rational 3D surface with 5 CVs in the second
  // direction has strides 20 and 4, so CV(2,1) starts at double 2*20 + 1*4 = 44.
  m_cv_stride[1] = cvsize;
  m_cv_stride[0] = cvsize * cv_count1;
  // Knot vectors omit the extra knot that some conventions add at each end: order 4 with 7 CVs
  // takes 4 + 7 - 2 = 9 knots.
  m_knot_store[0].assign(size_t(order0 + cv_count0 - 2), 0.0);
  m_knot_store[1].assign(size_t(order1 + cv_count1 - 2), 0.0);
  m_cv_store.assign(size_t(cv_count0) * cv_count1 * cvsize, 0.0);
  SyncPointers();
  // Weights start at 1 because zero weights would make Evaluate fail. CV() reads m_cv, so this has
  // to follow SyncPointers.
  if (m_is_rat)
    for (int i = 0; i < cv_count0; ++i)
      for (int j = 0; j < cv_count1; ++j) CV(i, j)[dimension] = 1.0;
  return true;
}

void ON_NurbsSurface::Initialize() { Destroy(); }

// Returns the object to the empty state. Shrinking the vectors asks them to give their memory
// back, and SyncPointers then nulls the raw pointers.
void ON_NurbsSurface::Destroy() {
  m_dim = 0;
  m_is_rat = 0;
  for (int d = 0; d < 2; ++d) {
    m_order[d] = 0;
    m_cv_count[d] = 0;
    m_cv_stride[d] = 0;
    m_knot_store[d].clear();
    m_knot_store[d].shrink_to_fit();
  }
  m_cv_store.clear();
  m_cv_store.shrink_to_fit();
  SyncPointers();
}

void ON_NurbsSurface::EmergencyDestroy() { Destroy(); }

// Checks shape, knots and strides in an order that lets later tests rely on earlier ones: the knot
// indexes below are in range only once order and CV count have passed. The first failure ends the
// check and is printed if a log was given.
bool ON_NurbsSurface::IsValid(ON_TextLog* text_log) const {
  auto fail = [&](const char* what) {
    if (text_log) text_log->Print("ON_NurbsSurface: %s\n", what);
    return false;
  };
  if (m_dim < 1) return fail("m_dim < 1");
  if (!m_cv) return fail("no control vertices");
  for (int d = 0; d < 2; ++d) {
    if (m_order[d] < 2) return fail("order < 2");
    if (m_cv_count[d] < m_order[d]) return fail("cv count < order");
    if (!m_knot[d]) return fail("no knots");
    const int kc = KnotCount(d);
    for (int k = 1; k < kc; ++k)
      if (m_knot[d][k] < m_knot[d][k - 1]) return fail("knots decrease");
    // The comparisons are written as a negated less-than so that a NaN knot fails them too.
    if (!(m_knot[d][m_order[d] - 2] < m_knot[d][m_order[d] - 1])) return fail("empty first span");
    if (!(m_knot[d][m_cv_count[d] - 2] < m_knot[d][m_cv_count[d] - 1])) return fail("empty last span");
    // Knots order - 1 places apart must differ, which limits a value to degree repeats. At order
    // 4, three equal knots pass and four fail.
    for (int k = 0; k + m_order[d] - 1 < kc; ++k)
      if (!(m_knot[d][k] < m_knot[d][k + m_order[d] - 1])) return fail("knot multiplicity above degree");
  }
  if (m_cv_stride[0] < CVSize() || m_cv_stride[1] < CVSize()) return fail("cv stride too small");
  return true;
}

void ON_NurbsSurface::Dump(ON_TextLog& text_log) const {
  text_log.Print("ON_NurbsSurface dim = %d is_rat = %d order = %d x %d cv_count = %d x %d\n", m_dim, m_is_rat,
                 m_order[0], m_order[1], m_cv_count[0], m_cv_count[1]);
}

unsigned int ON_NurbsSurface::SizeOf() const {
  return unsigned(sizeof(*this) +
                  sizeof(double) * (m_knot_store[0].size() + m_knot_store[1].size() + m_cv_store.size()));
}

// The field order and the two reserved ints must match Read exactly. After the first failed write,
// rc stops the remaining ones.
bool ON_NurbsSurface::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 0);
  if (rc) rc = file.WriteInt(m_dim);
  if (rc) rc = file.WriteInt(m_is_rat);
  if (rc) rc = file.WriteInt(m_order[0]);
  if (rc) rc = file.WriteInt(m_order[1]);
  if (rc) rc = file.WriteInt(m_cv_count[0]);
  if (rc) rc = file.WriteInt(m_cv_count[1]);
  if (rc) rc = file.WriteInt(0);  // reserved
  if (rc) rc = file.WriteInt(0);  // reserved
  if (rc) {
    // Slot for a bounding box that readers ignore: an empty box.
    ON_BoundingBox bbox;
    rc = file.WriteBoundingBox(bbox);
  }
  for (int d = 0; d < 2 && rc; ++d) {
    const int count = m_knot[d] ? KnotCount(d) : 0;
    rc = file.WriteInt(count);
    if (rc && count > 0) rc = file.WriteDouble(size_t(count), m_knot[d]);
  }
  const int cvsize = CVSize();
  const int count = (m_cv && cvsize > 0 && m_cv_count[0] > 0 && m_cv_count[1] > 0) ? m_cv_count[0] * m_cv_count[1] : 0;
  if (rc) rc = file.WriteInt(count);
  // CVs go out one at a time because the strides may leave gaps between them; the file holds only
  // the packed values.
  for (int i = 0; rc && count > 0 && i < m_cv_count[0]; ++i)
    for (int j = 0; rc && j < m_cv_count[1]; ++j) rc = file.WriteDouble(size_t(cvsize), CV(i, j));
  return rc;
}

// Rebuilds the surface in stages: header, shape check, allocation through Create, then knots and
// CVs. Any failure returns false with the surface empty, never partly filled.
bool ON_NurbsSurface::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc || major != 1) return false;
  int dim = 0, is_rat = 0, order0 = 0, order1 = 0, count0 = 0, count1 = 0, reserved = 0;
  if (rc) rc = file.ReadInt(&dim);
  if (rc) rc = file.ReadInt(&is_rat);
  if (rc) rc = file.ReadInt(&order0);
  if (rc) rc = file.ReadInt(&order1);
  if (rc) rc = file.ReadInt(&count0);
  if (rc) rc = file.ReadInt(&count1);
  if (rc) rc = file.ReadInt(&reserved);
  if (rc) rc = file.ReadInt(&reserved);
  if (rc) {
    ON_BoundingBox bbox;
    rc = file.ReadBoundingBox(bbox);
  }
  if (!rc) return false;
  // The shape must fit in the bytes the archive still holds before anything is allocated.
  if (dim < 1 || dim > 16 || order0 < 2 || order1 < 2 || count0 < order0 || count1 < order1) return false;
  // Counts the doubles the shape implies. A non-rational 3D surface of order 4 x 4 with 4 x 4 CVs
  // needs 4+4+4+4-4 = 12 knots plus 48 coordinates, 60 in all. Working in double avoids integer
  // overflow on values taken from the file.
  const double doubles =
      double(order0) + count0 + order1 + count1 - 4 + double(count0) * count1 * (dim + (is_rat ? 1 : 0));
  if (doubles > double(kMaxSurfaceDoubles) || !file.CountFits(doubles, 8)) return false;
  if (!Create(dim, is_rat != 0, order0, order1, count0, count1)) return false;
  for (int d = 0; d < 2 && rc; ++d) {
    int count = 0;
    rc = file.ReadInt(&count);
    // The stored count must equal what the shape dictates, since m_knot was sized from the shape
    // and ReadDouble writes that many values into it.
    if (rc && count != KnotCount(d)) rc = false;
    if (rc) rc = file.ReadDouble(size_t(count), m_knot[d]);
  }
  int cv_total = 0;
  if (rc) rc = file.ReadInt(&cv_total);
  // A count of zero is accepted and leaves the CVs as Create set them. The int product cannot
  // overflow because the size limit has already been passed.
  if (rc && cv_total != 0 && cv_total != count0 * count1) rc = false;
  const int cvsize = CVSize();
  for (int i = 0; rc && cv_total > 0 && i < m_cv_count[0]; ++i)
    for (int j = 0; rc && j < m_cv_count[1]; ++j) rc = file.ReadDouble(size_t(cvsize), CV(i, j));
  if (!rc) Destroy();
  return rc;
}

int ON_NurbsSurface::Dimension() const { return m_dim; }

// Bounds the control points, not the surface itself; with positive weights the surface lies inside
// that box, though it may not touch it. Both arrays need room for m_dim values.
bool ON_NurbsSurface::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!m_cv || m_dim < 1 || m_cv_count[0] < 1 || m_cv_count[1] < 1) return false;
  // An incoming box counts as real only if its first coordinate range is not inverted; otherwise
  // the first usable control point replaces it.
  bool grow = bGrowBox && boxmin[0] <= boxmax[0];
  for (int i = 0; i < m_cv_count[0]; ++i) {
    for (int j = 0; j < m_cv_count[1]; ++j) {
      const double* cv = CV(i, j);
      const double w = m_is_rat ? cv[m_dim] : 1.0;
      // A zero weight has no finite point, so that CV is skipped. If none is usable, the result is
      // true only when a valid incoming box was being grown.
      if (w == 0.0) continue;
      for (int k = 0; k < m_dim; ++k) {
        const double x = cv[k] / w;
        if (!grow) {
          boxmin[k] = boxmax[k] = x;
        } else {
          boxmin[k] = std::min(boxmin[k], x);
          boxmax[k] = std::max(boxmax[k], x);
        }
      }
      grow = true;
    }
  }
  return grow;
}

// Applies the 4 x 4 matrix to each homogeneous CV, so translation is scaled by the weight as it
// must be. Missing y or z count as 0, and coordinates past the third keep their values.
bool ON_NurbsSurface::Transform(const ON_Xform& xform) {
  if (!m_cv || m_dim < 1) return false;
  for (int i = 0; i < m_cv_count[0]; ++i) {
    for (int j = 0; j < m_cv_count[1]; ++j) {
      double* cv = CV(i, j);
      const double w = m_is_rat ? cv[m_dim] : 1.0;
      const double x = cv[0], y = m_dim > 1 ? cv[1] : 0.0, z = m_dim > 2 ? cv[2] : 0.0;
      double out[4];
      for (int r = 0; r < 4; ++r)
        out[r] = xform.m_xform[r][0] * x + xform.m_xform[r][1] * y + xform.m_xform[r][2] * z + xform.m_xform[r][3] * w;
      if (m_is_rat) {
        for (int k = 0; k < m_dim && k < 3; ++k) cv[k] = out[k];
        cv[m_dim] = out[3];
      } else {
        // With no weight slot the result is divided through by its fourth component. An affine
        // matrix gives exactly 1 there, so the division changes nothing.
        const double iw = out[3] != 0.0 ? 1.0 / out[3] : 1.0;
        for (int k = 0; k < m_dim && k < 3; ++k) cv[k] = out[k] * iw;
      }
    }
  }
  return ON_Geometry::Transform(xform);
}

bool ON_NurbsSurface::IsDeformable() const { return true; }

bool ON_NurbsSurface::MakeDeformable() { return true; }

bool ON_NurbsSurface::SwapCoordinates(int i, int j) {
  // The limit is m_dim, not CVSize, so the weight can never be swapped with a coordinate.
  if (i < 0 || j < 0 || i >= m_dim || j >= m_dim) return false;
  for (int a = 0; a < m_cv_count[0]; ++a)
    for (int b = 0; b < m_cv_count[1]; ++b) std::swap(CV(a, b)[i], CV(a, b)[j]);
  return true;
}

// Remaps every knot linearly, which changes the parameterisation but not the shape. Moving domain
// [0,2] to [10,20] takes knot 0.5 to 10 + 0.5*10/2 = 12.5. The old domain is read beforehand
// because the loop overwrites the knots that define it.
bool ON_NurbsSurface::SetDomain(int dir, double t0, double t1) {
  if (dir < 0 || dir > 1 || !(t0 < t1) || !m_knot[dir]) return false;
  const ON_Interval d = Domain(dir);
  if (!d.IsIncreasing()) return false;
  const int kc = KnotCount(dir);
  for (int k = 0; k < kc; ++k) m_knot[dir][k] = t0 + (m_knot[dir][k] - d[0]) * (t1 - t0) / (d[1] - d[0]);
  return true;
}

// The domain runs from knot order - 2 to knot cv_count - 1; knots outside that range only shape
// the end basis functions. Order 4 with 7 CVs uses knots 2 to 6 of 0 to 8.
ON_Interval ON_NurbsSurface::Domain(int dir) const {
  if (dir < 0 || dir > 1 || !m_knot[dir] || m_order[dir] < 2) return ON_Interval();
  return ON_Interval(m_knot[dir][m_order[dir] - 2], m_knot[dir][m_cv_count[dir] - 1]);
}

int ON_NurbsSurface::SpanCount(int dir) const {
  if (dir < 0 || dir > 1 || !m_knot[dir]) return 0;
  int n = 0;
  for (int k = m_order[dir] - 2; k < m_cv_count[dir] - 1; ++k)
    if (m_knot[dir][k] < m_knot[dir][k + 1]) ++n;
  return n;
}

// Writes the distinct domain knots, so s must have room for SpanCount(dir) + 1 values. Knots
// {0,0,1,2,2} at order 3 give 0, 1, 2.
bool ON_NurbsSurface::GetSpanVector(int dir, double* s) const {
  if (dir < 0 || dir > 1 || !m_knot[dir] || !s) return false;
  int n = 0;
  s[n++] = m_knot[dir][m_order[dir] - 2];
  for (int k = m_order[dir] - 1; k < m_cv_count[dir]; ++k)
    if (m_knot[dir][k] > s[n - 1]) s[n++] = m_knot[dir][k];
  return n > 1;
}

int ON_NurbsSurface::Degree(int dir) const {
  return (dir >= 0 && dir <= 1 && m_order[dir] >= 2) ? m_order[dir] - 1 : 0;
}

bool ON_NurbsSurface::IsClosed(int dir) const { return ON_Surface::IsClosed(dir); }

bool ON_NurbsSurface::IsPeriodic(int dir) const {
  if (dir < 0 || dir > 1 || !m_knot[dir] || !m_cv || m_order[dir] < 3) return false;
  // Periodic: the last degree CVs of every row repeat the first ones and the
  // knot spacing wraps around with the period of the domain.
  const int order = m_order[dir];
  const int deg = order - 1;
  const int n = m_cv_count[dir];
  // The leading and trailing blocks of CVs must not overlap, so a cubic needs at least 6 CVs.
  if (n < 2 * deg) return false;
  const int other = m_cv_count[1 - dir];
  const int cvsize = CVSize();
  for (int r = 0; r < other; ++r)
    for (int k = 0; k < deg; ++k) {
      const double* a = dir == 0 ? CV(k, r) : CV(r, k);
      const double* b = dir == 0 ? CV(n - deg + k, r) : CV(r, n - deg + k);
      for (int c = 0; c < cvsize; ++c)
        if (std::fabs(a[c] - b[c]) > ON_ZERO_TOLERANCE * (1.0 + std::fabs(a[c]))) return false;
    }
  const double* k = m_knot[dir];
  const double period = k[n - 1] - k[order - 2];
  // Knots n - order + 1 places apart must differ by the period. Order 4, 7 CVs and knots 0 to 8
  // give period 6 - 2 = 4 and a shift of 4. The last i reaches exactly the final knot.
  for (int i = 0; i <= 2 * order - 4; ++i)
    if (std::fabs((k[i + n - order + 1] - k[i]) - period) > ON_SQRT_EPSILON * (1.0 + std::fabs(period))) return false;
  return true;
}

// A side is singular when all its control points coincide, making the edge collapse to a point.
// Each is compared with the first one rather than its neighbour, so small gaps cannot add up
// unnoticed. Points are compared after division by the weight.
bool ON_NurbsSurface::IsSingular(int side) const {
  if (!m_cv || side < 0 || side > 3) return false;
  // side 0 = south (j = 0), 1 = east (i = last), 2 = north (j = last), 3 = west (i = 0).
  const int n = (side == 0 || side == 2) ? m_cv_count[0] : m_cv_count[1];
  ON_3dPoint first, p;
  for (int k = 0; k < n; ++k) {
    const int i = (side == 0 || side == 2) ? k : (side == 1 ? m_cv_count[0] - 1 : 0);
    const int j = (side == 1 || side == 3) ? k : (side == 2 ? m_cv_count[1] - 1 : 0);
    GetCV(i, j, p);
    if (k == 0)
      first = p;
    else if (p.DistanceTo(first) > ON_ZERO_TOLERANCE)
      return false;
  }
  return true;
}

// Reversing alone would leave the knots decreasing, so they are negated too: {0,0,1,3,3} becomes
// {-3,-3,-1,0,0}. The domain [a,b] turns into [-b,-a], and the point formerly at s is now at -s.
bool ON_NurbsSurface::Reverse(int dir) {
  if (dir < 0 || dir > 1 || !m_knot[dir] || !m_cv) return false;
  const int kc = KnotCount(dir);
  double* k = m_knot[dir];
  std::reverse(k, k + kc);
  for (int i = 0; i < kc; ++i) k[i] = -k[i];
  const int cvsize = CVSize();
  const int n = m_cv_count[dir];
  const int other = m_cv_count[1 - dir];
  for (int r = 0; r < other; ++r)
    for (int a = 0, b = n - 1; a < b; ++a, --b) {
      double* pa = dir == 0 ? CV(a, r) : CV(r, a);
      double* pb = dir == 0 ? CV(b, r) : CV(r, b);
      for (int c = 0; c < cvsize; ++c) std::swap(pa[c], pb[c]);
    }
  return true;
}

// Builds the swapped surface in a temporary and copies it back, since the two directions generally
// differ in size and cannot be exchanged in place. If Create fails, this surface is unchanged.
bool ON_NurbsSurface::Transpose() {
  if (!m_cv) return false;
  ON_NurbsSurface t;
  if (!t.Create(m_dim, m_is_rat != 0, m_order[1], m_order[0], m_cv_count[1], m_cv_count[0])) return false;
  t.m_knot_store[0] = m_knot_store[1];
  t.m_knot_store[1] = m_knot_store[0];
  // Assigning the vectors may have moved their storage, so the temporary's knot pointers need
  // refreshing.
  t.SyncPointers();
  const int cvsize = CVSize();
  for (int i = 0; i < m_cv_count[0]; ++i)
    for (int j = 0; j < m_cv_count[1]; ++j) std::memcpy(t.CV(j, i), CV(i, j), sizeof(double) * cvsize);
  CopyFrom(t);
  return true;
}

// Writes the point and all partials up to der_count, each v_stride doubles apart, so v needs
// (d+1)(d+2)/2 slots: 6 when d = 2. Homogeneous partials come first, and rational surfaces then go
// through the quotient rule.
bool ON_NurbsSurface::Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant,
                               int* hint) const {
  if (!m_cv || !m_knot[0] || !m_knot[1] || m_dim < 1 || der_count < 0 || v_stride < m_dim || !v) return false;
  const int o0 = m_order[0], o1 = m_order[1];
  // Quadrants 1..4 say from which side of a knot the caller approaches.
  const int side0 = (quadrant == 2 || quadrant == 3) ? -1 : 1;
  const int side1 = (quadrant == 3 || quadrant == 4) ? -1 : 1;
  const int span0 = ON_NurbsSpanIndex(o0, m_cv_count[0], m_knot[0], s, side0);
  const int span1 = ON_NurbsSpanIndex(o1, m_cv_count[1], m_knot[1], t, side1);
  // The hint is output only: it receives the spans found but does not steer the search.
  if (hint) {
    hint[0] = span0;
    hint[1] = span1;
  }
  std::vector<double> N0(size_t(der_count + 1) * o0), N1(size_t(der_count + 1) * o1);
  ON_NurbsBasisDerivatives(o0, m_knot[0], span0, s, der_count, N0.data());
  ON_NurbsBasisDerivatives(o1, m_knot[1], span1, t, der_count, N1.data());
  const int cvsize = CVSize();
  // First CV that influences the span. At order 4, span 2 uses CVs 0 to 3 and span 3 uses CVs 1 to
  // 4.
  const int i0 = span0 - o0 + 2;
  const int j0 = span1 - o1 + 2;
  const int d = der_count;
  // Homogeneous partials A(k,l) for k + l <= d.
  std::vector<double> A(size_t(d + 1) * (d + 1) * cvsize, 0.0);
  auto Aat = [&](int k, int l) { return &A[(size_t(k) * (d + 1) + l) * cvsize]; };
  for (int k = 0; k <= d; ++k) {
    for (int l = 0; l + k <= d; ++l) {
      double* a = Aat(k, l);
      for (int i = 0; i < o0; ++i) {
        const double bi = N0[size_t(k) * o0 + i];
        if (bi == 0.0) continue;
        for (int j = 0; j < o1; ++j) {
          const double b = bi * N1[size_t(l) * o1 + j];
          if (b == 0.0) continue;
          const double* cv = CV(i0 + i, j0 + j);
          for (int c = 0; c < cvsize; ++c) a[c] += b * cv[c];
        }
      }
    }
  }
  std::vector<double> S(size_t(d + 1) * (d + 1) * m_dim, 0.0);
  auto Sat = [&](int k, int l) { return &S[(size_t(k) * (d + 1) + l) * m_dim]; };
  if (!m_is_rat) {
    for (int k = 0; k <= d; ++k)
      for (int l = 0; l + k <= d; ++l) std::memcpy(Sat(k, l), Aat(k, l), sizeof(double) * m_dim);
  } else {
    const double w00 = Aat(0, 0)[m_dim];
    // A vanishing denominator has no finite point. v is still untouched here, although hint has
    // already been filled.
    if (w00 == 0.0) return false;
    // Solves for each partial by subtracting the terms that involve weight derivatives, then
    // dividing by the weight. S(1,0), for example, is (A(1,0) - w(1,0)*S(0,0)) / w(0,0). Rising k
    // and l ensure that the lower partials needed are ready.
    for (int k = 0; k <= d; ++k) {
      for (int l = 0; l + k <= d; ++l) {
        double* out = Sat(k, l);
        for (int c = 0; c < m_dim; ++c) out[c] = Aat(k, l)[c];
        for (int j = 1; j <= l; ++j) {
          const double f = Binomial(l, j) * Aat(0, j)[m_dim];
          for (int c = 0; c < m_dim; ++c) out[c] -= f * Sat(k, l - j)[c];
        }
        for (int i = 1; i <= k; ++i) {
          const double f = Binomial(k, i) * Aat(i, 0)[m_dim];
          for (int c = 0; c < m_dim; ++c) out[c] -= f * Sat(k - i, l)[c];
          for (int j = 1; j <= l; ++j) {
            const double g = Binomial(k, i) * Binomial(l, j) * Aat(i, j)[m_dim];
            for (int c = 0; c < m_dim; ++c) out[c] -= g * Sat(k - i, l - j)[c];
          }
        }
        for (int c = 0; c < m_dim; ++c) out[c] /= w00;
      }
    }
  }
  // Output order: P, Ds, Dt, Dss, Dst, Dtt, ...
  int slot = 0;
  for (int n = 0; n <= d; ++n)
    for (int k = n; k >= 0; --k) std::memcpy(v + size_t(slot++) * v_stride, Sat(k, n - k), sizeof(double) * m_dim);
  return true;
}

// Collapses the other direction by blending its CVs with the basis values at c, which leaves one
// curve CV per CV along dir. The caller owns the returned curve.
ON_Curve* ON_NurbsSurface::IsoCurve(int dir, double c) const {
  // dir 0: the curve runs in the s direction at t = c; dir 1: in t at s = c.
  if (dir < 0 || dir > 1 || !m_cv) return nullptr;
  const int other = 1 - dir;
  const int oo = m_order[other];
  const int span = ON_NurbsSpanIndex(oo, m_cv_count[other], m_knot[other], c, 1);
  std::vector<double> N(oo);
  ON_NurbsBasisDerivatives(oo, m_knot[other], span, c, 0, N.data());
  const int first = span - oo + 2;
  auto* curve = new ON_NurbsCurve(m_dim, m_is_rat != 0, m_order[dir], m_cv_count[dir]);
  const int cvsize = CVSize();
  // Reusing the knots unchanged gives the curve the surface's own parameter along dir.
  for (int k = 0; k < KnotCount(dir); ++k) curve->m_knot[k] = m_knot[dir][k];
  for (int i = 0; i < m_cv_count[dir]; ++i) {
    double* out = curve->CV(i);
    for (int q = 0; q < cvsize; ++q) out[q] = 0.0;
    for (int k = 0; k < oo; ++k) {
      const double* cv = dir == 0 ? CV(i, first + k) : CV(first + k, i);
      // Weights are blended along with the coordinates, so a rational surface yields an exact
      // rational curve with no division.
      for (int q = 0; q < cvsize; ++q) out[q] += N[k] * cv[q];
    }
  }
  return curve;
}

int ON_NurbsSurface::GetNurbForm(ON_NurbsSurface& nurbs_surface, double) const {
  if (&nurbs_surface != this) nurbs_surface = *this;
  return 1;
}

int ON_NurbsSurface::HasNurbForm() const { return 1; }

bool ON_NurbsSurface::IsRational() const { return m_is_rat != 0; }

// Number of doubles per CV, with the weight, if any, at index m_dim.
int ON_NurbsSurface::CVSize() const { return m_dim > 0 ? (m_is_rat ? m_dim + 1 : m_dim) : 0; }

int ON_NurbsSurface::Order(int dir) const { return (dir >= 0 && dir <= 1) ? m_order[dir] : 0; }

int ON_NurbsSurface::CVCount(int dir) const { return (dir >= 0 && dir <= 1) ? m_cv_count[dir] : 0; }

int ON_NurbsSurface::CVCount() const { return m_cv_count[0] * m_cv_count[1]; }

// Returns 0 for an incomplete shape, so the index checks in SetKnot and Knot then refuse every
// index.
int ON_NurbsSurface::KnotCount(int dir) const {
  if (dir < 0 || dir > 1 || m_order[dir] < 2 || m_cv_count[dir] < m_order[dir]) return 0;
  return m_order[dir] + m_cv_count[dir] - 2;
}

// Hands out a writable pointer even from a const surface. It stays good only until the CV store is
// replaced or resized, as MakeRational or ReserveCVCapacity can do.
double* ON_NurbsSurface::CV(int i, int j) const {
  if (!m_cv || i < 0 || j < 0 || i >= m_cv_count[0] || j >= m_cv_count[1]) return nullptr;
  return m_cv + size_t(i) * m_cv_stride[0] + size_t(j) * m_cv_stride[1];
}

double ON_NurbsSurface::Weight(int i, int j) const {
  const double* cv = CV(i, j);
  return (cv && m_is_rat) ? cv[m_dim] : 1.0;
}

// Rescales the coordinates so the control point stays where it is while its weight changes.
// (2,4,6) with weight 2 is the point (1,2,3); setting weight 3 scales by 1.5 to (3,6,9). If the
// old or new weight is 0, the coordinates become 0.
bool ON_NurbsSurface::SetWeight(int i, int j, double weight) {
  double* cv = CV(i, j);
  if (!cv) return false;
  if (!m_is_rat) {
    if (weight == 1.0) return true;
    if (!MakeRational()) return false;
    // MakeRational replaced the CV storage and its strides, so the earlier pointer is stale.
    cv = CV(i, j);
  }
  const double w = cv[m_dim];
  const double f = w != 0.0 ? weight / w : 0.0;
  for (int k = 0; k < m_dim; ++k) cv[k] *= f;
  cv[m_dim] = weight;
  return true;
}

// Takes an ordinary point and keeps the CV's current weight, multiplying the coordinates by it to
// restore the homogeneous form.
bool ON_NurbsSurface::SetCV(int i, int j, const ON_3dPoint& point) {
  double* cv = CV(i, j);
  if (!cv) return false;
  const double w = m_is_rat ? cv[m_dim] : 1.0;
  for (int k = 0; k < m_dim && k < 3; ++k) cv[k] = point[k] * w;
  return true;
}

// Takes homogeneous coordinates as they are, weight included. A non-rational surface has nowhere
// to keep the weight, so the point is divided by it first, or used undivided if it is 0.
bool ON_NurbsSurface::SetCV(int i, int j, const ON_4dPoint& point) {
  double* cv = CV(i, j);
  if (!cv) return false;
  if (m_is_rat) {
    for (int k = 0; k < m_dim && k < 3; ++k) cv[k] = point[k];
    cv[m_dim] = point.w;
  } else {
    const double iw = point.w != 0.0 ? 1.0 / point.w : 1.0;
    for (int k = 0; k < m_dim && k < 3; ++k) cv[k] = point[k] * iw;
  }
  return true;
}

bool ON_NurbsSurface::GetCV(int i, int j, ON_3dPoint& point) const {
  const double* cv = CV(i, j);
  if (!cv) return false;
  const double w = m_is_rat ? cv[m_dim] : 1.0;
  // A zero weight returns the raw coordinates instead of dividing.
  const double iw = w != 0.0 ? 1.0 / w : 1.0;
  point = ON_3dPoint(cv[0] * iw, m_dim > 1 ? cv[1] * iw : 0.0, m_dim > 2 ? cv[2] * iw : 0.0);
  return true;
}

bool ON_NurbsSurface::GetCV(int i, int j, ON_4dPoint& point) const {
  const double* cv = CV(i, j);
  if (!cv) return false;
  point.x = cv[0];
  point.y = m_dim > 1 ? cv[1] : 0.0;
  point.z = m_dim > 2 ? cv[2] : 0.0;
  point.w = m_is_rat ? cv[m_dim] : 1.0;
  return true;
}

// Does not compare the new value with its neighbours, so knots can be set in any order; IsValid
// detects a decreasing sequence afterwards.
bool ON_NurbsSurface::SetKnot(int dir, int knot_index, double knot_value) {
  if (dir < 0 || dir > 1 || !m_knot[dir] || knot_index < 0 || knot_index >= KnotCount(dir)) return false;
  m_knot[dir][knot_index] = knot_value;
  return true;
}

// An invalid index yields 0.0, which a caller cannot tell from a real knot of that value.
double ON_NurbsSurface::Knot(int dir, int knot_index) const {
  if (dir < 0 || dir > 1 || !m_knot[dir] || knot_index < 0 || knot_index >= KnotCount(dir)) return 0.0;
  return m_knot[dir][knot_index];
}

const double* ON_NurbsSurface::Knot(int dir) const { return (dir >= 0 && dir <= 1) ? m_knot[dir] : nullptr; }

int ON_NurbsSurface::KnotMultiplicity(int dir, int knot_index) const {
  if (dir < 0 || dir > 1 || !m_knot[dir] || knot_index < 0 || knot_index >= KnotCount(dir)) return 0;
  const double k = m_knot[dir][knot_index];
  int m = 1;
  for (int i = knot_index + 1; i < KnotCount(dir) && m_knot[dir][i] == k; ++i) ++m;
  return m;
}

// Widens each CV by one double for a weight of 1, which leaves the shape unchanged. The wider
// layout is built in a temporary, so a failed Create leaves this surface intact.
bool ON_NurbsSurface::MakeRational() {
  if (m_is_rat) return true;
  if (!m_cv || m_dim < 1) return false;
  ON_NurbsSurface r;
  if (!r.Create(m_dim, true, m_order[0], m_order[1], m_cv_count[0], m_cv_count[1])) return false;
  r.m_knot_store[0] = m_knot_store[0];
  r.m_knot_store[1] = m_knot_store[1];
  r.SyncPointers();
  for (int i = 0; i < m_cv_count[0]; ++i)
    for (int j = 0; j < m_cv_count[1]; ++j) {
      std::memcpy(r.CV(i, j), CV(i, j), sizeof(double) * m_dim);
      r.CV(i, j)[m_dim] = 1.0;
    }
  CopyFrom(r);
  return true;
}

// Succeeds only if every weight is exactly 1. Otherwise it returns false and changes nothing, even
// when all the weights share some other value.
bool ON_NurbsSurface::MakeNonRational() {
  if (!m_is_rat) return true;
  for (int i = 0; i < m_cv_count[0]; ++i)
    for (int j = 0; j < m_cv_count[1]; ++j)
      if (CV(i, j)[m_dim] != 1.0) return false;
  ON_NurbsSurface r;
  if (!r.Create(m_dim, false, m_order[0], m_order[1], m_cv_count[0], m_cv_count[1])) return false;
  r.m_knot_store[0] = m_knot_store[0];
  r.m_knot_store[1] = m_knot_store[1];
  r.SyncPointers();
  for (int i = 0; i < m_cv_count[0]; ++i)
    for (int j = 0; j < m_cv_count[1]; ++j) std::memcpy(r.CV(i, j), CV(i, j), sizeof(double) * m_dim);
  CopyFrom(r);
  return true;
}

// Repeats each end knot order - 1 times and spaces the interior ones by delta. Order 4, 6 CVs and
// delta 1 give {0,0,0,1,2,3,3,3}, a domain of [0,3]. CVs are not adjusted, so an existing surface
// changes shape.
bool ON_NurbsSurface::MakeClampedUniformKnotVector(int dir, double delta) {
  if (dir < 0 || dir > 1 || !m_knot[dir] || !(delta > 0.0)) return false;
  const int order = m_order[dir];
  const int n = m_cv_count[dir];
  double* k = m_knot[dir];
  for (int i = 0; i < order - 1; ++i) k[i] = 0.0;
  double x = 0.0;
  for (int i = order - 1; i < n; ++i) {
    x += delta;
    k[i] = x;
  }
  for (int i = n; i < KnotCount(dir); ++i) k[i] = x;
  return true;
}

bool ON_NurbsSurface::ReserveKnotCapacity(int dir, int capacity) {
  if (dir < 0 || dir > 1 || capacity < 0 || capacity > kMaxSurfaceDoubles) return false;
  // Grows the vector's size, not just its reserve, because SyncPointers takes the size as the
  // capacity. It never shrinks, and KnotCount still follows the shape.
  if (size_t(capacity) > m_knot_store[dir].size()) m_knot_store[dir].resize(size_t(capacity), 0.0);
  SyncPointers();
  return true;
}

bool ON_NurbsSurface::ReserveCVCapacity(int capacity) {
  if (capacity < 0 || capacity > kMaxSurfaceDoubles) return false;
  // Only the tail is extended; existing CVs and strides keep their layout, though the storage may
  // move.
  if (size_t(capacity) > m_cv_store.size()) m_cv_store.resize(size_t(capacity), 0.0);
  SyncPointers();
  return true;
}

bool ON_NurbsSurface::ZeroCVs() {
  if (!m_cv) return false;
  for (int i = 0; i < m_cv_count[0]; ++i)
    for (int j = 0; j < m_cv_count[1]; ++j) {
      double* cv = CV(i, j);
      for (int k = 0; k < m_dim; ++k) cv[k] = 0.0;
      // Weights become 1 rather than 0, so every control point sits at the origin and the surface
      // can still be evaluated.
      if (m_is_rat) cv[m_dim] = 1.0;
    }
  return true;
}
