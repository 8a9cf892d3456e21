/*
 * Stores a group's name, index and id and passes them through one versioned archive layout. Read
 * and Write must keep the same field order, as nothing in the data labels the fields. Read clears
 * the old values before it parses, so a failed read leaves defaults plus whatever was read up to
 * that point.
 */
#include "ON_Group.h"

#include "../archive/ON_Archive.h"

ON_OBJECT_IMPLEMENT(ON_Group, ON_Object, "721D9F97-3645-44c4-8BE6-B2CF697D25CE");

ON_Group::ON_Group() : m_group_index(-1), m_group_id(ON_nil_uuid) {}

// A newly constructed group fails this test until it gets a name.
bool ON_Group::IsValid(ON_TextLog* text_log) const {
  if (m_group_name.IsEmpty()) {
    if (text_log) text_log->Print("Group name is empty.\n");
    return false;
  }
  return true;
}

void ON_Group::Dump(ON_TextLog& dump) const {
  const wchar_t* name = m_group_name.Array();
  dump.Print("group index = %d, name = \"%ls\"\n", m_group_index, name ? name : L"");
}

// The 1.1 layout, the same in every archive version.
bool ON_Group::Write(ON_BinaryArchive& file) const {
  return file.Write3dmChunkVersion(1, 1) && file.WriteInt(m_group_index) && file.WriteString(m_group_name) &&
         file.WriteUuid(m_group_id);
}

bool ON_Group::Read(ON_BinaryArchive& file) {
  m_group_index = -1;
  m_group_name.Destroy();
  m_group_id = ON_nil_uuid;
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  if (!file.ReadInt(&m_group_index) || !file.ReadString(m_group_name)) return false;
  // Data with minor version 0 has no id, so the id stays nil and the read still succeeds.
  if (minor >= 1 && !file.ReadUuid(m_group_id)) return false;
  return true;
}

ON_UUID ON_Group::ModelObjectId() const { return m_group_id; }
void ON_Group::SetGroupName(const wchar_t* name) { m_group_name = name; }
void ON_Group::SetGroupName(const char* name) { m_group_name = name; }
const wchar_t* ON_Group::GroupName() const { return m_group_name.Array(); }
void ON_Group::SetGroupIndex(int group_index) { m_group_index = group_index; }
int ON_Group::GroupIndex() const { return m_group_index; }
