/*
 * Reads and writes the properties records of an archive and stamps new revisions. ON_3dmProperties
 * walks through the chunks and hands each body to the part it belongs to; each part starts its own
 * Read from defaults and reads fields in the order its Write puts them. When writing, a part's
 * IsValid decides whether it gets a chunk at all, so an invalid part comes back as defaults. The
 * library version record goes first because it affects how the archive is read afterwards.
 */
#include "ON_3dmProperties.h"

#include "../archive/ON_Archive.h"
#include "../base/ON_Reproducible.h"

#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

// Returns -1, 0 or 1 from the first field that differs, going from year down to second. For 31
// January and 1 February of one year, months 0 and 1 decide and the days are not looked at.
// Weekday, day of year and daylight saving are ignored, and fields are not normalised.
int CompareTimes(const struct tm& a, const struct tm& b) {
  const int fa[6] = {a.tm_year, a.tm_mon, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec};
  const int fb[6] = {b.tm_year, b.tm_mon, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec};
  for (int i = 0; i < 6; i++) {
    if (fa[i] != fb[i]) return (fa[i] < fb[i]) ? -1 : 1;
  }
  return 0;
}

// A time is set when it is on or after 1 January 1970.
bool TimeIsSet(const struct tm& t) {
  struct tm epoch;
  std::memset(&epoch, 0, sizeof(epoch));
  // Days count from 1 while months count from 0, so only the day and the year, which counts from
  // 1900, need setting after the memset.
  epoch.tm_mday = 1;
  epoch.tm_year = 70;
  return CompareTimes(epoch, t) <= 0;
}

ON_wString CurrentUserName() {
  struct passwd pw;
  struct passwd* result = nullptr;
  char buffer[1024];
  // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested. It
  // also fails if the entry does not fit the buffer; in each such case the name is empty. pw_name
  // points into the local buffer and is turned into a wide string before that goes away.
  if (0 == getpwuid_r(getuid(), &pw, buffer, sizeof(buffer), &result) && result && result->pw_name)
    return ON_wString(result->pw_name);
  return ON_wString();
}

// struct tm counts years from 1900 and months from 0, so year 124 and month 0 print as 2024-01. No
// line break is added; callers supply it.
void PrintTime(ON_TextLog& dump, const struct tm& t) {
  dump.Print("%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// Gives %ls a usable pointer when the string has no buffer. The result belongs to s and must not
// outlive it or a change to it.
const wchar_t* Text(const ON_wString& s) {
  const wchar_t* p = s.Array();
  return p ? p : L"";
}

}  // namespace

// ---------------------------------------------------- ON_3dmRevisionHistory

ON_3dmRevisionHistory::ON_3dmRevisionHistory() { Default(); }

void ON_3dmRevisionHistory::Default() {
  m_sCreatedBy.Destroy();
  m_sLastEditedBy.Destroy();
  std::memset(&m_create_time, 0, sizeof(m_create_time));
  std::memset(&m_last_edit_time, 0, sizeof(m_last_edit_time));
  // Day 0 is not a calendar day. With year 0 this makes 1 January 1900, which TimeIsSet treats as
  // not set, so a default history is empty.
  m_create_time.tm_mday = 1;
  m_last_edit_time.tm_mday = 1;
  m_revision_count = 0;
}

// Not the opposite of IsValid: a history that has just a creator name is neither empty nor valid.
bool ON_3dmRevisionHistory::IsEmpty() const {
  return 0 == m_revision_count && !TimeIsSet(m_create_time) && !TimeIsSet(m_last_edit_time) && m_sCreatedBy.IsEmpty() &&
         m_sLastEditedBy.IsEmpty();
}

// The creation time may be unset, since its 1900 default sorts before any set edit time.
// ON_3dmProperties::Write leaves out a history that fails this test.
bool ON_3dmRevisionHistory::IsValid() const {
  return TimeIsSet(m_last_edit_time) && CompareTimes(m_create_time, m_last_edit_time) <= 0;
}

int ON_3dmRevisionHistory::NewRevision() {
  struct tm now;
  std::memset(&now, 0, sizeof(now));
  std::int64_t fixed = 0;
  // A fixed time from ON_ReproducibleTime takes precedence over the clock. Either one is split
  // into UTC fields below, not local time.
  const time_t gmt = ON_ReproducibleTime(fixed) ? static_cast<time_t>(fixed) : time(nullptr);
  struct tm parts;
  // The fields are copied only on success, so a failed conversion leaves now zeroed instead of
  // holding undefined values.
  if (gmtime_r(&gmt, &parts)) now = parts;
  m_last_edit_time = now;
  m_sLastEditedBy = CurrentUserName();
  // A count of zero or less means no revision yet. A negative one is reset first, so the call
  // returns 1; a count of 4 becomes 5 and leaves the creator alone.
  if (m_revision_count <= 0) {
    m_revision_count = 0;
    m_sCreatedBy = m_sLastEditedBy;
    m_create_time = now;
  }
  m_revision_count++;
  return m_revision_count;
}

bool ON_3dmRevisionHistory::Write(ON_BinaryArchive& file) const {
  return file.Write3dmChunkVersion(1, 0) && file.WriteString(m_sCreatedBy) && file.WriteTime(m_create_time) &&
         file.WriteString(m_sLastEditedBy) && file.WriteTime(m_last_edit_time) && file.WriteInt(m_revision_count);
}

bool ON_3dmRevisionHistory::Read(ON_BinaryArchive& file) {
  Default();
  int major = 0;
  int minor = 0;
  // An unreadable version is an error, but a major number other than 1 is not: the history then
  // stays at its defaults. The minor number is not examined, so 1.x records are read as 1.0.
  if (!file.Read3dmChunkVersion(&major, &minor)) return false;
  if (1 != major) return true;  // a newer layout: skipped by the record bounds
  return file.ReadString(m_sCreatedBy) && file.ReadTime(m_create_time) && file.ReadString(m_sLastEditedBy) &&
         file.ReadTime(m_last_edit_time) && file.ReadInt(&m_revision_count);
}

void ON_3dmRevisionHistory::Dump(ON_TextLog& dump) const {
  if (IsEmpty()) {
    dump.Print("Empty revision history.\n");
    return;
  }
  dump.Print("Created by: %ls\n", Text(m_sCreatedBy));
  dump.Print("Created on: ");
  PrintTime(dump, m_create_time);
  dump.Print("\nLast edited by: %ls\n", Text(m_sLastEditedBy));
  dump.Print("Last edited on: ");
  PrintTime(dump, m_last_edit_time);
  dump.Print("\nRevision count: %d\n", m_revision_count);
}

// -------------------------------------------------------------- ON_3dmNotes

ON_3dmNotes::ON_3dmNotes() { Default(); }

void ON_3dmNotes::Default() {
  m_bVisible = false;
  m_bHTML = false;
  m_notes.Destroy();
  m_window_left = m_window_top = m_window_right = m_window_bottom = 0;
}

// Only the text counts. Notes without text are not written by ON_3dmProperties, so their flags and
// window position are not kept either.
bool ON_3dmNotes::IsValid() const { return !m_notes.IsEmpty(); }
bool ON_3dmNotes::IsEmpty() const { return m_notes.IsEmpty(); }

bool ON_3dmNotes::Write(ON_BinaryArchive& file) const {
  // Flags are stored as ints, with the HTML flag before the text and the visibility flag after it;
  // Read relies on this order, which is not that of the members.
  return file.Write3dmChunkVersion(1, 0) && file.WriteInt(m_bHTML ? 1 : 0) && file.WriteString(m_notes) &&
         file.WriteInt(m_bVisible ? 1 : 0) && file.WriteInt(m_window_left) && file.WriteInt(m_window_top) &&
         file.WriteInt(m_window_right) && file.WriteInt(m_window_bottom);
}

bool ON_3dmNotes::Read(ON_BinaryArchive& file) {
  Default();
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor)) return false;
  if (1 != major) return true;
  int html = 0;
  int visible = 0;
  if (!file.ReadInt(&html) || !file.ReadString(m_notes) || !file.ReadInt(&visible)) return false;
  // Any nonzero value counts as true, not just the 1 that Write stores.
  m_bHTML = (0 != html);
  m_bVisible = (0 != visible);
  return file.ReadInt(&m_window_left) && file.ReadInt(&m_window_top) && file.ReadInt(&m_window_right) &&
         file.ReadInt(&m_window_bottom);
}

void ON_3dmNotes::Dump(ON_TextLog& dump) const { dump.Print("%ls\n", Text(m_notes)); }

// -------------------------------------------------------- ON_3dmApplication

void ON_3dmApplication::Default() {
  m_application_name.Destroy();
  m_application_URL.Destroy();
  m_application_details.Destroy();
}

// The name alone decides. An application with only a URL or details is not empty, yet it is left
// out when the properties are written.
bool ON_3dmApplication::IsValid() const { return !m_application_name.IsEmpty(); }

bool ON_3dmApplication::IsEmpty() const {
  return m_application_name.IsEmpty() && m_application_URL.IsEmpty() && m_application_details.IsEmpty();
}

bool ON_3dmApplication::Write(ON_BinaryArchive& file) const {
  return file.Write3dmChunkVersion(1, 0) && file.WriteString(m_application_name) &&
         file.WriteString(m_application_URL) && file.WriteString(m_application_details);
}

bool ON_3dmApplication::Read(ON_BinaryArchive& file) {
  Default();
  int major = 0;
  int minor = 0;
  return file.Read3dmChunkVersion(&major, &minor) && file.ReadString(m_application_name) &&
         file.ReadString(m_application_URL) && file.ReadString(m_application_details);
}

void ON_3dmApplication::Dump(ON_TextLog& dump) const {
  dump.Print("Name: %ls\nURL: %ls\nDetails: %ls\n", Text(m_application_name), Text(m_application_URL),
             Text(m_application_details));
}

// --------------------------------------------------------- ON_3dmProperties

void ON_3dmProperties::Default() {
  m_RevisionHistory.Default();
  m_Notes.Default();
  m_PreviewImage.Destroy();
  m_Application.Default();
}

bool ON_3dmProperties::Read(ON_BinaryArchive& file) {
  Default();
  // Runs until the end-of-table record. If the data stops before it, opening the next chunk fails
  // and so does the read. Parts without a record keep their defaults.
  for (;;) {
    ON_ReadChunkGuard chunk(file);
    if (!chunk.IsOpen()) return false;
    const unsigned int tcode = chunk.Typecode();
    const ON__INT64 value = chunk.Value();
    bool rc = true;
    switch (tcode) {
      case TCODE_PROPERTIES_OPENNURBS_VERSION:
        // later records are read by the layouts this version implies
        if (value > 0 && value <= 0xFFFFFFFFLL) file.SetArchiveOpenNURBSVersion(static_cast<unsigned int>(value));
        break;
      case TCODE_PROPERTIES_REVISIONHISTORY: rc = m_RevisionHistory.Read(file); break;
      case TCODE_PROPERTIES_NOTES: rc = m_Notes.Read(file); break;
      case TCODE_PROPERTIES_PREVIEWIMAGE: rc = m_PreviewImage.ReadUncompressed(file); break;
      // Both record types fill the same image; Write produces only this compressed one.
      case TCODE_PROPERTIES_COMPRESSED_PREVIEWIMAGE: rc = m_PreviewImage.ReadCompressed(file); break;
      case TCODE_PROPERTIES_APPLICATION: rc = m_Application.Read(file); break;
      default:
        // records of newer versions are skipped by their bounds
        break;
    }
    // The chunk is closed before rc is tested, so this also happens after a failed body, and the
    // end-of-table chunk is closed before the method returns.
    if (!chunk.End()) rc = false;
    if (!rc) return false;
    if (TCODE_ENDOFTABLE == tcode) return true;
  }
}

bool ON_3dmProperties::Write(ON_BinaryArchive& file) const {
  // Has to be the first record, because Read passes the version to the archive as soon as it meets
  // it and version-dependent readers use it from then on.
  bool rc = ON_WriteChunkGuard(file, TCODE_PROPERTIES_OPENNURBS_VERSION, ON::Version()).End();
  // Each part that holds something goes in a chunk of its own.
  auto section = [&](bool present, unsigned int tcode, auto write) {
    // rc is captured by reference, so after one failure the remaining section calls do nothing and
    // need no tests of their own.
    if (!rc || !present) return;
    ON_WriteChunkGuard chunk(file, tcode, 0);
    rc = chunk.IsOpen();
    if (rc) {
      rc = write();
      // Closes the chunk whether or not the body was written in full; either failure makes the
      // whole write fail.
      if (!chunk.End()) rc = false;
    }
  };
  section(m_RevisionHistory.IsValid(), TCODE_PROPERTIES_REVISIONHISTORY, [&] { return m_RevisionHistory.Write(file); });
  section(m_Notes.IsValid(), TCODE_PROPERTIES_NOTES, [&] { return m_Notes.Write(file); });
  section(m_PreviewImage.IsValid(), TCODE_PROPERTIES_COMPRESSED_PREVIEWIMAGE,
          [&] { return m_PreviewImage.WriteCompressed(file); });
  section(m_Application.IsValid(), TCODE_PROPERTIES_APPLICATION, [&] { return m_Application.Write(file); });
  // Read has no other way to finish with success than this record, so it is written even when no
  // part was present.
  if (rc) rc = ON_WriteChunkGuard(file, TCODE_ENDOFTABLE, 0).End();
  return rc;
}

void ON_3dmProperties::Dump(ON_TextLog& dump) const {
  dump.Print("Revision history:\n");
  m_RevisionHistory.Dump(dump);
  dump.Print("Notes:\n");
  m_Notes.Dump(dump);
  dump.Print("Application:\n");
  m_Application.Dump(dump);
  dump.Print("Preview image: %d x %d\n", m_PreviewImage.Width(), m_PreviewImage.Height());
}
