/*
 * Stores a surface as a 2d profile swept along a straight path, with optional tilted (mitered)
 * ends and caps, and derives points, boxes, NURBS surfaces and breps from that on demand. Profile
 * points reach 3d through one affine map per path end, built from the path, the up vector and that
 * end's miter normal; between the ends the two maps are blended linearly. Setting up takes a path
 * with an up vector and an outer profile, and holes can follow once the outer profile is in place.
 * Several profiles are stored as the segments of one owned polycurve, outer first. Display meshes
 * sit beside the geometry in a cache of shared pointers, follow its transformations, and fall back
 * on user data when the cache has none.
 */
#include "ON_Extrusion.h"
#include "ON_NurbsSurface.h"
#include "ON_PlaneSurface.h"
#include "../curves/ON_Curves.h"
#include "../brep/ON_Brep.h"
#include "../mesh/ON_Mesh.h"
#include "../archive/ON_BinaryArchive.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

ON_OBJECT_IMPLEMENT(ON_Extrusion, ON_Surface, "36F53175-72B8-4d47-BF1F-B4E6FC24F4B9");
ON_OBJECT_IMPLEMENT(ON_V5ExtrusionDisplayMeshCache, ON_UserData, "A8130A3E-E4F3-4CB0-BB8A-F10A473912D0");

// Miter normals have to exceed this z in profile coordinates. The miter stretch is 1/N.z, so the
// limit keeps it below 64.
const double ON_Extrusion::m_Nz_min = 1.0 / 64.0;
const double ON_Extrusion::m_path_length_min = ON_ZERO_TOLERANCE;

// ---------------------------------------------------------------- ON_MeshCache
const ON_UUID ON_MeshCache::RenderMeshId = ON_UuidFromString("F5E3BAA9-A7A2-49FD-B8A1-66EB274A5F91");
const ON_UUID ON_MeshCache::AnalysisMeshId = ON_UuidFromString("AC12F955-A29F-437B-A4C9-06C85B7FF57C");
const ON_UUID ON_MeshCache::PreviewMeshId = ON_UuidFromString("3AACA7F2-0444-4587-8083-A13C5BA0AE50");
const ON_UUID ON_MeshCache::CoarseMeshId = ON_UuidFromString("85D9E08D-386C-45C3-83DC-0C354685D504");
const ON_UUID ON_MeshCache::FineMeshId = ON_UuidFromString("A2DAF594-F44B-44A6-A44B-E856CD7C05E8");
// A query id rather than a key: lookups answer it with the newest mesh, ClearMesh takes it to mean
// the whole cache, and SetMesh refuses to store under it.
const ON_UUID ON_MeshCache::AnyMeshId = ON_UuidFromString("A82C0F1B-13E8-4DEC-AD35-D3DDD277203C");

// default_mesh shares the coarse mesh's id, and no mesh type leads to FineMeshId, which has to be
// asked for by uuid. Types not listed give the nil uuid; SetMesh stores nothing under nil, so a
// later lookup comes back empty.
ON_UUID ON_MeshCache::MeshIdFromMeshType(ON::mesh_type mesh_type) {
  switch (mesh_type) {
    case ON::default_mesh: return CoarseMeshId;
    case ON::render_mesh: return RenderMeshId;
    case ON::analysis_mesh: return AnalysisMeshId;
    case ON::preview_mesh: return PreviewMeshId;
    case ON::any_mesh: return AnyMeshId;
  }
  return ON_nil_uuid;
}

std::shared_ptr<ON_Mesh> ON_MeshCache::MeshSharedPtr(ON_UUID mesh_id) const {
  // The back of the list is the mesh set last, because SetMesh removes an older entry with the
  // same id and appends the new one.
  if (mesh_id == AnyMeshId) return m_items.empty() ? std::shared_ptr<ON_Mesh>() : m_items.back().second;
  for (const auto& item : m_items)
    if (item.first == mesh_id) return item.second;
  return std::shared_ptr<ON_Mesh>();
}

// The raw pointer does not keep the mesh alive. It lasts while the cache or another shared pointer
// holds the mesh; use MeshSharedPtr to hold on to it.
const ON_Mesh* ON_MeshCache::Mesh(ON_UUID mesh_id) const { return MeshSharedPtr(mesh_id).get(); }
const ON_Mesh* ON_MeshCache::Mesh(ON::mesh_type mesh_type) const { return Mesh(MeshIdFromMeshType(mesh_type)); }

void ON_MeshCache::SetMesh(ON_UUID mesh_id, std::shared_ptr<ON_Mesh> mesh) {
  if (ON_UuidIsNil(mesh_id) || mesh_id == AnyMeshId) return;
  // Clearing first keeps at most one entry per id and moves a replaced mesh to the back. It also
  // means that a null mesh simply removes the entry.
  ClearMesh(mesh_id);
  if (mesh) m_items.emplace_back(mesh_id, std::move(mesh));
}

void ON_MeshCache::ClearMesh(ON_UUID mesh_id) {
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                               [&](const auto& item) { return mesh_id == AnyMeshId || item.first == mesh_id; }),
                m_items.end());
}

// One mesh that fails does not stop the loop; the others are still transformed and the result is
// false.
bool ON_MeshCache::Transform(const ON_Xform& xform) {
  bool rc = true;
  for (auto& item : m_items) {
    if (!item.second) continue;
    // Copies share their meshes: transform a private copy.
    if (item.second.use_count() > 1) item.second = std::make_shared<ON_Mesh>(*item.second);
    if (!item.second->Transform(xform)) rc = false;
  }
  return rc;
}

// Layout: a chunk (version 1.0) holding, per mesh, the byte 1 and a chunk
// (1.0) with the mesh uuid and the mesh object; the byte 0 ends the list.
bool ON_MeshCache::Write(ON_BinaryArchive& archive) const {
  // The guard's End is called on the failure paths below too, so that the chunk is closed before
  // returning. A failing End turns the result false.
  ON_WriteChunkGuard list(archive, TCODE_ANONYMOUS_CHUNK, 1, 0);
  if (!list.IsOpen()) return false;
  bool rc = true;
  for (const auto& item : m_items) {
    // An empty entry is left out altogether, without its leading byte, so the reader finds a mesh
    // after every byte 1.
    if (!item.second) continue;
    rc = archive.WriteChar(static_cast<unsigned char>(1));
    if (!rc) break;
    ON_WriteChunkGuard entry(archive, TCODE_ANONYMOUS_CHUNK, 1, 0);
    if (!entry.IsOpen()) {
      rc = false;
      break;
    }
    rc = archive.WriteUuid(item.first) && archive.WriteObject(*item.second);
    if (!entry.End()) rc = false;
    if (!rc) break;
  }
  if (rc) rc = archive.WriteChar(static_cast<unsigned char>(0));
  if (!list.End()) rc = false;
  return rc;
}

bool ON_MeshCache::Read(ON_BinaryArchive& archive) {
  // Reading is all or nothing: the old meshes go first, and a failure at any later point empties
  // the cache again, so a half-read list is not kept.
  m_items.clear();
  ON_ReadChunkGuard list(archive, TCODE_ANONYMOUS_CHUNK);
  if (!list.IsOpen()) return false;
  // Turns true at the terminating 0 byte and nowhere else. A list that just stops, holds another
  // marker or has a major version other than 1 is therefore refused.
  bool rc = false;
  // Each pass reads at least one byte, so the loop ends with the chunk.
  while (list.MajorVersion() == 1) {
    unsigned char c = 0;
    if (!archive.ReadChar(&c)) break;
    if (c == 0) {
      rc = true;
      break;
    }
    if (c != 1) break;
    ON_ReadChunkGuard entry(archive, TCODE_ANONYMOUS_CHUNK);
    if (!entry.IsOpen()) break;
    ON_UUID id = ON_nil_uuid;
    ON_Object* object = nullptr;
    bool ok = entry.MajorVersion() == 1 && archive.ReadUuid(id) && archive.ReadObject(&object) == 1;
    // Takes the object at once, so that it is freed on each failing path, including when it turns
    // out not to be a mesh.
    std::unique_ptr<ON_Object> owned(object);
    ON_Mesh* mesh = ON_Mesh::Cast(object);
    ok = ok && mesh != nullptr;
    if (!entry.End()) ok = false;
    if (!ok) break;
    // Ownership passes from the unique_ptr to the shared_ptr on the next line; without the release
    // both would delete the mesh.
    owned.release();
    SetMesh(id, std::shared_ptr<ON_Mesh>(mesh));
  }
  if (!list.End()) rc = false;
  if (!rc) m_items.clear();
  return rc;
}

// ------------------------------------------------------ V5 mesh user data
ON_V5ExtrusionDisplayMeshCache::ON_V5ExtrusionDisplayMeshCache() {
  // The user data uuid is the class uuid, which is what ON_Extrusion::Mesh searches for.
  m_userdata_uuid = m_ON_V5ExtrusionDisplayMeshCache_class_id.Uuid();
  // A count above zero makes this data go along when the extrusion is copied.
  m_userdata_copycount = 1;
}

// Three object records: render mesh, analysis mesh and one unused slot; empty
// slots are object records with a nil class uuid.
bool ON_V5ExtrusionDisplayMeshCache::Read(ON_BinaryArchive& archive) {
  m_render_mesh.reset();
  m_analysis_mesh.reset();
  for (int i = 0; i < 3; ++i) {
    ON_Object* object = nullptr;
    const int rc = archive.ReadObject(&object);
    std::unique_ptr<ON_Object> owned(object);
    // An empty slot has to come back as 1 with a null object, which the next line skips; other
    // return codes end the read.
    if (rc != 1) return false;
    // The third record still has to be read to move the archive past it. Its object is then freed
    // by owned.
    if (!object || i == 2) continue;
    ON_Mesh* mesh = ON_Mesh::Cast(object);
    if (!mesh) return false;
    owned.release();
    (i == 0 ? m_render_mesh : m_analysis_mesh).reset(mesh);
  }
  return true;
}

bool ON_V5ExtrusionDisplayMeshCache::Write(ON_BinaryArchive&) const { return false; }

bool ON_V5ExtrusionDisplayMeshCache::Transform(const ON_Xform& xform) {
  for (auto* m : {&m_render_mesh, &m_analysis_mesh}) {
    if (!*m) continue;
    // The mesh may be shared with another holder, so it is transformed in a private copy.
    if (m->use_count() > 1) *m = std::make_shared<ON_Mesh>(**m);
    (*m)->Transform(xform);
  }
  return ON_UserData::Transform(xform);
}

// ------------------------------------------------------------ transformations
namespace {
// Rigid map of the world xy plane onto the plane with origin P, x = U x T, y = U, z = T.
ON_Xform FrameXform(const ON_3dPoint& P, const ON_3dVector& T, const ON_3dVector& U) {
  // U x T gives a right-handed frame. With T = (0,0,1) and U = (0,1,0), X is (1,0,0) and the map
  // is the identity rotation plus the shift to P. The result is rigid only when T and U are
  // perpendicular unit vectors, which SetPathAndUp provides.
  ON_3dVector X = ON_CrossProduct(U, T);
  if (!X.IsUnitVector()) X.Unitize();
  ON_Xform f(1);
  for (int r = 0; r < 3; ++r) {
    // Columns hold the images of the axes and of the origin, so x, y, z of the profile plane run
    // along X, U and T.
    f.m_xform[r][0] = X[r];
    f.m_xform[r][1] = U[r];
    f.m_xform[r][2] = T[r];
    f.m_xform[r][3] = P[r];
  }
  return f;
}

// Entry by entry blend of two maps. Applied to a fixed profile point it gives a point on the
// straight line between its two end images, which is how the swept surface is ruled.
ON_Xform Lerp(const ON_Xform& a, const ON_Xform& b, double s) {
  ON_Xform x;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) x.m_xform[i][j] = (1.0 - s) * a.m_xform[i][j] + s * b.m_xform[i][j];
  return x;
}

bool AllFinite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool AllFinite(const ON_3dVector& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool AllFinite(const ON_Interval& i) { return std::isfinite(i[0]) && std::isfinite(i[1]); }
}  // namespace

// Builds the map from profile coordinates to one path end. Without a usable miter normal, xform
// and rot3d are the same rigid frame and scale2d is the identity. With one, xform = rot3d *
// scale2d, and BrepForm uses the two factors apart. False is returned when T or U cannot be made a
// unit vector.
bool ON_GetEndCapTransformation(ON_3dPoint P, ON_3dVector T, ON_3dVector U, const ON_3dVector* Normal, ON_Xform& xform,
                                ON_Xform* scale2d, ON_Xform* rot3d) {
  if (scale2d) *scale2d = ON_Xform(1);
  if (rot3d) *rot3d = ON_Xform(1);
  if (!T.IsUnitVector() && !T.Unitize()) return false;
  if (!U.IsUnitVector() && !U.Unitize()) return false;
  xform = FrameXform(P, T, U);
  if (rot3d) *rot3d = xform;
  ON_3dVector N(0.0, 0.0, 0.0);
  if (Normal) {
    N = *Normal;
    if (!N.IsUnitVector() && !N.Unitize()) N = ON_3dVector(0.0, 0.0, 0.0);
  }
  // A missing, zero or too flat normal is no error here: the end is simply cut square to the path.
  // The negated test also sends NaN this way.
  if (!(N.z > ON_Extrusion::m_Nz_min) || !N.IsUnitVector()) return true;
  // Miter: tilt the profile plane about the axis A (in the xy plane) so its
  // normal becomes N, after stretching the profile across A by 1/cos so that
  // its projection along the path is the original profile.
  ON_3dVector A(-N.y, N.x, 0.0);
  // A is the z axis crossed with N, so its length is the sine of the tilt and N.z is the cosine.
  const double sina = A.Length();
  const double cosa = N.z;
  if (!std::isfinite(sina) || !A.Unitize()) return true;  // N is the z axis: no miter
  // S leaves lengths along A alone and stretches by 1/cosa across it. For N = (0.6, 0, 0.8), A is
  // (0,1,0), c = 1 - 1.25 = -0.25 and S[0][0] = 1.25. Profile point (4,0) goes to (5,0), and R
  // then turns it to (4,0,-3): x is still 4 and the point lies in the plane normal to N.
  const double c = 1.0 - 1.0 / cosa;
  ON_Xform S(1);
  S.m_xform[0][0] = 1.0 - c * A.y * A.y;
  S.m_xform[0][1] = c * A.x * A.y;
  S.m_xform[1][0] = S.m_xform[0][1];
  S.m_xform[1][1] = 1.0 - c * A.x * A.x;
  ON_Xform R;
  R.Rotation(sina, cosa, A, ON_3dPoint(0.0, 0.0, 0.0));
  if (scale2d) *scale2d = S;
  // The rotation without the stretch, still a rigid frame, so it can define a plane. It has to be
  // taken before xform is overwritten below.
  if (rot3d) *rot3d = xform * R;
  xform = xform * R * S;
  return true;
}

// ----------------------------------------------------------------- ON_Extrusion
ON_Extrusion::ON_Extrusion()
    : m_path(ON_3dPoint(0.0, 0.0, 0.0), ON_3dPoint(0.0, 0.0, 0.0)),
      m_t(0.0, 1.0),
      m_up(0.0, 0.0, 0.0),
      m_path_domain(0.0, 1.0) {
  // Zero normals go with the cleared miter flags and do not stand for a direction.
  m_N[0] = m_N[1] = ON_3dVector(0.0, 0.0, 0.0);
}

ON_Extrusion::ON_Extrusion(const ON_Extrusion& src)
    : ON_Surface(src),
      m_path(src.m_path),
      m_t(src.m_t),
      m_up(src.m_up),
      m_profile_count(src.m_profile_count),
      m_profile(src.m_profile ? src.m_profile->DuplicateCurve() : nullptr),
      m_path_domain(src.m_path_domain),
      m_bTransposed(src.m_bTransposed),
      m_mesh_cache(src.m_mesh_cache) {
  for (int i = 0; i < 2; ++i) {
    m_bCap[i] = src.m_bCap[i];
    m_bHaveN[i] = src.m_bHaveN[i];
    m_N[i] = src.m_N[i];
  }
}

ON_Extrusion& ON_Extrusion::operator=(const ON_Extrusion& src) {
  if (this != &src) {
    // The profile is copied before this object changes, so an exception while copying leaves it as
    // it was. The self-assignment test matters too, since the old profile is deleted below.
    std::unique_ptr<ON_Curve> profile(src.m_profile ? src.m_profile->DuplicateCurve() : nullptr);
    ON_Surface::operator=(src);
    delete m_profile;
    m_profile = profile.release();
    m_path = src.m_path;
    m_t = src.m_t;
    m_up = src.m_up;
    m_profile_count = src.m_profile_count;
    for (int i = 0; i < 2; ++i) {
      m_bCap[i] = src.m_bCap[i];
      m_bHaveN[i] = src.m_bHaveN[i];
      m_N[i] = src.m_N[i];
    }
    m_path_domain = src.m_path_domain;
    m_bTransposed = src.m_bTransposed;
    // Copies the shared pointers, not the meshes; Transform makes private copies when they are
    // needed.
    m_mesh_cache = src.m_mesh_cache;
  }
  return *this;
}

ON_Extrusion::~ON_Extrusion() { delete m_profile; }

// Back to the state of a new object: the profile and attached user data are freed and the meshes
// are dropped. Read relies on it both before reading and after a failure.
void ON_Extrusion::Destroy() {
  delete m_profile;
  m_profile = nullptr;
  m_profile_count = 0;
  m_path = ON_Line(ON_3dPoint(0.0, 0.0, 0.0), ON_3dPoint(0.0, 0.0, 0.0));
  m_t.Set(0.0, 1.0);
  m_up = ON_3dVector(0.0, 0.0, 0.0);
  for (int i = 0; i < 2; ++i) {
    m_bCap[i] = false;
    m_bHaveN[i] = false;
    m_N[i] = ON_3dVector(0.0, 0.0, 0.0);
  }
  m_path_domain.Set(0.0, 1.0);
  m_bTransposed = false;
  m_mesh_cache.ClearAllMeshes();
  PurgeUserData();
}

// Drops the cached meshes and nothing else; meshes held in user data stay. The argument is
// ignored.
void ON_Extrusion::DestroyRuntimeCache(bool) { m_mesh_cache.ClearAllMeshes(); }

// Nothing is stored until the checks pass, so a false result leaves the old path and up vector in
// place. On success the path interval m_t is set back to the whole line.
bool ON_Extrusion::SetPathAndUp(ON_3dPoint A, ON_3dPoint B, ON_3dVector up) {
  const ON_Line path(A, B);
  if (!AllFinite(A) || !AllFinite(B) || !(path.Length() > m_path_length_min)) return false;
  const ON_3dVector T = path.Tangent();
  // Keep only the part of up perpendicular to the path.
  up = up - ON_DotProduct(up, T) * T;
  // For a path along z, up = (0,1,1) has become (0,1,0) here. An up parallel to the path leaves a
  // zero vector, cannot be unitized and is refused.
  if (!up.Unitize()) return false;
  m_path = path;
  m_t.Set(0.0, 1.0);
  m_up = up;
  return true;
}

namespace {
// Sign of the area enclosed by a closed 2d curve: 1 counterclockwise, -1
// clockwise, 0 when it cannot be told.
int ClosedCurveOrientation(const ON_Curve& curve) {
  const ON_Interval d = curve.Domain();
  const int spans = std::max(1, std::min(curve.SpanCount(), 100000));
  std::vector<double> s(static_cast<size_t>(spans) + 1);
  if (!d.IsIncreasing() || !curve.GetSpanVector(s.data())) return 0;
  double area = 0.0;
  // Shoelace sum over 16 chords per span. The curve is closed, so the last sample meets the first
  // and no closing term is needed.
  ON_3dPoint prev = curve.PointAt(d[0]);
  const int per_span = 16;
  for (int i = 0; i < spans; ++i)
    for (int j = 1; j <= per_span; ++j) {
      const ON_3dPoint p = curve.PointAt(s[i] + (s[i + 1] - s[i]) * j / per_span);
      // Each term is twice the signed area of a triangle with the origin. A counterclockwise unit
      // square sums to 2; just the sign is used, so the factor is not divided out.
      area += prev.x * p.y - p.x * prev.y;
      prev = p;
    }
  return area > 0.0 ? 1 : (area < 0.0 ? -1 : 0);
}

// Brings a profile into the xy plane as a 2d curve with the wanted orientation
// (1 counterclockwise, -1 clockwise, 0 any, open allowed).
bool PrepareProfile(ON_Curve& profile, int orientation) {
  // Flatness is tested while the curve may still be 3d, because dropping to two dimensions would
  // hide a z offset.
  const ON_BoundingBox box = profile.BoundingBox();
  if (!box.IsValid() || std::fabs(box.m_min.z) > ON_ZERO_TOLERANCE || std::fabs(box.m_max.z) > ON_ZERO_TOLERANCE)
    return false;
  if (profile.Dimension() != 2 && !profile.ChangeDimension(2)) return false;
  // An open curve passes for orientation 0, which the outer profile uses; inner profiles ask for
  // -1 and so have to be closed.
  if (!profile.IsClosed()) return orientation == 0;
  const int o = ClosedCurveOrientation(profile);
  if (o == 0) return false;
  // Any orientation still means counterclockwise for a closed curve, which is what the caps and
  // the outward side faces of BrepForm are built on.
  const int want = orientation == 0 ? 1 : orientation;
  return o == want || profile.Reverse();
}
}  // namespace

// On success the extrusion owns the curve; on false it stays with the caller. An existing profile
// is not replaced, so Destroy has to come first when a new one is wanted.
bool ON_Extrusion::SetOuterProfile(ON_Curve* outer_profile, bool bCap) {
  if (!outer_profile || m_profile) return false;
  if (!PrepareProfile(*outer_profile, 0)) return false;
  m_profile = outer_profile;
  m_profile_count = 1;
  // An open profile encloses no area, so a request for caps is dropped without failing the call.
  m_bCap[0] = m_bCap[1] = bCap && outer_profile->IsClosed();
  return true;
}

// Adds a hole, stored clockwise. The curve belongs to the extrusion after a true result. Both the
// outer profile and the new one have to be closed.
bool ON_Extrusion::AddInnerProfile(ON_Curve* inner_profile) {
  if (!inner_profile || !m_profile || m_profile_count < 1 || !inner_profile->IsClosed()) return false;
  if (m_profile_count == 1 && !m_profile->IsClosed()) return false;
  if (!PrepareProfile(*inner_profile, -1)) return false;
  ON_PolyCurve* poly = ON_PolyCurve::Cast(m_profile);
  // The wrapping happens even when the outer profile is a polycurve itself: its segments are
  // pieces of one profile, whereas the segments of the new polycurve are whole profiles.
  if (m_profile_count == 1) {
    // Profiles live as segments of one polycurve, each with its own domain.
    auto p = std::make_unique<ON_PolyCurve>();
    if (!p->Append(m_profile)) return false;
    m_profile = p.release();
    poly = static_cast<ON_PolyCurve*>(m_profile);
  }
  if (!poly) return false;
  // The hole's domain follows directly on the last one so that parameters do not overlap. With
  // profiles over [0,4], a hole over [0,1] is moved to [4,5].
  const double t1 = poly->Domain()[1];
  const ON_Interval d = inner_profile->Domain();
  inner_profile->SetDomain(t1, t1 + d.Length());
  if (!poly->Append(inner_profile)) return false;
  // Taken from the polycurve, as Profile and IsValid require the two counts to agree.
  m_profile_count = poly->Count();
  return true;
}

int ON_Extrusion::ProfileCount() const { return m_profile ? m_profile_count : 0; }

// Index 0 is the outer profile. The curve returned still belongs to the extrusion. If the stored
// count and the polycurve disagree, the answer is null rather than a wrong segment.
const ON_Curve* ON_Extrusion::Profile(int profile_index) const {
  if (!m_profile || profile_index < 0 || profile_index >= m_profile_count) return nullptr;
  if (m_profile_count == 1) return m_profile;
  const ON_PolyCurve* poly = ON_PolyCurve::Cast(m_profile);
  return (poly && poly->Count() == m_profile_count) ? poly->SegmentCurve(profile_index) : nullptr;
}

// Appends to the array without emptying it first.
int ON_Extrusion::GetProfileCurves(ON_SimpleArray<const ON_Curve*>& profile_curves) const {
  const int n = ProfileCount();
  for (int i = 0; i < n; ++i) {
    const ON_Curve* c = Profile(i);
    if (!c) return 0;
    profile_curves.Append(c);
  }
  return n;
}

namespace {
// Cosine of one degree: two tangents closer than that make no corner.
const double kCornerCosine = 0.99984769515639123916;
// Curvature at or below this, a radius of 1e8 or more, is taken as straight.
const double kZeroCurvature = 1.0e-8;

// Unit tangent and curvature vector from first and second derivatives.
bool TangentAndCurvature(const double* d1, const double* d2, ON_3dVector& T, ON_3dVector& K) {
  const ON_3dVector D1(d1[0], d1[1], d1[2]), D2(d2[0], d2[1], d2[2]);
  const double len2 = ON_DotProduct(D1, D1);
  T = D1;
  if (!(len2 > 0.0) || !T.Unitize()) return false;
  // The part of the second derivative along the tangent only reflects the speed of the parameter
  // and is removed; dividing by the squared speed gives curvature. On a circle of radius 2 with
  // unit angular speed this is 2 / 4 = 0.5, pointing to the center.
  K = (D2 - ON_DotProduct(D2, T) * T) / len2;
  return true;
}

// Where a profile stops being smooth: the tangent turns, or the curvature
// does not go on (a straight piece meets a curved one, or the curvature flips
// side); a change of radius alone does not count. Differences below
// ON_SQRT_EPSILON are equal.
bool CurvatureBreaks(const ON_3dVector& Km, const ON_3dVector& Kp) {
  const double d = (Km - Kp).Length();
  if (!std::isfinite(d)) return true;
  // The cases below: a line running into an arc of radius 5 has curvatures 0 and 0.2 and breaks;
  // radii 2 and 5 on the same side do not; an S joint has opposite vectors and a negative product,
  // so it breaks.
  if (d <= ON_SQRT_EPSILON) return false;
  const double km = Km.Length() > kZeroCurvature ? Km.Length() : 0.0;
  const double kp = Kp.Length() > kZeroCurvature ? Kp.Length() : 0.0;
  if (km == 0.0 && kp == 0.0) return false;
  if (km == 0.0 || kp == 0.0) return true;
  return ON_DotProduct(Km, Kp) < 0.0;
}

// Parameters inside the domain where the curve is not smooth; span ends are
// the only candidates (every curve class is smooth inside a span).
void CornerParameters(const ON_Curve& curve, std::vector<double>& corners) {
  // Leaves the list empty for a curve with one span or one that cannot be examined. The start
  // point of a closed curve is not tested, as it is an end of its piece in any case.
  const ON_Interval d = curve.Domain();
  const int spans = curve.SpanCount();
  if (!d.IsIncreasing() || spans < 2 || spans > 1000000) return;
  std::vector<double> s(static_cast<size_t>(spans) + 1);
  if (!curve.GetSpanVector(s.data())) return;
  for (int i = 1; i < spans; ++i) {
    const double t = s[i];
    // Leaves out span ends that coincide with the domain ends, where a cut would give an empty
    // piece.
    if (!(d[0] < t && t < d[1])) continue;
    double a[9] = {0}, b[9] = {0};
    // The same point is evaluated from below (-1) and from above (1). The arrays hold point, first
    // and second derivative, three numbers each, hence the offsets 3 and 6.
    if (!curve.Evaluate(t, 2, 3, a, -1) || !curve.Evaluate(t, 2, 3, b, 1)) continue;
    ON_3dVector ta, tb, ka, kb;
    const bool ha = TangentAndCurvature(a + 3, a + 6, ta, ka);
    const bool hb = TangentAndCurvature(b + 3, b + 6, tb, kb);
    if (!ha || !hb) {
      // A zero derivative (stacked knots, repeated points) says nothing about
      // the direction; compare directions to points a little away instead.
      const ON_3dPoint p = curve.PointAt(t);
      // The step is a millionth of the span on that side, so both helper points stay within the
      // adjoining spans.
      ta = p - curve.PointAt(t - 1e-6 * (t - s[i - 1]));
      tb = curve.PointAt(t + 1e-6 * (s[i + 1] - t)) - p;
      if (!ta.Unitize() || !tb.Unitize()) continue;
      if (ON_DotProduct(ta, tb) < kCornerCosine) corners.push_back(t);
      continue;
    }
    if (ON_DotProduct(ta, tb) < kCornerCosine || CurvatureBreaks(ka, kb)) corners.push_back(t);
  }
}
}  // namespace

int ON_Extrusion::GetProfileKinkParameters(int profile_index, ON_SimpleArray<double>& kinks) const {
  const ON_Curve* p = Profile(profile_index);
  if (!p) return 0;
  std::vector<double> corners;
  CornerParameters(*p, corners);
  for (double t : corners) kinks.Append(t);
  return static_cast<int>(corners.size());
}

// Kinks inside the domain cut the profile into one more piece than there are kinks: a square
// starting at a corner has 3 and gives 4 segments.
int ON_Extrusion::ProfileSmoothSegmentCount(int profile_index) const {
  if (!Profile(profile_index)) return 0;
  ON_SimpleArray<double> kinks;
  return 1 + GetProfileKinkParameters(profile_index, kinks);
}

// The start of the used part of the path, which m_t may make shorter than the line: with m_t =
// [0.25, 1] it lies a quarter of the way along m_path. An unusable path or interval gives an unset
// point.
ON_3dPoint ON_Extrusion::PathStart() const {
  const double t = m_t[0];
  return (0.0 <= t && t <= 1.0 && m_path.IsValid()) ? m_path.PointAt(t)
                                                    : ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
}

ON_3dPoint ON_Extrusion::PathEnd() const {
  const double t = m_t[1];
  return (0.0 <= t && t <= 1.0 && m_path.IsValid()) ? m_path.PointAt(t)
                                                    : ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
}

ON_3dVector ON_Extrusion::PathTangent() const {
  return m_path.IsValid() ? m_path.Tangent() : ON_3dVector(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
}

// N is in profile coordinates, with z along the path, and end is 0 for the start or 1 for the far
// end. A zero vector takes the miter away.
bool ON_Extrusion::SetMiterPlaneNormal(ON_3dVector N, int end) {
  if (end < 0 || end > 1) return false;
  if (N.IsZero()) {
    m_bHaveN[end] = false;
    return true;
  }
  if (!AllFinite(N) || !(N.z > m_Nz_min) || !(N.IsUnitVector() || N.Unitize())) return false;
  // Tilts this small are snapped to the exact z axis, so that the comparison with 1.0 below
  // switches the miter off.
  if (std::fabs(N.x) <= ON_SQRT_EPSILON && std::fabs(N.y) <= ON_SQRT_EPSILON) N = ON_3dVector(0.0, 0.0, 1.0);
  m_N[end] = N;
  m_bHaveN[end] = N.z != 1.0;
  return true;
}

void ON_Extrusion::GetMiterPlaneNormal(int end, ON_3dVector& N) const {
  N = (end >= 0 && end <= 1 && m_bHaveN[end]) ? m_N[end] : ON_3dVector(0.0, 0.0, 1.0);
}

// The result adds 1 for a mitered start and 2 for a mitered end, so 3 means both. IsCapped uses
// the same coding.
int ON_Extrusion::IsMitered() const {
  int rc = 0;
  for (int end = 0; end < 2; ++end) {
    const ON_3dVector& N = m_N[end];
    if (m_bHaveN[end] && N.IsUnitVector() && N.z > m_Nz_min && (N.x != 0.0 || N.y != 0.0)) rc += end + 1;
  }
  return rc;
}

int ON_Extrusion::IsCapped() const {
  if (!m_bCap[0] && !m_bCap[1]) return 0;
  // The cap flags alone are not enough: they count only while the outer profile is closed.
  const ON_Curve* outer = Profile(0);
  if (!outer || !outer->IsClosed()) return 0;
  return m_bCap[0] ? (m_bCap[1] ? 3 : 1) : 2;
}

int ON_Extrusion::CapCount() const {
  const int c = IsCapped();
  return c == 3 ? 2 : (c != 0 ? 1 : 0);
}

bool ON_Extrusion::IsSolid() const { return IsCapped() == 3; }

int ON_Extrusion::FaceCount() const {
  if (ProfileCount() < 1 || !Profile(0)) return 0;
  const int caps = CapCount();
  // With caps, walls are counted per profile and not per smooth segment. A capped square gives 1 +
  // 2 = 3 here, while BrepForm by default cuts the wall at its corners and makes 6 faces.
  return caps == 0 ? 1 : m_profile_count + caps;
}

// The map from profile coordinates to the section at s, where 0 is the start and 1 the end of the
// used path. Points, iso curves, boxes and NURBS forms are built on it, so they agree with one
// another.
bool ON_Extrusion::GetProfileTransformation(double s, ON_Xform& xform) const {
  if (!m_path.IsValid()) return false;
  const ON_3dVector T = m_path.Tangent();
  ON_Xform x0, x1;
  // The ends are computed without the other end's map and taken over below without blending, so
  // they carry no rounding from it.
  if (s != 1.0 && !ON_GetEndCapTransformation(m_path.PointAt(m_t[0]), T, m_up, m_bHaveN[0] ? &m_N[0] : nullptr, x0,
                                              nullptr, nullptr))
    return false;
  if (s != 0.0 && !ON_GetEndCapTransformation(m_path.PointAt(m_t[1]), T, m_up, m_bHaveN[1] ? &m_N[1] : nullptr, x1,
                                              nullptr, nullptr))
    return false;
  xform = (s == 0.0) ? x0 : (s == 1.0) ? x1 : Lerp(x0, x1, s);
  return true;
}

// The plane square to the path at s; miters play no part in it. Here s runs over the used part of
// the path, so with m_t = [0.25, 0.75] s = 0 lies at 0.25 on the line.
bool ON_Extrusion::GetPathPlane(double s, ON_Plane& plane) const {
  if (!m_path.IsValid()) return false;
  const ON_3dVector T = m_path.Tangent();
  ON_3dVector X = ON_CrossProduct(m_up, T);
  ON_3dVector Y = m_up;
  if (!X.Unitize() || !Y.Unitize()) return false;
  // Rebuilt from the other two axes, which takes out a small deviation of m_up from perpendicular.
  Y = ON_CrossProduct(T, X);
  Y.Unitize();
  plane.origin = m_path.PointAt(m_t.ParameterAt(s));
  plane.xaxis = X;
  plane.yaxis = Y;
  plane.zaxis = T;
  plane.UpdateEquation();
  return plane.IsValid();
}

const ON_Mesh* ON_Extrusion::Mesh(ON::mesh_type mesh_type) const {
  // The cache wins over the user data, which is looked at as a fallback. The pointer returned
  // remains owned by whichever of the two holds it.
  if (const ON_Mesh* m = m_mesh_cache.Mesh(mesh_type)) return m;
  const auto* v5 = ON_V5ExtrusionDisplayMeshCache::Cast(
      GetUserData(ON_V5ExtrusionDisplayMeshCache::m_ON_V5ExtrusionDisplayMeshCache_class_id.Uuid()));
  if (!v5) return nullptr;
  if (mesh_type == ON::render_mesh || mesh_type == ON::any_mesh)
    return v5->m_render_mesh ? v5->m_render_mesh.get()
                             : (mesh_type == ON::any_mesh ? v5->m_analysis_mesh.get() : nullptr);
  if (mesh_type == ON::analysis_mesh) return v5->m_analysis_mesh.get();
  return nullptr;
}

// Takes ownership of mesh; the caller must not delete it. A null mesh removes the entry for this
// type.
bool ON_Extrusion::SetMesh(ON::mesh_type mesh_type, ON_Mesh* mesh) {
  m_mesh_cache.SetMesh(ON_MeshCache::MeshIdFromMeshType(mesh_type), std::shared_ptr<ON_Mesh>(mesh));
  return true;
}

void ON_Extrusion::DestroyMesh(ON::mesh_type mesh_type) {
  m_mesh_cache.ClearMesh(ON_MeshCache::MeshIdFromMeshType(mesh_type));
}

bool ON_Extrusion::IsValid(ON_TextLog* text_log) const {
  auto fail = [text_log](const char* what) {
    if (text_log) text_log->Print("ON_Extrusion is not valid: %s\n", what);
    return false;
  };
  // Written as a negated comparison, so that a NaN length fails as well.
  if (!AllFinite(m_path.from) || !AllFinite(m_path.to) || !(m_path.Length() > m_path_length_min))
    return fail("path is too short");
  if (!AllFinite(m_t) || !(0.0 <= m_t[0] && m_t[0] < m_t[1] && m_t[1] <= 1.0))
    return fail("path interval m_t is not inside [0,1]");
  if (!AllFinite(m_up) || !m_up.IsUnitVector()) return fail("m_up is not a unit vector");
  // A tilted up vector would make the end maps shear the profile, since FrameXform uses m_up
  // directly as the y axis.
  if (std::fabs(ON_DotProduct(m_up, m_path.Tangent())) > ON_SQRT_EPSILON)
    return fail("m_up is not perpendicular to the path");
  if (!m_path_domain.IsIncreasing()) return fail("path domain is not increasing");
  // A stored normal is checked only while its flag is set; the zero normals of unmitered ends are
  // fine.
  for (int end = 0; end < 2; ++end)
    if (m_bHaveN[end] && (!m_N[end].IsUnitVector() || !(m_N[end].z > m_Nz_min))) return fail("miter normal");
  if (!m_profile || m_profile_count < 1) return fail("no profile");
  if (m_profile->Dimension() != 2 && m_profile->Dimension() != 3) return fail("profile dimension");
  if (!m_profile->IsValid()) return fail("profile curve");
  // One profile may be open or closed, but several have to be closed segments of one polycurve,
  // with a count equal to m_profile_count.
  if (m_profile_count > 1) {
    const ON_PolyCurve* poly = ON_PolyCurve::Cast(m_profile);
    if (!poly || poly->Count() != m_profile_count) return fail("profile count differs from the profile polycurve");
    for (int i = 0; i < m_profile_count; ++i) {
      const ON_Curve* seg = poly->SegmentCurve(i);
      if (!seg || !seg->IsClosed()) return fail("a profile of several is not closed");
    }
  }
  return true;
}

void ON_Extrusion::Dump(ON_TextLog& text_log) const {
  text_log.Print("ON_Extrusion: %d profile(s), path (%g,%g,%g) to (%g,%g,%g), caps %d %d%s\n", m_profile_count,
                 m_path.from.x, m_path.from.y, m_path.from.z, m_path.to.x, m_path.to.y, m_path.to.z, int(m_bCap[0]),
                 int(m_bCap[1]), m_bTransposed ? ", transposed" : "");
  text_log.Print("%u cached mesh(es)\n", m_mesh_cache.MeshCount());
}

unsigned int ON_Extrusion::SizeOf() const {
  // The base already counts its own bytes, so its size is subtracted from this object's. Cached
  // meshes are not included.
  return ON_Surface::SizeOf() + static_cast<unsigned int>(sizeof(*this) - sizeof(ON_Surface)) +
         (m_profile ? m_profile->SizeOf() : 0u);
}

ON::object_type ON_Extrusion::ObjectType() const { return ON::extrusion_object; }

// Record: a chunk of version 1.x holding the profile object, path line, m_t,
// up, the two miter flags and normals, path domain and transposed flag; 1.1
// adds the profile count, 1.2 the caps, 1.3 (files of version 6 and later) the
// mesh cache.
bool ON_Extrusion::Write(ON_BinaryArchive& archive) const {
  if (!m_profile) return false;
  // Older archives get record version 1.2, which ends after the caps, so cached meshes are not
  // saved in them.
  const int minor = archive.Archive3dmVersion() >= 60 ? 3 : 2;
  ON_WriteChunkGuard chunk(archive, TCODE_ANONYMOUS_CHUNK, 1, minor);
  if (!chunk.IsOpen()) return false;
  // The order of these calls is the file layout and has to match Read. The chain stops at the
  // first failing write, but the chunk is still closed below.
  bool rc = archive.WriteObject(*m_profile) && archive.WriteLine(m_path) && archive.WriteInterval(m_t) &&
            archive.WriteVector(m_up) && archive.WriteBool(m_bHaveN[0]) && archive.WriteBool(m_bHaveN[1]) &&
            archive.WriteVector(m_N[0]) && archive.WriteVector(m_N[1]) && archive.WriteInterval(m_path_domain) &&
            archive.WriteBool(m_bTransposed) && archive.WriteInt(m_profile_count) && archive.WriteBool(m_bCap[0]) &&
            archive.WriteBool(m_bCap[1]);
  if (rc && minor >= 3) rc = m_mesh_cache.Write(archive);
  if (!chunk.End()) rc = false;
  return rc;
}

bool ON_Extrusion::Read(ON_BinaryArchive& archive) {
  // The old contents, user data included, go before anything is read, so they are lost even when
  // the read fails.
  Destroy();
  ON_ReadChunkGuard chunk(archive, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  const int major = chunk.MajorVersion(), minor = chunk.MinorVersion();
  bool rc = false;
  // Runs once; it serves so that a break can leave from anywhere and still reach chunk.End below.
  for (;;) {
    if (major != 1) break;
    ON_Object* object = nullptr;
    if (archive.ReadObject(&object) != 1) {
      delete object;
      break;
    }
    // The profile is owned by this object from here on, so the Destroy call after a failure frees
    // it. An object that is not a curve is deleted at once.
    m_profile = ON_Curve::Cast(object);
    if (!m_profile) {
      delete object;
      break;
    }
    if (!archive.ReadLine(m_path) || !archive.ReadInterval(m_t) || !archive.ReadVector(m_up) ||
        !archive.ReadBool(&m_bHaveN[0]) || !archive.ReadBool(&m_bHaveN[1]) || !archive.ReadVector(m_N[0]) ||
        !archive.ReadVector(m_N[1]) || !archive.ReadInterval(m_path_domain) || !archive.ReadBool(&m_bTransposed))
      break;
    // A record of version 1.0 has no count and holds a single profile.
    m_profile_count = 1;
    if (minor >= 1 && !archive.ReadInt(&m_profile_count)) break;
    if (minor >= 2 && (!archive.ReadBool(&m_bCap[0]) || !archive.ReadBool(&m_bCap[1]))) break;
    if (minor >= 3 && !m_mesh_cache.Read(archive)) break;
    // Before version 1.2 no caps were stored; such a record is taken as capped at both ends when
    // its profile is closed.
    if (minor < 2) m_bCap[0] = m_bCap[1] = m_profile->IsClosed();
    rc = true;
    break;
  }
  if (!chunk.End()) rc = false;
  if (rc) {
    // The profile count must name the profiles present; the numbers must be
    // finite. Anything else is a damaged record and the object is refused.
    const ON_PolyCurve* poly = ON_PolyCurve::Cast(m_profile);
    const bool count_ok =
        m_profile_count == 1 || (m_profile_count > 1 && poly != nullptr && poly->Count() == m_profile_count);
    const bool numbers_ok = AllFinite(m_path.from) && AllFinite(m_path.to) && AllFinite(m_t) && AllFinite(m_up) &&
                            AllFinite(m_N[0]) && AllFinite(m_N[1]) && AllFinite(m_path_domain);
    const int dim = m_profile->Dimension();
    rc = count_ok && numbers_ok && (dim == 2 || dim == 3);
  }
  // Leaves an empty extrusion behind rather than a partly filled one.
  if (!rc) {
    Destroy();
    return false;
  }
  return true;
}

int ON_Extrusion::Dimension() const { return 3; }

namespace {
// Exact box of a 2d curve: end points and the interior points where x' or y'
// changes sign (found per span by sampling, then bisection).
bool TightProfileBox(const ON_Curve& curve, ON_BoundingBox& box) {
  const ON_Interval d = curve.Domain();
  const int spans = curve.SpanCount();
  if (!d.IsIncreasing() || spans < 1 || spans > 1000000) return false;
  std::vector<double> s(static_cast<size_t>(spans) + 1);
  if (!curve.GetSpanVector(s.data())) return false;
  // v receives the point in v[0] to v[2] and the first derivative in v[3] to v[5]; the code below
  // reads the derivative of coordinate k at 3 + k.
  auto eval = [&](double t, int side, double* v) {
    v[0] = v[1] = v[2] = v[3] = v[4] = v[5] = 0.0;
    return curve.Evaluate(t, 1, 3, v, side);
  };
  bool any = false;
  auto add = [&](double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // The first point replaces whatever the box held, later ones enlarge it. ProfileBox depends on
    // this when it hands over a box that already has points in it.
    box.Set(ON_3dPoint(x, y, 0.0), any);
    any = true;
  };
  const int samples = 24;
  for (int i = 0; i < spans; ++i) {
    const double a = s[i], b = s[i + 1];
    if (!(a < b)) continue;
    double prev[6], cur[6];
    // The span is evaluated from inside at both ends, with side 1 here and -1 at the last sample,
    // so that a kink at a span end does not mix in the neighbor's derivative.
    if (!eval(a, 1, prev)) return false;
    add(prev[0], prev[1]);
    double tprev = a;
    for (int j = 1; j <= samples; ++j) {
      const double t = (j == samples) ? b : a + (b - a) * j / samples;
      if (!eval(t, j == samples ? -1 : 0, cur)) return false;
      add(cur[0], cur[1]);
      for (int k = 0; k < 2; ++k) {
        // A product of exactly zero needs no search: the derivative vanishes at a sample, and that
        // point is already in the box.
        if (!(prev[3 + k] * cur[3 + k] < 0.0)) continue;
        // Derivative changes sign in (tprev, t): bisect to the extremum.
        double lo = tprev, hi = t, flo = prev[3 + k];
        double v[6];
        for (int it = 0; it < 60 && hi - lo > 0.0; ++it) {
          const double mid = 0.5 * (lo + hi);
          // Stops when no number is left between lo and hi, or when the curve cannot be evaluated.
          if (mid <= lo || mid >= hi || !eval(mid, 0, v)) break;
          // The half with the sign change is kept. With derivatives 2 at lo and -1 at hi, a value
          // of 0.5 at the middle moves lo there.
          if ((v[3 + k] < 0.0) == (flo < 0.0)) {
            lo = mid;
            flo = v[3 + k];
          } else
            hi = mid;
        }
        if (eval(0.5 * (lo + hi), 0, v)) add(v[0], v[1]);
      }
      std::copy(cur, cur + 6, prev);
      tprev = t;
    }
  }
  return any && box.IsValid();
}
}  // namespace

namespace {
// The profile box Rhino gives extrusions: the end points when the curve's own
// box stays inside them, otherwise the control points of the curve's Bezier
// spans. It holds the curve and is exact for lines, polylines and circles.
bool ProfileBox(const ON_Curve& curve, ON_BoundingBox& box) {
  const ON_3dPoint a = curve.PointAtStart(), b = curve.PointAtEnd();
  if (!AllFinite(a) || !AllFinite(b)) return false;
  box = ON_BoundingBox();
  box.Set(ON_3dPoint(a.x, a.y, 0.0), false);
  box.Set(ON_3dPoint(b.x, b.y, 0.0), true);
  const ON_BoundingBox own = curve.BoundingBox();
  // Covers an axis-parallel or slanted line, whose ends span its whole box. For a closed curve the
  // two ends coincide, so the test fails unless the curve is a point.
  if (own.IsValid() && own.m_min.x >= box.m_min.x && own.m_min.y >= box.m_min.y && own.m_max.x <= box.m_max.x &&
      own.m_max.y <= box.m_max.y)
    return true;
  ON_NurbsCurve n;
  if (!curve.GetNurbForm(n) || n.m_order < 2 || n.m_cv_count < n.m_order) return TightProfileBox(curve, box);
  // Clamp the ends and give every interior knot full multiplicity: the
  // control points are then those of the Bezier spans.
  const int p = n.m_order - 1;
  if (!n.Trim(n.Domain())) return TightProfileBox(curve, box);
  // Holds every distinct interior knot once. The list is finished before inserting starts, since
  // InsertKnot changes the knot vector being read.
  std::vector<double> knots;
  const ON_Interval d = n.Domain();
  for (int k = 0; k < n.KnotCount(); ++k)
    if (d[0] < n.m_knot[k] && n.m_knot[k] < d[1] && (knots.empty() || knots.back() != n.m_knot[k]))
      knots.push_back(n.m_knot[k]);
  for (double k : knots)
    if (!n.InsertKnot(k, p)) return TightProfileBox(curve, box);
  // A Bezier span lies within the hull of its control points, so their box holds the curve. For a
  // circle in quarter arcs they are the corners and side midpoints of the surrounding square,
  // which makes the box exact.
  for (int i = 0; i < n.m_cv_count; ++i) {
    ON_3dPoint cv;
    if (!n.GetCV(i, cv) || !AllFinite(cv)) return false;
    box.Set(ON_3dPoint(cv.x, cv.y, 0.0), true);
  }
  return box.IsValid();
}
}  // namespace

bool ON_Extrusion::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!m_profile || !m_path.IsValid()) return false;
  ON_BoundingBox pbox;
  for (int i = 0; i < ProfileCount(); ++i) {
    const ON_Curve* c = Profile(i);
    ON_BoundingBox cb;
    if (!c || !ProfileBox(*c, cb)) return false;
    pbox.Union(cb);
  }
  if (!pbox.IsValid()) return false;
  // Corners of the profile's 2d box carried to both ends.
  ON_Xform x0, x1;
  if (!GetProfileTransformation(0.0, x0) || !GetProfileTransformation(1.0, x1)) return false;
  ON_BoundingBox box;
  // Profile points move in straight lines from one end map to the other, so a box holding both
  // ends holds everything between. It may be larger than necessary when the frame is tilted
  // against the world axes.
  bool first = true;
  for (const ON_Xform* x : {&x0, &x1})
    for (int c = 0; c < 4; ++c) {
      // The two low bits of c choose max or min for x and y, which gives the four corners for c =
      // 0 to 3.
      const ON_3dPoint p((c & 1) ? pbox.m_max.x : pbox.m_min.x, (c & 2) ? pbox.m_max.y : pbox.m_min.y, 0.0);
      box.Set(*x * p, !first);
      first = false;
    }
  if (!box.IsValid()) return false;
  // The given box is merged only when it is a real one; with min above max it counts as empty and
  // is overwritten.
  if (bGrowBox && boxmin[0] <= boxmax[0] && boxmin[1] <= boxmax[1] && boxmin[2] <= boxmax[2])
    box.Union(ON_BoundingBox(ON_3dPoint(boxmin[0], boxmin[1], boxmin[2]), ON_3dPoint(boxmax[0], boxmax[1], boxmax[2])));
  for (int k = 0; k < 3; ++k) {
    boxmin[k] = box.m_min[k];
    boxmax[k] = box.m_max[k];
  }
  return true;
}

// Rigid motions and uniform scales keep the profile plane's shape: they move
// the path and the up vector (scaling the profile too). Other maps are refused.
bool ON_Extrusion::Transform(const ON_Xform& xform) {
  if (!m_profile || !m_path.IsValid()) return false;
  if (xform.IsIdentity()) return true;
  const ON_3dVector T = m_path.Tangent();
  ON_3dVector X = ON_CrossProduct(m_up, T);
  if (!X.Unitize()) return false;
  const ON_3dVector tx = xform * X, ty = xform * m_up, tz = xform * T;
  const double s = tx.Length();
  // The tolerance is relative for scales above 1 and absolute below that.
  const double tol = 1e-10 * std::max(1.0, s);
  // Accepts the map when the images of the frame's axes have equal lengths and stay perpendicular,
  // and the bottom row has no perspective terms. Scaling by 2 passes with s = 2; scaling x alone
  // by 2 fails on the lengths.
  if (!(s > 0.0) || std::fabs(ty.Length() - s) > tol || std::fabs(tz.Length() - s) > tol ||
      std::fabs(ON_DotProduct(tx, ty)) > tol * s || std::fabs(ON_DotProduct(tx, tz)) > tol * s ||
      std::fabs(ON_DotProduct(ty, tz)) > tol * s || std::fabs(xform.m_xform[3][0]) > 0.0 ||
      std::fabs(xform.m_xform[3][1]) > 0.0 || std::fabs(xform.m_xform[3][2]) > 0.0)
    return false;
  // A mirror flips the profile's x axis relative to the new frame.
  const bool mirror = ON_DotProduct(ON_CrossProduct(ty, tz), tx) < 0.0;
  // For a path along z, up along y and a reflection of x, the new up x tangent is still (1,0,0).
  // Profile point (3,0) therefore has to become (-3,0) to land on the reflected place.
  ON_Xform profile_xform(1);
  profile_xform.m_xform[0][0] = mirror ? -s : s;
  profile_xform.m_xform[1][1] = s;
  if (s != 1.0 || mirror) {
    // Done before the path changes, so a profile that cannot be transformed leaves path and up
    // vector as they were.
    if (!m_profile->Transform(profile_xform)) return false;
    if (mirror) {
      // Mirroring turns a counterclockwise curve clockwise; reversing restores the direction. The
      // miter normals live in the same coordinates, so their x changes sign as well.
      m_profile->Reverse();
      for (auto& N : m_N) N.x = -N.x;
    }
  }
  m_path.from = xform * m_path.from;
  m_path.to = xform * m_path.to;
  m_up = ty;
  // ty has length s, while m_up has to stay a unit vector.
  m_up.Unitize();
  m_mesh_cache.Transform(xform);
  // Carries the map on to the attached user data, among it the older display meshes.
  return ON_Geometry::Transform(xform);
}

bool ON_Extrusion::HasBrepForm() const { return m_profile != nullptr && m_path.IsValid(); }

// ------------------------------------------------------------ ON_Surface part
bool ON_Extrusion::SetDomain(int dir, double t0, double t1) {
  if (!(t0 < t1) || !std::isfinite(t0) || !std::isfinite(t1)) return false;
  if (dir == PathParameter()) {
    m_path_domain.Set(t0, t1);
    return true;
  }
  return dir == ProfileParameter() && m_profile && m_profile->SetDomain(t0, t1);
}

ON_Interval ON_Extrusion::Domain(int dir) const {
  if (dir == PathParameter()) return m_path_domain;
  if (dir == ProfileParameter() && m_profile) return m_profile->Domain();
  return ON_Interval();
}

int ON_Extrusion::SpanCount(int dir) const {
  // The path direction is linear and so has one span, with two values in its span vector.
  if (dir == PathParameter()) return 1;
  return (dir == ProfileParameter() && m_profile) ? m_profile->SpanCount() : 0;
}

bool ON_Extrusion::GetSpanVector(int dir, double* span_vector) const {
  if (!span_vector) return false;
  if (dir == PathParameter()) {
    span_vector[0] = m_path_domain[0];
    span_vector[1] = m_path_domain[1];
    return true;
  }
  return dir == ProfileParameter() && m_profile && m_profile->GetSpanVector(span_vector);
}

int ON_Extrusion::Degree(int dir) const {
  if (dir == PathParameter()) return 1;
  return (dir == ProfileParameter() && m_profile) ? m_profile->Degree() : 0;
}

bool ON_Extrusion::IsClosed(int dir) const {
  // With several profiles the polycurve jumps from one closed segment to the next, so the surface
  // as a whole is not closed in that direction.
  return dir == ProfileParameter() && m_profile && m_profile_count == 1 && m_profile->IsClosed();
}

bool ON_Extrusion::IsPeriodic(int dir) const {
  return dir == ProfileParameter() && m_profile && m_profile_count == 1 && m_profile->IsPeriodic();
}

bool ON_Extrusion::Reverse(int dir) {
  if (!m_profile) return false;
  if (dir == ProfileParameter()) return m_profile->Reverse();
  if (dir != PathParameter()) return false;
  // Running the path backwards mirrors the profile across its y axis.
  m_path_domain.Reverse();
  std::swap(m_path.from, m_path.to);
  // Keeps the same piece of the line after its ends are swapped: [0, 0.75] becomes [0.25, 1].
  m_t.Set(1.0 - m_t[1], 1.0 - m_t[0]);
  std::swap(m_bHaveN[0], m_bHaveN[1]);
  std::swap(m_N[0], m_N[1]);
  // With T turned round, up x T changes sign and the plane normal has to be negated to point along
  // the new path. In the new frame (nx, ny, nz) becomes (nx, -ny, nz).
  for (auto& N : m_N) N.y = -N.y;
  ON_Xform mirror(1);
  // The same change of the x axis applied to the profile, so that its points stay where they were
  // in space.
  mirror.m_xform[0][0] = -1.0;
  return m_profile->Transform(mirror);
}

bool ON_Extrusion::Transpose() {
  // Swaps the meaning of the two surface parameters; the stored geometry is untouched, and the
  // methods sort out the directions when called.
  m_bTransposed = !m_bTransposed;
  return true;
}

bool ON_Extrusion::Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant, int* hint) const {
  // v needs room for (der_count + 1)(der_count + 2) / 2 slots of v_stride numbers, which is 6
  // slots for der_count 2.
  if (!m_profile || der_count < 0 || v_stride < 3 || !v || !m_path.IsValid()) return false;
  double u = s, w = t;  // profile and path parameters
  // The quadrant becomes a side for the profile alone, where kinks can occur. The profile
  // parameter is s here, larger in quadrants 1 and 4; when transposed it is t, larger in 1 and 2.
  // The path is linear and needs no side.
  int side = (quadrant == 1 || quadrant == 4) ? 1 : ((quadrant == 2 || quadrant == 3) ? -1 : 0);
  if (m_bTransposed) {
    std::swap(u, w);
    side = (quadrant == 1 || quadrant == 2) ? 1 : ((quadrant == 3 || quadrant == 4) ? -1 : 0);
  }
  const int cstride = 3;
  std::vector<double> c(static_cast<size_t>(der_count + 1) * cstride, 0.0);
  if (!m_profile->Evaluate(u, der_count, cstride, c.data(), side, hint)) return false;
  ON_Xform x0, x1;
  if (!GetProfileTransformation(0.0, x0) || !GetProfileTransformation(1.0, x1)) return false;
  const double len = m_path_domain.Length();
  // The length is a divisor below.
  if (!(len != 0.0)) return false;
  const double tau = m_path_domain.NormalizedParameterAt(w);
  const ON_Xform P = Lerp(x0, x1, tau);
  // Derivative of the profile map along the path parameter.
  ON_Xform D;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) D.m_xform[i][j] = (x1.m_xform[i][j] - x0.m_xform[i][j]) / len;
  // Point or vector image of profile derivative k under map M.
  auto apply = [&](const ON_Xform& M, int k, bool point, double* out) {
    // Translation belongs to points and drops out of profile derivatives, hence the point flag. In
    // D the same column is the speed along the path: a path of length 10 over a domain of length
    // 5, without miters, moves 2 per unit.
    const double x = c[static_cast<size_t>(k) * cstride], y = c[static_cast<size_t>(k) * cstride + 1];
    for (int r = 0; r < 3; ++r) out[r] = M.m_xform[r][0] * x + M.m_xform[r][1] * y + (point ? M.m_xform[r][3] : 0.0);
  };
  int slot = 0;
  for (int n = 0; n <= der_count; ++n) {
    // Slots of order n: d^n/ds^n first, d^n/dt^n last.
    for (int ds = n; ds >= 0; --ds, ++slot) {
      // For order 2 the slots are ss, st, tt. Profile and path derivative counts follow from these
      // according to m_bTransposed.
      const int dt = n - ds;
      const int profile_der = m_bTransposed ? dt : ds;
      const int path_der = m_bTransposed ? ds : dt;
      double* out = v + static_cast<size_t>(slot) * v_stride;
      // The surface is linear along the path: P serves for no path derivative, D for the first,
      // and higher ones are zero.
      if (path_der == 0)
        apply(P, profile_der, profile_der == 0, out);
      else if (path_der == 1)
        apply(D, profile_der, profile_der == 0, out);
      else
        out[0] = out[1] = out[2] = 0.0;
    }
  }
  return true;
}

ON_Curve* ON_Extrusion::IsoCurve(int dir, double c) const {
  // dir is the direction the curve runs in.
  if (!m_profile || (dir != 0 && dir != 1)) return nullptr;
  // c is the fixed parameter of the other direction. Along the path the result is a line between
  // the two end points, given the path domain so its parameter matches the surface's.
  if (dir == PathParameter()) {
    const ON_3dPoint a = PointAt(m_bTransposed ? m_path_domain[0] : c, m_bTransposed ? c : m_path_domain[0]);
    const ON_3dPoint b = PointAt(m_bTransposed ? m_path_domain[1] : c, m_bTransposed ? c : m_path_domain[1]);
    auto line = std::make_unique<ON_LineCurve>(a, b);
    line->SetDomain(m_path_domain[0], m_path_domain[1]);
    return line.release();
  }
  ON_Xform x;
  // Across the path the result is the whole profile carried to the section at c. The caller owns
  // the curve returned.
  if (!GetProfileTransformation(m_path_domain.NormalizedParameterAt(c), x)) return nullptr;
  std::unique_ptr<ON_Curve> curve(m_profile->DuplicateCurve());
  if (!curve || !curve->ChangeDimension(3) || !curve->Transform(x)) return nullptr;
  return curve.release();
}

int ON_Extrusion::GetNurbForm(ON_NurbsSurface& srf, double tolerance) const {
  // Several profiles are several surfaces: see BrepForm.
  if (!m_profile || m_profile_count != 1 || !m_path.IsValid() || !m_path_domain.IsIncreasing()) return 0;
  ON_NurbsCurve n;
  const int rc = m_profile->GetNurbForm(n, tolerance);
  if (rc == 0 || n.m_cv_count < 2 || n.m_order < 2) return 0;
  ON_Xform x[2];
  if (!GetProfileTransformation(0.0, x[0]) || !GetProfileTransformation(1.0, x[1])) return 0;
  const bool rat = n.IsRational();
  if (!srf.Create(3, rat, n.m_order, 2, n.m_cv_count, 2)) return 0;
  for (int k = 0; k < n.KnotCount(); ++k) srf.m_knot[0][k] = n.m_knot[k];
  // Order 2 with two control points needs just these two knots: the surface is a straight ruling
  // between the start row and the end row.
  srf.m_knot[1][0] = m_path_domain[0];
  srf.m_knot[1][1] = m_path_domain[1];
  for (int i = 0; i < n.m_cv_count; ++i) {
    ON_4dPoint cv;
    n.GetCV(i, cv);
    for (int j = 0; j < 2; ++j) {
      // Affine maps act on homogeneous points directly.
      const ON_4dPoint p = x[j] * ON_4dPoint(cv.x, cv.y, 0.0, cv.w);
      double* out = srf.CV(i, j);
      out[0] = p.x;
      out[1] = p.y;
      out[2] = p.z;
      if (rat) out[3] = p.w;
    }
  }
  // Comes last, since the knots and control points above were filled with the profile as direction
  // 0.
  if (m_bTransposed) srf.Transpose();
  return rc;
}

int ON_Extrusion::HasNurbForm() const { return (m_profile && m_profile_count == 1) ? 1 : 0; }

// ------------------------------------------------------------------ BrepForm
namespace {
// The profile as one (2d) piece per face.
struct ProfilePieces {
  std::vector<std::unique_ptr<ON_Curve>> pieces;
  bool closed = false;
};

bool SplitProfile(const ON_Curve& profile, bool bSmoothFaces, ProfilePieces& out) {
  out.closed = profile.IsClosed();
  std::vector<double> corners;
  if (bSmoothFaces) CornerParameters(profile, corners);
  const ON_Interval d = profile.Domain();
  if (!d.IsIncreasing()) return false;
  // Square over [0,4] with corners at 1, 2 and 3: the cuts are 0, 1, 2, 3, 4 and give four pieces.
  // Without corners the profile is copied whole instead of being trimmed.
  std::vector<double> cuts;
  cuts.push_back(d[0]);
  cuts.insert(cuts.end(), corners.begin(), corners.end());
  cuts.push_back(d[1]);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    std::unique_ptr<ON_Curve> piece;
    if (cuts.size() == 2)
      piece.reset(profile.DuplicateCurve());
    else
      piece.reset(ON_TrimCurve(profile, ON_Interval(cuts[i], cuts[i + 1])));
    if (!piece || piece->Dimension() < 2) return false;
    if (piece->Dimension() != 2 && !piece->ChangeDimension(2)) return false;
    out.pieces.push_back(std::move(piece));
  }
  return !out.pieces.empty();
}

// 3d image of a 2d curve under x.
ON_Curve* Curve3d(const ON_Curve& c2, const ON_Xform& x) {
  std::unique_ptr<ON_Curve> c(c2.DuplicateCurve());
  if (!c || !c->ChangeDimension(3) || !c->Transform(x)) return nullptr;
  return c.release();
}

// A 2d line from a to b over the domain [t0, t1].
int AddTrimLine(ON_Brep& brep, ON_2dPoint a, ON_2dPoint b, double t0, double t1) {
  auto line = std::make_unique<ON_LineCurve>(a, b);
  line->SetDomain(t0, t1);
  return brep.AddTrimCurve(line.release());
}
}  // namespace

ON_Brep* ON_Extrusion::BrepForm(ON_Brep* brep) const { return BrepForm(brep, true); }

ON_Brep* ON_Extrusion::BrepForm(ON_Brep* brep, bool bSmoothFaces) const {
  // A brep passed in is emptied first, even when the extrusion then proves invalid.
  if (brep) brep->Destroy();
  if (!IsValid()) return nullptr;
  const int profile_count = ProfileCount();
  const ON_3dVector T = m_path.Tangent();
  // x is the full end map used for vertices, edges and sides. The caps need its two factors: rot
  // for the plane and scale for the trim curves in it.
  ON_Xform x[2], scale[2], rot[2];
  for (int end = 0; end < 2; ++end)
    if (!ON_GetEndCapTransformation(m_path.PointAt(m_t[end]), T, m_up, m_bHaveN[end] ? &m_N[end] : nullptr, x[end],
                                    &scale[end], &rot[end]))
      return nullptr;

  std::vector<ProfilePieces> profiles(static_cast<size_t>(profile_count));
  int capped = IsCapped();
  for (int i = 0; i < profile_count; ++i) {
    const ON_Curve* p = Profile(i);
    if (!p || !SplitProfile(*p, bSmoothFaces, profiles[static_cast<size_t>(i)])) return nullptr;
    // Caps need a counterclockwise outer profile and clockwise holes.
    if (capped && (!p->IsClosed() || ClosedCurveOrientation(*p) != (i == 0 ? 1 : -1))) capped = 0;
  }

  // Owns a brep made here, so the early returns below free it. It stays null when the caller
  // supplied one, and the release at the end then does nothing.
  std::unique_ptr<ON_Brep> owned;
  if (!brep) {
    owned = std::make_unique<ON_Brep>();
    brep = owned.get();
  }
  ON_Brep& b = *brep;
  const double v0 = m_path_domain[0], v1 = m_path_domain[1];

  // Per profile, per piece: the bottom (0) and top (1) edges, for the caps.
  std::vector<std::vector<int>> end_edges[2];
  for (int i = 0; i < profile_count; ++i) {
    const ProfilePieces& pp = profiles[static_cast<size_t>(i)];
    const int m = static_cast<int>(pp.pieces.size());
    // Vertices at every piece start (and the end of an open profile), bottom and top.
    const int nv = pp.closed ? m : m + 1;
    std::vector<int> vb(static_cast<size_t>(nv)), vt(static_cast<size_t>(nv)), vert(static_cast<size_t>(nv));
    for (int j = 0; j < nv; ++j) {
      // The extra vertex of an open profile has no piece of its own and takes the end of the last
      // one.
      const ON_Curve& c = *pp.pieces[static_cast<size_t>(std::min(j, m - 1))];
      const ON_3dPoint q = (j < m) ? c.PointAtStart() : c.PointAtEnd();
      const ON_3dPoint q2(q.x, q.y, 0.0);
      vb[static_cast<size_t>(j)] = b.NewVertex(x[0] * q2, 0.0).m_vertex_index;
      vt[static_cast<size_t>(j)] = b.NewVertex(x[1] * q2, 0.0).m_vertex_index;
      // The vertical edge uses the stored vertex points, so its ends match them exactly.
      auto line = std::make_unique<ON_LineCurve>(b.m_V[vb[static_cast<size_t>(j)]].point,
                                                 b.m_V[vt[static_cast<size_t>(j)]].point);
      line->SetDomain(v0, v1);
      const int c3 = b.AddEdgeCurve(line.release());
      vert[static_cast<size_t>(j)] =
          b.NewEdge(b.m_V[vb[static_cast<size_t>(j)]], b.m_V[vt[static_cast<size_t>(j)]], c3, nullptr, 0.0)
              .m_edge_index;
    }
    end_edges[0].emplace_back();
    end_edges[1].emplace_back();
    for (int k = 0; k < m; ++k) {
      const ON_Curve& c = *pp.pieces[static_cast<size_t>(k)];
      const ON_Interval du = c.Domain();
      // The last piece of a closed profile wraps round to vertex 0. A circle is one piece with j0
      // = j1 = 0, so its one vertical edge is the seam, used by both the east and the west trim.
      const int j0 = k, j1 = (k + 1 < nv) ? k + 1 : 0;
      int ebt[2];
      for (int end = 0; end < 2; ++end) {
        ON_Curve* c3 = Curve3d(c, x[end]);
        if (!c3) return nullptr;
        const int c3i = b.AddEdgeCurve(c3);
        const std::vector<int>& vv = end == 0 ? vb : vt;
        ebt[end] = b.NewEdge(b.m_V[vv[static_cast<size_t>(j0)]], b.m_V[vv[static_cast<size_t>(j1)]], c3i, nullptr, 0.0)
                       .m_edge_index;
        // Kept in piece order, since the caps later pair edge k with trim curve k.
        end_edges[end].back().push_back(ebt[end]);
      }
      // Side surface of this piece alone, untransposed so its normal points
      // out of the solid (outer profile counterclockwise, holes clockwise).
      ON_Extrusion side;
      side.m_path = m_path;
      side.m_t = m_t;
      side.m_up = m_up;
      side.m_profile = c.DuplicateCurve();
      side.m_profile_count = 1;
      for (int end = 0; end < 2; ++end) {
        side.m_bHaveN[end] = m_bHaveN[end];
        side.m_N[end] = m_N[end];
      }
      side.m_path_domain = m_path_domain;
      auto srf = std::make_unique<ON_NurbsSurface>();
      // The surface has the piece's domain in u and the path domain in v, the rectangle in which
      // the four trims below are drawn.
      if (!side.GetNurbForm(*srf)) return nullptr;
      const int si = b.AddSurface(srf.release());
      ON_BrepFace& face = b.NewFace(si);
      // Indices are kept instead of references, so they stay right when the brep's arrays grow.
      const int fi = face.m_face_index;
      ON_BrepLoop& loop = b.NewLoop(ON_BrepLoop::outer, b.m_F[fi]);
      const int li = loop.m_loop_index;
      const double a = du[0], e = du[1];
      // South, east, north, west; trims run counterclockwise in (u, v).
      b.NewTrim(b.m_E[ebt[0]], false, b.m_L[li], AddTrimLine(b, ON_2dPoint(a, v0), ON_2dPoint(e, v0), a, e));
      b.NewTrim(b.m_E[vert[static_cast<size_t>(j1)]], false, b.m_L[li],
                AddTrimLine(b, ON_2dPoint(e, v0), ON_2dPoint(e, v1), v0, v1));
      // Bottom and top edges both run with the profile and vertical edges run upwards. Going round
      // the rectangle, the north and west trims run against their edges, hence true.
      b.NewTrim(b.m_E[ebt[1]], true, b.m_L[li], AddTrimLine(b, ON_2dPoint(e, v1), ON_2dPoint(a, v1), a, e));
      b.NewTrim(b.m_E[vert[static_cast<size_t>(j0)]], true, b.m_L[li],
                AddTrimLine(b, ON_2dPoint(a, v1), ON_2dPoint(a, v0), v0, v1));
    }
  }

  // Caps: planes through the profile ends, parameterized by the (miter-scaled)
  // profile coordinates so the cap trims are the profile pieces themselves.
  for (int end = 0; capped && end < 2; ++end) {
    if (!m_bCap[end]) continue;
    ON_BoundingBox box;
    std::vector<std::vector<int>> trim_curves(static_cast<size_t>(profile_count));
    for (int i = 0; i < profile_count; ++i)
      for (const auto& piece : profiles[static_cast<size_t>(i)].pieces) {
        std::unique_ptr<ON_Curve> c2(piece->DuplicateCurve());
        // The stretch is applied in 2d because the cap plane comes from the rigid part alone; rot
        // times the stretched curve is then the same 3d curve as the end edge.
        if (!c2 || (!scale[end].IsIdentity() && !c2->Transform(scale[end]))) return nullptr;
        c2->ChangeDimension(2);
        // The holes lie inside the outer profile, so its box alone sets the extents.
        if (i == 0) {
          ON_BoundingBox cb;
          if (ProfileBox(*c2, cb)) box.Union(cb);
        }
        trim_curves[static_cast<size_t>(i)].push_back(b.AddTrimCurve(c2.release()));
      }
    if (!box.IsValid()) return nullptr;
    // The plane spans exactly the outer profile's box, so the brep's box
    // stays the extrusion's when it is worked out again from the surfaces.
    ON_Interval ex(box.m_min.x, box.m_max.x), ey(box.m_min.y, box.m_max.y);
    // An extent of no length is widened by 0.5 on both sides, for example [3,3] to [2.5,3.5].
    for (ON_Interval* iv : {&ex, &ey})
      if (!(iv->Length() > 0.0)) iv->Set((*iv)[0] - 0.5, (*iv)[1] + 0.5);
    ON_Plane plane;
    plane.origin = rot[end] * ON_3dPoint(0.0, 0.0, 0.0);
    plane.xaxis = rot[end] * ON_3dVector(1.0, 0.0, 0.0);
    plane.yaxis = rot[end] * ON_3dVector(0.0, 1.0, 0.0);
    plane.zaxis = rot[end] * ON_3dVector(0.0, 0.0, 1.0);
    plane.UpdateEquation();
    auto ps = std::make_unique<ON_PlaneSurface>(plane);
    if (!ps->SetExtents(0, ex, true) || !ps->SetExtents(1, ey, true)) return nullptr;
    const int si = b.AddSurface(ps.release());
    ON_BrepFace& face = b.NewFace(si);
    // The bottom cap faces backwards along the path.
    face.m_bRev = (end == 0);
    const int fi = face.m_face_index;
    for (int i = 0; i < profile_count; ++i) {
      ON_BrepLoop& loop = b.NewLoop(i == 0 ? ON_BrepLoop::outer : ON_BrepLoop::inner, b.m_F[fi]);
      const int li = loop.m_loop_index;
      const auto& edges = end_edges[end][static_cast<size_t>(i)];
      // The cap trims are the profile pieces themselves and run the same way as their edges, so
      // none is reversed; the first loop is the outer one and the others are holes.
      for (size_t k = 0; k < edges.size(); ++k)
        b.NewTrim(b.m_E[edges[k]], false, b.m_L[li], trim_curves[static_cast<size_t>(i)][k]);
    }
  }

  b.SetTrimIsoFlags();
  b.SetTrimTypeFlags();
  for (int ti = 0; ti < b.m_T.Count(); ++ti) b.m_T[ti].m_tolerance[0] = b.m_T[ti].m_tolerance[1] = 0.0;
  b.SetTrimBoundingBoxes();
  // Face boxes from the edges around them: a cap's plane reaches past its trims.
  for (int fi = 0; fi < b.m_F.Count(); ++fi) {
    ON_BrepFace& face = b.m_F[fi];
    ON_BoundingBox fb;
    for (int k = 0; k < face.m_li.Count(); ++k) {
      const ON_BrepLoop& loop = b.m_L[face.m_li[k]];
      for (int j = 0; j < loop.m_ti.Count(); ++j) {
        const int ei = b.m_T[loop.m_ti[j]].m_ei;
        if (ei >= 0) fb.Union(b.m_E[ei].BoundingBox());
      }
    }
    face.m_bbox = fb;
  }
  // capped may have been set to 0 above because of a profile's direction, so the flag follows the
  // caps actually built. A closed square with both caps ends up with 8 vertices, 12 edges and 6
  // faces.
  b.m_is_solid = (capped == 3) ? 1 : 3;
  ON_BoundingBox box;
  if (GetBoundingBox(box)) b.m_bbox = box;
  // A brep that fails its own check is emptied, also when it belongs to the caller, and null is
  // returned.
  if (b.m_F.Count() < 1 || !b.IsValid()) {
    b.Destroy();
    return nullptr;
  }
  owned.release();
  return brep;
}
