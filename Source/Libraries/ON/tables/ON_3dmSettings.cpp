/*
 * Holds the document settings and units, and reads and writes them as a table of chunks. Read
 * starts from defaults and takes one of two paths: version 1 archives are searched for a units
 * record, while others are read as a settings table that ends with its own record. Small integers
 * travel in the chunk header as its value, larger settings in the chunk body. Records that are
 * absent or unknown leave the defaults in place.
 */
#include "ON_3dmSettings.h"

#include "../archive/ON_Archive.h"

// ---------------------------------------------------- ON_3dmUnitsAndTolerances

ON_3dmUnitsAndTolerances::ON_3dmUnitsAndTolerances() { Default(); }

void ON_3dmUnitsAndTolerances::Default() {
  m_unit_system = ON::millimeters;
  m_absolute_tolerance = 0.001;
  // Angles are in radians, so this is one degree, about 0.01745.
  m_angle_tolerance = ON_PI / 180.0;
  m_relative_tolerance = 0.01;
  m_distance_display_mode = ON::decimal;
  m_distance_display_precision = 3;
  m_custom_unit_scale = 1.0;
  m_custom_unit_name.Destroy();
}

// Layout 102 (the newest this release knows).
bool ON_3dmUnitsAndTolerances::Write(ON_BinaryArchive& file) const {
  // The leading number tells Read which groups of fields follow. New fields have to go after the
  // custom unit name under a higher number, because the existing ones are found by position.
  return file.WriteInt(102) && file.WriteInt(static_cast<int>(m_unit_system)) &&
         file.WriteDouble(m_absolute_tolerance) && file.WriteDouble(m_angle_tolerance) &&
         file.WriteDouble(m_relative_tolerance) && file.WriteInt(static_cast<int>(m_distance_display_mode)) &&
         file.WriteInt(m_distance_display_precision) && file.WriteDouble(m_custom_unit_scale) &&
         file.WriteString(m_custom_unit_name);
}

bool ON_3dmUnitsAndTolerances::Read(ON_BinaryArchive& file) {
  Default();
  int version = 0;
  if (!file.ReadInt(&version)) return false;
  if (version < 100 || version >= 200) return true;  // unknown layout: defaults, skipped by the record bounds
  int us = 0;
  // Layout 100 ends after these four fields; 101 adds the distance display and 102 the custom
  // unit. A number such as 103 is read like 102 and what it adds stays unread.
  if (!file.ReadInt(&us) || !file.ReadDouble(&m_absolute_tolerance) || !file.ReadDouble(&m_angle_tolerance) ||
      !file.ReadDouble(&m_relative_tolerance))
    return false;
  m_unit_system = ON::UnitSystem(us);
  if (version >= 101) {
    int mode = 0;
    if (!file.ReadInt(&mode) || !file.ReadInt(&m_distance_display_precision)) return false;
    m_distance_display_mode = ON::DistanceDisplayMode(mode);
    // A precision outside 0 to 20 is replaced instead of failing the read, so a stored 25 becomes
    // 3.
    if (m_distance_display_precision < 0 || m_distance_display_precision > 20) m_distance_display_precision = 3;
    if (version >= 102) {
      if (!file.ReadDouble(&m_custom_unit_scale) || !file.ReadString(m_custom_unit_name)) return false;
    }
  }
  return true;
}

void ON_3dmUnitsAndTolerances::Dump(ON_TextLog& dump) const {
  dump.Print("Unit system: %d\n", static_cast<int>(m_unit_system));
  dump.Print("Absolute tolerance: %g\n", m_absolute_tolerance);
  dump.Print("Angle tolerance: %g\n", m_angle_tolerance);
  dump.Print("Relative tolerance: %g\n", m_relative_tolerance);
}

// Factor from the model's units to us. For custom model units the result of UnitScale is
// multiplied by the custom scale: 1000 with a scale of 0.5 gives 500. A scale of zero or less is
// ignored, and a custom us gets no such correction here.
double ON_3dmUnitsAndTolerances::Scale(ON::unit_system us) const {
  double scale = ON::UnitScale(m_unit_system, us);
  if (ON::custom_unit_system == m_unit_system && m_custom_unit_scale > 0.0) scale *= m_custom_unit_scale;
  return scale;
}

// -------------------------------------------------------------- ON_3dmSettings

ON_3dmSettings::ON_3dmSettings() { Default(); }

void ON_3dmSettings::Default() {
  m_model_URL.Destroy();
  m_model_basepoint = ON_3dPoint(0.0, 0.0, 0.0);
  m_ModelUnitsAndTolerances.Default();
  m_PageUnitsAndTolerances.Default();
  m_current_layer_index = 0;
  m_current_font_index = 0;
  m_current_dimstyle_index = 0;
  m_current_material_index = -1;
  m_current_material_source = ON::material_from_layer;
  m_current_color.SetRGB(0, 0, 0);
  m_current_color_source = ON::color_from_layer;
  m_current_wire_density = 1;
  m_linetype_display_scale = 1.0;
}

// Only version 1 takes the search path; any other version number is read as a settings table.
bool ON_3dmSettings::Read(ON_BinaryArchive& file) {
  Default();
  return (1 == file.Archive3dmVersion()) ? ReadV1(file) : ReadV2(file);
}

bool ON_3dmSettings::ReadV2(ON_BinaryArchive& file) {
  // Records may come in any order, and the last of a repeated kind wins. The end-of-table record
  // is required: without it the next chunk fails to open and the read returns false.
  for (;;) {
    ON_ReadChunkGuard chunk(file);
    if (!chunk.IsOpen()) return false;
    const unsigned int tcode = chunk.Typecode();
    const ON__INT64 value = chunk.Value();
    bool rc = true;
    int i = 0;
    switch (tcode) {
      case TCODE_SETTINGS_UNITSANDTOLS: rc = m_ModelUnitsAndTolerances.Read(file); break;
      case TCODE_SETTINGS_CURRENT_LAYER_INDEX:
        // The chunk value is 64 bits wide, so it is checked before it is narrowed to int. A value
        // of -1, or one of 0x7FFFFFFF and above, becomes 0 without failing the read.
        m_current_layer_index = (value >= 0 && value < 0x7FFFFFFF) ? static_cast<int>(value) : 0;
        break;
      case TCODE_SETTINGS_CURRENT_FONT_INDEX:
        m_current_font_index = (value >= 0 && value < 0x7FFFFFFF) ? static_cast<int>(value) : 0;
        break;
      case TCODE_SETTINGS_CURRENT_DIMSTYLE_INDEX:
        m_current_dimstyle_index = (value >= 0 && value < 0x7FFFFFFF) ? static_cast<int>(value) : 0;
        break;
      case TCODE_SETTINGS_CURRENT_MATERIAL_INDEX:
        // Comes from the chunk body and has no range check, so the default index of -1 survives
        // writing and reading.
        rc = file.ReadInt(&m_current_material_index) && file.ReadInt(&i);
        m_current_material_source = ON::ObjectMaterialSource(i);
        break;
      case TCODE_SETTINGS_CURRENT_COLOR:
        rc = file.ReadColor(m_current_color) && file.ReadInt(&i);
        m_current_color_source = ON::ObjectColorSource(i);
        break;
      case TCODE_SETTINGS_CURRENT_WIRE_DENSITY:
        // Unlike the indices above, -1 is accepted here, and a value out of range falls back to
        // the default of 1.
        m_current_wire_density = (value >= -1 && value < 0x7FFFFFFF) ? static_cast<int>(value) : 1;
        break;
      case TCODE_SETTINGS_MODEL_URL: rc = file.ReadString(m_model_URL); break;
      default:
        // views, render and mesh settings, plug-in lists: skipped by their bounds
        break;
    }
    // Closing comes before both tests below, so it also happens after a failed body and for the
    // end-of-table chunk.
    if (!chunk.End()) rc = false;
    if (!rc) return false;
    if (TCODE_ENDOFTABLE == tcode) return true;
  }
}

bool ON_3dmSettings::ReadV1(ON_BinaryArchive& file) {
  // The scan moves through the archive from near its start, so the caller's position is kept and
  // restored at the end.
  const std::size_t pos0 = file.CurrentPosition();
  // the units record is a top-level record somewhere after the 32-byte header
  bool rc = file.SeekFromStart(32);
  // Trouble during the scan only ends it. The units then keep their defaults and the read still
  // succeeds, as they are the only setting taken from version 1 archives.
  while (rc && file.BytesLeft() >= 8) {
    ON_ReadChunkGuard chunk(file);
    if (!chunk.IsOpen()) break;
    const unsigned int tcode = chunk.Typecode();
    if (TCODE_UNIT_AND_TOLERANCES == tcode) {
      int v = 0;
      int us = 0;
      ON_3dmUnitsAndTolerances& ut = m_ModelUnitsAndTolerances;
      // The relative tolerance comes before the angle here, the reverse of
      // ON_3dmUnitsAndTolerances::Read. v is read only to get past it. The unit system is set only
      // if all five reads succeed, and a number outside 0 to 10, such as 11, gives no_unit_system.
      if (file.ReadInt(&v) && file.ReadInt(&us) && file.ReadDouble(&ut.m_absolute_tolerance) &&
          file.ReadDouble(&ut.m_relative_tolerance) && file.ReadDouble(&ut.m_angle_tolerance))
        ut.m_unit_system = (us >= 0 && us <= 10) ? ON::UnitSystem(us) : ON::no_unit_system;
    }
    // Leaves the loop instead of returning, so that the position is still restored.
    if (!chunk.End()) break;
    if (TCODE_ENDOFFILE == tcode) break;
  }
  // The result depends on this seek alone, whether or not a units record was found.
  return file.SeekFromStart(pos0);
}

bool ON_3dmSettings::Write(ON_BinaryArchive& file) const {
  // A long chunk holding what body writes.
  auto section = [&](unsigned int tcode, auto body) {
    ON_WriteChunkGuard chunk(file, tcode, 0);
    if (!chunk.IsOpen()) return false;
    const bool ok = body();
    // End stands first because && would skip it after a failed body and leave the chunk open.
    return chunk.End() && ok;
  };
  bool rc = section(TCODE_SETTINGS_UNITSANDTOLS, [&] { return m_ModelUnitsAndTolerances.Write(file); });
  // A negative index is stored as 0, the same value ReadV2 would put in its place.
  const int layer_index = m_current_layer_index >= 0 ? m_current_layer_index : 0;
  // The index is the chunk's value and there is no body, which is why ReadV2 takes it from Value()
  // and reads nothing from the archive.
  if (rc) rc = ON_WriteChunkGuard(file, TCODE_SETTINGS_CURRENT_LAYER_INDEX, layer_index).End();
  if (rc)
    rc = section(TCODE_SETTINGS_CURRENT_MATERIAL_INDEX, [&] {
      return file.WriteInt(m_current_material_index) && file.WriteInt(static_cast<int>(m_current_material_source));
    });
  if (rc)
    rc = section(TCODE_SETTINGS_CURRENT_COLOR, [&] {
      return file.WriteColor(m_current_color) && file.WriteInt(static_cast<int>(m_current_color_source));
    });
  if (rc) rc = ON_WriteChunkGuard(file, TCODE_SETTINGS_CURRENT_WIRE_DENSITY, m_current_wire_density).End();
  // An empty URL gets no record; on reading, Default has already left the URL empty.
  if (rc && !m_model_URL.IsEmpty())
    rc = section(TCODE_SETTINGS_MODEL_URL, [&] { return file.WriteString(m_model_URL); });
  // ReadV2 returns true only after this record, so the table is not readable without it.
  if (rc) rc = ON_WriteChunkGuard(file, TCODE_ENDOFTABLE, 0).End();
  return rc;
}

void ON_3dmSettings::Dump(ON_TextLog& dump) const {
  const wchar_t* url = m_model_URL.Array();
  dump.Print("Model URL: %ls\n", url ? url : L"");
  m_ModelUnitsAndTolerances.Dump(dump);
  dump.Print("Current layer index: %d\n", m_current_layer_index);
}
