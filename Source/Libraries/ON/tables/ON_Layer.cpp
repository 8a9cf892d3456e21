/*
 * Keeps the properties of a layer and moves them to and from an archive. Write emits one fixed
 * sequence of fields, and Read follows the same sequence but stops early when the stored minor
 * version says the later fields are absent. Read starts from Default, so fields an older file
 * lacks keep the values of a new layer. Visibility and locking are two separate flags; Mode and
 * SetMode translate them to and from a single three-way value.
 */
#include "ON_Layer.h"

#include "../archive/ON_Archive.h"

ON_OBJECT_IMPLEMENT(ON_Layer, ON_Object, "95809813-E985-11d3-BFE5-0010830122F0");

ON_Layer::ON_Layer() { Default(); }

// Both the constructor and Read depend on this to give every member a value. Indices start at -1,
// ids at nil, and the plot color at the unset marker that PlotColor tests for.
void ON_Layer::Default() {
  m_layer_index = -1;
  m_layer_id = ON_nil_uuid;
  m_parent_layer_id = ON_nil_uuid;
  m_iges_level = -1;
  m_material_index = -1;
  m_linetype_index = -1;
  m_color.SetRGB(0, 0, 0);
  m_display_material_id = ON_nil_uuid;
  m_plot_color = ON_Color(ON_UNSET_COLOR);
  m_plot_weight_mm = 0.0;
  m_name.Destroy();
  m_bVisible = true;
  m_bLocked = false;
  m_bExpanded = true;
}

bool ON_Layer::IsValid(ON_TextLog* text_log) const {
  if (m_name.IsEmpty()) {
    if (text_log) text_log->Print("Layer name is empty.\n");
    return false;
  }
  return true;
}

void ON_Layer::Dump(ON_TextLog& dump) const {
  // The array pointer can be null for an empty name, so an empty string is printed in its place.
  const wchar_t* name = m_name.Array();
  dump.Print("index = %d\n", m_layer_index);
  dump.Print("name = \"%ls\"\n", name ? name : L"");
  dump.Print("visible = %s, locked = %s\n", m_bVisible ? "true" : "false", m_bLocked ? "true" : "false");
  dump.Print("color = (%d,%d,%d)\n", m_color.Red(), m_color.Green(), m_color.Blue());
}

// Layers are written in the 1.8 layout of this release at every archive version.
bool ON_Layer::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 8);
  // Runs at most once; the loop exists so that a failed step can break out to the single return.
  for (;;) {
    if (!rc) break;
    // obsolete layer mode, still read by old readers
    const int mode = m_bVisible ? 0 : (m_bLocked ? 2 : 1);
    // The order of these fields is the file format. Read must consume them in the same order,
    // including the constant zero it throws away.
    rc = file.WriteInt(mode) && file.WriteInt(m_layer_index) && file.WriteInt(m_iges_level) &&
         file.WriteInt(m_material_index) && file.WriteInt(0) && file.WriteColor(m_color);
    if (!rc) break;
    // obsolete line style block
    const short zero = 0;
    rc = file.WriteShort(zero) && file.WriteShort(zero) && file.WriteDouble(0.0) && file.WriteDouble(1.0);
    if (!rc) break;
    rc = file.WriteString(m_name);
    if (!rc) break;
    // 1.1 .. 1.6
    rc = file.WriteBool(m_bVisible) && file.WriteInt(m_linetype_index) && file.WriteColor(m_plot_color) &&
         file.WriteDouble(m_plot_weight_mm) && file.WriteBool(m_bLocked) && file.WriteUuid(m_layer_id) &&
         file.WriteUuid(m_parent_layer_id) && file.WriteBool(m_bExpanded);
    if (!rc) break;
    // 1.7: rendering attributes, an empty material list
    {
      ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 1, 0);
      rc = chunk.IsOpen();
      if (rc) {
        rc = file.WriteInt(0);
        // End is called even when WriteInt failed, so the chunk is closed on both paths, and a
        // failure to close also fails the write.
        if (!chunk.End()) rc = false;
      }
    }
    if (!rc) break;
    // 1.8
    rc = file.WriteUuid(m_display_material_id);
    break;
  }
  return rc;
}

// Minor versions only add fields at the end, so each test below returns once the stored version is
// used up. A 1.3 file, for instance, ends after the plot color and weight and keeps the default
// lock-independent ids. On failure the layer may be partly filled.
bool ON_Layer::Read(ON_BinaryArchive& file) {
  Default();
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;

  int mode = 0;
  int obsolete = 0;
  bool rc = file.ReadInt(&mode) && file.ReadInt(&m_layer_index) && file.ReadInt(&m_iges_level) &&
            file.ReadInt(&m_material_index) && file.ReadInt(&obsolete) && file.ReadColor(m_color);
  if (!rc) return false;
  // Mode 1 means hidden and 2 means locked. These values stand for 1.0 files; the separate flags
  // replace visibility from 1.1 and locking from 1.4.
  m_bVisible = (1 != mode);
  m_bLocked = (2 == mode);
  {
    // Reads the old line style block into throwaway variables, just to move past it to the name.
    short s = 0;
    double x = 0.0;
    rc = file.ReadShort(&s) && file.ReadShort(&s) && file.ReadDouble(&x) && file.ReadDouble(&x);
  }
  if (rc) rc = file.ReadString(m_name);
  if (!rc || minor < 1) return rc;

  rc = file.ReadBool(&m_bVisible);
  if (!rc || minor < 2) return rc;
  rc = file.ReadInt(&m_linetype_index);
  if (!rc || minor < 3) return rc;
  rc = file.ReadColor(m_plot_color) && file.ReadDouble(&m_plot_weight_mm);
  if (!rc || minor < 4) return rc;
  rc = file.ReadBool(&m_bLocked);
  if (!rc || minor < 5) return rc;
  rc = file.ReadUuid(m_layer_id);
  if (!rc || minor < 6) return rc;
  // some 200505110 files hold garbage in the 1.6 fields
  if (file.ArchiveOpenNURBSVersion() > 200505110) {
    rc = file.ReadUuid(m_parent_layer_id) && file.ReadBool(&m_bExpanded);
    if (!rc) return rc;
  }
  if (minor < 7) return rc;
  // the per-layer render material list is not kept
  rc = ON_ReadChunkGuard(file, TCODE_ANONYMOUS_CHUNK).End();
  // The chunk above is opened and ended at once, which passes over its contents and leaves the
  // archive at the 1.8 field.
  if (!rc) return false;
  if (minor < 8) return rc;
  rc = file.ReadUuid(m_display_material_id);
  // later additions are skipped by the object chunk bounds
  return rc;
}

ON::object_type ON_Layer::ObjectType() const { return ON::layer_object; }

ON_UUID ON_Layer::ModelObjectId() const { return m_layer_id; }

// The name is replaced before it is tested, so false means the layer now has an empty name, not
// that the old one was kept. "  Walls " is stored as "Walls".
bool ON_Layer::SetLayerName(const char* name) {
  m_name = name;
  m_name.TrimLeftAndRight();
  return !m_name.IsEmpty();
}

bool ON_Layer::SetLayerName(const wchar_t* name) {
  m_name = name;
  m_name.TrimLeftAndRight();
  return !m_name.IsEmpty();
}

const ON_wString& ON_Layer::LayerName() const { return m_name; }
void ON_Layer::SetColor(ON_Color color) { m_color = color; }
ON_Color ON_Layer::Color() const { return m_color; }
void ON_Layer::SetPlotColor(ON_Color color) { m_plot_color = color; }
// An unset plot color follows the display color, so a later SetColor also changes the result.
ON_Color ON_Layer::PlotColor() const {
  return (ON_UNSET_COLOR == static_cast<unsigned int>(m_plot_color)) ? m_color : m_plot_color;
}
// Accepts positive weights and exactly -1.0; everything else becomes 0.0. So 0.25 and -1.0 are
// kept, while -2.0 and invalid numbers are stored as 0.0.
void ON_Layer::SetPlotWeight(double plot_weight_mm) {
  m_plot_weight_mm =
      (ON_IsValid(plot_weight_mm) && (plot_weight_mm > 0.0 || -1.0 == plot_weight_mm)) ? plot_weight_mm : 0.0;
}
double ON_Layer::PlotWeight() const { return m_plot_weight_mm; }

bool ON_Layer::SetLayerIndex(int layer_index) {
  m_layer_index = layer_index;
  return true;
}
int ON_Layer::LayerIndex() const { return m_layer_index; }

bool ON_Layer::SetRenderMaterialIndex(int material_index) {
  m_material_index = material_index;
  return true;
}
int ON_Layer::RenderMaterialIndex() const { return m_material_index; }

// -1 is the lowest index accepted. A smaller one is refused and the current index stays in place.
bool ON_Layer::SetLinetypeIndex(int linetype_index) {
  if (linetype_index < -1) return false;
  m_linetype_index = linetype_index;
  return true;
}
int ON_Layer::LinetypeIndex() const { return m_linetype_index; }

bool ON_Layer::SetIgesLevel(int level) {
  m_iges_level = level;
  return true;
}
int ON_Layer::IgesLevel() const { return m_iges_level; }

bool ON_Layer::IsVisible() const { return m_bVisible; }
void ON_Layer::SetVisible(bool bVisible) { m_bVisible = bVisible; }
bool ON_Layer::IsLocked() const { return m_bLocked; }
void ON_Layer::SetLocked(bool bLocked) { m_bLocked = bLocked; }
bool ON_Layer::IsVisibleAndNotLocked() const { return m_bVisible && !m_bLocked; }
bool ON_Layer::IsVisibleAndLocked() const { return m_bVisible && m_bLocked; }

// Hidden wins over locked, so a layer that is both reports hidden_layer.
ON::layer_mode ON_Layer::Mode() const {
  if (!m_bVisible) return ON::hidden_layer;
  return m_bLocked ? ON::locked_layer : ON::normal_layer;
}

// Sets both flags, so hiding a layer this way also unlocks it. Use SetVisible to hide it and keep
// its lock state.
void ON_Layer::SetMode(ON::layer_mode mode) {
  m_bVisible = (ON::hidden_layer != mode);
  m_bLocked = (ON::locked_layer == mode);
}
