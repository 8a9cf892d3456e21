// Point and curve entities.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "IGESRecords.h"
#include "VelIGES.h"

namespace {

// Start and end closer than this make a closed circle or ellipse.
constexpr double kSamePoint = 0.0001;
// Samples along the chord of a hyperbolic or parabolic arc (then the end point).
constexpr int kConicSamples = 20;

// The angle of `p` about `c` in the XY plane, in [0, 2pi).
double AngleAbout(const ON_3dPoint& c, const ON_3dPoint& p) {
  double a = std::atan2(p.y - c.y, p.x - c.x);
  if (a < 0.0) a += 2.0 * ON_PI;
  return a;
}

// The counter-clockwise sweep from angle a0 to angle a1, in (0, 2pi].
double SweepFrom(double a0, double a1) {
  double sweep = a1 - a0;
  while (sweep <= 0.0) sweep += 2.0 * ON_PI;
  while (sweep > 2.0 * ON_PI) sweep -= 2.0 * ON_PI;
  return sweep;
}

bool AllFinite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

int VelIGES::ReadPoint(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double v[3];
  if (!ReadParameterValues(pointer, v, 3)) return 0;
  ON_3dPoint point(v[0], v[1], v[2]);
  TransformPoint(point, matrix, dx, dy, dz, scale);
  if (!point.IsValid()) {
    ParametersHaveErrors(pointer, "the point placed is not finite");
    return 0;
  }
  AddPoint(point);
  return 1;
}

int VelIGES::ReadLine(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double v[6];
  if (!ReadParameterValues(pointer, v, 6)) return 0;
  // Every form (segment, ray, line) is written as the segment between the two points.
  ON_3dPoint start(v[0], v[1], v[2]), end(v[3], v[4], v[5]);
  TransformPoint(start, matrix, dx, dy, dz, scale);
  TransformPoint(end, matrix, dx, dy, dz, scale);
  if (!start.IsValid() || !end.IsValid()) {
    ParametersHaveErrors(pointer, "the line placed is not finite");
    return 0;
  }
  AddLine(start, end);
  m_ptLastStart = start;
  m_ptLastEnd = end;
  return 1;
}

int VelIGES::ReadArc(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double v[7];
  if (!ReadParameterValues(pointer, v, 7)) return 0;
  const ON_3dPoint c(v[1], v[2], v[0]), s(v[3], v[4], v[0]), e(v[5], v[6], v[0]);
  const double radius = c.DistanceTo(s);
  // A zero radius is no arc: skipped, not written as NaN geometry.
  if (!(radius > 0.0) || !std::isfinite(radius)) return 1;
  ON_Circle circle(ON_Plane(c, ON_3dVector(0, 0, 1)), radius);
  ON_Arc arc;
  // The arc runs counter-clockwise from the start to the end direction; a
  // closed circle only when start and end coincide.
  const double a0 = AngleAbout(c, s);
  const double sweep = s.DistanceTo(e) <= kSamePoint ? 2.0 * ON_PI : SweepFrom(a0, AngleAbout(c, e));
  if (!arc.Create(circle, ON_Interval(a0, a0 + sweep))) return 1;
  ON_ArcCurve curve(arc);
  AddCurve(curve, matrix, dx, dy, dz, scale);
  return 1;
}

int VelIGES::ReadConicArc(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double v[11];
  if (!ReadParameterValues(pointer, v, 11)) return 0;
  const double A = v[0], B = v[1], C = v[2], D = v[3], F = v[5], zt = v[6];
  const ON_3dPoint p1(v[7], v[8], zt), p2(v[9], v[10], zt);
  int kind = m_nFormNumber;
  if (kind == 0) {
    const double discriminant = B * B - 4.0 * A * C;
    kind = discriminant < 0.0 ? 1 : discriminant == 0.0 ? 3 : 2;
  }
  if (kind == 1) {
    if (A == 0.0 || C == 0.0 || -F / A < 0.0 || -F / C < 0.0) return 1;
    const double a = std::sqrt(-F / A), b = std::sqrt(-F / C);
    // A zero semi-axis is no ellipse.
    if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b)) return 1;
    // The arc of the unit circle between the eccentric angles of the ends,
    // counter-clockwise, stretched to the ellipse: exact, ends included.
    const ON_3dPoint o(0, 0, 0);
    const double t0 = AngleAbout(o, ON_3dPoint(p1.x / a, p1.y / b, 0));
    const double sweep =
        p1.DistanceTo(p2) <= kSamePoint ? 2.0 * ON_PI : SweepFrom(t0, AngleAbout(o, ON_3dPoint(p2.x / a, p2.y / b, 0)));
    ON_Arc unit;
    if (!unit.Create(ON_Circle(ON_xy_plane, 1.0), ON_Interval(t0, t0 + sweep))) return 1;
    ON_NurbsCurve curve;
    if (!unit.GetNurbForm(curve)) return 1;
    ON_Xform stretch;
    stretch.Scale(a, b, 1.0);
    ON_Xform lift;
    lift.Translation(0, 0, zt);
    curve.Transform(lift * stretch);
    AddCurve(curve, matrix, dx, dy, dz, scale);
    return 1;
  }
  if (kind != 2 && kind != 3) return 1;
  double a2 = 0.0, b2 = 0.0, p = 0.0;
  if (kind == 2) {
    if (A == 0.0 || C == 0.0 || F == 0.0 || -F / A < 0.0 || F / C < 0.0) return 1;
    a2 = -F / A;
    b2 = F / C;
    if (!(a2 > 0.0) || !(b2 > 0.0)) return 1;
  } else {
    if (C == 0.0 || D == 0.0) return 1;
    p = -D / C;  // the parabola y^2 = p x
  }
  // Samples along the chord; a chord of no length has no direction.
  const double chord = p1.DistanceTo(p2);
  if (!(chord > 0.0) || !std::isfinite(chord)) return 1;
  const ON_3dVector step = (p2 - p1) / kConicSamples;
  ON_3dPointArray points;
  for (int k = 0; k < kConicSamples; ++k) {
    ON_3dPoint q = p1 + static_cast<double>(k) * step;
    q.x = kind == 2 ? std::sqrt(a2 * (1.0 + q.y * q.y / b2)) : q.y * q.y / p;
    TransformPoint(q, matrix, dx, dy, dz, scale);
    if (!AllFinite(q)) return 1;
    points.Append(q);
  }
  ON_3dPoint end = p2;
  TransformPoint(end, matrix, dx, dy, dz, scale);
  points.Append(end);
  AddPolyline(points);
  return 1;
}

int VelIGES::ReadCopiusData(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double head[2];
  if (!ReadParameterValues(pointer, head, 2)) return 0;
  const int ip = ValueToInt(head[0]);
  const long long n = std::max(0, ValueToInt(head[1]));
  long long count = 0, stride = 0, first = 0;
  if (ip == 1) count = 2 * n + 3, stride = 2, first = 3;
  if (ip == 2) count = 3 * n + 2, stride = 3, first = 2;
  if (ip == 3) count = 6 * n + 2, stride = 6, first = 2;
  std::vector<ON_3dPoint> points;
  if (stride > 0) {
    std::vector<double> v;
    if (!ReadValueList(pointer, count, v)) return 0;
    points.reserve(static_cast<std::size_t>(n));
    for (long long k = 0; k < n; ++k) {
      const double* t = v.data() + first + k * stride;
      ON_3dPoint q = ip == 1 ? ON_3dPoint(t[0], t[1], v[2]) : ON_3dPoint(t[0], t[1], t[2]);
      TransformPoint(q, matrix, dx, dy, dz, scale);
      points.push_back(q);
    }
  }
  const int form = m_nFormNumber;
  if (form >= 1 && form <= 3) {
    for (const ON_3dPoint& q : points) AddPoint(q);
  } else if (form == 11 || form == 12 || form == 13 || form == 63) {
    if (points.size() >= 2) {
      ON_3dPointArray polyline;
      for (const ON_3dPoint& q : points) polyline.Append(q);
      AddPolyline(polyline);
    }
  } else {
    std::size_t from = 0;
    if (form == 40 && !points.empty()) {
      AddPoint(points[0]);
      from = 1;
    }
    for (std::size_t k = from; k + 1 < points.size(); k += 2) AddLine(points[k], points[k + 1]);
  }
  return 1;
}

int VelIGES::ReadParametricSplineCurve(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double head[4];
  if (!ReadParameterValues(pointer, head, 4)) return 0;
  const long long n = ValueToInt(head[3]);
  if (n < 1) {
    ParametersHaveErrors(pointer, veliges::Reason("segment count ", n, " is below 1"));
    return 0;
  }
  std::vector<double> v;
  if (!ReadValueList(pointer, 13 * n + 17, v)) return 0;
  const double* breaks = v.data() + 4;
  const double* coefficients = breaks + n + 1;
  // Each cubic piece is written exactly: its Bezier points over its own span,
  // joined at the break points.
  ON_NurbsCurve curve(3, false, 4, static_cast<int>(3 * n + 1));
  for (long long i = 0; i < n; ++i) {
    const double h = breaks[i + 1] - breaks[i];
    if (!(h > 0.0)) {
      ParametersHaveErrors(pointer, veliges::Reason("break point ", i + 2, " does not follow break point ", i + 1));
      return 0;
    }
    const double* c = coefficients + 12 * i;
    ON_3dPoint bezier[4];
    for (int axis = 0; axis < 3; ++axis) {
      const double a = c[4 * axis], b = c[4 * axis + 1], cc = c[4 * axis + 2], d = c[4 * axis + 3];
      bezier[0][axis] = a;
      bezier[1][axis] = a + b * h / 3.0;
      bezier[2][axis] = a + 2.0 * b * h / 3.0 + cc * h * h / 3.0;
      bezier[3][axis] = a + b * h + cc * h * h + d * h * h * h;
    }
    for (int k = i == 0 ? 0 : 1; k < 4; ++k) curve.SetCV(static_cast<int>(3 * i + k), bezier[k]);
  }
  // Each break point is a knot of full multiplicity (3 in openNURBS' convention).
  for (int j = 0; j < curve.KnotCount(); ++j) curve.SetKnot(j, breaks[j / 3]);
  if (!curve.IsValid()) return 1;
  AddCurve(curve, matrix, dx, dy, dz, scale);
  return 1;
}

int VelIGES::ReadRationalBSplineCurve(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  double head[6];
  if (!ReadParameterValues(pointer, head, 6)) return 0;
  const long long k = ValueToInt(head[0]), m = ValueToInt(head[1]);
  const bool planar = ValueToInt(head[2]) == 1;
  // Degree at least 1, at least degree + 1 control points.
  if (m < 1 || k < m || k > INT32_MAX / 8) {
    ParametersHaveErrors(pointer, veliges::Reason("upper index ", k, " and degree ", m, " make no curve"));
    return 0;
  }
  std::vector<double> v;
  if (!ReadValueList(pointer, 5 * k + m + 14 + (planar ? 3 : 0), v)) return 0;
  const double* knots = v.data() + 6;
  const double* weights = knots + k + m + 2;
  const double* points = weights + k + 1;
  const double v0 = points[3 * (k + 1)], v1 = points[3 * (k + 1) + 1];
  bool rational = false;
  for (long long i = 0; i <= k; ++i) {
    if (!(weights[i] > 0.0)) {
      ParametersHaveErrors(pointer, veliges::Reason("weight ", i + 1, " is not positive"));
      return 0;
    }
    if (weights[i] != weights[0]) rational = true;
  }
  for (long long i = 0; i + 1 < k + m + 2; ++i)
    if (knots[i + 1] < knots[i]) {
      ParametersHaveErrors(pointer, veliges::Reason("knot ", i + 2, " is below knot ", i + 1));
      return 0;
    }
  // A knot repeated more than the degree inside the curve breaks it: each
  // stretch between such knots becomes a curve of its own, and the pieces one
  // poly curve. Piece: IGES knots `first` to `last`, control points from `cv`.
  const long long order = m + 1;
  auto piece = [&](long long first, long long last, long long cv) {
    auto curve = std::make_unique<ON_NurbsCurve>(3, rational, static_cast<int>(order),
                                                 static_cast<int>(last - first + 1 - order));
    for (int i = 0; i < curve->CVCount(); ++i) {
      const double* p = points + 3 * (cv + i);
      const double w = weights[cv + i];
      if (rational)
        curve->SetCV(i, ON_4dPoint(p[0] * w, p[1] * w, p[2] * w, w));
      else
        curve->SetCV(i, ON_3dPoint(p[0], p[1], p[2]));
    }
    // openNURBS keeps no end knots beyond the ones that clamp.
    for (int i = 0; i < curve->KnotCount(); ++i) curve->SetKnot(i, knots[first + 1 + i]);
    return curve;
  };
  std::vector<std::unique_ptr<ON_NurbsCurve>> pieces;
  long long first = 0;
  for (long long i = order; i < k + 1;) {
    long long run = 1;
    while (i + run < k + 1 && knots[i + run] == knots[i]) ++run;
    if (run >= order && knots[i] > knots[first + m]) {
      pieces.push_back(piece(first, i + m, first));
      first = i + run - order;
    }
    i += run;
  }
  pieces.push_back(piece(first, k + m + 1, first));
  // The entity is the part V0 to V1 of the curve when that is narrower than the knots.
  const double t0 = std::max(v0, knots[m]), t1 = std::min(v1, knots[k + 1]);
  const bool cut = t0 < t1 && (t0 > knots[m] || t1 < knots[k + 1]);
  ON_PolyCurve joined;
  for (auto& curve : pieces) {
    if (!curve->IsValid()) {
      ParametersHaveErrors(pointer, "its knots and control points make no valid curve");
      return 0;
    }
    const ON_Interval domain = curve->Domain();
    if (cut) {
      const double a = std::max(t0, domain[0]), b = std::min(t1, domain[1]);
      if (!(a < b)) continue;
      if (a > domain[0] || b < domain[1]) curve->Trim(ON_Interval(a, b));
    }
    if (pieces.size() == 1) {
      AddCurve(*curve, matrix, dx, dy, dz, scale);
      return 1;
    }
    joined.Append(curve.release());
  }
  if (joined.Count() > 0) AddCurve(joined, matrix, dx, dy, dz, scale);
  return 1;
}

int VelIGES::ReadCompositeCurve(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double head[1];
  if (!ReadParameterValues(pointer, head, 1)) return 0;
  const long long n = ValueToInt(head[0]);
  if (n <= 0) return 1;
  std::vector<double> v;
  if (!ReadValueList(pointer, n + 1, v)) return 0;
  // The pieces are written on their own; the composite's ends are the first
  // piece's start and the last piece's end, when both are known.
  ON_3dPoint start = ON_UNSET_POINT;
  for (long long i = 1; i <= n; ++i) {
    ForgetLastEnds();
    if (!ReadDirectoryRecord(ValueToInt(v[i]), matrix, dx, dy, dz, scale)) return 0;
    if (i == 1) start = m_ptLastStart;
  }
  const ON_3dPoint end = m_ptLastEnd;
  m_ptLastStart = start;
  m_ptLastEnd = end;
  return 1;
}

int VelIGES::ReadOffsetCurve(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double v[3];
  if (!ReadParameterValues(pointer, v, 3)) return 0;
  const int base = ValueToInt(v[0]);
  ForgetLastEnds();
  return base > 0 ? ReadDirectoryRecord(base, matrix, dx, dy, dz, scale) : 1;
}

int VelIGES::ReadPlane(long pointer, long matrix, double dx, double dy, double dz, double scale) {
  m_bReadDependents = 1;
  double v[9];
  if (!ReadParameterValues(pointer, v, 9)) return 0;
  const int boundary = ValueToInt(v[4]);
  ForgetLastEnds();
  return boundary > 0 ? ReadDirectoryRecord(boundary, matrix, dx, dy, dz, scale) : 1;
}
