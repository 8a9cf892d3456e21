/*
 * Reads and writes hatch patterns together with their dashed lines. UsesComponentLayout picks
 * between two file layouts, and the pattern and each of its lines ask it separately, so both
 * follow the same choice. The older layout is a flat run of fields behind a version number, while
 * the newer one wraps the pattern, its line list and each line in chunks. Write produces only the
 * older layout. Both Read methods reset their object first.
 */
#include "ON_HatchPattern.h"

#include "../archive/ON_Archive.h"
#include "ON_ComponentIO.h"

ON_OBJECT_IMPLEMENT(ON_HatchPattern, ON_Object, "064E7C91-35F6-4734-A446-79FF7CD659E1");

namespace {

// Shared by both layouts, which differ only in what surrounds these fields. On failure the line
// may be left partly filled.
bool ReadHatchLineBody(ON_BinaryArchive& file, ON_HatchLine& line) {
  if (!file.ReadDouble(&line.m_angle) || !file.ReadPoint(line.m_base) || !file.ReadVector(line.m_offset)) return false;
  int count = 0;
  if (!ON_TablesIO::ReadCount(file, count, 8)) return false;
  line.m_dashes.Empty();
  for (int i = 0; i < count; i++) {
    double d = 0.0;
    if (!file.ReadDouble(&d)) return false;
    line.m_dashes.Append(d);
  }
  return true;
}

// Appends to the list without emptying it, so the caller must pass an empty one.
// ON_HatchPattern::Read does so by resetting the pattern first.
bool ReadLines(ON_BinaryArchive& file, ON_ClassArray<ON_HatchLine>& lines) {
  int count = 0;
  if (!ON_TablesIO::ReadCount(file, count, 1)) return false;
  for (int i = 0; i < count; i++) {
    ON_HatchLine line;
    if (!line.Read(file)) return false;
    lines.Append(line);
  }
  return true;
}

// Version 6 archives after this one use the component layout.
bool UsesComponentLayout(const ON_BinaryArchive& file) {
  if (file.Archive3dmVersion() < 60) return false;
  if (file.Archive3dmVersion() > 60) return true;
  // Within version 60 the library number decides: 2348833959 still means the older layout, and
  // 2348833960 is the first to use the component layout. Archives above 60 never get this far.
  return file.ArchiveOpenNURBSVersion() > 2348833956U + 3U;
}

}  // namespace

ON_HatchLine::ON_HatchLine() : m_angle(0.0), m_base(0.0, 0.0), m_offset(0.0, 1.0) {}

// Compares exact values with no tolerance, so lines that differ by rounding are unequal. The dash
// counts are compared first, which lets the loop index both arrays with the same i.
bool ON_HatchLine::operator==(const ON_HatchLine& o) const {
  if (m_angle != o.m_angle || m_base.x != o.m_base.x || m_base.y != o.m_base.y || m_offset.x != o.m_offset.x ||
      m_offset.y != o.m_offset.y || m_dashes.Count() != o.m_dashes.Count())
    return false;
  for (int i = 0; i < m_dashes.Count(); i++)
    if (m_dashes[i] != o.m_dashes[i]) return false;
  return true;
}

// The 1.1 layout of archives 2 to 5.
bool ON_HatchLine::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 1) && file.WriteDouble(m_angle) && file.WritePoint(m_base) &&
            file.WriteVector(m_offset) && file.WriteInt(m_dashes.Count());
  // The count written just before tells the reader how many dashes follow. The loop stops at the
  // first failed write.
  for (int i = 0; i < m_dashes.Count() && rc; i++) rc = file.WriteDouble(m_dashes[i]);
  return rc;
}

bool ON_HatchLine::Read(ON_BinaryArchive& file) {
  *this = ON_HatchLine();
  int major = 0;
  int minor = 0;
  if (!UsesComponentLayout(file)) {
    if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
    return ReadHatchLineBody(file, *this);
  }
  ON_ReadChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  // A wrong major version skips the body, but the chunk is still closed below.
  bool rc = (1 == chunk.MajorVersion()) && ReadHatchLineBody(file, *this);
  if (!chunk.End()) rc = false;
  return rc;
}

ON_HatchPattern::ON_HatchPattern() : m_type(ftSolid), m_hatchpattern_index(-1), m_hatchpattern_id(ON_nil_uuid) {}

// Solid and gradient patterns need no lines, so a new pattern, which starts as solid, is valid.
bool ON_HatchPattern::IsValid(ON_TextLog* text_log) const {
  if (ftLines == m_type && m_lines.Count() < 1) {
    if (text_log) text_log->Print("Line hatch pattern without lines.\n");
    return false;
  }
  return true;
}

void ON_HatchPattern::Dump(ON_TextLog& dump) const {
  const wchar_t* name = m_hatchpattern_name.Array();
  dump.Print("hatch pattern %d \"%ls\" type %d, %d lines\n", m_hatchpattern_index, name ? name : L"",
             static_cast<int>(m_type), m_lines.Count());
}

// The 1.2 layout for archives 2 to 4.
bool ON_HatchPattern::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 2) && file.WriteInt(m_hatchpattern_index) &&
            file.WriteInt(static_cast<int>(m_type)) && file.WriteString(m_hatchpattern_name) &&
            file.WriteString(m_description);
  // Only a line pattern stores a line list. Read makes the same test on the type, so writing a
  // count for other types would make it take that count for part of the id.
  if (rc && ftLines == m_type) {
    rc = file.WriteInt(m_lines.Count());
    for (int i = 0; i < m_lines.Count() && rc; i++) rc = m_lines[i].Write(file);
  }
  // The id comes last because it belongs to minor version 2, and a reader that finds a lower minor
  // number stops before it.
  if (rc) rc = file.WriteUuid(m_hatchpattern_id);
  return rc;
}

bool ON_HatchPattern::Read(ON_BinaryArchive& file) {
  *this = ON_HatchPattern();
  int major = 0;
  int minor = 0;
  int type = 0;
  if (!UsesComponentLayout(file)) {
    if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
    if (!file.ReadInt(&m_hatchpattern_index) || !file.ReadInt(&type) || !file.ReadString(m_hatchpattern_name) ||
        !file.ReadString(m_description))
      return false;
    // The range is checked before the cast: 2 stays gradient, while -1 and 3 become solid. A type
    // replaced this way also means that no line list is read.
    m_type = (type >= 0 && type < ftLast) ? static_cast<eFillType>(type) : ftSolid;
    if (ftLines == m_type && !ReadLines(file, m_lines)) return false;
    if (minor >= 2 && !file.ReadUuid(m_hatchpattern_id)) return false;
    return true;
  }
  ON_ReadChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  bool rc = false;
  // The body runs at most once. Each break is a jump to the shared End() below, and rc becomes
  // true only when every step has worked.
  for (;;) {
    ON_TablesIO::ComponentHeader header;
    if (!ON_TablesIO::ReadComponentHeader(file, header)) break;
    m_hatchpattern_id = header.id;
    if (header.has_index) m_hatchpattern_index = header.index;
    m_hatchpattern_name = header.name;
    if (!file.ReadInt(&type) || !file.ReadString(m_description)) break;
    m_type = (type >= 0 && type < ftLast) ? static_cast<eFillType>(type) : ftSolid;
    // the lines sit in a plain chunk without a version byte
    ON_ReadChunkGuard lines(file);
    if (!lines.IsOpen()) break;
    // The list is read here whatever the fill type, unlike in the older layout.
    const bool lines_rc = ReadLines(file, m_lines);
    // End() is called first in the condition, so the inner chunk is closed even when reading the
    // lines failed.
    if (!lines.End() || !lines_rc) break;
    rc = true;
    break;
  }
  if (!chunk.End()) rc = false;
  return rc;
}

ON_UUID ON_HatchPattern::ModelObjectId() const { return m_hatchpattern_id; }
ON_HatchPattern::eFillType ON_HatchPattern::FillType() const { return m_type; }
void ON_HatchPattern::SetFillType(eFillType type) { m_type = type; }
void ON_HatchPattern::SetName(const wchar_t* name) { m_hatchpattern_name = name; }
const wchar_t* ON_HatchPattern::Name() const { return m_hatchpattern_name.Array(); }
void ON_HatchPattern::SetDescription(const wchar_t* description) { m_description = description; }
const wchar_t* ON_HatchPattern::Description() const { return m_description.Array(); }
// Returns the index of the new line, 0 for the first. The fill type is not changed, so the caller
// must also set ftLines for the lines to be written.
int ON_HatchPattern::AddHatchLine(const ON_HatchLine& line) {
  m_lines.Append(line);
  return m_lines.Count() - 1;
}
int ON_HatchPattern::HatchLineCount() const { return m_lines.Count(); }
