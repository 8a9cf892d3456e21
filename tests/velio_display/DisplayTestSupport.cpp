/*
 * Measures display meshes and compares them with the geometry they came from, and writes and
 * meshes the small 3DM files used by tests. Area and distance queries share one walk that splits
 * quads into triangles. The orientation check groups triangles by brep face, builds one projector
 * per face, and asks it whether sampled triangles face the same way as the surface. Distance
 * queries need a grid filled once from the mesh; each query then searches outwards from the cell
 * at the point.
 */
#include "DisplayTestSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace veldisplay_test {

namespace {

// The dot products d1 to d6 tell which corner, edge or interior region p projects into. The tests
// run in order, and each relies on the earlier regions having been ruled out.
ON_3dPoint ClosestOnTriangle(const ON_3dPoint& p, const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c) {
  // Ericson, Real-Time Collision Detection, 5.1.5 (Voronoi regions of the triangle).
  const ON_3dVector ab = b - a, ac = c - a, ap = p - a;
  const double d1 = ab * ap, d2 = ac * ap;
  if (d1 <= 0 && d2 <= 0) return a;
  const ON_3dVector bp = p - b;
  const double d3 = ab * bp, d4 = ac * bp;
  if (d3 >= 0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  // Nearest to edge ab. With a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 is 4 and
  // d3 is -12, so the fraction is 4/16 and the result is (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + (d1 / (d1 - d3)) * ab;
  const ON_3dVector cp = p - c;
  const double d5 = ab * cp, d6 = ac * cp;
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + (d2 / (d2 - d6)) * ac;
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b);
  // The three sub-areas become weights that sum to one; a's weight is implied by starting from a.
  const double denom = 1.0 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Calls f with corners in face order, so winding survives. A quad is cut along the diagonal from
// corner 0 to corner 2, which matters for the area of a quad that is not flat.
template <class F>
void ForEachTriangle(const ON_Mesh& mesh, F f) {
  for (int i = 0; i < mesh.m_F.Count(); ++i) {
    const ON_MeshFace& face = mesh.m_F[i];
    const ON_3dPoint p0 = mesh.Vertex(face.vi[0]), p1 = mesh.Vertex(face.vi[1]), p2 = mesh.Vertex(face.vi[2]);
    f(p0, p1, p2);
    if (face.IsQuad()) f(p0, p2, mesh.Vertex(face.vi[3]));
  }
}

}  // namespace

double MeshArea(const ON_Mesh& mesh) {
  double area = 0;
  ForEachTriangle(mesh, [&](const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c) {
    area += 0.5 * ON_CrossProduct(b - a, c - a).Length();
  });
  return area;
}

// Adds six times the signed volume of the tetrahedron from the origin to each triangle. For a
// closed mesh the parts outside cancel; for an open one the result depends on where the origin
// lies. The triangle (1,0,0), (0,1,0), (0,0,1) adds 1, which is 1/6 after the division.
double SignedVolume(const ON_Mesh& mesh) {
  double six = 0;
  for (int i = 0; i < mesh.m_F.Count(); ++i) {
    const ON_MeshFace& f = mesh.m_F[i];
    const ON_3dPoint a = mesh.Vertex(f.vi[0]), b = mesh.Vertex(f.vi[1]), c = mesh.Vertex(f.vi[2]);
    six += ON_DotProduct(ON_3dVector(a), ON_CrossProduct(ON_3dVector(b), ON_3dVector(c)));
    if (f.IsQuad()) {
      const ON_3dPoint d = mesh.Vertex(f.vi[3]);
      six += ON_DotProduct(ON_3dVector(a), ON_CrossProduct(ON_3dVector(c), ON_3dVector(d)));
    }
  }
  return six / 6.0;
}

// Keeps a reference to the brep, which must outlive the projector, and needs fi to be a valid face
// index. A bad surface index leaves srf_ null and the grid empty, which Agrees reports as 0.
FaceProjector::FaceProjector(const ON_Brep& brep, int fi) : brep_(brep), fi_(fi) {
  const ON_BrepFace& face = brep.m_F[fi];
  srf_ = face.m_si >= 0 && face.m_si < brep.m_S.Count() ? brep.m_S[face.m_si] : nullptr;
  if (!srf_) return;
  const ON_Interval du = srf_->Domain(0), dv = srf_->Domain(1);
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      // Samples 25 by 25 points over the surface's whole domain, ignoring the face's trims.
      const double s = du.ParameterAt(double(i) / kGrid), t = dv.ParameterAt(double(j) / kGrid);
      grid_.push_back({s, t, srf_->PointAt(s, t)});
    }
}

// Refines (u, v) by least squares on the tangent plane, using first derivatives only. Writes
// normal only when it returns true.
bool FaceProjector::NormalFrom(double u, double v, const ON_3dPoint& p, double tolerance, ON_3dVector& normal) const {
  const ON_Interval du = srf_->Domain(0), dv = srf_->Domain(1);
  ON_3dPoint q;
  ON_3dVector su, sv;
  for (int step = 0; step < 40; ++step) {
    if (!srf_->Ev1Der(u, v, q, su, sv)) return false;
    const ON_3dVector r = p - q;
    const double a = su * su, b = su * sv, c = sv * sv, e = su * r, f = sv * r;
    const double det = a * c - b * b;
    // Written as a negation so that a NaN determinant also ends the loop, as parallel or vanishing
    // derivatives do.
    if (!(std::fabs(det) > 1e-30)) break;
    // Cramer's rule for a*dU + b*dV = e and b*dU + c*dV = f, the step that brings the tangent
    // plane's point closest to p.
    const double dU = (c * e - b * f) / det, dV = (a * f - b * e) / det;
    u = std::clamp(u + dU, du.Min(), du.Max());
    v = std::clamp(v + dV, dv.Min(), dv.Max());
    if (std::fabs(dU) <= 1e-12 * (1 + du.Length()) && std::fabs(dV) <= 1e-12 * (1 + dv.Length())) break;
  }
  // Evaluates again because u and v may have moved since the last evaluation. The distance test
  // rejects searches that settled on a point too far from p.
  if (!srf_->Ev1Der(u, v, q, su, sv) || q.DistanceTo(p) > tolerance) return false;
  ON_3dVector n = ON_CrossProduct(su, sv);
  // The cross product is compared with the product of the derivative lengths, so the test depends
  // on their angle and not on the parameter scale. At a pole one derivative vanishes and the
  // strict comparison fails.
  if (!(n.Length() > 1e-12 * su.Length() * sv.Length()) || !n.Unitize()) return false;
  normal = brep_.m_F[fi_].m_bRev ? -n : n;
  return true;
}

int FaceProjector::Agrees(const ON_3dPoint& p, const ON_3dVector& direction, double tolerance) const {
  if (!srf_) return 0;
  // The searches start from the grid's points nearest to p: where a surface
  // folds over itself, two of its sheets pass by and either may be the one.
  constexpr size_t kStarts = 6;
  std::vector<std::pair<double, size_t>> nearest;
  for (size_t i = 0; i < grid_.size(); ++i) nearest.push_back({grid_[i].point.DistanceTo(p), i});
  const size_t starts = std::min(kStarts, nearest.size());
  // Only the first few need ordering; equal distances fall back to the grid index.
  std::partial_sort(nearest.begin(), nearest.begin() + starts, nearest.end());
  int verdict = 0;
  for (size_t k = 0; k < starts; ++k) {
    ON_3dVector normal;
    if (!NormalFrom(grid_[nearest[k].second].u, grid_[nearest[k].second].v, p, tolerance, normal)) continue;
    // One agreeing sheet settles it. The answer is -1 only when some start found a normal and none
    // agreed; a dot product of exactly zero counts as against.
    if (normal * direction > 0) return 1;
    verdict = -1;
  }
  return verdict;
}

// Entry i of faceOfTriangle names the brep face behind mesh.m_F[i], so both must use the same
// order. perFace must be positive because it divides.
OrientationCheck CheckOrientation(const ON_Brep& brep, const ON_Mesh& mesh, const std::vector<int>& faceOfTriangle,
                                  double tolerance, int perFace) {
  OrientationCheck check;
  std::map<int, std::vector<int>> byFace;
  for (int i = 0; i < static_cast<int>(faceOfTriangle.size()); ++i) byFace[faceOfTriangle[i]].push_back(i);
  for (const auto& [fi, triangles] : byFace) {
    const FaceProjector face(brep, fi);
    // A stride spreads the samples along the face's whole triangle list instead of taking the
    // first ones.
    const size_t stride = std::max<size_t>(1, triangles.size() / perFace);
    for (size_t k = 0; k < triangles.size(); k += stride) {
      const ON_MeshFace& t = mesh.m_F[triangles[k]];
      const ON_3dPoint a = mesh.Vertex(t.vi[0]), b = mesh.Vertex(t.vi[1]), c = mesh.Vertex(t.vi[2]);
      // Its length is twice the area, that is the longest side times the height over it. A side of
      // 10 with height 0.5 gives 5, below 0.1 * 100, and is skipped.
      ON_3dVector n = ON_CrossProduct(b - a, c - a);
      const double longest = std::max({a.DistanceTo(b), b.DistanceTo(c), c.DistanceTo(a)});
      // A sliver (its height under a tenth of its longest side) along a
      // boundary or seam: its normal says little.
      if (!(n.Length() > 0.1 * longest * longest)) continue;
      n.Unitize();
      const int verdict = face.Agrees((a + b + c) / 3.0, n, tolerance);
      if (verdict == 0) {
        ++check.unknown;
        continue;
      }
      ++check.checked;
      if (verdict < 0 && check.against++ == 0)
        check.firstAgainst = "face " + std::to_string(fi) + " triangle " + std::to_string(triangles[k]);
    }
  }
  return check;
}

// Edges shared by three or more faces are not counted, so zero does not prove the mesh manifold.
int NakedEdgeCount(const ON_Mesh& mesh) {
  const ON_MeshTopology& top = mesh.Topology();
  int naked = 0;
  for (int i = 0; i < top.m_tope.Count(); ++i)
    if (top.m_tope[i].m_topf_count == 1) ++naked;
  return naked;
}

TriangleGrid::TriangleGrid(const ON_Mesh& mesh) {
  ForEachTriangle(mesh, [&](const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c) {
    tris_.push_back({a, b, c});
    box_.Set(a, true);
    box_.Set(b, true);
    box_.Set(c, true);
  });
  if (tris_.empty()) return;
  // Cells about a triangle's length: a surface mesh fills few of them, with a
  // handful of triangles each, and no triangle spans many.
  double longest = 0;
  for (const Tri& t : tris_) longest += std::max({t.a.DistanceTo(t.b), t.b.DistanceTo(t.c), t.c.DistanceTo(t.a)});
  const ON_3dVector d = box_.Diagonal();
  // The sum becomes an average here; the lower bound keeps the cell size positive when all
  // triangles shrink to a point.
  double cell = std::max(longest / tris_.size(), 1e-9 * std::max(1.0, d.Length()));
  // At most a million cells.
  while ((d.x / cell + 1) * (d.y / cell + 1) * (d.z / cell + 1) > 1e6) cell *= 1.25;
  for (int k = 0; k < 3; ++k) {
    // Rounding up the count makes cells no larger than asked: an extent of 10 with cell 3 gives 4
    // cells of 2.5. A flat axis gets one cell.
    n_[k] = std::max(1, static_cast<int>(d[k] / cell) + 1);
    step_[k] = std::max(d[k] / n_[k], 1e-12);
  }
  cells_.resize(static_cast<size_t>(n_[0]) * n_[1] * n_[2]);
  for (size_t t = 0; t < tris_.size(); ++t) {
    int lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      const double mn = std::min({tris_[t].a[k], tris_[t].b[k], tris_[t].c[k]});
      const double mx = std::max({tris_[t].a[k], tris_[t].b[k], tris_[t].c[k]});
      // A coordinate on the box's upper side would index one past the end (10 / 2.5 = 4), so it is
      // clamped to the last cell.
      lo[k] = std::clamp(static_cast<int>((mn - box_.m_min[k]) / step_[k]), 0, n_[k] - 1);
      hi[k] = std::clamp(static_cast<int>((mx - box_.m_min[k]) / step_[k]), 0, n_[k] - 1);
    }
    // A triangle is listed in each cell its own box overlaps, so a query may test it more than
    // once, which cannot change a minimum.
    for (int k = lo[2]; k <= hi[2]; ++k)
      for (int j = lo[1]; j <= hi[1]; ++j)
        for (int i = lo[0]; i <= hi[0]; ++i) cells_[Cell(i, j, k)].push_back(static_cast<int>(t));
  }
}

double TriangleGrid::Distance(const ON_3dPoint& p) const {
  if (tris_.empty()) return ON_DBL_MAX;
  int c[3];
  for (int k = 0; k < 3; ++k) c[k] = std::clamp(static_cast<int>((p[k] - box_.m_min[k]) / step_[k]), 0, n_[k] - 1);
  // The distance from p to the box outside it: rings closer than that are empty.
  double outside = 0;
  for (int k = 0; k < 3; ++k) {
    const double e = std::max({box_.m_min[k] - p[k], p[k] - box_.m_max[k], 0.0});
    outside += e * e;
  }
  outside = std::sqrt(outside);
  // Rings grow only along axes with more than one cell: a flat mesh has one
  // cell across its thickness, which the first ring covers whole.
  double minStep = ON_DBL_MAX;
  for (int k = 0; k < 3; ++k)
    if (n_[k] > 1) minStep = std::min(minStep, step_[k]);
  double best = ON_DBL_MAX;
  const int maxRing = std::max({n_[0], n_[1], n_[2]});
  for (int r = 0; r <= maxRing; ++r) {
    // Every triangle within (r) * minStep of p's cell has been seen after ring r.
    for (int k = c[2] - r; k <= c[2] + r; ++k) {
      if (k < 0 || k >= n_[2]) continue;
      for (int j = c[1] - r; j <= c[1] + r; ++j) {
        if (j < 0 || j >= n_[1]) continue;
        for (int i = c[0] - r; i <= c[0] + r; ++i) {
          if (i < 0 || i >= n_[0]) continue;
          // Visits only the shell of the cube, since the inner cells were searched in earlier
          // rings.
          if (std::max({std::abs(i - c[0]), std::abs(j - c[1]), std::abs(k - c[2])}) != r) continue;
          for (int t : cells_[Cell(i, j, k)]) {
            const Tri& tri = tris_[t];
            best = std::min(best, p.DistanceTo(ClosestOnTriangle(p, tri.a, tri.b, tri.c)));
          }
        }
      }
    }
    if (minStep == ON_DBL_MAX || best <= outside + r * minStep) break;
  }
  return best;
}

// Failure is only recorded in rc, so callers check it before using the meshes.
Display MeshFile(const fs::path& file, const VelDisplayMeshOptions& options) {
  Display d;
  d.rc = Vel3DM::_3DMToDisplayMeshes(file.c_str(), d.meshes, options, &d.report);
  return d;
}

void WriteModel(const fs::path& file, std::vector<std::unique_ptr<ON_Object>> objects) {
  ONX_Model model;
  ON_Layer& layer = model.m_layer_table.AppendNew();
  layer.SetLayerName(L"Default");
  layer.SetLayerIndex(0);
  layer.m_layer_id = onmodel_test::NewUuid();
  layer.SetColor(ON_Color(200, 100, 50));
  for (auto& o : objects) {
    ONX_Model_Object& entry = model.m_object_table.AppendNew();
    // Ownership passes from the unique_ptr to the model, which deletes the object because of the
    // flag set next.
    entry.m_object = o.release();
    entry.m_bDeleteObject = true;
    entry.m_attributes.m_layer_index = 0;
    entry.m_attributes.m_uuid = onmodel_test::NewUuid();
  }
  model.Polish();
  // A failed assertion returns from this function only, so the calling test carries on unless it
  // checks for itself.
  ASSERT_TRUE(model.Write(file.c_str(), 4, nullptr, nullptr)) << file;
}

}  // namespace veldisplay_test
