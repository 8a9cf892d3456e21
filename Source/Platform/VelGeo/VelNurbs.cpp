/*
 * Builds NURBS curves and surfaces from points and turns surfaces into quad meshes. An
 * interpolated curve passes through one chain: drop repeated points, derive parameters from chord
 * lengths, average these into knots, fill a banded matrix from the basis functions and solve it
 * for the control points. The helpers for that chain use a knot vector with one more knot at each
 * end than openNURBS stores, so the two index schemes must not be mixed. Curves taken straight
 * from control points, and surfaces, skip the solving and get clamped uniform knots.
 */
#include "VelGeo80.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Knot vector in the full textbook form: degree + 1 repeated knots at each end.
// The span of u is the index s with knots[s] <= u < knots[s + 1], clamped to the last span.
int FindSpan(const std::vector<double>& knots, int degree, int cv_count, double u) {
  // The right end lies in no half-open span, so it is given to the last one: with 4 control
  // points, u = 1 returns 3.
  if (u >= knots[cv_count]) return cv_count - 1;
  if (u <= knots[degree]) return degree;
  int lo = degree, hi = cv_count;
  // The loop keeps knots[lo] <= u < knots[hi]; the two early returns make this true at the start.
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    (u < knots[mid] ? hi : lo) = mid;
  }
  return lo;
}

// The degree + 1 basis functions that are non-zero on the span (Cox-de Boor).
std::vector<double> BasisFunctions(const std::vector<double>& knots, int degree, int span, double u) {
  std::vector<double> n(degree + 1), left(degree + 1), right(degree + 1);
  // The values are raised one degree at a time in place. For degree 1 and u a quarter of the way
  // through the span the result is 0.75, 0.25.
  n[0] = 1.0;
  for (int j = 1; j <= degree; ++j) {
    left[j] = u - knots[span + 1 - j];
    right[j] = knots[span + j] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      double denominator = right[r + 1] + left[j - r];
      double term = denominator != 0.0 ? n[r] / denominator : 0.0;
      n[r] = saved + right[r + 1] * term;
      saved = left[j - r] * term;
    }
    n[j] = saved;
  }
  return n;
}

// Solves A x = b for a banded system (half-bandwidth w) by elimination without
// pivoting, which is stable for B-spline collocation matrices. Each row of `band`
// holds columns row - w .. row + w.
using Row3 = std::array<double, 3>;

bool SolveBanded(std::vector<std::vector<double>>& band, int w, std::vector<Row3>& rhs) {
  const int n = static_cast<int>(rhs.size());
  // Maps a matrix column to its place in the stored row, the diagonal landing at index w. Columns
  // further than w from the row have no storage.
  auto at = [&](int row, int col) -> double& { return band[row][col - row + w]; };
  for (int k = 0; k < n; ++k) {
    double pivot = at(k, k);
    // A vanishing pivot means the system has no usable solution. By then band and rhs are partly
    // overwritten, so the caller must drop both.
    if (std::fabs(pivot) < 1e-14) return false;
    for (int i = k + 1; i <= std::min(n - 1, k + w); ++i) {
      double factor = at(i, k) / pivot;
      if (factor == 0.0) continue;
      // Without row swaps, elimination puts nothing outside the band, so stopping at k + w loses
      // no terms.
      for (int j = k; j <= std::min(n - 1, k + w); ++j) at(i, j) -= factor * at(k, j);
      for (int c = 0; c < 3; ++c) rhs[i][c] -= factor * rhs[k][c];
    }
  }
  for (int k = n - 1; k >= 0; --k) {
    for (int j = k + 1; j <= std::min(n - 1, k + w); ++j)
      for (int c = 0; c < 3; ++c) rhs[k][c] -= at(k, j) * rhs[j][c];
    for (int c = 0; c < 3; ++c) rhs[k][c] /= at(k, k);
  }
  return true;
}

bool ClampedUniformKnots(ON_NurbsCurve& curve) {
  const int order = curve.Order(), count = curve.CVCount();
  for (int i = 0; i < curve.KnotCount(); ++i) {
    // With order 4 and 6 control points, k runs from -2 to 5 and the knots become 0 0 0 1 2 3 3 3.
    int k = i - (order - 2);
    curve.SetKnot(i, std::clamp(k, 0, count - order + 1));
  }
  return true;
}

}  // namespace

int VelNurbsCurve::Create(ON_NurbsCurve& curve, const ON_3dPointArray& input, int dimension, int method, int degree) {
  if ((dimension != 2 && dimension != 3) || degree < 1 || (method != 0 && method != 1)) return 0;
  // Repeated points carry no shape and would make the fit singular.
  std::vector<ON_3dPoint> points;
  for (int i = 0; i < input.Count(); ++i) {
    ON_3dPoint p = input[i];
    if (dimension == 2) p.z = 0.0;
    if (!p.IsValid()) return 0;
    // Only neighbours are compared, so a closed outline keeps its last point even when it equals
    // the first.
    if (points.empty() || p.DistanceTo(points.back()) > 0.0) points.push_back(p);
  }
  const int count = static_cast<int>(points.size());
  if (count < 2) return 0;
  // A curve of degree d needs d + 1 control points: three distinct points with cubic wanted give
  // degree 2.
  degree = std::min(degree, count - 1);
  if (!curve.Create(dimension, false, degree + 1, count)) return 0;

  if (method == 0) {
    for (int i = 0; i < count; ++i) curve.SetCV(i, points[i]);
    return ClampedUniformKnots(curve) ? 1 : 0;
  }

  // Chord-length parameters, and knots that average them.
  std::vector<double> params(count, 0.0);
  for (int i = 1; i < count; ++i) params[i] = params[i - 1] + points[i].DistanceTo(points[i - 1]);
  const double total = params.back();
  for (double& t : params) t /= total;
  // The last parameter must equal the end knot, so that the last row holds a single 1 and the
  // curve ends on the last point.
  params.back() = 1.0;
  std::vector<double> knots(count + degree + 1, 0.0);
  for (int i = count; i < count + degree + 1; ++i) knots[i] = 1.0;
  // Five evenly spaced points with degree 3 have parameters 0, 0.25, 0.5, 0.75, 1 and get one
  // inner knot, (0.25 + 0.5 + 0.75) / 3 = 0.5. Averaging keeps the knots in step with the
  // parameters, which keeps the matrix solvable.
  for (int j = 1; j < count - degree; ++j) {
    double sum = 0.0;
    for (int i = j; i < j + degree; ++i) sum += params[i];
    knots[j + degree] = sum / degree;
  }

  std::vector<std::vector<double>> band(count, std::vector<double>(2 * degree + 1, 0.0));
  for (int row = 0; row < count; ++row) {
    int span = FindSpan(knots, degree, count, params[row]);
    std::vector<double> n = BasisFunctions(knots, degree, span, params[row]);
    for (int k = 0; k <= degree; ++k) {
      int col = span - degree + k;
      if (std::abs(col - row) > degree) {
        // A non-zero value outside the band could not be stored, and dropping it would solve a
        // different system, so the fit is given up.
        if (n[k] != 0.0) return 0;
        continue;
      }
      band[row][col - row + degree] = n[k];
    }
  }
  std::vector<Row3> cvs(count);
  for (int i = 0; i < count; ++i) cvs[i] = {points[i].x, points[i].y, points[i].z};
  if (!SolveBanded(band, degree, cvs)) return 0;
  for (int i = 0; i < count; ++i) curve.SetCV(i, ON_3dPoint(cvs[i][0], cvs[i][1], cvs[i][2]));
  // openNURBS stores the knots without the outermost one at each end.
  for (int i = 0; i < curve.KnotCount(); ++i) curve.SetKnot(i, knots[i + 1]);
  return curve.IsValid() ? 1 : 0;
}

void VelNurbsCurve::CreatePolylineFromControlPoints(const ON_NurbsCurve& curve, ON_Polyline& polyline) {
  polyline.Empty();
  for (int i = 0; i < curve.CVCount(); ++i) {
    ON_3dPoint p;
    curve.GetCV(i, p);
    polyline.Append(p);
  }
}

int VelNurbsSurface::Create(ON_NurbsSurface& surface, int cv_count_u, int cv_count_v, const ON_3dPointArray& points,
                            int dimension, int style, int order_u, int order_v) {
  if (dimension != 3 || style != 1) return 0;
  if (order_u < 2 || order_v < 2 || cv_count_u < order_u || cv_count_v < order_v) return 0;
  if (points.Count() < cv_count_u * cv_count_v) return 0;
  if (!surface.Create(3, false, order_u, order_v, cv_count_u, cv_count_v)) return 0;
  for (int j = 0; j < cv_count_v; ++j)
    for (int i = 0; i < cv_count_u; ++i) surface.SetCV(i, j, points[i + j * cv_count_u]);
  const int orders[2] = {order_u, order_v}, counts[2] = {cv_count_u, cv_count_v};
  for (int dir = 0; dir < 2; ++dir)
    for (int i = 0; i < surface.KnotCount(dir); ++i)
      surface.SetKnot(dir, i, std::clamp(i - (orders[dir] - 2), 0, counts[dir] - orders[dir] + 1));
  return surface.IsValid() ? 1 : 0;
}

int VelNurbsSurface::GetMesh(const ON_NurbsSurface& surface, int density_u, int density_v, ON_Mesh& mesh) {
  // The cap keeps the largest vertex index, 10001 * 10001 - 1, well inside an int.
  if (density_u < 1 || density_v < 1 || density_u > 10000 || density_v > 10000 || !surface.IsValid()) return 0;
  const ON_Interval du = surface.Domain(0), dv = surface.Domain(1);
  const int nu = density_u + 1, nv = density_v + 1;
  ON_Mesh grid;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      double u = du.ParameterAt(double(i) / density_u), v = dv.ParameterAt(double(j) / density_v);
      grid.SetVertex(i + j * nu, surface.PointAt(u, v));
      // Normal from central differences, stepping inside the domain at the edges.
      double hu = 1e-4 * du.Length(), hv = 1e-4 * dv.Length();
      // At an edge of the domain one side of the step is cut off, which leaves a one-sided
      // difference.
      double u0 = std::max(du.Min(), u - hu), u1 = std::min(du.Max(), u + hu);
      double v0 = std::max(dv.Min(), v - hv), v1 = std::min(dv.Max(), v + hv);
      ON_3dVector n = ON_CrossProduct(surface.PointAt(u1, v) - surface.PointAt(u0, v),
                                      surface.PointAt(u, v1) - surface.PointAt(u, v0));
      n.Unitize();
      grid.SetVertexNormal(i + j * nu, n);
    }
  // Vertices lie row by row, nu to a row. With density_u = 2, nu is 3 and the first quad is 0, 1,
  // 4, 3.
  for (int j = 0; j < density_v; ++j)
    for (int i = 0; i < density_u; ++i)
      grid.SetQuad(grid.FaceCount(), i + j * nu, i + 1 + j * nu, i + 1 + (j + 1) * nu, i + (j + 1) * nu);
  mesh = grid;
  return 1;
}
