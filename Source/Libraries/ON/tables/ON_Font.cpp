/*
 * Keeps one text style and moves it to and from archives. Read starts from Defaults() and then
 * branches on the archive version: 60 and above goes to ReadComponentLayout, older archives use a
 * layout whose minor number tells which trailing fields exist. Write produces the older layout
 * alone. The face name sits in a fixed zero-padded buffer that SetFontFaceName fills and IsValid
 * tests. The underlined flag is not saved, so it is false after a Read.
 */
#include "ON_Font.h"

#include "../archive/ON_Archive.h"
#include "ON_ComponentIO.h"

#include <cwchar>

ON_OBJECT_IMPLEMENT(ON_Font, ON_Object, "4F0F51FB-35D0-4865-9998-6D2C6A99721D");

namespace {
// Stays in force when the data holds no ratio, as with minor version 0 or the component layout.
constexpr double kDefaultLinefeedRatio = 1.6;
}

ON_Font::ON_Font() { Defaults(); }

// Must set every field, because the constructor relies on this call alone and Read and
// CreateFontFromFaceName use it to drop the previous state.
void ON_Font::Defaults() {
  m_font_index = -1;
  m_font_id = ON_nil_uuid;
  m_font_name.Destroy();
  for (wchar_t& c : m_facename) c = 0;
  m_font_weight = normal_weight;
  m_font_italic = false;
  m_font_underlined = false;
  m_linefeed_ratio = kDefaultLinefeedRatio;
  // Gives a new font a face, so it passes IsValid before anything else is set.
  SetFontFaceName(L"Arial");
}

bool ON_Font::IsValid(ON_TextLog* text_log) const {
  if (0 == m_facename[0]) {
    if (text_log) text_log->Print("Font has no face name.\n");
    return false;
  }
  return true;
}

void ON_Font::Dump(ON_TextLog& dump) const {
  const wchar_t* name = m_font_name.Array();
  // Passing a null pointer to %ls is undefined, so a missing name is printed as an empty one.
  dump.Print("font %d \"%ls\" face \"%ls\" weight %d%s\n", m_font_index, name ? name : L"", m_facename, m_font_weight,
             m_font_italic ? " italic" : "");
}

// The 1.2 layout, the same for archives 2 to 4.
bool ON_Font::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 2) && file.WriteInt(m_font_index) && file.WriteString(m_font_name);
  if (rc) {
    unsigned short face[64];
    // Each character goes out as a short, which keeps the layout the same whether wchar_t has 16
    // or 32 bits.
    for (int i = 0; i < 64; i++) face[i] = static_cast<unsigned short>(m_facename[i]);
    rc = file.WriteShort(64, face);
  }
  // The order has to match Read. Italic travels as the int 1 or 0, and Read takes any nonzero
  // value as true.
  if (rc)
    rc = file.WriteInt(m_font_weight) && file.WriteInt(m_font_italic ? 1 : 0) && file.WriteDouble(m_linefeed_ratio) &&
         file.WriteUuid(m_font_id);
  return rc;
}

bool ON_Font::Read(ON_BinaryArchive& file) {
  Defaults();
  if (file.Archive3dmVersion() >= 60) return ReadComponentLayout(file);
  int major = 0;
  int minor = 0;
  // Another major number means a different layout and is refused. A higher minor number is
  // accepted, and fields after the id are simply not read.
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  if (!file.ReadInt(&m_font_index) || !file.ReadString(m_font_name)) return false;
  unsigned short face[64];
  if (!file.ReadShort(64, face)) return false;
  for (int i = 0; i < 64; i++) m_facename[i] = static_cast<wchar_t>(face[i]);
  // Forces a terminator. If all 64 stored values are nonzero the last one is lost, but string
  // functions then stop inside the buffer.
  m_facename[63] = 0;
  // Minor 0 ends with the face, so weight, italic and ratio keep their defaults of 400, false and
  // 1.6.
  if (minor < 1) return true;
  int italic = 0;
  if (!file.ReadInt(&m_font_weight) || !file.ReadInt(&italic) || !file.ReadDouble(&m_linefeed_ratio)) return false;
  m_font_italic = (0 != italic);
  // An out-of-range weight falls back to 400: 0 and 1200 become 400, while 100 and 1000 are kept.
  if (m_font_weight < 100 || m_font_weight > 1000) m_font_weight = normal_weight;
  if (minor < 2) return true;
  return file.ReadUuid(m_font_id);
}

// Version 6+ archives keep text styles here: a component header and a font
// description; the rest is skipped.
bool ON_Font::ReadComponentLayout(ON_BinaryArchive& file) {
  ON_ReadChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  bool rc = false;
  ON_TablesIO::ComponentHeader header;
  if (ON_TablesIO::ReadModelAttributesHeader(file, header)) {
    m_font_id = header.id;
    // Without a stored index the -1 set by Defaults() remains.
    if (header.has_index) m_font_index = header.index;
    m_font_name = header.name;
    bool has_description = false;
    rc = file.ReadBool(&has_description);
    if (rc && has_description) {
      ON_wString description;
      rc = file.ReadString(description);
      description.TrimLeftAndRight();
      // A blank description leaves the default face in place and still counts as success. Weight
      // and italic are not taken from it.
      if (rc && !description.IsEmpty()) SetFontFaceName(description.Array());
    }
  }
  // The chunk is closed after a failed read too, and a failed close turns success into failure.
  if (!chunk.End()) rc = false;
  return rc;
}

ON_UUID ON_Font::ModelObjectId() const { return m_font_id; }

// Defaults() has to come first, as it would wipe the later assignments. A null or empty name
// returns false and leaves the face cleared, yet weight and italic are still set.
bool ON_Font::CreateFontFromFaceName(const wchar_t* font_name, bool bBold, bool bItalic) {
  Defaults();
  const bool rc = SetFontFaceName(font_name);
  m_font_name = font_name;
  m_font_weight = bBold ? heavy_weight : normal_weight;
  m_font_italic = bItalic;
  return rc;
}

void ON_Font::SetFontName(const wchar_t* name) { m_font_name = name; }
void ON_Font::SetFontName(const char* name) { m_font_name = name; }
const wchar_t* ON_Font::FontName() const { return m_font_name.Array(); }

// Copies at most 31 characters, so a name of 40 is cut to 31 and the zeros behind it terminate it.
// Null or empty input returns false with the old face already gone. The argument must not point
// into m_facename, which is zeroed before the copy.
bool ON_Font::SetFontFaceName(const wchar_t* face_name) {
  for (wchar_t& c : m_facename) c = 0;
  if (!face_name || !face_name[0]) return false;
  std::wcsncpy(m_facename, face_name, face_name_size - 1);
  return true;
}

bool ON_Font::SetFontFaceName(const char* face_name) {
  ON_wString w(face_name);
  return SetFontFaceName(w.Array());
}

ON_wString ON_Font::FontFaceName() const { return ON_wString(m_facename); }
int ON_Font::FontIndex() const { return m_font_index; }
void ON_Font::SetFontIndex(int font_index) { m_font_index = font_index; }
int ON_Font::FontWeight() const { return m_font_weight; }
void ON_Font::SetFontWeight(int weight) {
  // Weights outside 1 to 1000 are ignored and the old one stays.
  if (weight > 0 && weight <= 1000) m_font_weight = weight;
}
bool ON_Font::IsItalic() const { return m_font_italic; }
void ON_Font::SetIsItalic(bool bItalic) { m_font_italic = bItalic; }
// Bold has no flag of its own but follows from the weight: 700 counts as bold, 600 does not.
bool ON_Font::IsBold() const { return m_font_weight >= heavy_weight; }
// Replaces the exact weight: true turns 900 into 700, and false turns 300 into 400.
void ON_Font::SetBold(bool bBold) { m_font_weight = bBold ? heavy_weight : normal_weight; }
bool ON_Font::IsUnderlined() const { return m_font_underlined; }
void ON_Font::SetUnderlined(bool bUnderlined) { m_font_underlined = bUnderlined; }
double ON_Font::LinefeedRatio() const { return m_linefeed_ratio; }
