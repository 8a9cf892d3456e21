/*
 * Saves and restores a history record as nested chunks: an outer one for the record, one for each
 * id list, and a last one for values. Write always stores that last chunk with a count of zero.
 * Read stops after the lists and lets the close of the outer chunk pass over the rest, so values
 * found in an archive do not survive a read and a write.
 */
#include "ON_HistoryRecord.h"

#include "../archive/ON_Archive.h"
#include "ON_ComponentIO.h"

ON_OBJECT_IMPLEMENT(ON_HistoryRecord, ON_Object, "ECD0FD2F-2088-49dc-9641-9CF7A28FFA6B");

namespace {

bool WriteUuidList(ON_BinaryArchive& file, const ON_SimpleArray<ON_UUID>& list) {
  ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 1, 0);
  if (!chunk.IsOpen()) return false;
  bool rc = file.WriteInt(list.Count());
  for (int i = 0; i < list.Count() && rc; i++) rc = file.WriteUuid(list[i]);
  if (!chunk.End()) rc = false;
  return rc;
}

// Replaces the list's contents. If an id cannot be read, the ids before it stay in the list and
// the result is false.
bool ReadUuidList(ON_BinaryArchive& file, ON_SimpleArray<ON_UUID>& list) {
  list.Empty();
  ON_ReadChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  bool rc = (1 == chunk.MajorVersion());
  int count = 0;
  if (rc) rc = ON_TablesIO::ReadCount(file, count, 16);
  for (int i = 0; i < count && rc; i++) {
    ON_UUID id = ON_nil_uuid;
    rc = file.ReadUuid(id);
    if (rc) list.Append(id);
  }
  if (!chunk.End()) rc = false;
  return rc;
}

}  // namespace

ON_HistoryRecord::ON_HistoryRecord() { Destroy(); }

// Also serves as the constructor's initialization and the reset in Read, so a new field must be
// set here.
void ON_HistoryRecord::Destroy() {
  m_record_id = ON_nil_uuid;
  m_version = 0;
  m_command_id = ON_nil_uuid;
  m_descendants.Destroy();
  m_antecedents.Destroy();
}

bool ON_HistoryRecord::IsValid(ON_TextLog* text_log) const {
  if (ON_UuidIsNil(m_record_id)) {
    if (text_log) text_log->Print("History record id is nil.\n");
    return false;
  }
  return true;
}

void ON_HistoryRecord::Dump(ON_TextLog& dump) const {
  dump.Print("history record version %d, %d antecedents, %d descendants\n", m_version, m_antecedents.Count(),
             m_descendants.Count());
}

bool ON_HistoryRecord::Write(ON_BinaryArchive& file) const {
  ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 1, 0);
  if (!chunk.IsOpen()) return false;
  // Descendants go before antecedents here and in Read. Both lists have the same form, so swapping
  // them on one side would give no read error, only exchanged contents.
  bool rc = file.WriteUuid(m_record_id) && file.WriteInt(m_version) && file.WriteUuid(m_command_id) &&
            WriteUuidList(file, m_descendants) && WriteUuidList(file, m_antecedents);
  if (rc) {
    // no recorded values
    ON_WriteChunkGuard values(file, TCODE_ANONYMOUS_CHUNK, 1, 0);
    rc = values.IsOpen();
    if (rc) {
      rc = file.WriteInt(0);
      // The inner chunk has to be closed before the outer one, which encloses it.
      if (!values.End()) rc = false;
    }
  }
  if (!chunk.End()) rc = false;
  return rc;
}

bool ON_HistoryRecord::Read(ON_BinaryArchive& file) {
  Destroy();
  ON_ReadChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  bool rc = (1 == chunk.MajorVersion()) && file.ReadUuid(m_record_id) && file.ReadInt(&m_version) &&
            file.ReadUuid(m_command_id) && ReadUuidList(file, m_descendants) && ReadUuidList(file, m_antecedents);
  // the recorded values are skipped by the chunk bounds
  if (!chunk.End()) rc = false;
  return rc;
}

ON_UUID ON_HistoryRecord::ModelObjectId() const { return m_record_id; }
