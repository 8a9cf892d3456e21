/*
 * Keeps a light's style, colors, position and falloff values, and reads and writes them as one
 * flat run of fields. Read begins with Default, then takes the 1.0 fields and adds the later ones
 * by minor version, deriving the hot spot for files that do not store it. The style decides how
 * the light is treated as geometry: directional lights add their direction to the bounding box,
 * and the others are a single point.
 */
#include "ON_Light.h"

#include "../archive/ON_Archive.h"

ON_OBJECT_IMPLEMENT(ON_Light, ON_Geometry, "85A08513-F383-11d3-BFE7-0010830122F0");

ON_Light::ON_Light() { Default(); }

// Gives a new light its state and supplies the values Read leaves alone when an older file lacks a
// field.
void ON_Light::Default() {
  m_bOn = true;
  m_style = ON::camera_directional_light;
  m_intensity = 1.0;
  m_watts = 0.0;
  m_ambient.SetRGB(0, 0, 0);
  m_diffuse.SetRGB(255, 255, 255);
  m_specular.SetRGB(255, 255, 255);
  m_direction = ON_3dVector(0.0, 0.0, -1.0);
  m_location = ON_3dPoint(0.0, 0.0, 0.0);
  m_length = ON_3dVector(0.0, 0.0, 0.0);
  m_width = ON_3dVector(0.0, 0.0, 0.0);
  m_spot_angle = 180.0;
  m_spot_exponent = 0.0;
  m_hotspot = 1.0;
  m_attenuation = ON_3dVector(1.0, 0.0, 0.0);
  m_shadow_intensity = 1.0;
  m_light_index = 0;
  m_light_id = ON_nil_uuid;
  m_light_name.Destroy();
}

bool ON_Light::IsValid(ON_TextLog* text_log) const {
  const int s = static_cast<int>(m_style);
  // Both ends are excluded: unknown_light_style and light_style_count mark the limits and are not
  // usable styles.
  if (s <= ON::unknown_light_style || s >= ON::light_style_count) {
    if (text_log) text_log->Print("Light style %d is not valid.\n", s);
    return false;
  }
  return true;
}

void ON_Light::Dump(ON_TextLog& dump) const {
  const wchar_t* name = m_light_name.Array();
  dump.Print("light %d \"%ls\" style %d %s\n", m_light_index, name ? name : L"", static_cast<int>(m_style),
             m_bOn ? "on" : "off");
}

// The 1.2 layout for archives 2 to 4.
bool ON_Light::Write(ON_BinaryArchive& file) const {
  // The && chain stops at the first failed write. Its order is the file format, so a new field
  // belongs at the end, with a higher minor version and a matching test in Read.
  return file.Write3dmChunkVersion(1, 2) && file.WriteInt(m_bOn ? 1 : 0) && file.WriteInt(static_cast<int>(m_style)) &&
         file.WriteDouble(m_intensity) && file.WriteDouble(m_watts) && file.WriteColor(m_ambient) &&
         file.WriteColor(m_diffuse) && file.WriteColor(m_specular) && file.WriteVector(m_direction) &&
         file.WritePoint(m_location) && file.WriteDouble(m_spot_angle) && file.WriteDouble(m_spot_exponent) &&
         file.WriteVector(m_attenuation) && file.WriteDouble(m_shadow_intensity) && file.WriteInt(m_light_index) &&
         file.WriteUuid(m_light_id) && file.WriteString(m_light_name) &&
         // 1.1
         file.WriteVector(m_length) && file.WriteVector(m_width) &&
         // 1.2
         file.WriteDouble(m_hotspot);
}

bool ON_Light::Read(ON_BinaryArchive& file) {
  Default();
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  int on = 0;
  int style = 0;
  bool rc = file.ReadInt(&on) && file.ReadInt(&style);
  if (!rc) return false;
  // The switch is stored as an integer, and any nonzero value counts as on.
  m_bOn = (0 != on);
  m_style = ON::LightStyle(style);
  rc = file.ReadDouble(&m_intensity) && file.ReadDouble(&m_watts) && file.ReadColor(m_ambient) &&
       file.ReadColor(m_diffuse) && file.ReadColor(m_specular) && file.ReadVector(m_direction) &&
       file.ReadPoint(m_location) && file.ReadDouble(&m_spot_angle) && file.ReadDouble(&m_spot_exponent) &&
       file.ReadVector(m_attenuation) && file.ReadDouble(&m_shadow_intensity) && file.ReadInt(&m_light_index) &&
       file.ReadUuid(m_light_id) && file.ReadString(m_light_name);
  if (!rc) return false;
  // Must run after the 1.0 fields, since it needs the stored exponent. An exponent of 64 gives 1 -
  // 64/128 = 0.5, and 200 gives -0.5625, which is clamped to 0. The exponent is then cleared
  // because the hot spot now carries its meaning.
  if (minor < 2) {
    // old files kept the hot spot as a spot exponent
    double h = 1.0 - m_spot_exponent / 128.0;
    m_hotspot = (h < 0.0) ? 0.0 : ((h > 1.0) ? 1.0 : h);
    m_spot_exponent = 0.0;
  }
  // Length and width exist from 1.1; a 1.0 file leaves both as the zero vectors set by Default.
  if (minor >= 1) rc = file.ReadVector(m_length) && file.ReadVector(m_width);
  if (rc && minor >= 2) rc = file.ReadDouble(&m_hotspot);
  return rc;
}

ON::object_type ON_Light::ObjectType() const { return ON::light_object; }
ON_UUID ON_Light::ModelObjectId() const { return m_light_id; }
int ON_Light::Dimension() const { return 3; }

// With bGrowBox the box passed in must already hold valid values, because it is only enlarged.
// Without it, the first point overwrites the box. A directional light at (1,2,3) with direction
// (0,0,-1) gives (1,2,2) to (1,2,3).
bool ON_Light::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax) return false;
  ON_3dPoint points[2] = {m_location, m_location};
  int count = 1;
  if (IsDirectionalLight()) {
    points[1] = m_location + m_direction;
    count = 2;
  }
  for (int k = 0; k < count; k++) {
    const double p[3] = {points[k].x, points[k].y, points[k].z};
    for (int i = 0; i < 3; i++) {
      // Only the first point may seed the box; the second must extend it, or the location would be
      // lost.
      if ((!bGrowBox && k == 0) || p[i] < boxmin[i]) boxmin[i] = p[i];
      if ((!bGrowBox && k == 0) || p[i] > boxmax[i]) boxmax[i] = p[i];
    }
  }
  return true;
}

// Length and width are transformed with the location and direction so that all four stay in the
// same frame. Spot angle and attenuation are not changed.
bool ON_Light::Transform(const ON_Xform& xform) {
  TransformUserData(xform);
  m_location = xform * m_location;
  m_direction = xform * m_direction;
  m_length = xform * m_length;
  m_width = xform * m_width;
  return true;
}

// Returns the previous state, not success, so a caller can switch the light and later restore it.
bool ON_Light::Enable(bool bOn) {
  const bool was_on = m_bOn;
  m_bOn = bOn;
  return was_on;
}
bool ON_Light::IsEnabled() const { return m_bOn; }

bool ON_Light::SetStyle(ON::light_style style) {
  m_style = style;
  return true;
}
ON::light_style ON_Light::Style() const { return m_style; }

// Each of these three tests accepts both the camera and the world form of its style.
bool ON_Light::IsPointLight() const { return ON::camera_point_light == m_style || ON::world_point_light == m_style; }
bool ON_Light::IsDirectionalLight() const {
  return ON::camera_directional_light == m_style || ON::world_directional_light == m_style;
}
bool ON_Light::IsSpotLight() const { return ON::camera_spot_light == m_style || ON::world_spot_light == m_style; }
void ON_Light::SetLocation(const ON_3dPoint& location) { m_location = location; }
void ON_Light::SetDirection(const ON_3dVector& direction) { m_direction = direction; }
ON_3dPoint ON_Light::Location() const { return m_location; }
ON_3dVector ON_Light::Direction() const { return m_direction; }
void ON_Light::SetLightName(const wchar_t* name) { m_light_name = name; }
const wchar_t* ON_Light::LightName() const { return m_light_name.Array(); }
void ON_Light::SetLightIndex(int index) { m_light_index = index; }
int ON_Light::LightIndex() const { return m_light_index; }
