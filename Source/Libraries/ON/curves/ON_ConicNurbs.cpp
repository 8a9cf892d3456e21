// Exact rational quadratic NURBS forms of circles, arcs and ellipses (members of
// the conic value classes, which live with the math types).
#include "ON_NurbsCurve.h"

#include <cmath>

namespace {

// Fills c with span_count quadratic rational spans of the conic
// origin + rx*cos(a)*X + ry*sin(a)*Y for a in [a0, a1]; knots are the span angles.
// Exact cos/sin are used at quarter turns so a full conic closes exactly.
void ConicSpans(const ON_Plane& plane, double rx, double ry, double a0, double a1, int span_count, ON_NurbsCurve& c) {
  auto cs = [](double a, double& co, double& si) {
    const double q = a / (0.5 * ON_PI);
    const double r = std::nearbyint(q);
    if (std::fabs(q - r) < 1e-15) {
      const int k = ((static_cast<int>(r) % 4) + 4) % 4;
      const double tc[4] = {1.0, 0.0, -1.0, 0.0};
      const double ts[4] = {0.0, 1.0, 0.0, -1.0};
      co = tc[k];
      si = ts[k];
    } else {
      co = std::cos(a);
      si = std::sin(a);
    }
  };
  c.Create(3, true, 3, 2 * span_count + 1);
  const double delta = (a1 - a0) / span_count;
  const double w = std::cos(0.5 * delta);
  for (int i = 0; i <= span_count; ++i) {
    const double a = (i == span_count) ? a1 : a0 + i * delta;
    double co, si;
    cs(a, co, si);
    c.SetCV(2 * i, plane.PointAt(rx * co, ry * si));
    c.m_knot[2 * i] = a;
    if (2 * i + 1 < c.KnotCount()) c.m_knot[2 * i + 1] = a;
    if (i < span_count) {
      // Middle control point: where the end tangents meet, weight cos(half span).
      double cm, sm;
      cs(a + 0.5 * delta, cm, sm);
      const ON_3dPoint P = plane.PointAt(rx * cm / w, ry * sm / w);
      c.SetCV(2 * i + 1, ON_4dPoint(P.x * w, P.y * w, P.z * w, w));
    }
  }
  // First knot pair of the next span is set by the loop; make the last pair exact.
  c.m_knot[c.KnotCount() - 1] = a1;
  c.m_knot[c.KnotCount() - 2] = a1;
}

int SpanCountForAngle(double angle) {
  if (angle <= 0.5 * ON_PI + ON_ZERO_TOLERANCE) return 1;
  if (angle <= ON_PI + ON_ZERO_TOLERANCE) return 2;
  if (angle <= 1.5 * ON_PI + ON_ZERO_TOLERANCE) return 3;
  return 4;
}

}  // namespace

int ON_Circle::GetNurbForm(ON_NurbsCurve& c) const {
  if (!IsValid()) return 0;
  ConicSpans(plane, radius, radius, 0.0, 2.0 * ON_PI, 4, c);
  return 2;
}

int ON_Arc::GetNurbForm(ON_NurbsCurve& c) const {
  if (!IsValid()) return 0;
  if (IsCircle() && m_angle[0] == 0.0) return ON_Circle::GetNurbForm(c);
  const double angle = m_angle.Length();
  ConicSpans(plane, radius, radius, m_angle[0], m_angle[1], SpanCountForAngle(angle), c);
  return 2;
}

// Arc curves have their own span rule: one span up to a quarter turn, two up to
// a half turn and four beyond, each bound a little over its multiple of pi/2.
// There is no three-span form, so arcs between a half and three quarter turns
// get four spans here where ON_Arc::GetNurbForm gives three.
int ON_ArcCurveNurbForm(const ON_Arc& arc, ON_NurbsCurve& c) {
  if (!arc.IsValid()) return 0;
  if (arc.IsCircle() && arc.m_angle[0] == 0.0) return arc.ON_Circle::GetNurbForm(c);
  const double angle = arc.m_angle.Length();
  const double quarter = (0.5 + ON_SQRT_EPSILON) * ON_PI;
  const int span_count = angle <= quarter ? 1 : angle <= 2.0 * quarter ? 2 : 4;
  ConicSpans(arc.plane, arc.radius, arc.radius, arc.m_angle[0], arc.m_angle[1], span_count, c);
  return 2;
}

int ON_Ellipse::GetNurbForm(ON_NurbsCurve& c) const {
  if (!IsValid()) return 0;
  ConicSpans(plane, radius[0], radius[1], 0.0, 2.0 * ON_PI, 4, c);
  return 2;
}
