/*
 * Holds the settings of a dimension style and reads and writes them as a versioned record. Each
 * minor version adds fields at the end, so Read starts from the defaults, takes the groups the
 * record's minor version promises and stops there. Settings that an older record lacks therefore
 * keep their default values. Write puts out the groups up to 1.5, and its field order must stay in
 * step with Read.
 */
#include "ON_DimStyle.h"

#include "../archive/ON_Archive.h"

ON_OBJECT_IMPLEMENT(ON_DimStyle, ON_Object, "81BD83D5-7120-41c4-9A57-C449336FF12C");

ON_DimStyle::ON_DimStyle() { SetDefaults(); }

// Sets the fields for both the constructor and Read. A new field needs its default here, or
// reading an old record into a used object would keep the earlier value.
void ON_DimStyle::SetDefaults() {
  m_dimstyle_name = L"Default";
  // -1 marks a style that has no table index yet, and m_fontindex below uses it for no font.
  m_dimstyle_index = -1;
  m_dimstyle_id = ON_nil_uuid;
  m_extextension = 0.5;
  m_extoffset = 0.5;
  m_arrowsize = 1.0;
  m_leaderarrowsize = 1.0;
  m_centermark = 0.5;
  m_textgap = 0.25;
  m_textheight = 1.0;
  m_textalign = ON::dtAboveLine;
  m_arrowtype = solidtriangle;
  m_leaderarrowtype = solidtriangle;
  m_angularunits = 0;
  m_lengthformat = 0;
  m_angleformat = 0;
  m_angleresolution = 2;
  m_lengthresolution = 2;
  m_fontindex = -1;
  m_lengthfactor = 1.0;
  m_bAlternate = false;
  m_alternate_lengthfactor = 25.4;
  m_alternate_lengthformat = 0;
  m_alternate_lengthresolution = 2;
  m_alternate_angleformat = 0;
  m_alternate_angleresolution = 2;
  m_prefix.Destroy();
  m_suffix.Destroy();
  m_alternate_prefix.Destroy();
  m_alternate_suffix.Destroy();
  m_dimextension = 0.0;
  m_bSuppressExtension1 = false;
  m_bSuppressExtension2 = false;
}

bool ON_DimStyle::IsValid(ON_TextLog* text_log) const {
  // Only the name is tested. A style fresh from SetDefaults passes, since it is called Default.
  if (m_dimstyle_name.IsEmpty()) {
    if (text_log) text_log->Print("Dimension style name is empty.\n");
    return false;
  }
  return true;
}

void ON_DimStyle::Dump(ON_TextLog& dump) const {
  // The name may come back as null when the string is empty, and %ls must not receive null.
  const wchar_t* name = m_dimstyle_name.Array();
  dump.Print("dimstyle %d \"%ls\" text height %g arrow size %g\n", m_dimstyle_index, name ? name : L"", m_textheight,
             m_arrowsize);
}

// The 1.5 layout for archives 2 to 4.
bool ON_DimStyle::Write(ON_BinaryArchive& file) const {
  // The order is the file format. Length resolution comes before angle resolution here, unlike in
  // SetDefaults, and swapping them would exchange the two values without any error. New fields
  // belong at the end under a higher minor version.
  return file.Write3dmChunkVersion(1, 5) && file.WriteInt(m_dimstyle_index) && file.WriteString(m_dimstyle_name) &&
         file.WriteDouble(m_extextension) && file.WriteDouble(m_extoffset) && file.WriteDouble(m_arrowsize) &&
         file.WriteDouble(m_centermark) && file.WriteDouble(m_textgap) && file.WriteInt(m_textalign) &&
         file.WriteInt(m_arrowtype) && file.WriteInt(m_angularunits) && file.WriteInt(m_lengthformat) &&
         file.WriteInt(m_angleformat) && file.WriteInt(m_lengthresolution) && file.WriteInt(m_angleresolution) &&
         file.WriteInt(m_fontindex) &&
         // 1.1
         file.WriteDouble(m_textheight) &&
         // 1.2
         file.WriteDouble(m_lengthfactor) && file.WriteString(m_prefix) && file.WriteString(m_suffix) &&
         file.WriteBool(m_bAlternate) && file.WriteDouble(m_alternate_lengthfactor) &&
         file.WriteInt(m_alternate_lengthformat) && file.WriteInt(m_alternate_lengthresolution) &&
         file.WriteInt(m_alternate_angleformat) && file.WriteInt(m_alternate_angleresolution) &&
         file.WriteString(m_alternate_prefix) && file.WriteString(m_alternate_suffix) && file.WriteInt(0) &&
         // 1.3
         file.WriteUuid(m_dimstyle_id) &&
         // 1.4
         file.WriteDouble(m_dimextension) &&
         // 1.5
         file.WriteDouble(m_leaderarrowsize) && file.WriteInt(m_leaderarrowtype) &&
         file.WriteBool(m_bSuppressExtension1) && file.WriteBool(m_bSuppressExtension2);
}

bool ON_DimStyle::Read(ON_BinaryArchive& file) {
  // Must come before the first read. A 1.2 record, for example, ends before the id and the
  // extension settings, so those keep the nil id, 0.0 and false set here.
  SetDefaults();
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || major < 1) return false;
  bool rc = file.ReadInt(&m_dimstyle_index) && file.ReadString(m_dimstyle_name) && file.ReadDouble(&m_extextension) &&
            file.ReadDouble(&m_extoffset) && file.ReadDouble(&m_arrowsize) && file.ReadDouble(&m_centermark) &&
            file.ReadDouble(&m_textgap) && file.ReadInt(&m_textalign) && file.ReadInt(&m_arrowtype) &&
            file.ReadInt(&m_angularunits) && file.ReadInt(&m_lengthformat) && file.ReadInt(&m_angleformat) &&
            file.ReadInt(&m_lengthresolution) && file.ReadInt(&m_angleresolution) && file.ReadInt(&m_fontindex);
  // Covers two cases: a failed read returns false, and a complete 1.0 record returns true.
  if (!rc || minor < 1) return rc;
  if (!file.ReadDouble(&m_textheight)) return false;
  if (minor < 2) return true;
  // Takes up the integer that Write stores as 0 at the end of the 1.2 group. Without it the id
  // would be read four bytes too early.
  int not_used = 0;
  rc = file.ReadDouble(&m_lengthfactor) && file.ReadString(m_prefix) && file.ReadString(m_suffix) &&
       file.ReadBool(&m_bAlternate) && file.ReadDouble(&m_alternate_lengthfactor) &&
       file.ReadInt(&m_alternate_lengthformat) && file.ReadInt(&m_alternate_lengthresolution) &&
       file.ReadInt(&m_alternate_angleformat) && file.ReadInt(&m_alternate_angleresolution) &&
       file.ReadString(m_alternate_prefix) && file.ReadString(m_alternate_suffix) && file.ReadInt(&not_used);
  // The 1.2 group is all or nothing for the result, but fields read before a failure stay in the
  // object.
  if (!rc || minor < 3) return rc;
  if (!file.ReadUuid(m_dimstyle_id)) return false;
  if (minor < 4) return true;
  if (!file.ReadDouble(&m_dimextension)) return false;
  // Minor versions above 5 go on as well and have the 1.5 fields read.
  if (minor < 5) return true;
  // later fields are skipped by the object bounds
  return file.ReadDouble(&m_leaderarrowsize) && file.ReadInt(&m_leaderarrowtype) &&
         file.ReadBool(&m_bSuppressExtension1) && file.ReadBool(&m_bSuppressExtension2);
}

ON_UUID ON_DimStyle::ModelObjectId() const { return m_dimstyle_id; }
void ON_DimStyle::SetName(const wchar_t* name) { m_dimstyle_name = name; }
void ON_DimStyle::SetName(const char* name) { m_dimstyle_name = name; }
// Points into the style's own string, so it should not be kept across a SetName or Read. It can be
// null, as Dump allows for.
const wchar_t* ON_DimStyle::Name() const { return m_dimstyle_name.Array(); }
void ON_DimStyle::SetIndex(int index) { m_dimstyle_index = index; }
int ON_DimStyle::Index() const { return m_dimstyle_index; }
double ON_DimStyle::TextHeight() const { return m_textheight; }
void ON_DimStyle::SetTextHeight(double height) {
  // A height that is invalid, zero or negative is ignored without notice and the old one stays.
  // Read does not pass through this test, so a file can still bring in such a value.
  if (ON_IsValid(height) && height > 0.0) m_textheight = height;
}
double ON_DimStyle::ArrowSize() const { return m_arrowsize; }
void ON_DimStyle::SetArrowSize(double size) {
  // Same rule as for the text height: SetArrowSize(0.0) on a new style leaves the size at 1.0.
  if (ON_IsValid(size) && size > 0.0) m_arrowsize = size;
}
int ON_DimStyle::FontIndex() const { return m_fontindex; }
// Stored unchecked, so that -1 can be used to clear the font.
void ON_DimStyle::SetFontIndex(int font_index) { m_fontindex = font_index; }
