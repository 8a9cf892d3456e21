/*
 * Builds general curve behaviour on the few operations a derived class must supply, such as its
 * domain, spans, degree and Evaluate. Point and derivative queries pass through EvPoint and Ev1Der
 * to Evaluate, and the line, arc and closed tests and the bounding box work on points sampled that
 * way. Trim refuses by default, so Split and ON_TrimCurve succeed only for classes that override
 * it: both duplicate the curve and trim the copies, leaving the source unchanged. New curves are
 * held in unique_ptr until each step has succeeded, then released to the caller.
 */
#include "ON_Curve.h"

#include "ON_NurbsCurve.h"
#include "ON_PolyCurve.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Curve, ON_Geometry, "4ED7D4D7-E947-11d3-BFE5-0010830122F0");

namespace {

// The tolerance grows with the size of a, because rounding error does too: with a.x = 1000 as the
// largest coordinate it is 1001 * ON_ZERO_TOLERANCE.
bool PointsCoincide(const ON_3dPoint& a, const ON_3dPoint& b) {
  const double scale = 1.0 + std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
  return std::fabs(a.x - b.x) <= ON_ZERO_TOLERANCE * scale && std::fabs(a.y - b.y) <= ON_ZERO_TOLERANCE * scale &&
         std::fabs(a.z - b.z) <= ON_ZERO_TOLERANCE * scale;
}

}  // namespace

ON::object_type ON_Curve::ObjectType() const { return ON::curve_object; }

bool ON_Curve::SetDomain(double, double) { return false; }

// Forwards to the virtual two-number overload, so a derived class overrides only that one.
bool ON_Curve::SetDomain(ON_Interval domain) { return SetDomain(domain[0], domain[1]); }

bool ON_Curve::ChangeDimension(int desired_dimension) { return desired_dimension == Dimension(); }

// Measures how far sampled points lie from the chord between the end points. A curve whose ends
// are within tolerance of each other has no usable chord and is not linear.
bool ON_Curve::IsLinear(double tolerance) const {
  const ON_Interval dom = Domain();
  const ON_3dPoint P = PointAtStart(), Q = PointAtEnd();
  const ON_3dVector D = Q - P;
  const double len = D.Length();
  if (!(len > tolerance)) return false;
  const int spans = std::max(1, SpanCount());
  // Sampling scales with spans and degree, as more of either allows more bends: 2 spans of degree
  // 3 give n = 48, so 47 inner points are tested.
  const int n = 8 * spans * std::max(1, Degree());
  for (int i = 1; i < n; ++i) {
    const double t = dom[0] + (dom[1] - dom[0]) * i / n;
    const ON_3dVector w = PointAt(t) - P;
    // s is the distance along the chord; removing that part of w leaves the perpendicular offset.
    const double s = (w.x * D.x + w.y * D.y + w.z * D.z) / len;
    const ON_3dVector off = w - D * (s / len);
    if (off.Length() > tolerance) return false;
  }
  return true;
}

bool ON_Curve::IsArc(const ON_Plane* plane, ON_Arc* arc, double tolerance) const {
  // Circle through start, middle and end, then check samples against it.
  const ON_Interval dom = Domain();
  if (!(dom[0] < dom[1]) || IsLinear(tolerance)) return false;
  const ON_3dPoint A = PointAtStart(), B = PointAt(0.5 * (dom[0] + dom[1]));
  ON_3dPoint C = PointAtEnd();
  const bool closed = PointsCoincide(A, C);
  // On a closed curve the end equals the start and would give no third point, so the quarter point
  // is used instead.
  if (closed) C = PointAt(dom[0] + 0.25 * (dom[1] - dom[0]));
  const ON_3dVector u = B - A, v = C - A;
  const ON_3dVector n = ON_CrossProduct(u, v);
  const double nn = n.x * n.x + n.y * n.y + n.z * n.z;
  // n is zero when the three points are collinear or two coincide; no circle passes through them,
  // and nn is a divisor below.
  if (!(nn > 0.0)) return false;
  // Circumcentre relative to A. For A (1,0,0), B (0,1,0), C (-1,0,0): n is (0,0,2), nn is 4, a is
  // (-8,0,0), and the centre comes out at (0,0,0).
  const ON_3dVector a = ON_CrossProduct(n, u) * (v * v) + ON_CrossProduct(v, n) * (u * u);
  const ON_3dPoint center = A + a * (0.5 / nn);
  const double r = (A - center).Length();
  ON_3dVector zaxis = n;
  zaxis.Unitize();
  if (plane) {
    const ON_3dVector pz = plane->zaxis;
    // Only the direction of the plane is compared, and either sign of its normal is accepted.
    if (std::fabs(std::fabs(pz * zaxis) - 1.0) > 1e-8) return false;
  }
  const int samples = 16 * std::max(1, SpanCount());
  for (int i = 0; i <= samples; ++i) {
    const ON_3dPoint P = PointAt(dom[0] + (dom[1] - dom[0]) * i / samples);
    const ON_3dVector w = P - center;
    // Each sample must lie at distance r from the centre and in the circle's plane. The 1e-9 * r
    // term allows for rounding on large radii.
    if (std::fabs(w.Length() - r) > tolerance + 1e-9 * r || std::fabs(w * zaxis) > tolerance + 1e-9 * r) return false;
  }
  if (arc) {
    ON_3dVector xaxis = A - center;
    xaxis.Unitize();
    ON_3dVector yaxis = ON_CrossProduct(zaxis, xaxis);
    yaxis.Unitize();
    ON_Plane pl(center, xaxis, yaxis);
    double end_angle = 2.0 * ON_PI;
    if (!closed) {
      const ON_3dVector e = PointAtEnd() - center;
      end_angle = std::atan2(e * yaxis, e * xaxis);
      // atan2 returns -pi to pi, but the sweep must be positive: an open three-quarter arc gives
      // -pi/2, which becomes 3*pi/2.
      if (end_angle <= 0.0) end_angle += 2.0 * ON_PI;
    }
    arc->Create(pl, r, end_angle);
  }
  return true;
}

bool ON_Curve::IsPolyline(ON_SimpleArray<ON_3dPoint>*, ON_SimpleArray<double>*) const { return false; }

bool ON_Curve::IsClosed() const {
  const ON_Interval dom = Domain();
  if (!(dom[0] < dom[1])) return false;
  // One or two straight spans cannot enclose anything; they can only return along themselves.
  if (Degree() == 1 && SpanCount() < 3) return false;
  const ON_3dPoint P = PointAtStart(), Q = PointAtEnd();
  if (!PointsCoincide(P, Q)) return false;
  // A curve that folds back on itself is not closed.
  const ON_3dPoint M = PointAt(0.5 * (dom[0] + dom[1]));
  return !PointsCoincide(P, M);
}

bool ON_Curve::IsPeriodic() const { return false; }

bool ON_Curve::SetStartPoint(ON_3dPoint start_point) {
  // Nothing to do when the start is already there.
  return PointAtStart() == start_point;
}

bool ON_Curve::SetEndPoint(ON_3dPoint end_point) { return PointAtEnd() == end_point; }

bool ON_Curve::EvPoint(double t, ON_3dPoint& point, int side, int* hint) const {
  double v[3] = {0.0, 0.0, 0.0};
  const int dim = Dimension();
  // v holds three coordinates, so larger dimensions are refused before Evaluate could write past
  // it. Coordinates that a 1d or 2d curve does not write stay zero.
  if (dim < 1 || dim > 3) return false;
  const bool rc = Evaluate(t, 0, 3, v, side, hint);
  point = ON_3dPoint(v[0], v[1], v[2]);
  return rc;
}

bool ON_Curve::Ev1Der(double t, ON_3dPoint& point, ON_3dVector& d, int side, int* hint) const {
  double v[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const int dim = Dimension();
  if (dim < 1 || dim > 3) return false;
  // With a stride of 3 the point lands in v[0..2] and the derivative in v[3..5].
  const bool rc = Evaluate(t, 1, 3, v, side, hint);
  point = ON_3dPoint(v[0], v[1], v[2]);
  d = ON_3dVector(v[3], v[4], v[5]);
  return rc;
}

ON_3dPoint ON_Curve::PointAt(double t) const {
  ON_3dPoint P(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
  // EvPoint assigns P even when Evaluate fails, so P is set back to the unset value that marks
  // failure for callers.
  if (!EvPoint(t, P)) P = ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
  return P;
}

ON_3dPoint ON_Curve::PointAtStart() const { return PointAt(Domain()[0]); }

ON_3dPoint ON_Curve::PointAtEnd() const { return PointAt(Domain()[1]); }

ON_3dVector ON_Curve::DerivativeAt(double t) const {
  ON_3dPoint P;
  ON_3dVector D(0.0, 0.0, 0.0);
  Ev1Der(t, P, D);
  return D;
}

ON_3dVector ON_Curve::TangentAt(double t) const {
  ON_3dVector D = DerivativeAt(t);
  D.Unitize();
  return D;
}

bool ON_Curve::Trim(const ON_Interval&) { return false; }

// Pieces already held in left and right are deleted on success, so callers must pass null or
// pointers to curves they own. On failure both arguments stay as they were.
bool ON_Curve::Split(double t, ON_Curve*& left, ON_Curve*& right) const {
  const ON_Interval dom = Domain();
  if (!(dom[0] < t && t < dom[1])) return false;
  std::unique_ptr<ON_Curve> l(DuplicateCurve()), r(DuplicateCurve());
  if (!l || !r || !l->Trim(ON_Interval(dom[0], t)) || !r->Trim(ON_Interval(t, dom[1]))) return false;
  delete left;
  delete right;
  left = l.release();
  right = r.release();
  return true;
}

int ON_Curve::HasNurbForm() const { return 1; }

ON_NurbsCurve* ON_Curve::NurbsCurve(ON_NurbsCurve* pNurbsCurve, double tolerance, const ON_Interval* subdomain) const {
  std::unique_ptr<ON_NurbsCurve> owned;
  ON_NurbsCurve* c = pNurbsCurve;
  if (!c) {
    owned = std::make_unique<ON_NurbsCurve>();
    c = owned.get();
  }
  if (!GetNurbForm(*c, tolerance, subdomain)) return nullptr;
  // Ownership passes to the caller here. When the caller supplied the curve, owned is empty and
  // this does nothing.
  owned.release();
  return c;
}

ON_Curve* ON_Curve::DuplicateCurve() const { return ON_Curve::Cast(Duplicate()); }

// Takes per_span + 1 points on each span, both span ends included, so corners at span boundaries
// are hit exactly. per_span must be positive because it is a divisor.
bool ON_Curve::SampledBBox(double* boxmin, double* boxmax, bool bGrowBox, int per_span) const {
  const int dim = Dimension();
  if (!boxmin || !boxmax || dim < 1 || dim > 3) return false;
  const int spans = std::max(1, SpanCount());
  std::vector<double> s(static_cast<size_t>(spans) + 1);
  if (!GetSpanVector(s.data())) return false;
  // Without bGrowBox the first sample overwrites whatever the box held; later samples only enlarge
  // it.
  bool first = !bGrowBox;
  for (int i = 0; i < spans; ++i)
    for (int j = 0; j <= per_span; ++j) {
      const double t = s[i] + (s[i + 1] - s[i]) * j / per_span;
      const ON_3dPoint P = PointAt(t);
      const double xyz[3] = {P.x, P.y, P.z};
      for (int d = 0; d < dim; ++d) {
        if (first) {
          boxmin[d] = boxmax[d] = xyz[d];
        } else {
          boxmin[d] = std::min(boxmin[d], xyz[d]);
          boxmax[d] = std::max(boxmax[d], xyz[d]);
        }
      }
      first = false;
    }
  return true;
}

bool ON_Curve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return SampledBBox(boxmin, boxmax, bGrowBox, 16);
}

bool ON_Curve::Transform(const ON_Xform& xform) { return ON_Geometry::Transform(xform); }

ON_Curve* ON_TrimCurve(const ON_Curve& curve, ON_Interval trim) {
  const ON_Interval dom = curve.Domain();
  if (!(dom[0] < dom[1])) return nullptr;
  const bool decreasing = trim[0] > trim[1];
  // The limits are sorted and clamped to the domain first; the direction is kept in decreasing.
  double a = std::max(std::min(trim[0], trim[1]), dom[0]);
  double b = std::min(std::max(trim[0], trim[1]), dom[1]);
  if (a > b) return nullptr;
  if (decreasing) {
    // (a, b) are now swapped back: run from b to the end, then from the start to a.
    std::swap(a, b);
    // A limit on the seam leaves one plain piece. On domain 0 to 10, trim (10, 3) becomes 0 to 3
    // and (8, 0) becomes 8 to 10, while (10, 0) is empty.
    if (a == dom[1]) {
      if (b == dom[0]) return nullptr;
      a = dom[0];
    } else if (b == dom[0]) {
      b = dom[1];
    } else if (!(a > b)) {
      return nullptr;
    }
  }
  // Here a > b means the piece crosses the seam: on domain 0 to 10, trim (8, 3) joins 8 to 10 with
  // 0 to 3.
  if (a > b && curve.IsClosed()) {
    std::unique_ptr<ON_Curve> left(curve.DuplicateCurve());
    std::unique_ptr<ON_Curve> right(curve.DuplicateCurve());
    if (!left || !right || !left->Trim(ON_Interval(a, dom[1])) || !right->Trim(ON_Interval(dom[0], b))) return nullptr;
    std::unique_ptr<ON_PolyCurve> poly;
    // If the copy is already a polycurve it becomes the result itself, which avoids nesting one
    // polycurve inside another.
    if (ON_PolyCurve* lp = ON_PolyCurve::Cast(left.get())) {
      poly.reset(lp);
      left.release();
    } else {
      poly = std::make_unique<ON_PolyCurve>();
      poly->Append(left.release());
    }
    if (ON_PolyCurve* rp = ON_PolyCurve::Cast(right.get())) {
      for (int i = 0; i < rp->Count(); ++i) {
        // The segment's domain is read before harvesting and given to the harvested curve, so the
        // segment keeps its share of the parameter range.
        const ON_Interval sdom = rp->SegmentDomain(i);
        ON_Curve* seg = rp->HarvestSegment(i);
        if (seg) {
          seg->SetDomain(sdom[0], sdom[1]);
          poly->Append(seg);
        }
      }
    } else {
      poly->Append(right.release());
    }
    // The result continues past the seam: its domain runs a .. b + length.
    poly->SetDomain(a, b + dom.Length());
    return poly.release();
  }
  if (a < b) {
    std::unique_ptr<ON_Curve> c(curve.DuplicateCurve());
    if (c && c->Trim(ON_Interval(a, b))) return c.release();
  }
  return nullptr;
}
