/*
 * Edits, checks and queries a polygon mesh held as parallel arrays: faces index into m_V, and the
 * optional arrays count as present only while their length matches the vertex or face count.
 * Methods that change the geometry or the faces drop the cached topology in m_top, and Topology()
 * builds it again when next asked. Normals flow from faces to vertices: ComputeFaceNormals fills
 * m_FN, and ComputeVertexNormals sums those entries per vertex. The culling methods squeeze arrays
 * in place and must move matching entries together, or the index relation breaks.
 */
#include "ON_Mesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

ON_OBJECT_IMPLEMENT(ON_Mesh, ON_Geometry, "4ED7D4E4-E947-11d3-BFE5-0010830122F0");

namespace {

// Widens to double before any subtraction, so differences and lengths are not rounded to float.
ON_3dPoint P3(const ON_3fPoint& p) { return ON_3dPoint(p.x, p.y, p.z); }

// Per-vertex array kept in step with m_V, or absent.
template <class T>
bool Parallel(const ON_SimpleArray<T>& a, int vcount) {
  // An empty mesh has no per-vertex data by this test, even though 0 equals 0.
  return vcount > 0 && a.Count() == vcount;
}

template <class T>
void AppendArray(ON_SimpleArray<T>& dst, const ON_SimpleArray<T>& src) {
  dst.Append(src.Count(), src.Array());
}

}  // namespace

// ---------------------------------------------------------------- ON_MeshFace

bool ON_MeshFace::IsValid(int n) const {
  // A triangle is recognised by vi[2] == vi[3], so that one repeat is allowed and every other
  // repeat fails. With n = 3, (0,1,2,2) is valid, while (0,1,2,0) is not because the last corner
  // repeats the first.
  return vi[0] >= 0 && vi[0] < n && vi[1] >= 0 && vi[1] < n && vi[2] >= 0 && vi[2] < n && vi[3] >= 0 && vi[3] < n &&
         vi[0] != vi[1] && vi[1] != vi[2] && vi[2] != vi[0] && (vi[2] == vi[3] || (vi[0] != vi[3] && vi[1] != vi[3]));
}

// Works on a compacted copy of the corners and writes vi only once the outcome is known to be
// usable, apart from the final check in the triangle case. (5,5,7,9) and (5,7,9,5) both reduce to
// 5,7,9 and become (5,7,9,9). An index outside the range cannot be repaired and fails at once.
bool ON_MeshFace::Repair(int n) {
  for (int k = 0; k < 4; ++k)
    if (vi[k] < 0 || vi[k] >= n) return false;
  // Keep corners in order, dropping repeats of the previous corner (cyclically).
  int c[4];
  int m = 0;
  for (int k = 0; k < 4; ++k) {
    if (m > 0 && c[m - 1] == vi[k]) continue;
    c[m++] = vi[k];
  }
  while (m > 1 && c[m - 1] == c[0]) --m;
  if (m == 4) {
    // Neighbouring corners already differ here, so only opposite ones can still match. (5,7,5,9)
    // folds back on itself and has no single triangle to reduce to.
    if (c[0] == c[2] || c[1] == c[3]) return false;
    vi[0] = c[0], vi[1] = c[1], vi[2] = c[2], vi[3] = c[3];
    return true;
  }
  if (m == 3) {
    vi[0] = c[0], vi[1] = c[1], vi[2] = c[2], vi[3] = c[2];
    return IsValid(n);
  }
  // Two or fewer distinct corners span no area, and vi is left as it was.
  return false;
}

// Crosses the two diagonals, which serves quads and triangles alike: with vi[3] == vi[2] they
// become two sides of the triangle. Corners (0,0,0), (1,0,0), (0,1,0) give a = (0,1,0) and b =
// (-1,1,0), so N = (0,0,1), pointing towards a viewer who sees the corners counterclockwise. The
// indices are not checked, so callers must test their range first.
bool ON_MeshFace::ComputeFaceNormal(const ON_3fPoint* V, ON_3dVector& N) const {
  if (!V) return false;
  const ON_3dVector a = P3(V[vi[2]]) - P3(V[vi[0]]);
  const ON_3dVector b = P3(V[vi[3]]) - P3(V[vi[1]]);
  N = ON_CrossProduct(a, b);
  return N.Unitize();
}

// Reverses the winding but keeps the first corner. A quad (a,b,c,d) becomes (a,d,c,b).
void ON_MeshFace::Flip() {
  if (IsTriangle()) {
    std::swap(vi[1], vi[2]);
    // Restores the triangle mark after the swap: (a,b,c,c) passes through (a,c,b,c) and ends as
    // (a,c,b,b). Without this the face would read as a quad.
    vi[3] = vi[2];
  } else {
    std::swap(vi[1], vi[3]);
  }
}

// ---------------------------------------------------------------- ON_Mesh

ON_Mesh::ON_Mesh() = default;

// Only reserves room. The counts stay zero, so HasVertexNormals() and HasTextureCoordinates()
// remain false until entries are set, whatever the flags say.
ON_Mesh::ON_Mesh(int fcap, int vcap, bool has_normals, bool has_tcs) {
  m_F.Reserve(fcap > 0 ? fcap : 0);
  m_V.Reserve(vcap > 0 ? vcap : 0);
  if (has_normals) m_N.Reserve(vcap > 0 ? vcap : 0);
  if (has_tcs) m_T.Reserve(vcap > 0 ? vcap : 0);
}

ON_Mesh::ON_Mesh(const ON_Mesh& src) : ON_Geometry(src) { Internal_Copy(src); }

ON_Mesh& ON_Mesh::operator=(const ON_Mesh& src) {
  if (this != &src) {
    ON_Geometry::operator=(src);
    Internal_Copy(src);
  }
  return *this;
}

// The base class part is copied rather than moved; src stays readable for Internal_Move to take
// its arrays.
ON_Mesh::ON_Mesh(ON_Mesh&& src) noexcept : ON_Geometry(src) { Internal_Move(src); }

ON_Mesh& ON_Mesh::operator=(ON_Mesh&& src) noexcept {
  if (this != &src) {
    ON_Geometry::operator=(src);
    Internal_Move(src);
  }
  return *this;
}

ON_Mesh::~ON_Mesh() = default;

void ON_Mesh::Internal_Move(ON_Mesh& src) {
  m_V = std::move(src.m_V);
  m_F = std::move(src.m_F);
  m_N = std::move(src.m_N);
  m_FN = std::move(src.m_FN);
  m_T = std::move(src.m_T);
  m_S = std::move(src.m_S);
  m_K = std::move(src.m_K);
  m_C = std::move(src.m_C);
  m_mesh_parameters = std::move(src.m_mesh_parameters);
  for (int i = 0; i < 4; ++i) m_kstat[i] = std::move(src.m_kstat[i]);
  // Must run before src.Destroy(), which resets these same values to their defaults.
  Internal_CopyValues(src);
  src.m_top.reset();
  src.Destroy();
}

void ON_Mesh::Internal_Copy(const ON_Mesh& src) {
  m_V = src.m_V;
  m_F = src.m_F;
  m_N = src.m_N;
  m_FN = src.m_FN;
  m_T = src.m_T;
  m_S = src.m_S;
  m_K = src.m_K;
  m_C = src.m_C;
  // The parameters and curvature statistics are owned through unique pointers, so a copy gets its
  // own objects and a null stays null.
  m_mesh_parameters = src.m_mesh_parameters ? std::make_unique<ON_MeshParameters>(*src.m_mesh_parameters) : nullptr;
  for (int i = 0; i < 4; ++i)
    m_kstat[i] = src.m_kstat[i] ? std::make_unique<ON_MeshCurvatureStats>(*src.m_kstat[i]) : nullptr;
  Internal_CopyValues(src);
}

// What copying and moving both copy: the small values.
void ON_Mesh::Internal_CopyValues(const ON_Mesh& src) {
  m_Ttag = src.m_Ttag;
  for (int i = 0; i < 2; ++i) {
    m_srf_domain[i] = src.m_srf_domain[i];
    m_srf_scale[i] = src.m_srf_scale[i];
    m_packed_tex_domain[i] = src.m_packed_tex_domain[i];
  }
  m_packed_tex_rotate = src.m_packed_tex_rotate;
  m_mesh_is_closed = src.m_mesh_is_closed;
  // Treats each two-dimensional array as one run of floats, 2 x 3 for m_nbox and 2 x 2 for m_tbox.
  std::copy(&src.m_nbox[0][0], &src.m_nbox[0][0] + 6, &m_nbox[0][0]);
  std::copy(&src.m_tbox[0][0], &src.m_tbox[0][0] + 4, &m_tbox[0][0]);
  // Topology refers to its own mesh: rebuilt on demand.
  m_top.reset();
}

// Besides releasing the arrays, this puts the domains back to 0..1 and the closed state back to
// unknown, so the object can be filled again.
void ON_Mesh::Destroy() {
  m_V.Destroy();
  m_F.Destroy();
  m_N.Destroy();
  m_FN.Destroy();
  m_Ttag.Default();
  m_T.Destroy();
  m_S.Destroy();
  m_K.Destroy();
  m_C.Destroy();
  for (int i = 0; i < 2; ++i) {
    m_srf_domain[i].Set(0.0, 1.0);
    m_srf_scale[i] = 0.0;
    m_packed_tex_domain[i].Set(0.0, 1.0);
  }
  m_packed_tex_rotate = false;
  m_mesh_parameters.reset();
  for (auto& k : m_kstat) k.reset();
  m_mesh_is_closed = 0;
  m_top.reset();
}

void ON_Mesh::EmergencyDestroy() { Destroy(); }

void ON_Mesh::DestroyRuntimeCache(bool) { m_top.reset(); }

void ON_Mesh::DestroyTopology() { m_top.reset(); }

ON::object_type ON_Mesh::ObjectType() const { return ON::mesh_object; }

int ON_Mesh::Dimension() const { return 3; }

int ON_Mesh::VertexCount() const { return m_V.Count(); }
int ON_Mesh::FaceCount() const { return m_F.Count(); }

// Counts valid faces only. Quads, triangles and invalid faces together add up to FaceCount().
int ON_Mesh::QuadCount() const {
  int n = 0;
  const int vc = VertexCount();
  for (int i = 0; i < m_F.Count(); ++i)
    if (m_F[i].IsValid(vc) && m_F[i].IsQuad()) ++n;
  return n;
}

int ON_Mesh::TriangleCount() const {
  int n = 0;
  const int vc = VertexCount();
  for (int i = 0; i < m_F.Count(); ++i)
    if (m_F[i].IsValid(vc) && m_F[i].IsTriangle()) ++n;
  return n;
}

int ON_Mesh::InvalidFaceCount() const {
  int n = 0;
  const int vc = VertexCount();
  for (int i = 0; i < m_F.Count(); ++i)
    if (!m_F[i].IsValid(vc)) ++n;
  return n;
}

bool ON_Mesh::HasVertexNormals() const { return Parallel(m_N, VertexCount()); }
bool ON_Mesh::HasFaceNormals() const { return FaceCount() > 0 && m_FN.Count() == FaceCount(); }
bool ON_Mesh::HasTextureCoordinates() const { return Parallel(m_T, VertexCount()); }
bool ON_Mesh::HasSurfaceParameters() const { return Parallel(m_S, VertexCount()); }
bool ON_Mesh::HasPrincipalCurvatures() const { return Parallel(m_K, VertexCount()); }
bool ON_Mesh::HasVertexColors() const { return Parallel(m_C, VertexCount()); }

// Stops at the first problem and logs just that one. Faces are tested against the vertex count
// before the optional arrays are looked at.
bool ON_Mesh::IsValid(ON_TextLog* log) const {
  const int vc = VertexCount();
  const int fc = FaceCount();
  if (vc < 3 || fc < 1) {
    if (log) log->Print("ON_Mesh has %d vertices and %d faces.\n", vc, fc);
    return false;
  }
  for (int i = 0; i < fc; ++i)
    if (!m_F[i].IsValid(vc)) {
      if (log) log->Print("ON_Mesh.m_F[%d] is not valid.\n", i);
      return false;
    }
  for (int i = 0; i < vc; ++i)
    if (!m_V[i].IsValid()) {
      if (log) log->Print("ON_Mesh.m_V[%d] is not valid.\n", i);
      return false;
    }
  // An optional array may be absent or complete, nothing between. The lambda returns true for a
  // bad length, so the chain below stops at the first mismatch.
  const auto bad_count = [&](int n, const char* what) {
    if (n != 0 && n != vc) {
      if (log) log->Print("ON_Mesh.%s has %d entries for %d vertices.\n", what, n, vc);
      return true;
    }
    return false;
  };
  if (bad_count(m_N.Count(), "m_N") || bad_count(m_T.Count(), "m_T") || bad_count(m_C.Count(), "m_C") ||
      bad_count(m_S.Count(), "m_S") || bad_count(m_K.Count(), "m_K"))
    return false;
  if (m_FN.Count() != 0 && m_FN.Count() != fc) {
    if (log) log->Print("ON_Mesh.m_FN has %d entries for %d faces.\n", m_FN.Count(), fc);
    return false;
  }
  return true;
}

void ON_Mesh::Dump(ON_TextLog& log) const {
  log.Print("ON_Mesh: vertex count = %d  face count = %d (%d quads, %d triangles)\n", VertexCount(), FaceCount(),
            QuadCount(), TriangleCount());
  log.Print("vertex normals: %s  face normals: %s  colors: %s  texture coordinates: %s\n",
            HasVertexNormals() ? "yes" : "no", HasFaceNormals() ? "yes" : "no", HasVertexColors() ? "yes" : "no",
            HasTextureCoordinates() ? "yes" : "no");
}

// Measures reserved capacity rather than used entries. The cached topology, mesh parameters and
// curvature statistics are not counted.
unsigned int ON_Mesh::SizeOf() const {
  size_t sz = sizeof(*this);
  sz += static_cast<size_t>(m_V.Capacity()) * sizeof(ON_3fPoint);
  sz += static_cast<size_t>(m_F.Capacity()) * sizeof(ON_MeshFace);
  sz += static_cast<size_t>(m_N.Capacity() + m_FN.Capacity()) * sizeof(ON_3fVector);
  sz += static_cast<size_t>(m_T.Capacity()) * sizeof(ON_2fPoint);
  sz += static_cast<size_t>(m_S.Capacity()) * sizeof(ON_2dPoint);
  sz += static_cast<size_t>(m_K.Capacity()) * sizeof(ON_SurfaceCurvature);
  sz += static_cast<size_t>(m_C.Capacity()) * sizeof(ON_Color);
  // Clamps before narrowing, so a huge mesh reports the largest 32-bit value instead of wrapping
  // round to a small one.
  return static_cast<unsigned int>(std::min<size_t>(sz, 0xFFFFFFFFu));
}

bool ON_Mesh::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax || m_V.Count() < 1) return false;
  for (int i = 0; i < m_V.Count(); ++i) {
    const double p[3] = {m_V[i].x, m_V[i].y, m_V[i].z};
    for (int d = 0; d < 3; ++d) {
      // The first vertex seeds the box unless it is being grown. With bGrowBox the incoming values
      // take part in every comparison, so the caller must pass an initialised box.
      if (i == 0 && !bGrowBox) {
        boxmin[d] = boxmax[d] = p[d];
      } else {
        boxmin[d] = std::min(boxmin[d], p[d]);
        boxmax[d] = std::max(boxmax[d], p[d]);
      }
    }
  }
  return true;
}

bool ON_Mesh::Transform(const ON_Xform& xform) {
  ON_Geometry::Transform(xform);
  for (int i = 0; i < m_V.Count(); ++i) m_V[i] = xform * P3(m_V[i]);
  // Normals go through the inverse transpose; recomputing them is exact for faces.
  if (HasFaceNormals()) ComputeFaceNormals();
  // Comes after the face normals because it sums m_FN. If the mesh had vertex normals but no face
  // normals, this call also creates the face normals.
  if (HasVertexNormals()) ComputeVertexNormals();
  m_top.reset();
  return true;
}

bool ON_Mesh::SwapCoordinates(int i, int j) {
  if (i < 0 || i > 2 || j < 0 || j > 2) return false;
  if (i == j) return true;
  for (int k = 0; k < m_V.Count(); ++k) std::swap(m_V[k][i], m_V[k][j]);
  for (int k = 0; k < m_N.Count(); ++k) std::swap(m_N[k][i], m_N[k][j]);
  for (int k = 0; k < m_FN.Count(); ++k) std::swap(m_FN[k][i], m_FN[k][j]);
  m_top.reset();
  return true;
}

bool ON_Mesh::SetVertex(int vi, const ON_3dPoint& P) { return SetVertex(vi, ON_3fPoint(P)); }

// An index equal to the count appends, so vertices can be set in order from 0; a larger one would
// leave a gap and is refused. Appending does not extend the optional arrays, so they stop counting
// as present until they are filled to the new length.
bool ON_Mesh::SetVertex(int vi, const ON_3fPoint& P) {
  const int n = m_V.Count();
  if (vi < 0 || vi > n) return false;
  if (vi == n)
    m_V.Append(P);
  else
    m_V[vi] = P;
  m_top.reset();
  return true;
}

// A vector that cannot be given unit length is rejected before the array is touched.
bool ON_Mesh::SetVertexNormal(int vi, const ON_3dVector& N) {
  ON_3dVector u = N;
  if (!u.Unitize()) return false;
  return SetVertexNormal(vi, ON_3fVector(u));
}

bool ON_Mesh::SetVertexNormal(int vi, const ON_3fVector& N) {
  // The normal array grows with the vertex array; gaps get zero vectors.
  if (vi < 0) return false;
  const int n = m_N.Count();
  if (vi < n) {
    m_N[vi] = N;
    return true;
  }
  // An index equal to the vertex count is accepted, so a normal may be set just before its vertex.
  // With 5 vertices and 2 normals, setting index 4 pads 2 and 3 with zero vectors and then appends
  // the fifth.
  if (vi > m_V.Count()) return false;
  while (m_N.Count() < vi) m_N.Append(ON_3fVector(0.0f, 0.0f, 0.0f));
  m_N.Append(N);
  return true;
}

// Pads up to and including vi, then overwrites that last entry, so new and existing indices share
// one path.
bool ON_Mesh::SetTextureCoord(int vi, double s, double t) {
  if (vi < 0 || vi > m_V.Count()) return false;
  while (m_T.Count() <= vi) m_T.Append(ON_2fPoint(0.0f, 0.0f));
  m_T[vi] = ON_2fPoint(static_cast<float>(s), static_cast<float>(t));
  return true;
}

bool ON_Mesh::SetTriangle(int fi, int a, int b, int c) { return SetQuad(fi, a, b, c, c); }

// Corner indices are stored unchecked, which lets faces be set before their vertices; IsValid()
// finds bad ones later. As with SetVertex, fi equal to the count appends.
bool ON_Mesh::SetQuad(int fi, int a, int b, int c, int d) {
  const int n = m_F.Count();
  if (fi < 0 || fi > n) return false;
  ON_MeshFace f;
  f.vi[0] = a;
  f.vi[1] = b;
  f.vi[2] = c;
  f.vi[3] = d;
  if (fi == n)
    m_F.Append(f);
  else
    m_F[fi] = f;
  m_top.reset();
  return true;
}

// An index out of range yields a point of unset values, so callers can test the result instead of
// the index.
ON_3dPoint ON_Mesh::Vertex(int vi) const {
  return (vi >= 0 && vi < m_V.Count()) ? P3(m_V[vi]) : ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
}

void ON_Mesh::SetMeshParameters(const ON_MeshParameters& mp) {
  m_mesh_parameters = std::make_unique<ON_MeshParameters>(mp);
}

void ON_Mesh::Append(const ON_Mesh& m) {
  const int vcount0 = VertexCount();
  const int fcount0 = FaceCount();
  const int vcount1 = m.VertexCount();
  if (vcount1 <= 0 || &m == this) {
    if (&m == this && vcount1 > 0) {
      // Appending a mesh to itself would read arrays while they grow, so a snapshot is appended
      // instead.
      const ON_Mesh copy(m);
      Append(copy);
    }
    return;
  }
  // Without vertices, existing faces have nothing to refer to, and they would wrongly pick up the
  // incoming vertices.
  if (vcount0 <= 0) m_F.Empty();
  // An empty mesh takes whatever the other has.
  const bool empty = (vcount0 == 0);
  // These flags must be worked out before m_V grows, since the presence tests compare against the
  // current vertex count.
  const bool vn = (empty || HasVertexNormals()) && m.HasVertexNormals();
  const bool tc = (empty || HasTextureCoordinates()) && m.HasTextureCoordinates();
  const bool sp = (empty || HasSurfaceParameters()) && m.HasSurfaceParameters();
  const bool pk = (empty || HasPrincipalCurvatures()) && m.HasPrincipalCurvatures();
  const bool vc = (empty || HasVertexColors()) && m.HasVertexColors();
  const int fcount1 = m.FaceCount();
  const bool fn = (empty || fcount0 == 0 || HasFaceNormals()) && (fcount1 == 0 || m.HasFaceNormals());

  AppendArray(m_V, m.m_V);
  if (vn)
    AppendArray(m_N, m.m_N);
  else
    m_N.Destroy();
  if (tc)
    AppendArray(m_T, m.m_T);
  else
    m_T.Destroy();
  if (sp)
    AppendArray(m_S, m.m_S);
  else
    m_S.Destroy();
  if (pk)
    AppendArray(m_K, m.m_K);
  else
    m_K.Destroy();
  if (vc)
    AppendArray(m_C, m.m_C);
  else
    m_C.Destroy();
  for (int i = 0; i < fcount1; ++i) {
    ON_MeshFace f = m.m_F[i];
    // Incoming vertices now start at vcount0, so indices shift by that much: with 10 vertices
    // already here, (0,1,2,2) becomes (10,11,12,12).
    for (int k = 0; k < 4; ++k) f.vi[k] += vcount0;
    m_F.Append(f);
  }
  if (fn && FaceCount() > 0 && m_FN.Count() == fcount0)
    AppendArray(m_FN, m.m_FN);
  else
    m_FN.Destroy();
  if (empty) {
    m_Ttag = m.m_Ttag;
    for (int i = 0; i < 2; ++i) {
      m_srf_domain[i] = m.m_srf_domain[i];
      m_srf_scale[i] = m.m_srf_scale[i];
      m_packed_tex_domain[i] = m.m_packed_tex_domain[i];
    }
    m_packed_tex_rotate = m.m_packed_tex_rotate;
    if (m.m_mesh_parameters) m_mesh_parameters = std::make_unique<ON_MeshParameters>(*m.m_mesh_parameters);
  } else if (m_mesh_parameters && (!m.m_mesh_parameters || *m_mesh_parameters != *m.m_mesh_parameters)) {
    // Parameters describe the whole mesh, so they survive a merge only when both sides hold equal
    // ones.
    m_mesh_parameters.reset();
  }
  // Statistics and the closed state described the old vertices and faces, and no longer hold.
  for (auto& k : m_kstat) k.reset();
  m_mesh_is_closed = 0;
  m_top.reset();
}

// Replaces a quad by one triangle when a side has collapsed, otherwise by two. fcount is fixed
// before the loop, so appended triangles are not visited again. The result is true only if every
// face ends up a valid triangle; an invalid face, or a quad with both diagonals zero, is left
// alone and makes it false.
bool ON_Mesh::ConvertQuadsToTriangles() {
  const int fcount = FaceCount();
  const int vcount = VertexCount();
  const bool has_fn = HasFaceNormals();
  const double rel_tol = 8.0 * ON_FLOAT_EPSILON;
  bool changed = false;
  for (int fi = 0; fi < fcount; ++fi) {
    ON_MeshFace f0 = m_F[fi];
    if (!f0.IsValid(vcount) || !f0.IsQuad()) continue;
    ON_3dPoint P[4];
    for (int k = 0; k < 4; ++k) P[k] = P3(m_V[f0.vi[k]]);
    double d0 = P[0].DistanceTo(P[2]);
    double d1 = P[1].DistanceTo(P[3]);
    // A quad with a (nearly) collapsed side is really a triangle.
    int idmin = -1;
    double dmin = std::min(d0, d1) * rel_tol;
    // The limit scales with the shorter diagonal but is capped, so short sides on a large quad are
    // not mistaken for collapsed ones. Each hit lowers dmin, leaving idmin at the shortest such
    // side.
    if (dmin > ON_ZERO_TOLERANCE) dmin = ON_ZERO_TOLERANCE;
    for (int k = 0; k < 4; ++k) {
      const double d = P[k].DistanceTo(P[(k + 1) % 4]);
      if (d < dmin) {
        idmin = k;
        dmin = d;
      }
    }
    // With P[0] and P[2] at one place, splitting along that diagonal would give two flat
    // triangles. The made-up lengths 1 and 0 force the split along the other one, and the branch
    // below mirrors this.
    if (!(d0 > 0.0)) {
      if (!(d1 > 0.0)) continue;
      idmin = -1;
      d0 = 1.0;
      d1 = 0.0;
    } else if (!(d1 > 0.0)) {
      idmin = -1;
      d1 = 1.0;
      d0 = 0.0;
    }
    changed = true;
    ON_MeshFace& f = m_F[fi];
    // idmin names the side from corner idmin to the next; its first corner is dropped and the
    // other three keep their cyclic order. For case 0, (10,11,12,13) becomes (11,12,13,13).
    switch (idmin) {
      case 0: f.vi[0] = f0.vi[1], f.vi[1] = f0.vi[2], f.vi[2] = f0.vi[3], f.vi[3] = f0.vi[3]; break;
      case 1: f.vi[0] = f0.vi[2], f.vi[1] = f0.vi[3], f.vi[2] = f0.vi[0], f.vi[3] = f0.vi[0]; break;
      case 2: f.vi[0] = f0.vi[3], f.vi[1] = f0.vi[0], f.vi[2] = f0.vi[1], f.vi[3] = f0.vi[1]; break;
      case 3: f.vi[3] = f0.vi[2]; break;
      default: {
        // Split along the shorter diagonal; the second triangle goes to the end.
        ON_MeshFace f1;
        // If 11-13 is the shorter diagonal of (10,11,12,13), the face becomes (10,11,13,13) and
        // the new one (11,12,13,13). Equal diagonals take the other branch, giving (10,11,12,12)
        // and (10,12,13,13). Both keep the winding of the quad.
        if (d1 < d0) {
          f1.vi[0] = f0.vi[1], f1.vi[1] = f0.vi[2], f1.vi[2] = f0.vi[3], f1.vi[3] = f0.vi[3];
          f.vi[2] = f0.vi[3];
          f.vi[3] = f0.vi[3];
        } else {
          f1.vi[0] = f0.vi[0], f1.vi[1] = f0.vi[2], f1.vi[2] = f0.vi[3], f1.vi[3] = f0.vi[3];
          f.vi[3] = f0.vi[2];
        }
        // Append may move the face storage, so the reference f must not be used after this; the
        // code below indexes m_F afresh.
        m_F.Append(f1);
        if (has_fn) {
          ON_3dVector N;
          m_F[fi].ComputeFaceNormal(m_V.Array(), N);
          m_FN[fi] = ON_3fVector(N);
          m_F[m_F.Count() - 1].ComputeFaceNormal(m_V.Array(), N);
          // Appended in the same order as the face, which keeps m_FN parallel to m_F.
          m_FN.Append(ON_3fVector(N));
        }
        break;
      }
    }
  }
  if (changed) m_top.reset();
  return QuadCount() == 0 && TriangleCount() == FaceCount();
}

// Gives every face an entry, so m_FN matches the face count even when some faces fail. Those get a
// zero vector and turn the result false.
bool ON_Mesh::ComputeFaceNormals() {
  const int fc = FaceCount();
  const int vc = VertexCount();
  if (fc < 1 || vc < 1) return false;
  m_FN.SetCapacity(fc);
  m_FN.SetCount(fc);
  bool rc = true;
  for (int i = 0; i < fc; ++i) {
    ON_3dVector N(0.0, 0.0, 0.0);
    const ON_MeshFace& f = m_F[i];
    // Only the range is tested, as that is what reading m_V needs. A face with repeated corners
    // may still have usable diagonals.
    bool ok = f.vi[0] >= 0 && f.vi[1] >= 0 && f.vi[2] >= 0 && f.vi[3] >= 0 && f.vi[0] < vc && f.vi[1] < vc &&
              f.vi[2] < vc && f.vi[3] < vc;
    if (ok) ok = f.ComputeFaceNormal(m_V.Array(), N);
    if (!ok) {
      N = ON_3dVector(0.0, 0.0, 0.0);
      rc = false;
    }
    m_FN[i] = ON_3fVector(N);
  }
  return rc;
}

// Adds up unit face normals, so each face weighs the same whatever its area. A vertex shared by
// faces facing +x, +y and +z sums to (1,1,1) and ends near (0.577, 0.577, 0.577).
bool ON_Mesh::ComputeVertexNormals() {
  const int vc = VertexCount();
  const int fc = FaceCount();
  if (vc < 1 || fc < 1) return false;
  // Existing face normals are used as they are; after moving vertices, recompute them first or the
  // old directions carry over.
  if (!HasFaceNormals()) ComputeFaceNormals();
  std::vector<ON_3dVector> sum(static_cast<size_t>(vc), ON_3dVector(0.0, 0.0, 0.0));
  for (int i = 0; i < fc; ++i) {
    const ON_MeshFace& f = m_F[i];
    if (!f.IsValid(vc)) continue;
    const ON_3dVector N(m_FN[i].x, m_FN[i].y, m_FN[i].z);
    // A triangle stores its third corner twice, and counting it twice would double the face's
    // weight there.
    const int corners = f.IsTriangle() ? 3 : 4;
    for (int k = 0; k < corners; ++k) sum[static_cast<size_t>(f.vi[k])] = sum[static_cast<size_t>(f.vi[k])] + N;
  }
  m_N.SetCapacity(vc);
  m_N.SetCount(vc);
  bool rc = true;
  for (int i = 0; i < vc; ++i) {
    ON_3dVector N = sum[static_cast<size_t>(i)];
    // Fails for a vertex no valid face uses, or where the normals cancel out.
    if (!N.Unitize()) {
      N = ON_3dVector(0.0, 0.0, 0.0);
      rc = false;
    }
    m_N[i] = ON_3fVector(N);
  }
  return rc;
}

// Entries are normalised even when the array is out of step with the vertices, but the result is
// then false.
bool ON_Mesh::UnitizeVertexNormals() {
  bool rc = HasVertexNormals();
  for (int i = 0; i < m_N.Count(); ++i)
    if (!m_N[i].Unitize()) rc = false;
  return rc;
}

bool ON_Mesh::UnitizeFaceNormals() {
  bool rc = HasFaceNormals();
  for (int i = 0; i < m_FN.Count(); ++i)
    if (!m_FN[i].Unitize()) rc = false;
  return rc;
}

void ON_Mesh::FlipVertexNormals() {
  for (int i = 0; i < m_N.Count(); ++i) m_N[i].Reverse();
}

void ON_Mesh::FlipFaceNormals() {
  for (int i = 0; i < m_FN.Count(); ++i) m_FN[i].Reverse();
}

void ON_Mesh::FlipFaceOrientation() {
  for (int i = 0; i < m_F.Count(); ++i) m_F[i].Flip();
  m_top.reset();
}

// Reverses the winding and both sets of normals together, so stored normals keep agreeing with the
// corner order.
bool ON_Mesh::Flip() {
  FlipFaceOrientation();
  FlipFaceNormals();
  FlipVertexNormals();
  return true;
}

// Squeezes the kept faces towards the front in place; kept never passes i, so no unread entry is
// overwritten. Vertices are left alone, and the return value is the number of faces dropped.
int ON_Mesh::CullDegenerateFaces() {
  const int vc = VertexCount();
  const bool has_fn = HasFaceNormals();
  int kept = 0;
  const int fc = FaceCount();
  for (int i = 0; i < fc; ++i) {
    ON_MeshFace f = m_F[i];
    // Corners at the same location count as the same corner.
    bool in_range = true;
    for (int k = 0; k < 4; ++k)
      if (f.vi[k] < 0 || f.vi[k] >= vc) in_range = false;
    if (in_range) {
      // Replaces a later corner's index with that of an earlier one at the same location. If 7 and
      // 8 coincide, (4,7,8,9) becomes (4,7,7,9), which Repair turns into (4,7,9,9).
      for (int k = 0; k < 4; ++k)
        for (int j = 0; j < k; ++j)
          if (f.vi[j] != f.vi[k] && m_V[f.vi[j]] == m_V[f.vi[k]]) f.vi[k] = f.vi[j];
    }
    ON_MeshFace g = f;
    if (!in_range || (!g.IsValid(vc) && !g.Repair(vc))) continue;
    // Keep the original indices when only locations were compared.
    if (g.IsValid(vc) && m_F[i].IsValid(vc) && g.IsQuad() == m_F[i].IsQuad()) g = m_F[i];
    m_F[kept] = g;
    if (has_fn) m_FN[kept] = m_FN[i];
    ++kept;
  }
  const int removed = fc - kept;
  if (removed > 0) {
    m_F.SetCount(kept);
    if (has_fn) m_FN.SetCount(kept);
    m_top.reset();
  }
  return removed;
}

// Builds a table from old to new vertex index, then applies it to the vertices, their parallel
// arrays and the faces. With 5 vertices and one face (0,2,3,3), the table is 0,-1,1,2,-1, the face
// becomes (0,1,2,2) and 2 is returned.
int ON_Mesh::CullUnusedVertices() {
  const int vc = VertexCount();
  std::vector<int> map(static_cast<size_t>(vc), -1);
  for (int i = 0; i < m_F.Count(); ++i) {
    const ON_MeshFace& f = m_F[i];
    if (!f.IsValid(vc)) continue;
    for (int k = 0; k < 4; ++k) map[static_cast<size_t>(f.vi[k])] = 0;
  }
  int used = 0;
  for (int i = 0; i < vc; ++i)
    if (map[static_cast<size_t>(i)] == 0) map[static_cast<size_t>(i)] = used++;
  const int removed = vc - used;
  // With nothing to remove, the faces are untouched too, invalid ones included.
  if (removed == 0) return 0;
  auto compact = [&](auto& a) {
    // Compares with the count taken at the start, because m_V itself has already shrunk when the
    // later arrays arrive. Arrays out of step are skipped.
    if (a.Count() != vc) return;
    int k = 0;
    for (int i = 0; i < vc; ++i)
      if (map[static_cast<size_t>(i)] >= 0) a[k++] = a[i];
    a.SetCount(k);
  };
  compact(m_V);
  compact(m_N);
  compact(m_T);
  compact(m_S);
  compact(m_K);
  compact(m_C);
  // Faces that used removed (out of range) vertices are dropped with them.
  const bool has_fn = HasFaceNormals();
  int kept = 0;
  for (int i = 0; i < m_F.Count(); ++i) {
    ON_MeshFace f = m_F[i];
    if (!f.IsValid(vc)) continue;
    for (int k = 0; k < 4; ++k) f.vi[k] = map[static_cast<size_t>(f.vi[k])];
    m_F[kept] = f;
    if (has_fn) m_FN[kept] = m_FN[i];
    ++kept;
  }
  m_F.SetCount(kept);
  if (has_fn) m_FN.SetCount(kept);
  m_top.reset();
  return removed;
}

// Puts the arrays in step, then culls.
bool ON_Mesh::Compact() {
  // Arrays that do not match the vertex count cannot be kept in step.
  const int vc = VertexCount();
  if (m_N.Count() != vc) m_N.Destroy();
  if (m_T.Count() != vc) m_T.Destroy();
  if (m_S.Count() != vc) m_S.Destroy();
  if (m_K.Count() != vc) m_K.Destroy();
  if (m_C.Count() != vc) m_C.Destroy();
  if (m_FN.Count() != FaceCount()) m_FN.Destroy();
  // Faces go first, so vertices used only by degenerate faces become unused and are removed by the
  // next call.
  CullDegenerateFaces();
  CullUnusedVertices();
  m_V.Shrink();
  m_F.Shrink();
  return true;
}

// Rebuilds when there is no cache, when it belongs to another mesh or when the counts differ. A
// change made directly in m_V or m_F at the same count is not noticed, so such code must call
// DestroyTopology() itself. The returned reference lasts only until the cache is next dropped.
const ON_MeshTopology& ON_Mesh::Topology() const {
  if (!m_top || m_top->m_mesh != this || m_top->m_topv_map.Count() != m_V.Count() ||
      m_top->m_topf.Count() != m_F.Count()) {
    m_top = std::make_unique<ON_MeshTopology>();
    m_top->Create(this);
  }
  return *m_top;
}

// Asks for at least two faces on each topological edge, so an edge shared by three also passes.
// Coincident vertices count as one, so a seam of duplicated vertices does not open the mesh. A
// mesh without edges is not closed.
bool ON_Mesh::IsClosed() const {
  const ON_MeshTopology& top = Topology();
  if (top.TopEdgeCount() < 1) return false;
  for (int i = 0; i < top.TopEdgeCount(); ++i)
    if (top.m_tope[i].m_topf_count < 2) return false;
  return true;
}
