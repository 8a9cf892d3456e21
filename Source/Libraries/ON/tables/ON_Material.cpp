/*
 * Holds the colors, finish values and texture file names of a material and converts them to and
 * from several archive layouts. Write picks between two layouts by archive version. Read first
 * checks for the component layout, then uses the stored major version to choose between the flat
 * and the chunked form. The three private readers rely on Read having called Default, since none
 * of the layouts supplies every member. Shine and transparency set through their setters are
 * clamped to a range.
 */
#include "ON_Material.h"

#include "../archive/ON_Archive.h"
#include "ON_ComponentIO.h"

ON_OBJECT_IMPLEMENT(ON_Material, ON_Object, "60B5DBBC-E660-11d3-BFE4-0010830122F0");

namespace {

// Archives of version 6+ written after this date use the component layout.
constexpr unsigned int kFirstMaterialComponentVersion = 2348833910U;

}  // namespace

ON_Material::ON_Material() { Default(); }

// Also the fallback for reading: a value that a layout does not carry, such as reflectivity in the
// flat one, ends up as set here.
void ON_Material::Default() {
  m_material_id = ON_nil_uuid;
  m_material_index = -1;
  m_material_name.Destroy();
  m_flamingo_library.Destroy();
  m_ambient.SetRGB(0, 0, 0);
  m_diffuse.SetRGB(128, 128, 128);
  m_emission.SetRGB(0, 0, 0);
  m_specular.SetRGB(255, 255, 255);
  m_reflection.SetRGB(255, 255, 255);
  m_transparent.SetRGB(255, 255, 255);
  m_index_of_refraction = 1.0;
  m_reflectivity = 0.0;
  m_shine = 0.0;
  m_transparency = 0.0;
  m_bShared = false;
  m_plugin_id = ON_nil_uuid;
  m_bitmap_texture.Destroy();
  m_bump_texture.Destroy();
  m_emap_texture.Destroy();
}

// No state is rejected, not even an empty name or an index of -1.
bool ON_Material::IsValid(ON_TextLog*) const { return true; }

void ON_Material::Dump(ON_TextLog& dump) const {
  dump.Print("index = %d\nname = \"%ls\"\n", m_material_index, m_material_name.Array());
  dump.Print("diffuse = (%d,%d,%d)\n", m_diffuse.Red(), m_diffuse.Green(), m_diffuse.Blue());
  dump.Print("shine = %g, transparency = %g\n", m_shine, m_transparency);
}

// Version 2 and 3 archives get the flat 1.1 layout, version 4 the 2.0 chunk.
bool ON_Material::Write(ON_BinaryArchive& file) const {
  // Versions up to 3 have no place for m_reflectivity, so that value is not saved there.
  if (file.Archive3dmVersion() <= 3) {
    bool rc = file.Write3dmChunkVersion(1, 1) && file.WriteColor(m_ambient) && file.WriteColor(m_diffuse) &&
              file.WriteColor(m_emission) && file.WriteColor(m_specular) && file.WriteDouble(m_shine) &&
              file.WriteDouble(m_transparency);
    // obsolete shadow and wire settings, then the old line style block
    const unsigned char obsolete[4] = {1, 1, 0, 2};
    // Four separate bytes, which ReadFlatLayout reads one by one and discards.
    for (int i = 0; i < 4 && rc; i++) rc = file.WriteChar(obsolete[i]);
    const short zero = 0;
    // Placeholders for the old wire color and line style. They must be written because the texture
    // names are found by position after them.
    if (rc)
      rc = file.WriteColor(ON_Color(0)) && file.WriteShort(zero) && file.WriteShort(zero) && file.WriteDouble(0.0) &&
           file.WriteDouble(1.0);
    // bitmap, bump and environment textures: file, mode, index
    if (rc)
      rc = file.WriteString(m_bitmap_texture) && file.WriteInt(m_bitmap_texture.IsEmpty() ? 0 : 1) && file.WriteInt(0);
    // The mode is 1 when a file name is present and 0 when it is empty. The bump entry has one
    // more double than the other two textures, and the reader has to match that.
    if (rc)
      rc = file.WriteString(m_bump_texture) && file.WriteInt(m_bump_texture.IsEmpty() ? 0 : 1) && file.WriteInt(0) &&
           file.WriteDouble(1.0);
    if (rc)
      rc = file.WriteString(m_emap_texture) && file.WriteInt(m_emap_texture.IsEmpty() ? 0 : 1) && file.WriteInt(0);
    // The plug-in id and library name come before the material name here, unlike in the 2.0
    // layout, where the name follows the index.
    if (rc)
      rc = file.WriteInt(m_material_index) && file.WriteUuid(m_plugin_id) && file.WriteString(m_flamingo_library) &&
           file.WriteString(m_material_name);
    // 1.1
    if (rc)
      rc = file.WriteUuid(m_material_id) && file.WriteColor(m_reflection) && file.WriteColor(m_transparent) &&
           file.WriteDouble(m_index_of_refraction);
    return rc;
  }

  // Two versions are in play: this outer 2.0 selects the layout in Read, while the 1.1 of the
  // chunk tells ReadChunkLayout that the library name is present.
  if (!file.Write3dmChunkVersion(2, 0)) return false;
  ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 1, 1);
  if (!chunk.IsOpen()) return false;
  bool rc = file.WriteUuid(m_material_id) && file.WriteInt(m_material_index) && file.WriteString(m_material_name) &&
            file.WriteUuid(m_plugin_id) && file.WriteColor(m_ambient) && file.WriteColor(m_diffuse) &&
            file.WriteColor(m_emission) && file.WriteColor(m_specular) && file.WriteColor(m_reflection) &&
            file.WriteColor(m_transparent) && file.WriteDouble(m_index_of_refraction) &&
            file.WriteDouble(m_reflectivity) && file.WriteDouble(m_shine) && file.WriteDouble(m_transparency);
  if (rc) {
    // textures: none are written in this layout
    ON_WriteChunkGuard textures(file, TCODE_ANONYMOUS_CHUNK, 1, 0);
    // The inner chunk is written even though its list is empty, because the reader expects a chunk
    // at this point.
    rc = textures.IsOpen();
    if (rc) {
      rc = file.WriteInt(0);
      if (!textures.End()) rc = false;
    }
  }
  if (rc) rc = file.WriteString(m_flamingo_library);
  // Closed whether or not the fields were written, so a failure above does not leave the chunk
  // open.
  if (!chunk.End()) rc = false;
  return rc;
}

bool ON_Material::Read(ON_BinaryArchive& file) {
  Default();
  // Has to come before Read3dmChunkVersion, since the component layout starts directly with a
  // chunk and has no version pair ahead of it. The cast to unsigned is needed because the limit,
  // 2348833910, is larger than a 32-bit int can hold.
  if (file.Archive3dmVersion() >= 60 &&
      static_cast<unsigned int>(file.ArchiveOpenNURBSVersion()) >= kFirstMaterialComponentVersion)
    return ReadComponentLayout(file);
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor)) return false;
  if (1 == major) return ReadFlatLayout(file, minor);
  if (2 == major) return ReadChunkLayout(file);
  // An unknown major version fails and leaves the material in its default state.
  return false;
}

// Shared by the chunk and component readers, which store these ten values in the same order. The
// flat layout has a different order and cannot use it.
bool ON_Material::ReadColorsAndFinish(ON_BinaryArchive& file) {
  return file.ReadColor(m_ambient) && file.ReadColor(m_diffuse) && file.ReadColor(m_emission) &&
         file.ReadColor(m_specular) && file.ReadColor(m_reflection) && file.ReadColor(m_transparent) &&
         file.ReadDouble(&m_index_of_refraction) && file.ReadDouble(&m_reflectivity) && file.ReadDouble(&m_shine) &&
         file.ReadDouble(&m_transparency);
}

// Mirrors the version 3 branch of Write field by field. Obsolete values are read into locals only
// to keep the archive position right.
bool ON_Material::ReadFlatLayout(ON_BinaryArchive& file, int minor) {
  double shine = 0.0;
  double transparency = 0.0;
  bool rc = file.ReadColor(m_ambient) && file.ReadColor(m_diffuse) && file.ReadColor(m_emission) &&
            file.ReadColor(m_specular) && file.ReadDouble(&shine) && file.ReadDouble(&transparency);
  if (!rc) return false;
  // Goes through the setters so that values from the file are brought into range.
  SetShine(shine);
  SetTransparency(transparency);
  unsigned char c = 0;
  for (int i = 0; i < 4 && rc; i++) rc = file.ReadChar(&c);
  ON_Color obsolete_color;
  short s = 0;
  double x = 0.0;
  if (rc)
    rc = file.ReadColor(obsolete_color) && file.ReadShort(&s) && file.ReadShort(&s) && file.ReadDouble(&x) &&
         file.ReadDouble(&x);
  // Texture mode and index are read and dropped; only the file names are kept.
  int mode = 0;
  int index = 0;
  if (rc) rc = file.ReadString(m_bitmap_texture) && file.ReadInt(&mode) && file.ReadInt(&index);
  if (rc) rc = file.ReadString(m_bump_texture) && file.ReadInt(&mode) && file.ReadInt(&index) && file.ReadDouble(&x);
  if (rc) rc = file.ReadString(m_emap_texture) && file.ReadInt(&mode) && file.ReadInt(&index);
  if (rc)
    rc = file.ReadInt(&m_material_index) && file.ReadUuid(m_plugin_id) && file.ReadString(m_flamingo_library) &&
         file.ReadString(m_material_name);
  // A 1.0 record ends here, leaving the id nil and the reflection, transparent color and
  // refraction index at their defaults.
  if (!rc || minor < 1) return rc;
  return file.ReadUuid(m_material_id) && file.ReadColor(m_reflection) && file.ReadColor(m_transparent) &&
         file.ReadDouble(&m_index_of_refraction);
}

// Reads what Write produces for version 4. The texture names are not part of this layout, so they
// stay empty.
bool ON_Material::ReadChunkLayout(ON_BinaryArchive& file) {
  ON_ReadChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  bool rc = file.ReadUuid(m_material_id) && file.ReadInt(&m_material_index) && file.ReadString(m_material_name) &&
            file.ReadUuid(m_plugin_id) && ReadColorsAndFinish(file);
  // texture objects are not kept; their chunk is skipped whole
  if (rc) rc = ON_ReadChunkGuard(file, TCODE_ANONYMOUS_CHUNK).End();
  // The minor version of the chunk decides this, not the outer 2.0; a 1.0 chunk has no library
  // name.
  if (rc && chunk.MinorVersion() >= 1) rc = file.ReadString(m_flamingo_library);
  if (!chunk.End()) rc = false;
  return rc;
}

// Identity comes from the shared component header, followed by the plug-in id and the common color
// block. Textures and library name keep their defaults.
bool ON_Material::ReadComponentLayout(ON_BinaryArchive& file) {
  ON_ReadChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  bool rc = false;
  ON_TablesIO::ComponentHeader header;
  // The version is tested first, so a chunk with another major version is not parsed at all; it is
  // just closed and reported as a failure.
  if (1 == chunk.MajorVersion() && ON_TablesIO::ReadComponentHeader(file, header)) {
    m_material_id = header.id;
    // A header without an index leaves the -1 from Default.
    if (header.has_index) m_material_index = header.index;
    m_material_name = header.name;
    rc = file.ReadUuid(m_plugin_id) && ReadColorsAndFinish(file);
  }
  if (!chunk.End()) rc = false;
  return rc;
}

ON::object_type ON_Material::ObjectType() const { return ON::material_object; }
ON_UUID ON_Material::ModelObjectId() const { return m_material_id; }
int ON_Material::MaterialIndex() const { return m_material_index; }
void ON_Material::SetMaterialIndex(int material_index) { m_material_index = material_index; }
const wchar_t* ON_Material::MaterialName() const { return m_material_name.Array(); }
void ON_Material::SetMaterialName(const wchar_t* name) { m_material_name = name; }
ON_Color ON_Material::Ambient() const { return m_ambient; }
ON_Color ON_Material::Diffuse() const { return m_diffuse; }
ON_Color ON_Material::Emission() const { return m_emission; }
ON_Color ON_Material::Specular() const { return m_specular; }
void ON_Material::SetAmbient(ON_Color c) { m_ambient = c; }
void ON_Material::SetDiffuse(ON_Color c) { m_diffuse = c; }
void ON_Material::SetEmission(ON_Color c) { m_emission = c; }
void ON_Material::SetSpecular(ON_Color c) { m_specular = c; }
double ON_Material::Shine() const { return m_shine; }
// Values outside 0 to MaxShine are moved to the nearer end.
void ON_Material::SetShine(double shine) { m_shine = (shine < 0.0) ? 0.0 : ((shine > MaxShine) ? MaxShine : shine); }
double ON_Material::Transparency() const { return m_transparency; }
// Clamped to 0 through 1: 1.4 is stored as 1.0 and -0.2 as 0.0.
void ON_Material::SetTransparency(double transparency) {
  m_transparency = (transparency < 0.0) ? 0.0 : ((transparency > 1.0) ? 1.0 : transparency);
}
