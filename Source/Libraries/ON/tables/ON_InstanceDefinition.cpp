/*
 * Implements a block definition, which lists its member objects by id, and the reference that
 * places such a definition through a transform. The reference knows its definition only by id. A
 * definition is read in one of two layouts, chosen by archive version and library number, and
 * written only in the older one at version 1.0. The bounding boxes of both classes are stored
 * values, not computed from the member objects. The update type is tied to the source archive:
 * with no source it falls back to static.
 */
#include "ON_InstanceDefinition.h"

#include "../archive/ON_Archive.h"
#include "ON_ComponentIO.h"

ON_OBJECT_IMPLEMENT(ON_InstanceDefinition, ON_Geometry, "26F8BFF6-2618-417f-A158-153D64A94989");
ON_OBJECT_IMPLEMENT(ON_InstanceRef, ON_Geometry, "F9CFB638-B9D4-4340-87E3-C56E7865D96A");

namespace {

// Archives of version 6 and later written after this date use the component layout.
constexpr unsigned int kFirstIdefComponentVersion = 2348834153U;

}  // namespace

// ------------------------------------------------------ ON_InstanceDefinition

ON_InstanceDefinition::ON_InstanceDefinition()
    : m_uuid(ON_nil_uuid),
      m_us(ON::no_unit_system),
      m_unit_scale(1.0),
      m_idef_update_type(static_def),
      m_source_bRelativePath(false) {}

bool ON_InstanceDefinition::IsValid(ON_TextLog* text_log) const {
  if (ON_UuidIsNil(m_uuid)) {
    if (text_log) text_log->Print("Instance definition id is nil.\n");
    return false;
  }
  return true;
}

void ON_InstanceDefinition::Dump(ON_TextLog& dump) const {
  dump.Print("Name: \"%ls\"\n", m_name.Array());
  dump.Print("Description: \"%ls\"\n", m_description.Array());
  dump.Print("URL: \"%ls\"\n", m_url.Array());
  dump.Print("Object count: %d\n", m_object_uuid.Count());
}

// Archives of version 2 to 4: the 1.0 layout of this release.
bool ON_InstanceDefinition::Write(ON_BinaryArchive& file) const {
  // Version 1.0 ends with the source archive, so the unit system, the unit scale and the relative
  // path flag are not stored.
  bool rc = file.Write3dmChunkVersion(1, 0) && file.WriteUuid(m_uuid);
  if (rc) {
    // The count goes first, then the ids one by one, which is the form Read takes back with a
    // single ReadArray call.
    rc = file.WriteInt(m_object_uuid.Count());
    for (int i = 0; i < m_object_uuid.Count() && rc; i++) rc = file.WriteUuid(m_object_uuid[i]);
  }
  if (rc)
    rc = file.WriteString(m_name) && file.WriteString(m_description) && file.WriteString(m_url) &&
         file.WriteString(m_url_tag) && file.WriteBoundingBox(m_bbox) &&
         file.WriteInt(static_cast<int>(m_idef_update_type)) && file.WriteString(m_source_archive);
  return rc;
}

bool ON_InstanceDefinition::Read(ON_BinaryArchive& file) {
  *this = ON_InstanceDefinition();
  // Both conditions must hold. The comparison is strict, so a library number equal to the constant
  // still means the older layout.
  if (file.Archive3dmVersion() >= 60 &&
      static_cast<unsigned int>(file.ArchiveOpenNURBSVersion()) > kFirstIdefComponentVersion)
    return ReadComponentLayout(file);

  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  if (!file.ReadUuid(m_uuid) || !file.ReadArray(m_object_uuid)) return false;
  if (!file.ReadString(m_name) || !file.ReadString(m_description) || !file.ReadString(m_url) ||
      !file.ReadString(m_url_tag) || !file.ReadBoundingBox(m_bbox))
    return false;
  int type = 0;
  if (!file.ReadInt(&type)) return false;
  // Checked before the cast, so a stored 4 or -1 becomes static_def.
  m_idef_update_type = (type >= 0 && type <= 3) ? static_cast<IDEF_UPDATE_TYPE>(type) : static_def;
  if (!file.ReadString(m_source_archive)) return false;
  // A linked type is of no use without a file to link to. SetSourceArchive applies the same rule.
  if (m_source_archive.IsEmpty()) m_idef_update_type = static_def;
  // Data of minor version 0 or 1 is done here, with no_unit_system and a scale of 1.0 left from
  // the reset.
  if (minor < 2) return true;
  {
    // 1.1 checksum block, 48 bytes: a 64-bit size, a 64-bit time, eight CRCs
    if (minor >= 1) {
      // Twelve 4-byte ints cover the 48 bytes: 8 for the size, 8 for the time and 8 times 4 for
      // the CRCs. The values are dropped, but they must be consumed to reach the unit system
      // behind them.
      int n = 0;
      for (int i = 0; i < 12; i++)
        if (!file.ReadInt(&n)) return false;
    }
  }
  int us = 0;
  if (!file.ReadInt(&us)) return false;
  m_us = ON::UnitSystem(us);
  // Minor version 2 has the unit system but no scale or path flag, so those two keep their
  // defaults.
  if (minor < 3) return true;
  bool relative = false;
  if (!file.ReadDouble(&m_unit_scale) || !file.ReadBool(&relative)) return false;
  m_source_bRelativePath = relative;
  // later fields are skipped by the object bounds
  return true;
}

bool ON_InstanceDefinition::ReadComponentLayout(ON_BinaryArchive& file) {
  ON_ReadChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  bool rc = false;
  // Runs at most once, with break as the way out to the common End(). rc turns true only after the
  // last field.
  for (;;) {
    if (1 != chunk.MajorVersion()) break;
    ON_TablesIO::ComponentHeader header;
    if (!ON_TablesIO::ReadModelAttributesHeader(file, header)) break;
    m_uuid = header.id;
    m_name = header.name;
    unsigned int type = 0;
    if (!file.ReadInt(&type)) break;
    // Maps the stored numbers one by one, so this layout does not depend on the enum's own values.
    // Anything but 2 or 3, including 0, gives static_def.
    m_idef_update_type = (1 == type)   ? static_def
                         : (2 == type) ? linked_and_embedded_def
                         : (3 == type) ? linked_def
                                       : static_def;
    {
      // unit system record
      ON_ReadChunkGuard units(file, TCODE_ANONYMOUS_CHUNK);
      if (!units.IsOpen()) break;
      int us = 0;
      // A record of another major version, or one whose value cannot be read, leaves m_us alone
      // and does not stop the read. Only a failed close does.
      bool ok = (1 == units.MajorVersion()) && file.ReadInt(&us);
      if (ok) m_us = ON::UnitSystem(us);
      if (!units.End()) break;
    }
    if (!file.ReadString(m_description) || !file.ReadString(m_url) || !file.ReadString(m_url_tag) ||
        !file.ReadBoundingBox(m_bbox))
      break;
    // A missing list is not an error: the member ids stay empty and the read succeeds.
    bool has_list = false;
    if (!file.ReadBool(&has_list)) break;
    if (has_list && !file.ReadArray(m_object_uuid)) break;
    rc = true;
    break;
  }
  if (!chunk.End()) rc = false;
  return rc;
}

ON::object_type ON_InstanceDefinition::ObjectType() const { return ON::instance_definition; }
ON_UUID ON_InstanceDefinition::ModelObjectId() const { return m_uuid; }
int ON_InstanceDefinition::Dimension() const { return 3; }

// With bGrowBox the caller's box is extended, without it the box is overwritten. For a stored x
// range of 0 to 10 and a caller's range of 5 to 20, growing gives 0 to 20 and overwriting gives 0
// to 10.
bool ON_InstanceDefinition::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  // With nothing to add, the caller's box is left alone. That counts as success when growing,
  // since the box is still good, and as failure when a new box was asked for.
  if (!boxmin || !boxmax || !m_bbox.IsValid()) return bGrowBox;
  for (int i = 0; i < 3; i++) {
    if (!bGrowBox || m_bbox.m_min[i] < boxmin[i]) boxmin[i] = m_bbox.m_min[i];
    if (!bGrowBox || m_bbox.m_max[i] > boxmax[i]) boxmax[i] = m_bbox.m_max[i];
  }
  return true;
}

// A definition cannot be moved, so this changes nothing and reports false. Placement belongs to
// ON_InstanceRef::Transform.
bool ON_InstanceDefinition::Transform(const ON_Xform&) { return false; }

const wchar_t* ON_InstanceDefinition::Name() const { return m_name.Array(); }
// Blanks at both ends are dropped, so the stored name can differ from the argument. The
// description and URL setters do not trim.
void ON_InstanceDefinition::SetName(const wchar_t* name) {
  m_name = name;
  m_name.TrimLeftAndRight();
}
const wchar_t* ON_InstanceDefinition::Description() const { return m_description.Array(); }
void ON_InstanceDefinition::SetDescription(const wchar_t* description) { m_description = description; }
const wchar_t* ON_InstanceDefinition::URL() const { return m_url.Array(); }
void ON_InstanceDefinition::SetURL(const wchar_t* url) { m_url = url; }
const wchar_t* ON_InstanceDefinition::URL_Tag() const { return m_url_tag.Array(); }
void ON_InstanceDefinition::SetURL_Tag(const wchar_t* url_tag) { m_url_tag = url_tag; }
ON_UUID ON_InstanceDefinition::Uuid() const { return m_uuid; }
void ON_InstanceDefinition::SetUuid(ON_UUID uuid) { m_uuid = uuid; }
ON_BoundingBox ON_InstanceDefinition::BoundingBox() const { return m_bbox; }
void ON_InstanceDefinition::SetBoundingBox(ON_BoundingBox bbox) { m_bbox = bbox; }
const wchar_t* ON_InstanceDefinition::SourceArchive() const { return m_source_archive.Array(); }

void ON_InstanceDefinition::SetSourceArchive(const wchar_t* source_archive, IDEF_UPDATE_TYPE type) {
  m_source_archive = source_archive;
  m_source_archive.TrimLeftAndRight();
  // Tested after trimming, so a path of blanks passed with linked_def ends up as static_def.
  m_idef_update_type = m_source_archive.IsEmpty() ? static_def : type;
}

// Resets the path, its relative flag and the update type together, because the last two mean
// nothing without a path.
void ON_InstanceDefinition::DestroySourceArchive() {
  m_source_archive.Destroy();
  m_source_bRelativePath = false;
  m_idef_update_type = static_def;
}

ON_InstanceDefinition::IDEF_UPDATE_TYPE ON_InstanceDefinition::UpdateType() const { return m_idef_update_type; }

// ------------------------------------------------------------- ON_InstanceRef

ON_InstanceRef::ON_InstanceRef() : m_instance_definition_uuid(ON_nil_uuid) { m_xform.Identity(); }

// Checks only that an id is present, not that a definition with that id exists.
bool ON_InstanceRef::IsValid(ON_TextLog* text_log) const {
  if (ON_UuidIsNil(m_instance_definition_uuid)) {
    if (text_log) text_log->Print("Instance reference has a nil definition id.\n");
    return false;
  }
  return true;
}

void ON_InstanceRef::Dump(ON_TextLog& dump) const {
  dump.Print("Instance reference, xform row 0: %g %g %g %g\n", m_xform.m_xform[0][0], m_xform.m_xform[0][1],
             m_xform.m_xform[0][2], m_xform.m_xform[0][3]);
}

bool ON_InstanceRef::Write(ON_BinaryArchive& file) const {
  return file.Write3dmChunkVersion(1, 0) && file.WriteUuid(m_instance_definition_uuid) && file.WriteXform(m_xform) &&
         file.WriteBoundingBox(m_bbox);
}

// Nothing is reset first, so after a failure the fields not yet reached keep their earlier values.
bool ON_InstanceRef::Read(ON_BinaryArchive& file) {
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  return file.ReadUuid(m_instance_definition_uuid) && file.ReadXform(m_xform) && file.ReadBoundingBox(m_bbox);
}

ON::object_type ON_InstanceRef::ObjectType() const { return ON::instance_reference; }
int ON_InstanceRef::Dimension() const { return 3; }

// Works on the stored box of the reference, with the same rules for growing and for null or
// invalid input as ON_InstanceDefinition::GetBBox.
bool ON_InstanceRef::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax || !m_bbox.IsValid()) return bGrowBox;
  for (int i = 0; i < 3; i++) {
    if (!bGrowBox || m_bbox.m_min[i] < boxmin[i]) boxmin[i] = m_bbox.m_min[i];
    if (!bGrowBox || m_bbox.m_max[i] > boxmax[i]) boxmax[i] = m_bbox.m_max[i];
  }
  return true;
}

bool ON_InstanceRef::Transform(const ON_Xform& xform) {
  // The new transform multiplies from the left, so it acts after the existing one. With a scale by
  // 2 in place and a move by 5 along x added, x = 1 goes to 2 and then to 7. The reverse order
  // would give 12.
  m_xform = xform * m_xform;
  // Only the new transform is applied, as the box already stands for the placed reference. Using
  // m_xform here would apply the earlier placement twice.
  if (m_bbox.IsValid()) m_bbox.Transform(xform);
  return true;
}
