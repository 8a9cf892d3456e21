/*
 * Stores a named list of line and space segments and exchanges it with an archive inside a chunk.
 * Read accepts two layouts, chosen by the major version of the chunk: the one Write produces, and
 * one that starts with a component header. Both share ReadSegments for the pattern itself. The
 * chunk is closed on every path once it has opened, and a failed close turns the result into
 * false.
 */
#include "ON_Linetype.h"

#include "../archive/ON_Archive.h"
#include "ON_ComponentIO.h"

ON_OBJECT_IMPLEMENT(ON_Linetype, ON_Object, "26F10A24-7D13-4f05-8FDA-8E364DAF8EA6");

namespace {

// Replaces the contents of segments. If a read fails midway, the segments read so far stay in the
// array and the result is false.
bool ReadSegments(ON_BinaryArchive& file, ON_SimpleArray<ON_LinetypeSegment>& segments) {
  segments.Empty();
  int count = 0;
  // 12 is the size of one stored segment: an 8-byte length and a 4-byte type.
  if (!ON_TablesIO::ReadCount(file, count, 12)) return false;
  for (int i = 0; i < count; i++) {
    ON_LinetypeSegment seg;
    int type = 0;
    if (!file.ReadDouble(&seg.m_length) || !file.ReadInt(&type)) return false;
    // Only 1 means a space; every other number is taken as a line, so the enum never gets an
    // unknown value.
    seg.m_seg_type = (1 == type) ? ON_LinetypeSegment::stSpace : ON_LinetypeSegment::stLine;
    segments.Append(seg);
  }
  return true;
}

}  // namespace

ON_Linetype::ON_Linetype() { Default(); }

void ON_Linetype::Default() {
  m_linetype_index = -1;
  m_linetype_id = ON_nil_uuid;
  m_linetype_name.Destroy();
  m_segments.Destroy();
}

bool ON_Linetype::IsValid(ON_TextLog* text_log) const {
  // A freshly constructed linetype fails this test, as it has neither name nor segments.
  if (m_linetype_name.IsEmpty() || m_segments.Count() < 1) {
    if (text_log) text_log->Print("Linetype needs a name and at least one segment.\n");
    return false;
  }
  return true;
}

void ON_Linetype::Dump(ON_TextLog& dump) const {
  const wchar_t* name = m_linetype_name.Array();
  dump.Print("linetype %d \"%ls\", %d segments\n", m_linetype_index, name ? name : L"", m_segments.Count());
}

// The 1.1 layout inside its own chunk, the same for archives 2 to 4.
bool ON_Linetype::Write(ON_BinaryArchive& file) const {
  ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 1, 1);
  if (!chunk.IsOpen()) return false;
  bool rc = file.WriteInt(m_linetype_index) && file.WriteString(m_linetype_name) && file.WriteInt(m_segments.Count());
  for (int i = 0; i < m_segments.Count() && rc; i++)
    rc = file.WriteDouble(m_segments[i].m_length) && file.WriteInt(static_cast<int>(m_segments[i].m_seg_type));
  // The id comes last because it was added in 1.1; Read takes it only from that minor version on.
  if (rc) rc = file.WriteUuid(m_linetype_id);
  if (!chunk.End()) rc = false;
  return rc;
}

bool ON_Linetype::Read(ON_BinaryArchive& file) {
  Default();
  ON_ReadChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  const int major = chunk.MajorVersion(), minor = chunk.MinorVersion();
  // Stays false for a major version that neither branch handles, and the chunk is still closed
  // below.
  bool rc = false;
  if (1 == major) {
    rc = file.ReadInt(&m_linetype_index) && file.ReadString(m_linetype_name) && ReadSegments(file, m_segments);
    if (rc && minor >= 1) rc = file.ReadUuid(m_linetype_id);
  } else if (2 == major) {
    ON_TablesIO::ComponentHeader header;
    rc = ON_TablesIO::ReadModelAttributesHeader(file, header) && ReadSegments(file, m_segments);
    m_linetype_id = header.id;
    // Without a stored index, the -1 from Default remains.
    if (header.has_index) m_linetype_index = header.index;
    m_linetype_name = header.name;
  }
  if (!chunk.End()) rc = false;
  return rc;
}

ON_UUID ON_Linetype::ModelObjectId() const { return m_linetype_id; }

bool ON_Linetype::SetLinetypeIndex(int linetype_index) {
  m_linetype_index = linetype_index;
  return true;
}
int ON_Linetype::LinetypeIndex() const { return m_linetype_index; }

// Stores the trimmed name even when it is empty; false reports that case.
bool ON_Linetype::SetLinetypeName(const wchar_t* name) {
  m_linetype_name = name;
  m_linetype_name.TrimLeftAndRight();
  return !m_linetype_name.IsEmpty();
}
const wchar_t* ON_Linetype::LinetypeName() const { return m_linetype_name.Array(); }

// Lines and spaces both count: a 2.0 line followed by a 1.0 space gives 3.0. An empty pattern
// gives 0.
double ON_Linetype::PatternLength() const {
  double length = 0.0;
  for (int i = 0; i < m_segments.Count(); i++) length += m_segments[i].m_length;
  return length;
}

int ON_Linetype::SegmentCount() const { return m_segments.Count(); }

// Returns the index of the new segment, so the first one appended gives 0.
int ON_Linetype::AppendSegment(const ON_LinetypeSegment& segment) {
  m_segments.Append(segment);
  return m_segments.Count() - 1;
}

// An index out of range yields a default segment, a line of length 1.0, so check SegmentCount to
// tell it from a real one.
ON_LinetypeSegment ON_Linetype::Segment(int index) const {
  return (index >= 0 && index < m_segments.Count()) ? m_segments[index] : ON_LinetypeSegment();
}

ON_SimpleArray<ON_LinetypeSegment>& ON_Linetype::Segments() { return m_segments; }
const ON_SimpleArray<ON_LinetypeSegment>& ON_Linetype::Segments() const { return m_segments; }
