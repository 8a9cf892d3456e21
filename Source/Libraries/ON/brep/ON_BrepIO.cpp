// 3DM layouts of breps and their parts (brep chunk versions 2.x and 3.x).
#include "ON_Brep.h"

#include <algorithm>
#include <memory>

namespace {
// openNURBS version from which archives carry edge and trim proxy domains.
constexpr unsigned int kProxyDomainVersion = 200206180;

// Tells the edge and trim readers which record layout to expect. The edge record is 16 bytes
// longer when this is true, so a wrong answer would shift each field read after it.
bool HasProxyDomains(const ON_BinaryArchive& file) {
  // An archive that does not say which openNURBS wrote it is taken as current.
  const unsigned int v = file.ArchiveOpenNURBSVersion();
  // A version 3 archive with v = 0 or v = 200206180 passes, while one with v = 200206170 does not.
  return file.Archive3dmVersion() >= 3 && (v == 0 || v >= kProxyDomainVersion);
}

// Opens the anonymous chunk of a component array and reads its version and count;
// the returned chunk is open only when they are sound. min_item_bytes bounds the
// count by the bytes the chunk holds.
ON_ReadChunkGuard BeginArray(ON_BinaryArchive& file, int* minor_version, int* count, ON__UINT64 min_item_bytes) {
  ON_ReadChunkGuard chunk(file);
  if (!chunk.IsOpen()) return chunk;
  int major = 0, minor = 0;
  // Major versions other than 1 are refused, but a higher minor version is accepted because
  // additions follow the items.
  bool rc = (chunk.Typecode() == TCODE_ANONYMOUS_CHUNK) && file.Read3dmChunkVersion(&major, &minor) && major == 1;
  if (rc) rc = file.ReadInt(count);
  // The check runs before the caller reserves memory. With 40 bytes per item, a count of 1000
  // needs 40000 bytes in the chunk, so a damaged count fails here rather than in a huge
  // allocation.
  if (rc && !file.CountFits(*count, static_cast<double>(min_item_bytes))) rc = false;
  if (!rc) {
    // Ending the chunk on bad data makes IsOpen() false, which is the one failure signal the
    // callers test.
    chunk.End();
    return chunk;
  }
  if (minor_version) *minor_version = minor;
  return chunk;
}

// Writes a component array in its anonymous chunk: version 1.minor_version, the
// count and the items, then what `tail` writes.
template <class ARRAY, class TAIL>
bool WriteArrayChunk(ON_BinaryArchive& file, const ARRAY& a, int minor_version, TAIL tail) {
  ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 0);
  if (!chunk.IsOpen()) return false;
  bool rc = file.Write3dmChunkVersion(1, minor_version);
  if (rc) rc = file.WriteInt(a.Count());
  for (int i = 0; rc && i < a.Count(); ++i) rc = a[i].Write(file);
  // The tail goes inside the same chunk, after the items, so a reader that knows only the items
  // can stop there and let the chunk's end skip the rest.
  if (rc) rc = tail();
  // End() stands first so that it still runs when an item failed; with the operands swapped, a
  // false rc would bypass it.
  return chunk.End() && rc;
}

// Version 1.0 form for arrays that store nothing after their items.
template <class ARRAY>
bool WriteArrayChunk(ON_BinaryArchive& file, const ARRAY& a) {
  return WriteArrayChunk(file, a, 0, [] { return true; });
}

// Replaces the contents of the array with the chunk's items. On failure the items read so far stay
// in the array, the last one perhaps half filled, and ON_Brep::Read clears them by destroying the
// brep.
template <class ARRAY>
bool ReadArrayChunk(ON_BinaryArchive& file, ARRAY& a, ON__UINT64 min_item_bytes) {
  a.Empty();
  int count = 0;
  ON_ReadChunkGuard chunk = BeginArray(file, nullptr, &count, min_item_bytes);
  if (!chunk.IsOpen()) return false;
  a.Reserve(size_t(count));
  bool rc = true;
  for (int i = 0; rc && i < count; ++i) rc = a.AppendNew().Read(file);
  if (!chunk.End()) rc = false;
  return rc;
}

// The list has no version and no count: it holds one flag per face, in face order, with a mesh
// after each nonzero flag. The faces must therefore be read before it, or the loop would run over
// the wrong number of flags.
bool ReadMeshList(ON_BinaryArchive& file, ON_BrepFaceArray& faces, ON::mesh_type type) {
  ON_ReadChunkGuard chunk(file);
  if (!chunk.IsOpen()) return false;
  bool rc = (chunk.Typecode() == TCODE_ANONYMOUS_CHUNK);
  for (int fi = 0; rc && fi < faces.Count(); ++fi) {
    char flag = 0;
    rc = file.ReadChar(&flag);
    // Covers two cases: a failed read, where rc ends the loop, and a zero flag, where the face has
    // no mesh and the next flag follows directly.
    if (!rc || !flag) continue;
    ON_Object* obj = nullptr;
    rc = file.ReadObject(&obj) != 0;
    // Owns the object until it proves to be a mesh, so an object of another class is freed and its
    // face stays without a mesh.
    std::unique_ptr<ON_Object> holder(obj);
    if (ON_Mesh* mesh = ON_Mesh::Cast(obj)) {
      // SetMesh takes ownership, so the holder must let go first or the mesh would be deleted
      // twice.
      holder.release();
      faces[fi].SetMesh(type, mesh);
    }
  }
  if (!chunk.End()) rc = false;
  return rc;
}

bool WriteMeshList(ON_BinaryArchive& file, const ON_BrepFaceArray& faces, ON::mesh_type type) {
  ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 0);
  if (!chunk.IsOpen()) return false;
  bool rc = true;
  for (int fi = 0; rc && fi < faces.Count(); ++fi) {
    const ON_Mesh* mesh = faces[fi].Mesh(type);
    // The flag is written for faces without a mesh too, because position in the list is what ties
    // a mesh to its face.
    rc = file.WriteChar((char)(mesh ? 1 : 0));
    if (rc && mesh) rc = file.WriteObject(*mesh);
  }
  if (!chunk.End()) rc = false;
  return rc;
}
}  // namespace

// ---------------------------------------------------------------------------
// Curve array

bool ON_BrepCurveArray::Write(ON_BinaryArchive& file) const {
  ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 0);
  if (!chunk.IsOpen()) return false;
  bool rc = file.Write3dmChunkVersion(1, 0);
  if (rc) rc = file.WriteInt(Count());
  for (int i = 0; rc && i < Count(); ++i) {
    const ON_Curve* c = (*this)[i];
    // A null curve is stored as a bare 0 flag instead of being left out. Trims and edges refer to
    // curves by index, so dropping a slot would make later indices point at the wrong curve.
    rc = file.WriteInt(c ? 1 : 0);
    if (rc && c) rc = file.WriteObject(*c);
  }
  if (!chunk.End()) rc = false;
  return rc;
}

bool ON_BrepCurveArray::Read(ON_BinaryArchive& file) {
  Destroy();
  int count = 0;
  // Four bytes is the size of the flag alone, which is all that a null slot takes.
  ON_ReadChunkGuard chunk = BeginArray(file, nullptr, &count, 4);
  if (!chunk.IsOpen()) return false;
  Reserve(size_t(count));
  bool rc = true;
  for (int i = 0; rc && i < count; ++i) {
    int flag = 0;
    rc = file.ReadInt(&flag);
    ON_Curve* curve = nullptr;
    if (rc && flag == 1) {
      ON_Object* obj = nullptr;
      rc = file.ReadObject(&obj) != 0;
      curve = ON_Curve::Cast(obj);
      // An object that is not a curve is freed here, and its slot becomes null without failing the
      // read.
      if (!curve) delete obj;
    }
    // Appends even when curve is null, which keeps slot i of the file at index i for m_c2i and
    // m_c3i.
    Append(curve);
  }
  if (!chunk.End()) rc = false;
  return rc;
}

// ---------------------------------------------------------------------------
// Components

bool ON_BrepVertex::Write(ON_BinaryArchive& file) const {
  bool rc = file.WriteInt(m_vertex_index);
  if (rc) rc = file.WritePoint(point);
  if (rc) rc = file.WriteArray(m_ei);
  if (rc) rc = file.WriteDouble(m_tolerance);
  return rc;
}

// Fields must be read in the order Write put them, as nothing in the record marks where one
// begins. After the first failure the rest are skipped and keep their former values.
bool ON_BrepVertex::Read(ON_BinaryArchive& file) {
  bool rc = file.ReadInt(&m_vertex_index);
  if (rc) rc = file.ReadPoint(point);
  if (rc) rc = file.ReadArray(m_ei);
  if (rc) rc = file.ReadDouble(&m_tolerance);
  return rc;
}

bool ON_BrepEdge::Write(ON_BinaryArchive& file) const {
  bool rc = file.WriteInt(m_edge_index);
  if (rc) rc = file.WriteInt(m_c3i);
  if (rc) rc = file.WriteInt(ProxyCurveIsReversed() ? 1 : 0);
  if (rc) rc = file.WriteInterval(ProxyCurveDomain());
  if (rc) rc = file.WriteInt(2, m_vi);
  if (rc) rc = file.WriteArray(m_ti);
  if (rc) rc = file.WriteDouble(m_tolerance);
  // The edge's own domain follows from version 3 archives on.
  if (rc && file.Archive3dmVersion() >= 3) rc = file.WriteInterval(Domain());
  return rc;
}

// Reads indices and domains only. The edge cannot be evaluated until ON_Brep::ReconnectProxies has
// attached its curve.
bool ON_BrepEdge::Read(ON_BinaryArchive& file) {
  int reversed = 0;
  ON_Interval proxy_domain;
  bool rc = file.ReadInt(&m_edge_index);
  if (rc) rc = file.ReadInt(&m_c3i);
  if (rc) rc = file.ReadInt(&reversed);
  if (rc) rc = file.ReadInterval(proxy_domain);
  if (rc) rc = file.ReadInt(2, m_vi);
  if (rc) rc = file.ReadArray(m_ti);
  if (rc) rc = file.ReadDouble(&m_tolerance);
  // Archives without a separate edge domain give the edge the same domain as the part of the 3d
  // curve it uses.
  ON_Interval domain = proxy_domain;
  if (rc && HasProxyDomains(file)) {
    rc = file.ReadInterval(domain);
    if (!rc) domain = proxy_domain;
  }
  // The curve itself is attached by the brep once m_C3 is read.
  m_real_curve = nullptr;
  // The proxy fields are set directly because there is no curve yet to check them against or take
  // them from.
  m_real_curve_domain = proxy_domain;
  m_bReversed = reversed != 0;
  m_this_domain = domain;
  return rc;
}

bool ON_BrepTrim::Write(ON_BinaryArchive& file) const {
  bool rc = file.WriteInt(m_trim_index);
  if (rc) rc = file.WriteInt(m_c2i);
  if (rc) rc = file.WriteInterval(ProxyCurveDomain());
  if (rc) rc = file.WriteInt(m_ei);
  if (rc) rc = file.WriteInt(2, m_vi);
  if (rc) rc = file.WriteInt(m_bRev3d ? 1 : 0);
  if (rc) rc = file.WriteInt(int(m_type));
  if (rc) rc = file.WriteInt(int(m_iso));
  if (rc) rc = file.WriteInt(m_li);
  if (rc) rc = file.WriteDouble(2, m_tolerance);
  // Both branches write 48 bytes: two points of 24, or an interval of 16 plus 8 and 24 flag bytes.
  // The legacy tolerances thus sit at the same offset in either layout.
  if (file.Archive3dmVersion() < 3) {
    // Version 2 archives hold two unused points here.
    const ON_3dPoint origin(0.0, 0.0, 0.0);
    if (rc) rc = file.WritePoint(origin);
    if (rc) rc = file.WritePoint(origin);
  } else {
    if (rc) rc = file.WriteInterval(Domain());
    unsigned char flags[24] = {};
    flags[0] = ProxyCurveIsReversed() ? 1 : 0;
    if (rc) rc = file.WriteChar(8, flags);
    // The buffer is used again for the 24 reserved bytes, which must be zero, so the reversed flag
    // is cleared first.
    flags[0] = 0;
    if (rc) rc = file.WriteChar(24, flags);
  }
  if (rc) rc = file.WriteDouble(m__legacy_2d_tol);
  if (rc) rc = file.WriteDouble(m__legacy_3d_tol);
  return rc;
}

bool ON_BrepTrim::Read(ON_BinaryArchive& file) {
  ON_Interval proxy_domain;
  bool rc = file.ReadInt(&m_trim_index);
  if (rc) rc = file.ReadInt(&m_c2i);
  if (rc) rc = file.ReadInterval(proxy_domain);
  if (rc) rc = file.ReadInt(&m_ei);
  if (rc) rc = file.ReadInt(2, m_vi);
  int i = 0;
  if (rc) rc = file.ReadInt(&i);
  m_bRev3d = (i != 0);
  i = 0;
  if (rc) rc = file.ReadInt(&i);
  // Casting an out-of-range number would give an enum value that no switch expects, so 8 or -1,
  // for example, becomes unknown. The iso flag below is treated the same way.
  m_type = (i >= 0 && i < trim_type_count) ? TYPE(i) : unknown;
  i = 0;
  if (rc) rc = file.ReadInt(&i);
  m_iso = (i >= 0 && i < ON_Surface::iso_count) ? ON_Surface::ISO(i) : ON_Surface::not_iso;
  if (rc) rc = file.ReadInt(&m_li);
  if (rc) rc = file.ReadDouble(2, m_tolerance);
  ON_Interval domain = proxy_domain;
  bool reversed = false;
  // Since the two layouts are equally long, the reader stays aligned whichever branch it takes;
  // what differs is whether the bytes are used.
  if (HasProxyDomains(file)) {
    if (rc) rc = file.ReadInterval(domain);
    unsigned char flags[24] = {};
    if (rc) rc = file.ReadChar(8, flags);
    reversed = rc && flags[0] == 1;
    if (rc) rc = file.ReadChar(24, flags);
  } else {
    ON_3dPoint unused;
    if (rc) rc = file.ReadPoint(unused);
    if (rc) rc = file.ReadPoint(unused);
  }
  if (rc) rc = file.ReadDouble(&m__legacy_2d_tol);
  if (rc) rc = file.ReadDouble(&m__legacy_3d_tol);
  m_real_curve = nullptr;
  m_real_curve_domain = proxy_domain;
  m_bReversed = reversed;
  m_this_domain = domain;
  return rc;
}

// The parameter space box m_pbox is not part of the record.
bool ON_BrepLoop::Write(ON_BinaryArchive& file) const {
  bool rc = file.WriteInt(m_loop_index);
  if (rc) rc = file.WriteArray(m_ti);
  if (rc) rc = file.WriteInt(int(m_type));
  if (rc) rc = file.WriteInt(m_fi);
  return rc;
}

bool ON_BrepLoop::Read(ON_BinaryArchive& file) {
  bool rc = file.ReadInt(&m_loop_index);
  if (rc) rc = file.ReadArray(m_ti);
  int i = 0;
  if (rc) rc = file.ReadInt(&i);
  m_type = (i >= 0 && i < type_count) ? TYPE(i) : unknown;
  if (rc) rc = file.ReadInt(&m_fi);
  return rc;
}

// The face id is not written here. ON_BrepFaceArray puts the ids after all the faces, so that the
// face record keeps its 1.0 layout.
bool ON_BrepFace::Write(ON_BinaryArchive& file) const {
  bool rc = file.WriteInt(m_face_index);
  if (rc) rc = file.WriteArray(m_li);
  if (rc) rc = file.WriteInt(m_si);
  if (rc) rc = file.WriteInt(m_bRev ? 1 : 0);
  if (rc) rc = file.WriteInt(m_face_material_channel);
  return rc;
}

bool ON_BrepFace::Read(ON_BinaryArchive& file) {
  bool rc = file.ReadInt(&m_face_index);
  if (rc) rc = file.ReadArray(m_li);
  if (rc) rc = file.ReadInt(&m_si);
  int i = 0;
  if (rc) rc = file.ReadInt(&i);
  m_bRev = (i != 0);
  if (rc) rc = file.ReadInt(&m_face_material_channel);
  if (m_face_material_channel < 0) m_face_material_channel = 0;
  return rc;
}

// Smallest sizes of one record, used to bound counts read from files.
bool ON_BrepVertexArray::Read(ON_BinaryArchive& file) { return ReadArrayChunk(file, *this, 40); }

bool ON_BrepVertexArray::Write(ON_BinaryArchive& file) const { return WriteArrayChunk(file, *this); }

// 48 is the size of an edge with no trims in the shorter layout: three ints (12), an interval
// (16), two vertex indices (8), an array count (4) and a tolerance (8).
bool ON_BrepEdgeArray::Read(ON_BinaryArchive& file) { return ReadArrayChunk(file, *this, 48); }

bool ON_BrepEdgeArray::Write(ON_BinaryArchive& file) const { return WriteArrayChunk(file, *this); }

bool ON_BrepTrimArray::Read(ON_BinaryArchive& file) {
  if (!ReadArrayChunk(file, *this, 72)) return false;
  for (int i = 0; i < Count(); ++i) (*this)[i].m_trim_index = i;  // guards against bogus stored indices
  return true;
}

bool ON_BrepTrimArray::Write(ON_BinaryArchive& file) const { return WriteArrayChunk(file, *this); }

// Four ints: the index, an empty trim list's count, the type and the face.
bool ON_BrepLoopArray::Read(ON_BinaryArchive& file) { return ReadArrayChunk(file, *this, 16); }

bool ON_BrepLoopArray::Write(ON_BinaryArchive& file) const { return WriteArrayChunk(file, *this); }

bool ON_BrepFaceArray::Read(ON_BinaryArchive& file) {
  Empty();
  int minor = 0, count = 0;
  ON_ReadChunkGuard chunk = BeginArray(file, &minor, &count, 20);
  if (!chunk.IsOpen()) return false;
  Reserve(size_t(count));
  bool rc = true;
  for (int i = 0; rc && i < count; ++i) rc = AppendNew().Read(file);
  // Chunk version 1.1 adds face ids; 1.2 per-face colours (not kept here).
  for (int i = 0; rc && minor >= 1 && i < count; ++i) rc = file.ReadUuid((*this)[i].m_face_uuid);
  // Ending the chunk also steps over whatever follows the ids, such as the colours of version 1.2.
  if (!chunk.End()) rc = false;
  return rc;
}

bool ON_BrepFaceArray::Write(ON_BinaryArchive& file) const {
  // Chunk version 1.1: the face ids follow the faces.
  return WriteArrayChunk(file, *this, 1, [&] {
    bool rc = true;
    for (int i = 0; rc && i < Count(); ++i) rc = file.WriteUuid((*this)[i].m_face_uuid);
    return rc;
  });
}

// ---------------------------------------------------------------------------
// Brep

bool ON_Brep::Write(ON_BinaryArchive& file) const {
  // Chunk version 3.2: curves, surfaces, topology, box, meshes, solid flag.
  bool rc = file.Write3dmChunkVersion(3, 2);
  // The order is part of the format and Read repeats it exactly. Curves and surfaces come before
  // the components that refer to them by index.
  if (rc) rc = m_C2.Write(file);
  if (rc) rc = m_C3.Write(file);
  if (rc) rc = m_S.Write(file);
  if (rc) rc = m_V.Write(file);
  if (rc) rc = m_E.Write(file);
  if (rc) rc = m_T.Write(file);
  if (rc) rc = m_L.Write(file);
  if (rc) rc = m_F.Write(file);
  ON_BoundingBox box = m_bbox;
  // An unset cached box is computed for the archive only; m_bbox itself stays as it is because
  // this method is const.
  if (!box.IsValid()) box = BoundingBox();
  if (rc) rc = file.WritePoint(box.m_min);
  if (rc) rc = file.WritePoint(box.m_max);
  if (rc) rc = WriteMeshList(file, m_F, ON::render_mesh);
  if (rc) rc = WriteMeshList(file, m_F, ON::analysis_mesh);
  if (rc) rc = file.WriteInt(m_is_solid);
  return rc;
}

bool ON_Brep::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0, minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor)) return false;
  bool rc = false;
  if (major == 2) {
    rc = ReadOld200(file, minor);
  } else if (major == 3) {
    rc = m_C2.Read(file);
    if (rc) rc = m_C3.Read(file);
    if (rc) rc = m_S.Read(file);
    if (rc) rc = m_V.Read(file);
    if (rc) rc = m_E.Read(file);
    if (rc) rc = m_T.Read(file);
    if (rc) rc = m_L.Read(file);
    if (rc) rc = m_F.Read(file);
    if (rc) rc = file.ReadPoint(m_bbox.m_min);
    if (rc) rc = file.ReadPoint(m_bbox.m_max);
    // The component readers left their curve pointers null. With m_C2, m_C3 and m_S loaded, the
    // stored indices can now be turned into pointers, which has to happen before the trim boxes
    // are set.
    ReconnectProxies();
    SetTrimBoundingBoxes(true);
    if (rc && minor >= 1) {
      rc = ReadMeshList(file, m_F, ON::render_mesh);
      if (rc) rc = ReadMeshList(file, m_F, ON::analysis_mesh);
    }
    if (rc && minor >= 2) {
      rc = file.ReadInt(&m_is_solid);
      // Only 1 and 2 are kept; a stored 3 (not solid) goes back to 0 (unknown), like any
      // out-of-range value.
      if (m_is_solid < 0 || m_is_solid >= 3) m_is_solid = 0;
      // Chunk version 3.3 adds a region topology chunk; its bounds let it be skipped.
      if (rc && minor >= 3) rc = ON_ReadChunkGuard(file).End();
    }
  }
  if (file.ArchiveOpenNURBSVersion() != 0 && file.ArchiveOpenNURBSVersion() < 20021002) m_is_solid = 0;
  // An unknown major version or a failure at any stage, meshes included, leaves an empty brep
  // rather than a partial one.
  if (!rc) Destroy();
  return rc;
}
