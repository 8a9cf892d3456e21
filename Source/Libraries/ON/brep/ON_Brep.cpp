/*
 * Implements a boundary representation whose vertices, edges, trims, loops and faces refer to each
 * other, and to shared arrays of curves and surfaces, by index. The Add and New methods append to
 * those arrays and write the links on both sides, while ReconnectProxies rebuilds the pointers
 * from the indices after a copy. SetVertices and the SetTrim methods derive vertices, flags and
 * boxes from the links. IsValid checks topology before geometry, because the geometry checks use
 * the indices unchecked. ON_BrepFromSurface uses the building methods to wrap one surface as a
 * face with a four-sided outer loop.
 */
#include "ON_Brep.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

ON_OBJECT_IMPLEMENT(ON_BrepVertex, ON_Point, "60B5DBC0-E660-11d3-BFE4-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_BrepEdge, ON_CurveProxy, "60B5DBC1-E660-11d3-BFE4-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_BrepTrim, ON_CurveProxy, "60B5DBC2-E660-11d3-BFE4-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_BrepLoop, ON_Geometry, "60B5DBC3-E660-11d3-BFE4-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_BrepFace, ON_SurfaceProxy, "60B5DBC4-E660-11d3-BFE4-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_Brep, ON_Geometry, "60B5DBC5-E660-11d3-BFE4-0010830122F0");

// ---------------------------------------------------------------------------
// ON_BrepCurveArray

ON_BrepCurveArray::~ON_BrepCurveArray() { Destroy(); }

// The array owns its curves, so they are deleted before the list is emptied. Null slots do no
// harm, since delete ignores them.
void ON_BrepCurveArray::Destroy() {
  for (int i = 0; i < Count(); ++i) {
    delete (*this)[i];
    (*this)[i] = nullptr;
  }
  Empty();
}

ON_BrepCurveArray& ON_BrepCurveArray::operator=(const ON_BrepCurveArray& src) {
  if (this != &src) src.Duplicate(*this);
  return *this;
}

// Makes deep copies and keeps null entries as null, so an index such as m_c3i means the same curve
// in both arrays. dst must be another array, because its curves are destroyed before this one is
// read; operator= tests for that.
bool ON_BrepCurveArray::Duplicate(ON_BrepCurveArray& dst) const {
  dst.Destroy();
  dst.Reserve(Count());
  for (int i = 0; i < Count(); ++i) {
    const ON_Curve* c = (*this)[i];
    dst.Append(c ? c->DuplicateCurve() : nullptr);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Components

ON_BrepVertex::ON_BrepVertex(int vertex_index) : m_vertex_index(vertex_index) {}

// Looks at the vertex alone. Whether its edges refer back to it is checked by
// ON_Brep::IsValidTopology; the other components divide the work in the same way.
bool ON_BrepVertex::IsValid(ON_TextLog* text_log) const {
  if (m_vertex_index < 0 || !point.IsValid()) {
    if (text_log) text_log->Print("ON_BrepVertex m_vertex_index = %d: invalid index or point\n", m_vertex_index);
    return false;
  }
  return true;
}

void ON_BrepVertex::Dump(ON_TextLog& text_log) const {
  text_log.Print("vertex[%d]: (%g, %g, %g) edges = %d\n", m_vertex_index, point.x, point.y, point.z, m_ei.Count());
}

// The old tolerance described the old position, so moving the point marks it unset.
bool ON_BrepVertex::SetPoint(const ON_3dPoint& p) {
  point = p;
  m_tolerance = ON_UNSET_VALUE;
  return true;
}

ON_3dPoint ON_BrepVertex::Point() const { return point; }

double ON_BrepVertex::Tolerance() const { return m_tolerance; }

int ON_BrepVertex::EdgeCount() const { return m_ei.Count(); }

ON_BrepEdge::ON_BrepEdge(int edge_index) : m_edge_index(edge_index) {}

bool ON_BrepEdge::IsValid(ON_TextLog* text_log) const {
  if (m_edge_index < 0 || m_c3i < 0 || !m_real_curve || !m_this_domain.IsIncreasing()) {
    if (text_log) text_log->Print("ON_BrepEdge m_edge_index = %d: missing curve or bad domain\n", m_edge_index);
    return false;
  }
  return true;
}

void ON_BrepEdge::Dump(ON_TextLog& text_log) const {
  text_log.Print("edge[%d]: c3 = %d v = (%d, %d) trims = %d\n", m_edge_index, m_c3i, m_vi[0], m_vi[1], m_ti.Count());
}

ON_Brep* ON_BrepEdge::Brep() const { return m_brep; }

// Prefers the brep's own array and uses the proxy's pointer only when the edge has no brep or its
// index is out of range. The result is the whole 3d curve, even when the edge covers just part of
// its domain.
const ON_Curve* ON_BrepEdge::EdgeCurveOf() const {
  if (m_brep && m_c3i >= 0 && m_c3i < m_brep->m_C3.Count()) return m_brep->m_C3[m_c3i];
  return m_real_curve;
}

int ON_BrepEdge::EdgeCurveIndexOf() const { return m_c3i; }

// eti counts within this edge's list and not within the brep: with m_ti = {7, 9}, Trim(1) is trim
// 9 of the brep.
ON_BrepTrim* ON_BrepEdge::Trim(int eti) const {
  if (!m_brep || eti < 0 || eti >= m_ti.Count()) return nullptr;
  return m_brep->Trim(m_ti[eti]);
}

int ON_BrepEdge::TrimCount() const { return m_ti.Count(); }

// evi is 0 for the start and 1 for the end. A vertex index that is still -1 passes this test but
// gives nullptr from ON_Brep::Vertex.
ON_BrepVertex* ON_BrepEdge::Vertex(int evi) const {
  if (!m_brep || evi < 0 || evi > 1) return nullptr;
  return m_brep->Vertex(m_vi[evi]);
}

double ON_BrepEdge::Tolerance() const { return m_tolerance; }

ON_BrepTrim::ON_BrepTrim(int trim_index) : m_trim_index(trim_index) {}

bool ON_BrepTrim::IsValid(ON_TextLog* text_log) const {
  if (m_trim_index < 0 || m_c2i < 0 || !m_real_curve || !m_this_domain.IsIncreasing()) {
    if (text_log) text_log->Print("ON_BrepTrim m_trim_index = %d: missing curve or bad domain\n", m_trim_index);
    return false;
  }
  return true;
}

void ON_BrepTrim::Dump(ON_TextLog& text_log) const {
  text_log.Print("trim[%d]: c2 = %d edge = %d v = (%d, %d) type = %d iso = %d loop = %d rev3d = %d\n", m_trim_index,
                 m_c2i, m_ei, m_vi[0], m_vi[1], int(m_type), int(m_iso), m_li, m_bRev3d ? 1 : 0);
}

ON_Brep* ON_BrepTrim::Brep() const { return m_brep; }

// A trim not yet in a loop gives nullptr through the range test of ON_Brep::Loop; Face, SurfaceOf
// and FaceIndexOf build on that.
ON_BrepLoop* ON_BrepTrim::Loop() const { return m_brep ? m_brep->Loop(m_li) : nullptr; }

ON_BrepFace* ON_BrepTrim::Face() const {
  const ON_BrepLoop* loop = Loop();
  return loop ? loop->Face() : nullptr;
}

ON_BrepEdge* ON_BrepTrim::Edge() const { return m_brep ? m_brep->Edge(m_ei) : nullptr; }

ON_BrepVertex* ON_BrepTrim::Vertex(int tvi) const {
  if (!m_brep || tvi < 0 || tvi > 1) return nullptr;
  return m_brep->Vertex(m_vi[tvi]);
}

const ON_Curve* ON_BrepTrim::TrimCurveOf() const {
  if (m_brep && m_c2i >= 0 && m_c2i < m_brep->m_C2.Count()) return m_brep->m_C2[m_c2i];
  return m_real_curve;
}

int ON_BrepTrim::TrimCurveIndexOf() const { return m_c2i; }

// Follows trim, loop, face and surface in turn, so a break at any link ends in nullptr instead of
// a bad access.
const ON_Surface* ON_BrepTrim::SurfaceOf() const {
  const ON_BrepFace* face = Face();
  return face ? face->SurfaceOf() : nullptr;
}

int ON_BrepTrim::FaceIndexOf() const {
  const ON_BrepLoop* loop = Loop();
  return loop ? loop->m_fi : -1;
}

ON_BrepLoop::ON_BrepLoop(int loop_index) : m_loop_index(loop_index) {}

bool ON_BrepLoop::IsValid(ON_TextLog* text_log) const {
  if (m_loop_index < 0 || m_ti.Count() < 1 || m_type == unknown) {
    if (text_log) text_log->Print("ON_BrepLoop m_loop_index = %d: no trims or unknown type\n", m_loop_index);
    return false;
  }
  return true;
}

void ON_BrepLoop::Dump(ON_TextLog& text_log) const {
  text_log.Print("loop[%d]: face = %d type = %d trims = %d\n", m_loop_index, m_fi, int(m_type), m_ti.Count());
}

// A loop lives in the parameter plane of its surface, so its box has two coordinates and is not a
// box in space.
int ON_BrepLoop::Dimension() const { return 2; }

// Writes x and y only; the third entries of boxmin and boxmax keep the caller's values. Each axis
// is decided by itself: an old range with its minimum above its maximum counts as empty and is
// replaced even when growing.
bool ON_BrepLoop::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!m_pbox.IsValid()) return false;
  for (int k = 0; k < 2; ++k) {
    if (bGrowBox && boxmin[k] <= boxmax[k]) {
      boxmin[k] = std::min(boxmin[k], m_pbox.m_min[k]);
      boxmax[k] = std::max(boxmax[k], m_pbox.m_max[k]);
    } else {
      boxmin[k] = m_pbox.m_min[k];
      boxmax[k] = m_pbox.m_max[k];
    }
  }
  return true;
}

// m_pbox is in surface parameters, which a transformation of space does not change, so only the
// base class has work to do.
bool ON_BrepLoop::Transform(const ON_Xform& xform) { return ON_Geometry::Transform(xform); }

ON_Brep* ON_BrepLoop::Brep() const { return m_brep; }

ON_BrepFace* ON_BrepLoop::Face() const { return m_brep ? m_brep->Face(m_fi) : nullptr; }

ON_BrepTrim* ON_BrepLoop::Trim(int lti) const {
  if (!m_brep || lti < 0 || lti >= m_ti.Count()) return nullptr;
  return m_brep->Trim(m_ti[lti]);
}

int ON_BrepLoop::TrimCount() const { return m_ti.Count(); }

ON_BrepFace::ON_BrepFace(int face_index) : m_face_index(face_index) {}

// Written out because the face owns its meshes through raw pointers and needs deep copies. m_brep
// still names the source's brep until ReconnectProxies sets it. A new field must be added both
// here and in operator=.
ON_BrepFace::ON_BrepFace(const ON_BrepFace& src)
    : ON_SurfaceProxy(src),
      m_face_index(src.m_face_index),
      m_li(src.m_li),
      m_si(src.m_si),
      m_bRev(src.m_bRev),
      m_face_material_channel(src.m_face_material_channel),
      m_face_uuid(src.m_face_uuid),
      m_bbox(src.m_bbox),
      m_brep(src.m_brep) {
  m_domain[0] = src.m_domain[0];
  m_domain[1] = src.m_domain[1];
  CopyMeshes(src);
}

ON_BrepFace& ON_BrepFace::operator=(const ON_BrepFace& src) {
  if (this != &src) {
    ON_SurfaceProxy::operator=(src);
    m_face_index = src.m_face_index;
    m_li = src.m_li;
    m_si = src.m_si;
    m_bRev = src.m_bRev;
    m_face_material_channel = src.m_face_material_channel;
    m_face_uuid = src.m_face_uuid;
    m_bbox = src.m_bbox;
    m_domain[0] = src.m_domain[0];
    m_domain[1] = src.m_domain[1];
    m_brep = src.m_brep;
    DeleteMeshes();
    CopyMeshes(src);
  }
  return *this;
}

ON_BrepFace::~ON_BrepFace() { DeleteMeshes(); }

// Overwrites the three pointers without freeing them, so they must own nothing at this point: the
// copy constructor starts fresh, and operator= calls DeleteMeshes first.
void ON_BrepFace::CopyMeshes(const ON_BrepFace& src) {
  m_render_mesh = src.m_render_mesh ? new ON_Mesh(*src.m_render_mesh) : nullptr;
  m_analysis_mesh = src.m_analysis_mesh ? new ON_Mesh(*src.m_analysis_mesh) : nullptr;
  m_preview_mesh = src.m_preview_mesh ? new ON_Mesh(*src.m_preview_mesh) : nullptr;
}

// Clears the pointers as well, so a second call, or the destructor after it, finds nothing to
// delete.
void ON_BrepFace::DeleteMeshes() {
  delete m_render_mesh;
  delete m_analysis_mesh;
  delete m_preview_mesh;
  m_render_mesh = m_analysis_mesh = m_preview_mesh = nullptr;
}

bool ON_BrepFace::IsValid(ON_TextLog* text_log) const {
  if (m_face_index < 0 || m_si < 0 || !ProxySurface() || m_li.Count() < 1) {
    if (text_log) text_log->Print("ON_BrepFace m_face_index = %d: missing surface or loops\n", m_face_index);
    return false;
  }
  return true;
}

void ON_BrepFace::Dump(ON_TextLog& text_log) const {
  text_log.Print("face[%d]: surface = %d loops = %d rev = %d render mesh = %s\n", m_face_index, m_si, m_li.Count(),
                 m_bRev ? 1 : 0, m_render_mesh ? "yes" : "no");
}

bool ON_BrepFace::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (m_bbox.IsValid()) {
    for (int k = 0; k < 3; ++k) {
      if (bGrowBox && boxmin[0] <= boxmax[0]) {
        boxmin[k] = std::min(boxmin[k], m_bbox.m_min[k]);
        boxmax[k] = std::max(boxmax[k], m_bbox.m_max[k]);
      } else {
        boxmin[k] = m_bbox.m_min[k];
        boxmax[k] = m_bbox.m_max[k];
      }
    }
    return true;
  }
  return ON_SurfaceProxy::GetBBox(boxmin, boxmax, bGrowBox);
}

ON_Brep* ON_BrepFace::Brep() const { return m_brep; }

// Searches by type instead of taking m_li[0]. NewLoop puts an outer loop first, but lists filled
// in another way need not keep that order.
ON_BrepLoop* ON_BrepFace::OuterLoop() const {
  if (!m_brep) return nullptr;
  for (int i = 0; i < m_li.Count(); ++i) {
    ON_BrepLoop* loop = m_brep->Loop(m_li[i]);
    if (loop && loop->m_type == ON_BrepLoop::outer) return loop;
  }
  return nullptr;
}

// fli is a position in this face's list; the entry found there is the index into the brep's loops.
ON_BrepLoop* ON_BrepFace::Loop(int fli) const {
  if (!m_brep || fli < 0 || fli >= m_li.Count()) return nullptr;
  return m_brep->Loop(m_li[fli]);
}

int ON_BrepFace::LoopCount() const { return m_li.Count(); }

const ON_Surface* ON_BrepFace::SurfaceOf() const {
  if (m_brep && m_si >= 0 && m_si < m_brep->m_S.Count()) return m_brep->m_S[m_si];
  return ProxySurface();
}

int ON_BrepFace::SurfaceIndexOf() const { return m_si; }

// The face keeps ownership of the mesh returned, so the pointer ends with the next SetMesh or
// DestroyMesh on that slot.
const ON_Mesh* ON_BrepFace::Mesh(ON::mesh_type mesh_type) const {
  switch (mesh_type) {
    case ON::render_mesh: return m_render_mesh;
    case ON::analysis_mesh: return m_analysis_mesh;
    case ON::preview_mesh: return m_preview_mesh;
    // Types without a slot of their own get the first mesh present, in the order render, analysis,
    // preview.
    default: return m_render_mesh ? m_render_mesh : (m_analysis_mesh ? m_analysis_mesh : m_preview_mesh);
  }
}

// Takes over the mesh whatever the result: for a type without a slot it is deleted and false
// returned, so the caller must not use or free it after a failure.
bool ON_BrepFace::SetMesh(ON::mesh_type mesh_type, ON_Mesh* mesh) {
  ON_Mesh** slot = nullptr;
  switch (mesh_type) {
    case ON::render_mesh: slot = &m_render_mesh; break;
    case ON::analysis_mesh: slot = &m_analysis_mesh; break;
    case ON::preview_mesh: slot = &m_preview_mesh; break;
    default: break;
  }
  if (!slot) {
    delete mesh;
    return false;
  }
  // Setting the mesh that is already in the slot must not free it, or the slot would be left with
  // a dangling pointer.
  if (*slot != mesh) delete *slot;
  *slot = mesh;
  return true;
}

// With bDeleteMesh false the pointer is only forgotten, so the caller needs to hold it already and
// becomes responsible for freeing it. A type without a slot clears all three.
void ON_BrepFace::DestroyMesh(ON::mesh_type mesh_type, bool bDeleteMesh) {
  auto drop = [bDeleteMesh](ON_Mesh*& m) {
    if (bDeleteMesh) delete m;
    m = nullptr;
  };
  switch (mesh_type) {
    case ON::render_mesh: drop(m_render_mesh); break;
    case ON::analysis_mesh: drop(m_analysis_mesh); break;
    case ON::preview_mesh: drop(m_preview_mesh); break;
    default:
      drop(m_render_mesh);
      drop(m_analysis_mesh);
      drop(m_preview_mesh);
      break;
  }
}

// ---------------------------------------------------------------------------
// ON_Brep: life cycle

ON_Brep* ON_Brep::New() { return new ON_Brep(); }

ON_Brep* ON_Brep::New(const ON_Brep& src) { return new ON_Brep(src); }

ON_Brep::ON_Brep() = default;

ON_Brep::ON_Brep(const ON_Brep& src) : ON_Geometry(src) { CopyFrom(src); }

// The self test matters because Destroy would otherwise wipe the source before CopyFrom reads it.
ON_Brep& ON_Brep::operator=(const ON_Brep& src) {
  if (this != &src) {
    Destroy();
    ON_Geometry::operator=(src);
    CopyFrom(src);
  }
  return *this;
}

ON_Brep::~ON_Brep() { Destroy(); }

// Copies geometry deeply and components by value. The copied components still point to src and its
// curves, so the order is copy first and ReconnectProxies last; without that step the new brep
// would depend on the life of the old one.
void ON_Brep::CopyFrom(const ON_Brep& src) {
  src.m_C2.Duplicate(m_C2);
  src.m_C3.Duplicate(m_C3);
  src.m_S.Duplicate(m_S);
  m_V = src.m_V;
  m_E = src.m_E;
  m_T = src.m_T;
  m_L = src.m_L;
  m_F = src.m_F;  // faces copy their meshes
  m_bbox = src.m_bbox;
  m_is_solid = src.m_is_solid;
  ReconnectProxies();
}

void ON_Brep::Destroy() {
  // Components refer to the geometry, so they go first.
  m_V.Destroy();
  m_E.Destroy();
  m_T.Destroy();
  m_L.Destroy();
  m_F.Destroy();
  m_C2.Destroy();
  m_C3.Destroy();
  m_S.Destroy();
  m_bbox = ON_BoundingBox();
  m_is_solid = 0;
}

void ON_Brep::EmergencyDestroy() { Destroy(); }

// The indices are the lasting links, and this derives the pointers from them again. Call it after
// components or geometry arrays have been copied or replaced. An index out of range gives a null
// proxy, which the components' IsValid reports.
void ON_Brep::ReconnectProxies() {
  for (int i = 0; i < m_E.Count(); ++i) {
    ON_BrepEdge& e = m_E[i];
    e.m_brep = this;
    const ON_Curve* c = (e.m_c3i >= 0 && e.m_c3i < m_C3.Count()) ? m_C3[e.m_c3i] : nullptr;
    e.m_real_curve = c;
    // Only missing domains are filled in. An edge that uses [2, 5] of a curve on [0, 10] keeps its
    // [2, 5], while one without a domain gets the curve's.
    if (c && !e.m_real_curve_domain.IsIncreasing()) e.m_real_curve_domain = c->Domain();
    if (c && !e.m_this_domain.IsInterval()) e.m_this_domain = e.m_real_curve_domain;
  }
  for (int i = 0; i < m_T.Count(); ++i) {
    ON_BrepTrim& t = m_T[i];
    t.m_brep = this;
    const ON_Curve* c = (t.m_c2i >= 0 && t.m_c2i < m_C2.Count()) ? m_C2[t.m_c2i] : nullptr;
    t.m_real_curve = c;
    if (c && !t.m_real_curve_domain.IsIncreasing()) t.m_real_curve_domain = c->Domain();
    if (c && !t.m_this_domain.IsInterval()) t.m_this_domain = t.m_real_curve_domain;
  }
  for (int i = 0; i < m_L.Count(); ++i) m_L[i].m_brep = this;
  for (int i = 0; i < m_F.Count(); ++i) {
    ON_BrepFace& f = m_F[i];
    f.m_brep = this;
    f.SetProxySurface((f.m_si >= 0 && f.m_si < m_S.Count()) ? m_S[f.m_si] : nullptr);
  }
}

// ---------------------------------------------------------------------------
// ON_Object / ON_Geometry

void ON_Brep::Dump(ON_TextLog& text_log) const {
  text_log.Print(
      "ON_Brep: surfaces = %d 3d curves = %d 2d curves = %d vertices = %d edges = %d trims = %d "
      "loops = %d faces = %d\n",
      m_S.Count(), m_C3.Count(), m_C2.Count(), m_V.Count(), m_E.Count(), m_T.Count(), m_L.Count(), m_F.Count());
}

// Counts the component records only; curves, surfaces and meshes held through pointers are not
// included.
unsigned int ON_Brep::SizeOf() const {
  return unsigned(sizeof(*this) + sizeof(ON_BrepVertex) * m_V.Count() + sizeof(ON_BrepEdge) * m_E.Count() +
                  sizeof(ON_BrepTrim) * m_T.Count() + sizeof(ON_BrepLoop) * m_L.Count() +
                  sizeof(ON_BrepFace) * m_F.Count());
}

ON::object_type ON_Brep::ObjectType() const { return ON::brep_object; }

int ON_Brep::Dimension() const { return 3; }

// Works out the box once and keeps it in m_bbox, so even this const method writes to the brep on
// the first call. Code that moves geometry must call ClearBoundingBox, or the old box is returned.
bool ON_Brep::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  ON_BoundingBox box = m_bbox;
  if (!box.IsValid()) {
    for (int fi = 0; fi < m_F.Count(); ++fi) {
      const ON_BrepFace& f = m_F[fi];
      ON_BoundingBox fb = f.m_bbox;
      if (!fb.IsValid()) {
        // The surface's box ignores the trims, so it can be larger than the visible face.
        const ON_Surface* s = f.SurfaceOf();
        if (s) fb = s->BoundingBox();
      }
      if (fb.IsValid()) box.Union(fb);
    }
    // Vertices are included so that a brep without faces still gets a box. The flag is false while
    // the box is empty, which starts it at that point, and true afterwards, which extends it.
    for (int vi = 0; vi < m_V.Count(); ++vi)
      if (m_V[vi].point.IsValid()) box.Set(m_V[vi].point, box.IsValid());
    const_cast<ON_Brep*>(this)->m_bbox = box;
  }
  if (!box.IsValid()) return false;
  // The caller's box counts as present when its x range is in order. It is joined after caching,
  // so m_bbox holds the brep's own extent only.
  if (bGrowBox && boxmin[0] <= boxmax[0]) {
    ON_BoundingBox old(ON_3dPoint(boxmin[0], boxmin[1], boxmin[2]), ON_3dPoint(boxmax[0], boxmax[1], boxmax[2]));
    box.Union(old);
  }
  for (int k = 0; k < 3; ++k) {
    boxmin[k] = box.m_min[k];
    boxmax[k] = box.m_max[k];
  }
  return true;
}

// The face boxes must go too, since GetBBox would otherwise build the new box from outdated ones.
void ON_Brep::ClearBoundingBox() {
  m_bbox = ON_BoundingBox();
  for (int fi = 0; fi < m_F.Count(); ++fi) m_F[fi].m_bbox = ON_BoundingBox();
}

// Moves the 3d curves, surfaces, vertices and meshes. The 2d curves stay as they are, because they
// are in surface parameters. One failure does not stop the rest, so a false result can leave a
// partly transformed brep.
bool ON_Brep::Transform(const ON_Xform& xform) {
  bool rc = true;
  for (int i = 0; i < m_C3.Count(); ++i)
    if (m_C3[i] && !m_C3[i]->Transform(xform)) rc = false;
  for (int i = 0; i < m_S.Count(); ++i)
    if (m_S[i] && !m_S[i]->Transform(xform)) rc = false;
  for (int i = 0; i < m_V.Count(); ++i) m_V[i].point = xform * m_V[i].point;
  for (int i = 0; i < m_F.Count(); ++i) {
    ON_BrepFace& f = m_F[i];
    if (f.m_render_mesh) f.m_render_mesh->Transform(xform);
    if (f.m_analysis_mesh) f.m_analysis_mesh->Transform(xform);
    if (f.m_preview_mesh) f.m_preview_mesh->Transform(xform);
  }
  // A reflection turns solids inside out.
  if (m_is_solid == 1 || m_is_solid == 2) {
    // Determinant of the upper left 3 by 3 part; translation has no say in orientation. A mirror
    // in x has the diagonal -1, 1, 1 and determinant -1, and 3 - m_is_solid then turns 1 into 2
    // and 2 into 1.
    const double det =
        xform.m_xform[0][0] * (xform.m_xform[1][1] * xform.m_xform[2][2] - xform.m_xform[1][2] * xform.m_xform[2][1]) -
        xform.m_xform[0][1] * (xform.m_xform[1][0] * xform.m_xform[2][2] - xform.m_xform[1][2] * xform.m_xform[2][0]) +
        xform.m_xform[0][2] * (xform.m_xform[1][0] * xform.m_xform[2][1] - xform.m_xform[1][1] * xform.m_xform[2][0]);
    if (det < 0.0) m_is_solid = 3 - m_is_solid;
  }
  ClearBoundingBox();
  ReconnectProxies();
  return ON_Geometry::Transform(xform) && rc;
}

bool ON_Brep::SwapCoordinates(int i, int j) {
  bool rc = true;
  for (int k = 0; k < m_C3.Count(); ++k)
    if (m_C3[k] && !m_C3[k]->SwapCoordinates(i, j)) rc = false;
  for (int k = 0; k < m_S.Count(); ++k)
    if (m_S[k] && !m_S[k]->SwapCoordinates(i, j)) rc = false;
  for (int k = 0; k < m_V.Count(); ++k) std::swap(m_V[k].point[i], m_V[k].point[j]);
  ClearBoundingBox();
  return rc;
}

bool ON_Brep::HasBrepForm() const { return true; }

// Given a brep, overwrites it and returns it, and passing this brep itself changes nothing. Given
// nullptr, returns a new copy that the caller owns.
ON_Brep* ON_Brep::BrepForm(ON_Brep* brep) const {
  if (brep) {
    if (brep != this) *brep = *this;
    return brep;
  }
  return new ON_Brep(*this);
}

// ---------------------------------------------------------------------------
// Access

ON_BrepFace* ON_Brep::Face(int face_index) const {
  // An index out of range, including the -1 of a missing link, gives nullptr, so lookups can be
  // chained without tests of their own. The pointer leads into m_F; keep the index and ask again
  // after adding faces.
  return (face_index >= 0 && face_index < m_F.Count()) ? const_cast<ON_BrepFace*>(&m_F[face_index]) : nullptr;
}

ON_BrepEdge* ON_Brep::Edge(int edge_index) const {
  return (edge_index >= 0 && edge_index < m_E.Count()) ? const_cast<ON_BrepEdge*>(&m_E[edge_index]) : nullptr;
}

ON_BrepTrim* ON_Brep::Trim(int trim_index) const {
  return (trim_index >= 0 && trim_index < m_T.Count()) ? const_cast<ON_BrepTrim*>(&m_T[trim_index]) : nullptr;
}

ON_BrepLoop* ON_Brep::Loop(int loop_index) const {
  return (loop_index >= 0 && loop_index < m_L.Count()) ? const_cast<ON_BrepLoop*>(&m_L[loop_index]) : nullptr;
}

ON_BrepVertex* ON_Brep::Vertex(int vertex_index) const {
  return (vertex_index >= 0 && vertex_index < m_V.Count()) ? const_cast<ON_BrepVertex*>(&m_V[vertex_index]) : nullptr;
}

// Appends one entry per face, null where it has no such mesh, so positions match face indices if
// the array was empty. With three faces and the middle one unmeshed it appends three entries and
// returns 2.
int ON_Brep::GetMesh(ON::mesh_type mesh_type, ON_SimpleArray<const ON_Mesh*>& meshes) const {
  int count = 0;
  for (int fi = 0; fi < m_F.Count(); ++fi) {
    const ON_Mesh* mesh = m_F[fi].Mesh(mesh_type);
    meshes.Append(mesh);
    count += mesh ? 1 : 0;
  }
  return count;
}

void ON_Brep::DestroyMesh(ON::mesh_type mesh_type, bool bDeleteMesh) {
  for (int fi = 0; fi < m_F.Count(); ++fi) m_F[fi].DestroyMesh(mesh_type, bDeleteMesh);
}

// ---------------------------------------------------------------------------
// Building

int ON_Brep::AddTrimCurve(ON_Curve* curve) {
  // A null is refused with -1 and adds nothing. Otherwise the brep now owns the curve and deletes
  // it in Destroy; AddEdgeCurve and AddSurface follow the same rule.
  if (!curve) return -1;
  m_C2.Append(curve);
  return m_C2.Count() - 1;
}

int ON_Brep::AddEdgeCurve(ON_Curve* curve) {
  if (!curve) return -1;
  m_C3.Append(curve);
  return m_C3.Count() - 1;
}

int ON_Brep::AddSurface(ON_Surface* surface) {
  if (!surface) return -1;
  m_S.Append(surface);
  return m_S.Count() - 1;
}

// The point starts out unset, so IsValidGeometry reports a vertex that was never placed.
ON_BrepVertex& ON_Brep::NewVertex() {
  ON_BrepVertex& v = m_V.AppendNew();
  v.m_vertex_index = m_V.Count() - 1;
  v.point = ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
  return v;
}

ON_BrepVertex& ON_Brep::NewVertex(ON_3dPoint vertex_point, double vertex_tolerance) {
  ON_BrepVertex& v = NewVertex();
  v.point = vertex_point;
  v.m_tolerance = vertex_tolerance;
  return v;
}

// An index outside m_C3 is stored but gives no proxy curve, and the end vertices are left for the
// caller to fill in.
ON_BrepEdge& ON_Brep::NewEdge(int c3i) {
  ON_BrepEdge& e = m_E.AppendNew();
  e.m_edge_index = m_E.Count() - 1;
  e.m_c3i = c3i;
  e.m_brep = this;
  if (c3i >= 0 && c3i < m_C3.Count()) e.SetProxyCurve(m_C3[c3i]);
  return e;
}

ON_BrepEdge& ON_Brep::NewEdge(ON_BrepVertex& v0, ON_BrepVertex& v1, int c3i, const ON_Interval* edomain,
                              double edge_tolerance) {
  const int vi0 = v0.m_vertex_index;
  const int vi1 = v1.m_vertex_index;
  ON_BrepEdge& e = NewEdge(c3i);
  // A given domain narrows the edge to part of the curve; without one the proxy that NewEdge has
  // already set stands.
  if (edomain && edomain->IsIncreasing() && c3i >= 0 && c3i < m_C3.Count()) e.SetProxyCurve(m_C3[c3i], *edomain);
  e.m_vi[0] = vi0;
  e.m_vi[1] = vi1;
  e.m_tolerance = edge_tolerance;
  if (ON_BrepVertex* p = Vertex(vi0)) p->m_ei.Append(e.m_edge_index);
  // A closed edge starts and ends at one vertex and is listed there once, so m_ei.Count() counts
  // edges and not edge ends. SetVertices keeps the same rule.
  if (vi1 != vi0)
    if (ON_BrepVertex* p = Vertex(vi1)) p->m_ei.Append(e.m_edge_index);
  return e;
}

// The new face has no loops yet and fails its IsValid until NewLoop has added one.
ON_BrepFace& ON_Brep::NewFace(int si) {
  ON_BrepFace& f = m_F.AppendNew();
  f.m_face_index = m_F.Count() - 1;
  f.m_si = si;
  f.m_brep = this;
  if (si >= 0 && si < m_S.Count()) {
    f.SetProxySurface(m_S[si]);
    if (m_S[si]) {
      f.m_domain[0] = m_S[si]->Domain(0);
      f.m_domain[1] = m_S[si]->Domain(1);
    }
  }
  return f;
}

ON_BrepLoop& ON_Brep::NewLoop(ON_BrepLoop::TYPE loop_type) {
  ON_BrepLoop& l = m_L.AppendNew();
  l.m_loop_index = m_L.Count() - 1;
  l.m_type = loop_type;
  l.m_brep = this;
  return l;
}

// Links loop and face both ways, which IsValidTopology demands: m_fi here and the entry in the
// face's m_li.
ON_BrepLoop& ON_Brep::NewLoop(ON_BrepLoop::TYPE loop_type, ON_BrepFace& face) {
  const int fi = face.m_face_index;
  ON_BrepLoop& l = NewLoop(loop_type);
  l.m_fi = fi;
  if (ON_BrepFace* f = Face(fi)) {
    // An outer loop goes to the front whenever it is added: a face with m_li = {4} that gets outer
    // loop 5 ends up with {5, 4}.
    if (loop_type == ON_BrepLoop::outer)
      f->m_li.Insert(0, l.m_loop_index);
    else
      f->m_li.Append(l.m_loop_index);
  }
  return l;
}

// The other overloads start from this one. The box covers the whole 2d curve, and with an invalid
// index the trim gets neither proxy nor box.
ON_BrepTrim& ON_Brep::NewTrim(int c2i) {
  ON_BrepTrim& t = m_T.AppendNew();
  t.m_trim_index = m_T.Count() - 1;
  t.m_c2i = c2i;
  t.m_brep = this;
  if (c2i >= 0 && c2i < m_C2.Count()) {
    t.SetProxyCurve(m_C2[c2i]);
    if (m_C2[c2i]) t.m_pbox = m_C2[c2i]->BoundingBox();
  }
  return t;
}

// Copies the vertices from the edge, so the edge must have them already. On an edge from vertex 3
// to 5, a reversed trim gets 5 and 3, the order IsValidTopology compares with.
ON_BrepTrim& ON_Brep::NewTrim(bool bRev3d, ON_BrepEdge& edge, int c2i) {
  const int ei = edge.m_edge_index;
  ON_BrepTrim& t = NewTrim(c2i);
  t.m_ei = ei;
  t.m_bRev3d = bRev3d;
  if (ON_BrepEdge* e = Edge(ei)) {
    e->m_ti.Append(t.m_trim_index);
    t.m_vi[0] = bRev3d ? e->m_vi[1] : e->m_vi[0];
    t.m_vi[1] = bRev3d ? e->m_vi[0] : e->m_vi[1];
  }
  return t;
}

// Trims must be added in the order the loop is walked, because each one's end vertex is checked
// against the start of the next in m_ti.
ON_BrepTrim& ON_Brep::NewTrim(ON_BrepEdge& edge, bool bRev3d, ON_BrepLoop& loop, int c2i) {
  const int li = loop.m_loop_index;
  ON_BrepTrim& t = NewTrim(bRev3d, edge, c2i);
  t.m_li = li;
  if (ON_BrepLoop* l = Loop(li)) l->m_ti.Append(t.m_trim_index);
  return t;
}

// No edge is linked and no vertices are set here; the caller has to supply them, as
// NewSingularTrim does.
ON_BrepTrim& ON_Brep::NewTrim(bool bRev3d, ON_BrepLoop& loop, int c2i) {
  const int li = loop.m_loop_index;
  ON_BrepTrim& t = NewTrim(c2i);
  t.m_bRev3d = bRev3d;
  t.m_li = li;
  if (ON_BrepLoop* l = Loop(li)) l->m_ti.Append(t.m_trim_index);
  return t;
}

// A side collapsed to a point has no 3d edge, so both ends share one vertex and the type is set to
// singular, which IsValidTopology requires of a trim without an edge in an ordinary loop.
ON_BrepTrim& ON_Brep::NewSingularTrim(const ON_BrepVertex& vertex, ON_BrepLoop& loop, ON_Surface::ISO iso, int c2i) {
  const int vi = vertex.m_vertex_index;
  ON_BrepTrim& t = NewTrim(false, loop, c2i);
  t.m_vi[0] = t.m_vi[1] = vi;
  t.m_type = ON_BrepTrim::singular;
  t.m_iso = iso;
  t.m_tolerance[0] = t.m_tolerance[1] = 0.0;
  return t;
}

ON_BrepLoop* ON_Brep::NewOuterLoop(int face_index) {
  ON_BrepFace* face = Face(face_index);
  if (!face) return nullptr;
  return &NewLoop(ON_BrepLoop::outer, *face);
}

// Works on a duplicate, so the caller keeps the surface passed in. ON_BrepFromSurface takes the
// duplicate over only when it succeeds, hence the delete on failure. The count taken beforehand is
// the index of the face it appends.
ON_BrepFace* ON_Brep::NewFace(const ON_Surface& surface) {
  ON_Surface* copy = surface.DuplicateSurface();
  if (!copy) return nullptr;
  const int face_count = m_F.Count();
  if (!ON_BrepFromSurface(copy, this)) {
    delete copy;
    return nullptr;
  }
  return Face(face_count);
}

// ---------------------------------------------------------------------------
// Derived data

namespace {
// Disjoint sets over the numbers 0 to n-1. Join hangs the larger root under the smaller, so the
// root is the smallest member of its set: after Join(2, 3) and Join(0, 3), Find gives 0 for 0, 2
// and 3.
struct UnionFind {
  explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), size_t(0)); }
  size_t Find(size_t i) {
    while (parent[i] != i) {
      // Points each visited entry at its grandparent, which shortens the path for later searches.
      // The root is its own parent, so it stays unchanged.
      parent[i] = parent[parent[i]];
      i = parent[i];
    }
    return i;
  }
  void Join(size_t a, size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
  std::vector<size_t> parent;
};
}  // namespace

// Builds m_V anew, so earlier vertices, their tolerances and references to them are gone. Needs
// the trim, edge and loop links and m_bRev3d to be in place, and proxies set for the locations.
bool ON_Brep::SetVertices() {
  // Trim and edge ends become vertices: trim ends meet along their loop, trims meet
  // their edge's ends, and everything joined that way shares one vertex.
  const int tcount = m_T.Count();
  const int ecount = m_E.Count();
  m_V.Destroy();
  for (int ei = 0; ei < ecount; ++ei) m_E[ei].m_vi[0] = m_E[ei].m_vi[1] = -1;
  for (int ti = 0; ti < tcount; ++ti) m_T[ti].m_vi[0] = m_T[ti].m_vi[1] = -1;
  // Every end is a numbered node: trim ti has 2 * ti for its start and 2 * ti + 1 for its end, and
  // the edges follow in the same manner. With 3 trims, the end of edge 1 is node 6 + 2 + 1 = 9.
  const size_t edge_base = size_t(2) * tcount;
  UnionFind uf(edge_base + size_t(2) * ecount);
  for (int ti = 0; ti < tcount; ++ti) {
    const ON_BrepTrim& t = m_T[ti];
    if (t.m_ei >= 0 && t.m_ei < ecount) {
      const size_t e0 = edge_base + size_t(2) * t.m_ei;
      // A reversed trim starts where its edge ends, so the two edge nodes change places.
      uf.Join(size_t(2) * ti, t.m_bRev3d ? e0 + 1 : e0);
      uf.Join(size_t(2) * ti + 1, t.m_bRev3d ? e0 : e0 + 1);
    } else if (t.m_ei < 0) {
      // A trim without an edge runs along a collapsed side: one vertex.
      uf.Join(size_t(2) * ti, size_t(2) * ti + 1);
    }
  }
  for (int li = 0; li < m_L.Count(); ++li) {
    const ON_BrepLoop& loop = m_L[li];
    const int n = loop.m_ti.Count();
    for (int k = 0; k < n; ++k) {
      const int a = loop.m_ti[k];
      // The last trim wraps around to the first. In a loop of one trim the next is the trim
      // itself, so its end is joined to its own start.
      const int b = loop.m_ti[(k + 1) % n];
      if (a >= 0 && a < tcount && b >= 0 && b < tcount) uf.Join(size_t(2) * a + 1, size_t(2) * b);
    }
  }
  // A closed edge that no loop closes (for example a wire edge) keeps two ends.
  std::vector<int> vertex_of(uf.parent.size(), -1);
  std::vector<ON_3dPoint> sum;
  std::vector<int> samples;
  // Finds the place of one node in space: an edge end straight from the 3d curve, a trim end by
  // evaluating its 2d point on the surface. False means the geometry for it is missing, and the
  // node then has no say in the location.
  auto end_point = [&](size_t node, ON_3dPoint& p) -> bool {
    if (node >= edge_base) {
      const ON_BrepEdge& e = m_E[int((node - edge_base) / 2)];
      const ON_Interval d = e.Domain();
      if (!e.ProxyCurve() || !d.IsIncreasing()) return false;
      p = e.PointAt(d[int((node - edge_base) % 2)]);
      return p.IsValid();
    }
    const ON_BrepTrim& t = m_T[int(node / 2)];
    const ON_Interval d = t.Domain();
    const ON_BrepFace* f = t.Face();
    const ON_Surface* s = f ? f->SurfaceOf() : nullptr;
    if (!t.ProxyCurve() || !d.IsIncreasing() || !s) return false;
    const ON_3dPoint uv = t.PointAt(d[int(node % 2)]);
    p = s->PointAt(uv.x, uv.y);
    return p.IsValid();
  };
  for (size_t node = 0; node < uf.parent.size(); ++node) {
    // Only ends that belong to something in use.
    if (node >= edge_base) {
      const ON_BrepEdge& e = m_E[int((node - edge_base) / 2)];
      if (e.m_c3i < 0 && e.m_ti.Count() == 0) continue;
    } else if (m_T[int(node / 2)].m_li < 0) {
      continue;
    }
    // Vertices are numbered in the order their nodes come up, so the same input gives the same
    // numbering.
    const size_t root = uf.Find(node);
    if (vertex_of[root] < 0) {
      vertex_of[root] = NewVertex().m_vertex_index;
      // sum and samples grow together with m_V and are indexed by vertex number, which works
      // because m_V was emptied at the start.
      sum.emplace_back(0.0, 0.0, 0.0);
      samples.push_back(0);
    }
    vertex_of[node] = vertex_of[root];
  }
  // Vertex location: edge ends where there are edges, else the surface point.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t node = 0; node < uf.parent.size(); ++node) {
      const int vi = vertex_of[node];
      if (vi < 0) continue;
      const bool is_edge_end = node >= edge_base;
      // The first pass takes edge ends only, and all of them count. The second takes trim ends,
      // and only for vertices still without a sample, so there the first usable trim end decides
      // alone.
      if ((pass == 0) != is_edge_end || (pass == 1 && samples[size_t(vi)] > 0)) continue;
      ON_3dPoint p;
      if (end_point(node, p)) {
        sum[size_t(vi)] = sum[size_t(vi)] + p;
        samples[size_t(vi)] += 1;
      }
    }
  }
  // The location is the mean of the samples: edge ends at x = 1.0, 1.0 and 1.3 give 1.1. A vertex
  // without samples keeps its unset point, which IsValidGeometry reports.
  for (int vi = 0; vi < m_V.Count(); ++vi)
    if (samples[size_t(vi)] > 0) m_V[vi].point = sum[size_t(vi)] * (1.0 / samples[size_t(vi)]);
  for (int ti = 0; ti < tcount; ++ti) {
    m_T[ti].m_vi[0] = vertex_of[size_t(2) * ti];
    m_T[ti].m_vi[1] = vertex_of[size_t(2) * ti + 1];
  }
  for (int ei = 0; ei < ecount; ++ei) {
    ON_BrepEdge& e = m_E[ei];
    for (int k = 0; k < 2; ++k) {
      const int vi = vertex_of[edge_base + size_t(2) * ei + k];
      e.m_vi[k] = vi;
      // An edge that closes on itself has the same vertex twice but is entered once.
      if (vi >= 0 && (k == 0 || vi != e.m_vi[0])) m_V[vi].m_ei.Append(ei);
    }
  }
  return true;
}

// The surface is reached through loop and face, so those links must exist. If the test cannot be
// made, the flag becomes not_iso instead of keeping an old value.
bool ON_Brep::SetTrimIsoFlags(ON_BrepTrim& trim) {
  const ON_Surface* s = trim.SurfaceOf();
  if (!s || !trim.ProxyCurve()) {
    trim.m_iso = ON_Surface::not_iso;
    return false;
  }
  trim.m_iso = s->IsIsoparametric(trim);
  return true;
}

// Goes on after a failure so that the other trims still get their flags; trim indices out of range
// are passed over without changing the result.
bool ON_Brep::SetTrimIsoFlags(ON_BrepLoop& loop) {
  bool rc = true;
  for (int k = 0; k < loop.m_ti.Count(); ++k)
    if (ON_BrepTrim* t = Trim(loop.m_ti[k]))
      if (!SetTrimIsoFlags(*t)) rc = false;
  return rc;
}

bool ON_Brep::SetTrimIsoFlags(ON_BrepFace& face) {
  bool rc = true;
  for (int k = 0; k < face.m_li.Count(); ++k)
    if (ON_BrepLoop* l = Loop(face.m_li[k]))
      if (!SetTrimIsoFlags(*l)) rc = false;
  return rc;
}

bool ON_Brep::SetTrimIsoFlags() {
  bool rc = true;
  for (int ti = 0; ti < m_T.Count(); ++ti)
    if (!SetTrimIsoFlags(m_T[ti])) rc = false;
  return rc;
}

// Works the type out from the links; with bLazy a type already known is kept. Loop types are
// tested first, because trims of point and curve loops may have no edge either and would otherwise
// be taken for singular.
ON_BrepTrim::TYPE ON_Brep::TrimType(const ON_BrepTrim& trim, bool bLazy) const {
  if (bLazy && trim.m_type != ON_BrepTrim::unknown) return trim.m_type;
  const ON_BrepLoop* loop = Loop(trim.m_li);
  if (!loop) return ON_BrepTrim::unknown;
  if (loop->m_type == ON_BrepLoop::ptonsrf) return ON_BrepTrim::ptonsrf;
  if (loop->m_type == ON_BrepLoop::crvonsrf) return ON_BrepTrim::crvonsrf;
  // Only -1 stands for a trim without an edge; another bad index falls through to unknown below.
  if (trim.m_ei == -1) return ON_BrepTrim::singular;
  const ON_BrepEdge* edge = Edge(trim.m_ei);
  if (!edge) return ON_BrepTrim::unknown;
  if (edge->m_ti.Count() == 1) return ON_BrepTrim::boundary;
  // A second trim of the same edge in the same loop means the face meets itself there, as along
  // the seam of a cylinder. If the other trims lie in other loops, the edge joins loops and the
  // trim is mated.
  for (int k = 0; k < edge->m_ti.Count(); ++k) {
    const int other = edge->m_ti[k];
    if (other != trim.m_trim_index && other >= 0 && other < m_T.Count() && m_T[other].m_li == trim.m_li)
      return ON_BrepTrim::seam;
  }
  return ON_BrepTrim::mated;
}

// Depends on loop types and the edges' trim lists being complete; a trim list still missing an
// entry can turn a mated trim into a boundary.
bool ON_Brep::SetTrimTypeFlags(bool bLazy) {
  for (int ti = 0; ti < m_T.Count(); ++ti) m_T[ti].m_type = TrimType(m_T[ti], bLazy);
  return true;
}

// Trims come before loops because a loop's box is the union of its trims' boxes. With bLazy a
// valid loop box stays even if its trims have changed, so pass false after altering curves.
bool ON_Brep::SetTrimBoundingBoxes(bool bLazy) {
  for (int ti = 0; ti < m_T.Count(); ++ti) {
    ON_BrepTrim& t = m_T[ti];
    if (bLazy && t.m_pbox.IsValid()) continue;
    t.m_pbox = ON_BoundingBox();
    if (t.ProxyCurve()) t.m_pbox = t.BoundingBox();
  }
  for (int li = 0; li < m_L.Count(); ++li) {
    ON_BrepLoop& l = m_L[li];
    if (bLazy && l.m_pbox.IsValid()) continue;
    l.m_pbox = ON_BoundingBox();
    for (int k = 0; k < l.m_ti.Count(); ++k)
      if (const ON_BrepTrim* t = Trim(l.m_ti[k]))
        if (t->m_pbox.IsValid()) l.m_pbox.Union(t->m_pbox);
  }
  return true;
}

// Handles edges before vertices, since a vertex tolerance builds on those of its edges. An edge
// shared by several trims ends up with the largest legacy value among them, or its own if that is
// larger.
bool ON_Brep::SetTolsFromLegacyValues() {
  for (int ti = 0; ti < m_T.Count(); ++ti) {
    ON_BrepTrim& t = m_T[ti];
    t.m_tolerance[0] = t.m_tolerance[1] = t.m__legacy_2d_tol;
    if (ON_BrepEdge* e = Edge(t.m_ei))
      if (e->m_tolerance == ON_UNSET_VALUE || e->m_tolerance < t.m__legacy_3d_tol) e->m_tolerance = t.m__legacy_3d_tol;
  }
  for (int vi = 0; vi < m_V.Count(); ++vi) {
    ON_BrepVertex& v = m_V[vi];
    // Takes the largest of the edge tolerances and the gaps between this vertex and the edge ends
    // that meet there. A tolerance of 0.01 with an end 0.03 away gives 0.03.
    double tol = 0.0;
    for (int k = 0; k < v.m_ei.Count(); ++k) {
      const ON_BrepEdge* e = Edge(v.m_ei[k]);
      if (!e) continue;
      if (e->m_tolerance != ON_UNSET_VALUE) tol = std::max(tol, e->m_tolerance);
      for (int end = 0; end < 2; ++end) {
        if (e->m_vi[end] != vi || !e->ProxyCurve() || !e->Domain().IsIncreasing()) continue;
        const ON_3dPoint p = e->PointAt(e->Domain()[end]);
        if (p.IsValid()) tol = std::max(tol, p.DistanceTo(v.point));
      }
    }
    v.m_tolerance = tol;
  }
  return true;
}

// Returns 1 for a counterclockwise loop in the parameter plane and -1 for a clockwise one. The
// result is 0 when a trim is missing or has no usable curve, and when the area comes to zero.
int ON_Brep::LoopDirection(const ON_BrepLoop& loop) const {
  // Signed area by the trapezoid rule over sampled trim points.
  double area = 0.0;
  bool have = false;
  ON_3dPoint prev;
  ON_3dPoint first;
  for (int k = 0; k < loop.m_ti.Count(); ++k) {
    const ON_BrepTrim* t = Trim(loop.m_ti[k]);
    if (!t || !t->ProxyCurve() || !t->Domain().IsIncreasing()) return 0;
    // Each trim is replaced by 16 straight pieces, so the area is approximate for curved trims,
    // and only its sign is used.
    const int N = 16;
    for (int i = 0; i <= N; ++i) {
      const ON_3dPoint p = t->PointAt(t->Domain().ParameterAt(double(i) / N));
      if (!have) {
        first = p;
        have = true;
      } else {
        // Adds twice the signed area, as the factor one half does not affect the sign. For the
        // unit square walked counterclockwise only the top side from (1, 1) to (0, 1) counts: (1 -
        // 0) * (1 + 1) = 2.
        area += (prev.x - p.x) * (prev.y + p.y);
      }
      prev = p;
    }
  }
  // Closes the polygon from the last point to the first; when the two already coincide this adds
  // nothing.
  if (have) area += (prev.x - first.x) * (prev.y + first.y);
  return area > 0.0 ? 1 : (area < 0.0 ? -1 : 0);
}

// Decides from the edges and trims as they are now and does not consult m_is_solid.
bool ON_Brep::IsSolid() const {
  if (m_E.Count() == 0 || m_F.Count() == 0) return false;
  // Preset to the values that deny a solid, because IsManifold can return before it writes them.
  bool oriented = false, boundary = true;
  return IsManifold(&oriented, &boundary) && oriented && !boundary;
}

// Counts the trims on each edge: one makes a boundary, two join faces or form a seam, and more
// than two make the brep non-manifold. Edges without trims are passed over. The outputs stay
// untouched if a trim reference is bad.
bool ON_Brep::IsManifold(bool* pbIsOriented, bool* pbHasBoundary) const {
  bool manifold = true, oriented = true, has_boundary = false;
  for (int ei = 0; ei < m_E.Count(); ++ei) {
    const ON_BrepEdge& e = m_E[ei];
    const int n = e.m_ti.Count();
    if (n == 1) {
      has_boundary = true;
    } else if (n == 2) {
      const ON_BrepTrim* t0 = Trim(e.m_ti[0]);
      const ON_BrepTrim* t1 = Trim(e.m_ti[1]);
      if (!t0 || !t1) return false;
      // Faces agree in orientation when the two trims run the edge in opposite
      // directions relative to their face normals.
      const ON_BrepFace* f0 = t0->Face();
      const ON_BrepFace* f1 = t1->Face();
      // Combines the trim's direction with the face's flip. With both faces unflipped, one trim
      // along the edge and one against it give false and true, which agree. Flipping one of the
      // faces makes the two equal, and the brep counts as not oriented.
      const bool r0 = t0->m_bRev3d != (f0 && f0->m_bRev);
      const bool r1 = t1->m_bRev3d != (f1 && f1->m_bRev);
      // Seams are exempt, which relies on m_type being current, so SetTrimTypeFlags has to run
      // before this after a change of links.
      if (t0->m_type != ON_BrepTrim::seam && r0 == r1) oriented = false;
    } else if (n > 2) {
      manifold = false;
    }
  }
  if (pbIsOriented) *pbIsOriented = manifold && oriented;
  if (pbHasBoundary) *pbHasBoundary = has_boundary;
  return manifold;
}

bool ON_Brep::IsSurface() const { return m_F.Count() == 1; }

// ---------------------------------------------------------------------------
// Validity

bool ON_Brep::IsValidTopology(ON_TextLog* log) const {
  // Returns false every time, so a failing check can report and leave in one statement. Checking
  // stops at the first fault found.
  auto fail = [log](const char* what, int index) {
    if (log) log->Print("ON_Brep is not valid: %s (index %d)\n", what, index);
    return false;
  };
  const int c2 = m_C2.Count(), c3 = m_C3.Count(), sc = m_S.Count();
  const int vc = m_V.Count(), ec = m_E.Count(), tc = m_T.Count(), lc = m_L.Count(), fc = m_F.Count();
  for (int vi = 0; vi < vc; ++vi) {
    const ON_BrepVertex& v = m_V[vi];
    if (v.m_vertex_index == -1) continue;  // deleted
    if (v.m_vertex_index != vi) return fail("vertex index mismatch", vi);
    // Links are tested from both sides: here each listed edge must name this vertex, and the edge
    // loop below demands that the vertex lists the edge.
    for (int k = 0; k < v.m_ei.Count(); ++k) {
      const int ei = v.m_ei[k];
      if (ei < 0 || ei >= ec || (m_E[ei].m_vi[0] != vi && m_E[ei].m_vi[1] != vi))
        return fail("vertex edge reference", vi);
    }
  }
  for (int ei = 0; ei < ec; ++ei) {
    const ON_BrepEdge& e = m_E[ei];
    // A deleted component keeps its slot with index -1, so the indices of the others still hold.
    // It is skipped here.
    if (e.m_edge_index == -1) continue;
    if (e.m_edge_index != ei) return fail("edge index mismatch", ei);
    if (e.m_c3i < 0 || e.m_c3i >= c3 || !m_C3[e.m_c3i]) return fail("edge 3d curve index", ei);
    for (int k = 0; k < 2; ++k) {
      const int vi = e.m_vi[k];
      if (vi < 0 || vi >= vc || m_V[vi].m_ei.Search(ei) < 0) return fail("edge vertex reference", ei);
    }
    for (int k = 0; k < e.m_ti.Count(); ++k) {
      const int ti = e.m_ti[k];
      if (ti < 0 || ti >= tc || m_T[ti].m_ei != ei) return fail("edge trim reference", ei);
    }
  }
  for (int ti = 0; ti < tc; ++ti) {
    const ON_BrepTrim& t = m_T[ti];
    if (t.m_trim_index == -1) continue;
    if (t.m_trim_index != ti) return fail("trim index mismatch", ti);
    if (t.m_c2i < 0 || t.m_c2i >= c2 || !m_C2[t.m_c2i]) return fail("trim 2d curve index", ti);
    if (t.m_li < 0 || t.m_li >= lc || m_L[t.m_li].m_ti.Search(ti) < 0) return fail("trim loop reference", ti);
    if (t.m_ei >= 0) {
      if (t.m_ei >= ec || m_E[t.m_ei].m_ti.Search(ti) < 0) return fail("trim edge reference", ti);
      const ON_BrepEdge& e = m_E[t.m_ei];
      // The same rule by which NewTrim assigns the vertices: a reversed trim sees the ends of its
      // edge exchanged.
      const int v0 = t.m_bRev3d ? e.m_vi[1] : e.m_vi[0];
      const int v1 = t.m_bRev3d ? e.m_vi[0] : e.m_vi[1];
      if (t.m_vi[0] != v0 || t.m_vi[1] != v1) return fail("trim and edge vertices differ", ti);
    } else if (t.m_type != ON_BrepTrim::singular && t.m_type != ON_BrepTrim::ptonsrf &&
               t.m_type != ON_BrepTrim::crvonsrf) {
      return fail("trim without edge is not singular", ti);
    }
  }
  for (int li = 0; li < lc; ++li) {
    const ON_BrepLoop& l = m_L[li];
    if (l.m_loop_index == -1) continue;
    if (l.m_loop_index != li) return fail("loop index mismatch", li);
    if (l.m_fi < 0 || l.m_fi >= fc || m_F[l.m_fi].m_li.Search(li) < 0) return fail("loop face reference", li);
    if (l.m_ti.Count() < 1) return fail("loop without trims", li);
    const int n = l.m_ti.Count();
    for (int k = 0; k < n; ++k) {
      const int ti = l.m_ti[k];
      if (ti < 0 || ti >= tc || m_T[ti].m_li != li) return fail("loop trim reference", li);
      const int next = l.m_ti[(k + 1) % n];
      if (next < 0 || next >= tc) return fail("loop trim reference", li);
      // Slit, curve and point loops need not close, so they are let off. The others compare vertex
      // indices and not positions: two separate vertices at the same place still fail.
      if (l.m_type != ON_BrepLoop::slit && l.m_type != ON_BrepLoop::crvonsrf && l.m_type != ON_BrepLoop::ptonsrf &&
          m_T[ti].m_vi[1] != m_T[next].m_vi[0])
        return fail("loop trims do not share vertices", li);
    }
  }
  for (int fi = 0; fi < fc; ++fi) {
    const ON_BrepFace& f = m_F[fi];
    if (f.m_face_index == -1) continue;
    if (f.m_face_index != fi) return fail("face index mismatch", fi);
    if (f.m_si < 0 || f.m_si >= sc || !m_S[f.m_si]) return fail("face surface index", fi);
    if (f.m_li.Count() < 1) return fail("face without loops", fi);
    for (int k = 0; k < f.m_li.Count(); ++k) {
      const int li = f.m_li[k];
      if (li < 0 || li >= lc || m_L[li].m_fi != fi) return fail("face loop reference", fi);
    }
  }
  return true;
}

// Uses m_c3i and m_c2i without a range test, so it may run only after IsValidTopology has passed.
bool ON_Brep::IsValidGeometry(ON_TextLog* log) const {
  auto fail = [log](const char* what, int index) {
    if (log) log->Print("ON_Brep is not valid: %s (index %d)\n", what, index);
    return false;
  };
  // Empty slots are allowed here, because IsValidTopology has already made sure that no live
  // component refers to one.
  for (int i = 0; i < m_C2.Count(); ++i)
    if (m_C2[i] && (!m_C2[i]->IsValid() || m_C2[i]->Dimension() != 2)) return fail("2d curve", i);
  for (int i = 0; i < m_C3.Count(); ++i)
    if (m_C3[i] && !m_C3[i]->IsValid()) return fail("3d curve", i);
  for (int i = 0; i < m_S.Count(); ++i)
    if (m_S[i] && !m_S[i]->IsValid()) return fail("surface", i);
  for (int ei = 0; ei < m_E.Count(); ++ei) {
    const ON_BrepEdge& e = m_E[ei];
    if (e.m_edge_index == -1) continue;
    // Comparing pointers shows whether the proxy still refers to this brep's own curve. It fails
    // after a copy or an exchange of curves that was not followed by ReconnectProxies.
    if (e.ProxyCurve() != m_C3[e.m_c3i] || !e.Domain().IsIncreasing() || !e.ProxyCurveDomain().IsIncreasing())
      return fail("edge curve or domain", ei);
  }
  for (int ti = 0; ti < m_T.Count(); ++ti) {
    const ON_BrepTrim& t = m_T[ti];
    if (t.m_trim_index == -1) continue;
    if (t.ProxyCurve() != m_C2[t.m_c2i] || !t.Domain().IsIncreasing() || !t.ProxyCurveDomain().IsIncreasing())
      return fail("trim curve or domain", ti);
  }
  for (int vi = 0; vi < m_V.Count(); ++vi)
    if (m_V[vi].m_vertex_index != -1 && !m_V[vi].point.IsValid()) return fail("vertex point", vi);
  return true;
}

// Checks that the flags lie in their ranges, not that they fit the geometry.
bool ON_Brep::IsValidTolerancesAndFlags(ON_TextLog* log) const {
  for (int ti = 0; ti < m_T.Count(); ++ti) {
    const ON_BrepTrim& t = m_T[ti];
    if (t.m_trim_index == -1) continue;
    if (t.m_type == ON_BrepTrim::unknown || int(t.m_type) < 0 || int(t.m_type) >= ON_BrepTrim::trim_type_count ||
        int(t.m_iso) < 0 || int(t.m_iso) >= ON_Surface::iso_count) {
      if (log) log->Print("ON_Brep is not valid: trim %d type or iso flag\n", ti);
      return false;
    }
  }
  for (int li = 0; li < m_L.Count(); ++li) {
    const ON_BrepLoop& l = m_L[li];
    if (l.m_loop_index != -1 && (l.m_type == ON_BrepLoop::unknown || int(l.m_type) >= ON_BrepLoop::type_count)) {
      if (log) log->Print("ON_Brep is not valid: loop %d type\n", li);
      return false;
    }
  }
  return true;
}

bool ON_Brep::IsValid(ON_TextLog* text_log) const {
  if (m_F.Count() < 1) {
    if (text_log) text_log->Print("ON_Brep is not valid: no faces\n");
    return false;
  }
  // The order is needed: && stops at the first failure, so the geometry checks never see indices
  // that the topology check refused.
  return IsValidTopology(text_log) && IsValidGeometry(text_log) && IsValidTolerancesAndFlags(text_log);
}

// ---------------------------------------------------------------------------
// Brep of a surface

namespace {
// Iso curve along a side of surface at the end c of direction 1-dir; falls back on the
// NURBS form, whose domain ends match the surface's.
ON_Curve* SideCurve(const ON_Surface& s, int dir, int end) {
  // The side runs along dir, so the other parameter is the fixed one. For the south side dir is 0
  // and the curve is taken at the start of the v domain. The caller owns the curve returned.
  const ON_Interval d = s.Domain(1 - dir);
  if (ON_Curve* c = s.IsoCurve(dir, d[end])) return c;
  ON_NurbsSurface n;
  if (s.GetNurbForm(n) == 0) return nullptr;
  ON_Curve* c = n.IsoCurve(dir, n.Domain(1 - dir)[end]);
  // Gives the curve the parameter interval of the surface, so edges made by either route run over
  // the same one.
  if (c) c->SetDomain(s.Domain(dir)[0], s.Domain(dir)[1]);
  return c;
}
}  // namespace

// Appends to brep if one is given and otherwise makes a new one. With a non-null result the
// surface belongs to the brep; with nullptr the caller still owns it, because every failing test
// comes before AddSurface.
ON_Brep* ON_BrepFromSurface(ON_Surface* surface, ON_Brep* brep) {
  if (!surface || !surface->IsValid() || surface->Dimension() != 3) return nullptr;
  const ON_Interval du = surface->Domain(0);
  const ON_Interval dv = surface->Domain(1);
  if (!du.IsIncreasing() || !dv.IsIncreasing()) return nullptr;

  std::unique_ptr<ON_Brep> owned;
  if (!brep) {
    owned = std::make_unique<ON_Brep>();
    brep = owned.get();
  }
  ON_Brep& b = *brep;
  const bool closed_u = surface->IsClosed(0);
  const bool closed_v = surface->IsClosed(1);
  // Sides in loop order: south (v0, u up), east (u1, v up), north (v1, u down), west (u0, v down).
  bool singular[4];
  for (int side = 0; side < 4; ++side) singular[side] = surface->IsSingular(side);

  // Corners 0..3 = (u0,v0), (u1,v0), (u1,v1), (u0,v1); join the coincident ones.
  UnionFind corners(4);
  // Closed directions and collapsed sides make corners coincide. A cylinder closed in u keeps two
  // vertices, 0 and 2; a torus closed both ways joins all four into one.
  if (closed_u) {
    corners.Join(0, 1);
    corners.Join(3, 2);
  }
  if (closed_v) {
    corners.Join(0, 3);
    corners.Join(1, 2);
  }
  for (int side = 0; side < 4; ++side)
    if (singular[side]) corners.Join(size_t(side), size_t((side + 1) % 4));

  const int si = b.AddSurface(surface);
  const int vertex_base = b.m_V.Count();
  int corner_vertex[4] = {-1, -1, -1, -1};
  const ON_3dPoint corner_point[4] = {surface->PointAt(du[0], dv[0]), surface->PointAt(du[1], dv[0]),
                                      surface->PointAt(du[1], dv[1]), surface->PointAt(du[0], dv[1])};
  for (int c = 0; c < 4; ++c) {
    // The root is the smallest corner of its group, so the vertex takes that corner's point and
    // the others in the group share its index.
    const int root = int(corners.Find(size_t(c)));
    if (corner_vertex[root] < 0) corner_vertex[root] = b.NewVertex(corner_point[root], 0.0).m_vertex_index;
    corner_vertex[c] = corner_vertex[root];
  }
  (void)vertex_base;

  const int fi = b.NewFace(si).m_face_index;
  b.m_F[fi].m_bbox = surface->BoundingBox();
  const int li = b.NewLoop(ON_BrepLoop::outer, b.m_F[fi]).m_loop_index;

  // 2d ends of each side in loop direction.
  const ON_2dPoint uv[4] = {ON_2dPoint(du[0], dv[0]), ON_2dPoint(du[1], dv[0]), ON_2dPoint(du[1], dv[1]),
                            ON_2dPoint(du[0], dv[1])};
  const ON_Surface::ISO side_iso[4] = {ON_Surface::S_iso, ON_Surface::E_iso, ON_Surface::N_iso, ON_Surface::W_iso};
  int side_edge[4] = {-1, -1, -1, -1};
  for (int side = 0; side < 4; ++side) {
    const int a = side;
    const int z = (side + 1) % 4;
    // Parameter direction the side runs along: 0 for south/north, 1 for east/west.
    const int dir = (side == 0 || side == 2) ? 0 : 1;
    auto* line = new ON_LineCurve(uv[a], uv[z]);
    const ON_Interval pd = dir == 0 ? du : dv;
    // The 2d line runs over the surface's own interval instead of 0 to 1. On the north and west
    // sides u or v falls while the parameter rises.
    line->SetDomain(pd[0], pd[1]);
    const int c2i = b.AddTrimCurve(line);
    ON_BrepLoop& loop = b.m_L[li];
    if (singular[side]) {
      // No edge is made for a collapsed side, so side_edge stays -1 for it.
      ON_BrepTrim& t = b.NewSingularTrim(b.m_V[corner_vertex[a]], loop, side_iso[side], c2i);
      t.m_pbox = line->BoundingBox();
      continue;
    }
    // North and west run against their direction; their edges run with it.
    const bool reversed = (side == 2 || side == 3);
    // In a closed direction opposite sides are one curve in space: west reuses the edge of east,
    // and north that of south. The mate comes earlier in the loop, so its edge exists unless that
    // side is singular, and then this side makes its own.
    const int mate = (side == 2 && closed_v) ? 0 : ((side == 3 && closed_u) ? 1 : -1);
    int ei = -1;
    if (mate >= 0 && side_edge[mate] >= 0) {
      ei = side_edge[mate];
    } else {
      // Selects the fixed parameter: the start of the domain for south and west, the end for east
      // and north.
      const int end = (side == 0 || side == 3) ? 0 : 1;
      ON_Curve* c3 = SideCurve(*surface, dir, end);
      if (!c3) {
        // Leaves a brep that IsValid reports; the surface now belongs to it.
        return owned ? owned.release() : brep;
      }
      const int c3i = b.AddEdgeCurve(c3);
      // The edge runs with the surface parameter even where the loop runs against it. North goes
      // from corner 2 to 3, so its edge goes from 3 to 2 and the trim is marked reversed.
      const int v0 = reversed ? corner_vertex[z] : corner_vertex[a];
      const int v1 = reversed ? corner_vertex[a] : corner_vertex[z];
      ON_BrepEdge& e = b.NewEdge(b.m_V[v0], b.m_V[v1], c3i, nullptr, 0.0);
      ei = e.m_edge_index;
    }
    side_edge[side] = ei;
    ON_BrepTrim& t = b.NewTrim(b.m_E[ei], reversed, b.m_L[li], c2i);
    t.m_iso = side_iso[side];
    t.m_tolerance[0] = t.m_tolerance[1] = 0.0;
    t.m_pbox = line->BoundingBox();
    t.m_type = mate >= 0 ? ON_BrepTrim::seam : ON_BrepTrim::boundary;
  }
  // A seam edge carries two trims of the same loop.
  for (int side = 0; side < 4; ++side)
    if (side_edge[side] >= 0 && b.m_E[side_edge[side]].m_ti.Count() > 1)
      for (int k = 0; k < b.m_E[side_edge[side]].m_ti.Count(); ++k)
        b.m_T[b.m_E[side_edge[side]].m_ti[k]].m_type = ON_BrepTrim::seam;
  // Trim boxes were set above, so the lazy pass just fills in the new loop's box and leaves valid
  // boxes of an existing brep alone.
  b.SetTrimBoundingBoxes(true);
  b.ReconnectProxies();
  // A brep that was added to has grown, so its box is dropped and worked out again on the next
  // request.
  b.m_bbox = ON_BoundingBox();
  return owned ? owned.release() : brep;
}

bool ON_Brep::Create(ON_Surface*& pSurface) {
  Destroy();
  if (!pSurface || !pSurface->IsValid()) return false;
  if (!ON_BrepFromSurface(pSurface, this)) return false;
  // The null tells the caller that the brep now owns the surface, and it is set before the
  // validity test. So after a false result, a null pointer means the brep has the surface, and any
  // other means the caller must still free it.
  pSurface = nullptr;
  return IsValid();
}

bool ON_Brep::Create(ON_NurbsSurface*& pNurbsSurface) {
  // A reference to a pointer to ON_NurbsSurface cannot bind to ON_Surface*&, so the call goes
  // through a local pointer and its null is carried back. The overloads below do the same.
  ON_Surface* s = pNurbsSurface;
  const bool rc = Create(s);
  // Goes by s and not by rc, because Create can return false after taking the surface over; the
  // caller would then free it a second time.
  if (!s) pNurbsSurface = nullptr;
  return rc;
}

bool ON_Brep::Create(ON_PlaneSurface*& pPlaneSurface) {
  ON_Surface* s = pPlaneSurface;
  const bool rc = Create(s);
  if (!s) pPlaneSurface = nullptr;
  return rc;
}

bool ON_Brep::Create(ON_RevSurface*& pRevSurface) {
  ON_Surface* s = pRevSurface;
  const bool rc = Create(s);
  if (!s) pRevSurface = nullptr;
  return rc;
}

bool ON_Brep::Create(ON_SumSurface*& pSumSurface) {
  ON_Surface* s = pSumSurface;
  const bool rc = Create(s);
  if (!s) pSumSurface = nullptr;
  return rc;
}
