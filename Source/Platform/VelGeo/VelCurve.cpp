#include "VelGeo80.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Points along the curve, evenly spaced in parameter, ends included; enough of
// them that a curve bending away from a shape between its knots is caught.
std::vector<ON_3dPoint> Samples(const ON_Curve& curve) {
  int spans = curve.SpanCount();
  int count = std::clamp(8 * std::max(spans, 1) * std::max(curve.Degree(), 1), 32, 4096);
  ON_Interval domain = curve.Domain();
  std::vector<ON_3dPoint> points;
  points.reserve(count + 1);
  for (int i = 0; i <= count; ++i) points.push_back(curve.PointAt(domain.ParameterAt(double(i) / count)));
  return points;
}

bool AllValid(const std::vector<ON_3dPoint>& points) {
  return std::all_of(points.begin(), points.end(), [](const ON_3dPoint& p) { return p.IsValid(); });
}

// The circle through three points, if they are not in a line.
bool CircleThrough(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c, ON_3dPoint& centre,
                   ON_3dVector& normal, double& radius) {
  ON_3dVector ab = b - a, ac = c - a;
  ON_3dVector n = ON_CrossProduct(ab, ac);
  double nn = n * n;
  if (!(nn > 1e-24 * (ab * ab) * (ac * ac)) || nn == 0.0) return false;
  // Circumcentre: a + ((|ac|^2 (n x ab)) + (|ab|^2 (ac x n))) / (2 |n|^2)
  ON_3dVector offset = ((ac * ac) * ON_CrossProduct(n, ab) + (ab * ab) * ON_CrossProduct(ac, n)) / (2.0 * nn);
  centre = a + offset;
  radius = offset.Length();
  normal = n;
  normal.Unitize();
  return true;
}

bool OnCircle(const std::vector<ON_3dPoint>& points, const ON_3dPoint& centre, const ON_3dVector& normal,
              double radius) {
  for (const ON_3dPoint& p : points) {
    ON_3dVector d = p - centre;
    double height = d * normal;
    ON_3dVector in_plane = d - height * normal;
    if (std::fabs(height) > VelCurve::kTolerance) return false;
    if (std::fabs(in_plane.Length() - radius) > VelCurve::kTolerance) return false;
  }
  return true;
}

// Fits the circle through the start, a third and two thirds of the way, and checks every sample.
bool FitCircle(const std::vector<ON_3dPoint>& s, ON_3dPoint& centre, ON_3dVector& normal, double& radius) {
  const size_t n = s.size() - 1;
  return CircleThrough(s[0], s[n / 3], s[(2 * n) / 3], centre, normal, radius) && OnCircle(s, centre, normal, radius);
}

ON_Plane PlaneAt(const ON_3dPoint& centre, const ON_3dVector& normal, const ON_3dPoint& start) {
  ON_3dVector x = start - centre;
  x.Unitize();
  ON_3dVector y = ON_CrossProduct(normal, x);
  y.Unitize();
  return ON_Plane(centre, x, y);
}

}  // namespace

int VelCurve::IsLine(const ON_Curve* curve, ON_Line& line) {
  if (!curve) return 0;
  std::vector<ON_3dPoint> s = Samples(*curve);
  if (!AllValid(s)) return 0;
  const ON_3dPoint a = s.front(), b = s.back();
  ON_3dVector direction = b - a;
  const double length = direction.Length();
  if (length <= kTolerance) return 0;
  direction = direction / length;
  double along_before = 0.0;
  for (const ON_3dPoint& p : s) {
    ON_3dVector d = p - a;
    double along = d * direction;
    // Off the line, outside the segment, or doubling back on itself.
    if ((d - along * direction).Length() > kTolerance) return 0;
    if (along < along_before - kTolerance || along > length + kTolerance) return 0;
    along_before = std::max(along_before, along);
  }
  line = ON_Line(a, b);
  return 1;
}

int VelCurve::IsCircle(const ON_Curve* curve, ON_Circle& circle) {
  if (!curve) return 0;
  std::vector<ON_3dPoint> s = Samples(*curve);
  if (!AllValid(s) || s.front().DistanceTo(s.back()) > kTolerance) return 0;
  ON_3dPoint centre;
  ON_3dVector normal;
  double radius = 0.0;
  if (!FitCircle(s, centre, normal, radius)) return 0;
  circle = ON_Circle(PlaneAt(centre, normal, s.front()), radius);
  return 1;
}

int VelCurve::IsArc(const ON_Curve* curve, ON_Arc& arc) {
  if (!curve) return 0;
  std::vector<ON_3dPoint> s = Samples(*curve);
  if (!AllValid(s) || s.front().DistanceTo(s.back()) <= kTolerance) return 0;
  ON_3dPoint centre;
  ON_3dVector normal;
  double radius = 0.0;
  if (!FitCircle(s, centre, normal, radius)) return 0;
  // The fit's normal makes the curve run counter-clockwise; the sweep is the angle
  // to the end point, which must be passed through in order.
  ON_Plane plane = PlaneAt(centre, normal, s.front());
  double previous = 0.0;
  for (const ON_3dPoint& p : s) {
    ON_3dVector d = p - centre;
    double angle = atan2(d * plane.yaxis, d * plane.xaxis);
    if (angle < -1e-9) angle += 2.0 * ON_PI;
    if (angle + 1e-9 < previous) return 0;
    previous = angle;
  }
  if (!(previous > 0.0)) return 0;
  arc = ON_Arc(ON_Circle(plane, radius), previous);
  return 1;
}

int VelCurve::IsPolyline(const ON_Curve* curve, ON_Polyline& polyline) {
  if (!curve) return 0;
  ON_NurbsCurve nurbs;
  if (!curve->GetNurbForm(nurbs)) return 0;
  ON_Polyline points;
  if (nurbs.Degree() == 1) {
    for (int i = 0; i < nurbs.CVCount(); ++i) {
      ON_3dPoint p;
      nurbs.GetCV(i, p);
      points.Append(p);
    }
  } else {
    // Every span must be straight; its ends are the polyline's corners.
    std::vector<double> breaks;
    for (int i = nurbs.Order() - 2; i < nurbs.KnotCount() - nurbs.Order() + 2; ++i)
      if (breaks.empty() || nurbs.Knot(i) > breaks.back()) breaks.push_back(nurbs.Knot(i));
    for (size_t i = 0; i < breaks.size(); ++i) {
      ON_3dPoint p = nurbs.PointAt(breaks[i]);
      if (i > 0) {
        ON_Line chord(points[points.Count() - 1], p);
        for (int k = 1; k < 16; ++k) {
          ON_3dPoint q = nurbs.PointAt(breaks[i - 1] + (breaks[i] - breaks[i - 1]) * k / 16.0);
          double t = 0.0;
          chord.ClosestPointTo(q, &t);
          if (t < -1e-9 || t > 1 + 1e-9 || q.DistanceTo(chord.PointAt(t)) > kTolerance) return 0;
        }
      }
      points.Append(p);
    }
  }
  if (points.Count() < 2) return 0;
  polyline = points;
  return 1;
}
