/*
 * Saves and restores a texture mapping as one versioned chunk, with its defaults and validity
 * check. Write and Read must keep the same field order: id, type, projection, point
 * transformation, uvw transformation, name. Read stops there, so the texture space and the capped
 * flag come back as Default set them. The normal transformation is not stored but worked out again
 * on reading.
 */
#include "ON_TextureMapping.h"

#include "../archive/ON_Archive.h"

namespace {

// The record of an absent object: a class chunk holding only a nil class id.
bool WriteEmptyObjectRecord(ON_BinaryArchive& file) {
  ON_WriteChunkGuard record(file, TCODE_OPENNURBS_CLASS, 0);
  if (!record.IsOpen()) return false;
  bool rc = false;
  {
    // The inner scope closes the id chunk before the record that contains it.
    ON_WriteChunkGuard id(file, TCODE_OPENNURBS_CLASS_UUID, 0);
    rc = id.IsOpen();
    if (rc) {
      rc = file.WriteUuid(ON_nil_uuid);
      // The chunk is ended even after a failed write, and a failure to end it also fails the
      // record.
      if (!id.End()) rc = false;
    }
  }
  if (!record.End()) rc = false;
  return rc;
}

}  // namespace

ON_OBJECT_IMPLEMENT(ON_TextureMapping, ON_Object, "32EC997A-C3BF-4ae5-AB19-FD572B8AD554");

ON_TextureMapping::ON_TextureMapping() { Default(); }

void ON_TextureMapping::Default() {
  m_mapping_index = -1;
  m_mapping_id = ON_nil_uuid;
  m_mapping_name.Destroy();
  m_type = no_mapping;
  m_projection = no_projection;
  m_texture_space = single;
  m_bCapped = false;
  m_Pxyz.Identity();
  m_Nxyz.Identity();
  m_uvw.Identity();
}

bool ON_TextureMapping::IsValid(ON_TextLog* text_log) const {
  if (no_mapping == m_type) {
    if (text_log) text_log->Print("Texture mapping has no type.\n");
    return false;
  }
  return true;
}

void ON_TextureMapping::Dump(ON_TextLog& dump) const {
  const wchar_t* name = m_mapping_name.Array();
  dump.Print("texture mapping \"%ls\" type %d projection %d\n", name ? name : L"", static_cast<int>(m_type),
             static_cast<int>(m_projection));
}

// The 1.1 layout; no mapping primitive is kept, so a null object is written.
bool ON_TextureMapping::Write(ON_BinaryArchive& file) const {
  ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 1, 1);
  if (!chunk.IsOpen()) return false;
  bool rc = file.WriteUuid(m_mapping_id) && file.WriteInt(static_cast<int>(m_type)) &&
            file.WriteInt(static_cast<int>(m_projection)) && file.WriteXform(m_Pxyz) && file.WriteXform(m_uvw) &&
            file.WriteString(m_mapping_name) && WriteEmptyObjectRecord(file) &&
            file.WriteInt(static_cast<int>(m_texture_space)) && file.WriteBool(m_bCapped);
  if (!chunk.End()) rc = false;
  return rc;
}

bool ON_TextureMapping::Read(ON_BinaryArchive& file) {
  // Fields that a failed read does not reach keep these defaults.
  Default();
  ON_ReadChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  bool rc = false;
  // Runs once; each break leads to the End call below, so the chunk is closed on failure too.
  for (;;) {
    if (1 != chunk.MajorVersion()) break;
    int type = 0;
    int projection = 0;
    if (!file.ReadUuid(m_mapping_id) || !file.ReadInt(&type) || !file.ReadInt(&projection) || !file.ReadXform(m_Pxyz) ||
        !file.ReadXform(m_uvw) || !file.ReadString(m_mapping_name))
      break;
    // An unknown number does not fail the read: type 9 becomes no_mapping, which IsValid then
    // rejects.
    m_type = (type >= 0 && type <= 8) ? static_cast<TYPE>(type) : no_mapping;
    m_projection = (projection >= 0 && projection <= 2) ? static_cast<PROJECTION>(projection) : no_projection;
    // normals go through the inverse transpose of the point transformation
    m_Nxyz = m_Pxyz;
    // If m_Pxyz doubles x, normals get 0.5 in x. A singular matrix has no inverse, so normals then
    // stay unchanged.
    if (m_Nxyz.Invert())
      m_Nxyz.Transpose();
    else
      m_Nxyz.Identity();
    // the mapping primitive and later fields are skipped by the chunk bounds
    rc = true;
    break;
  }
  if (!chunk.End()) rc = false;
  return rc;
}

ON_UUID ON_TextureMapping::ModelObjectId() const { return m_mapping_id; }
