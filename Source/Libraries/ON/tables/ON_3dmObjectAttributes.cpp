/*
 * Keeps the identity, display, plotting and group settings stored with an object, and moves them
 * to and from archives. Read resets the object, then picks one of two layouts from the archive's
 * version numbers. Write produces the older one, a sequence that grows by minor version and is
 * parsed again by ReadV1Layout, so those two must change together. ReadV5Layout handles the other
 * layout, a list of coded items. The mode byte and the visibility flag overlap in meaning, and
 * SetMode and SetVisible keep them in step, while the readers fill both directly.
 */
#include "ON_3dmObjectAttributes.h"

#include "../archive/ON_Archive.h"
#include "ON_ComponentIO.h"

#include <algorithm>

ON_OBJECT_IMPLEMENT(ON_3dmObjectAttributes, ON_Object, "A828C015-09F5-477c-8665-F0482F5D6996");

namespace {

// Display material id that marks "this object lives on a page view" in the
// per-viewport material list of older layouts.
const ON_UUID kPageSpaceMarkerId = {0x9bbb37e9, 0x2131, 0x4fb8, {0xb9, 0xc6, 0x55, 0x24, 0x85, 0x9b, 0x98, 0xb8}};

// Object rendering attributes: read and dropped; the chunk bounds skip them.
bool SkipRenderingAttributes(ON_BinaryArchive& file) { return ON_ReadChunkGuard(file, TCODE_ANONYMOUS_CHUNK).End(); }

// Empty object rendering attributes in the 1.2 layout: no materials, no
// mappings, casts and receives shadows.
bool WriteRenderingAttributes(ON_BinaryArchive& file) {
  ON_WriteChunkGuard chunk(file, TCODE_ANONYMOUS_CHUNK, 1, 2);
  if (!chunk.IsOpen()) return false;
  bool rc = file.WriteInt(0) && file.WriteInt(0) && file.WriteBool(true) && file.WriteBool(true);
  // End is called even after a failed write, so an opened chunk is closed on both outcomes; a
  // failure to close turns a good result into false.
  if (!chunk.End()) rc = false;
  return rc;
}

// Each entry is two 16-byte ids, which gives the 32 passed to ReadCount; group lists pass 4 for
// one int in the same way. On failure the entries read so far stay in the list.
bool ReadDisplayMaterialRefs(ON_BinaryArchive& file, ON_SimpleArray<ON_DisplayMaterialRef>& list) {
  // ReadV1Layout calls this twice on the same list, so without emptying it first the entries of
  // the 1.3 part would appear again beside those of the 1.6 part.
  list.Empty();
  int count = 0;
  if (!ON_TablesIO::ReadCount(file, count, 32)) return false;
  for (int i = 0; i < count; i++) {
    ON_DisplayMaterialRef dmr;
    if (!file.ReadUuid(dmr.m_viewport_id) || !file.ReadUuid(dmr.m_display_material_id)) return false;
    list.Append(dmr);
  }
  return true;
}

}  // namespace

bool ON_DisplayMaterialRef::operator==(const ON_DisplayMaterialRef& other) const {
  return m_viewport_id == other.m_viewport_id && m_display_material_id == other.m_display_material_id;
}

ON_3dmObjectAttributes::ON_3dmObjectAttributes() { Default(); }

// Both readers start from these values, and ReadV5Layout leaves them in place for each item the
// archive omits. Changing a default therefore changes how existing archives read. The nil id means
// that fresh attributes fail IsValid until an id is assigned.
void ON_3dmObjectAttributes::Default() {
  m_uuid = ON_nil_uuid;
  m_name.Destroy();
  m_url.Destroy();
  m_layer_index = 0;
  m_linetype_index = -1;
  m_material_index = -1;
  m_color.SetRGB(0, 0, 0);
  m_plot_color.SetRGB(0, 0, 0);
  m_display_order = 0;
  m_plot_weight_mm = 0.0;
  m_object_decoration = ON::no_object_decoration;
  m_wire_density = 1;
  m_viewport_id = ON_nil_uuid;
  m_space = model_space;
  m_bVisible = true;
  m_dmref.Destroy();
  m_mode = ON::normal_object;
  m_color_source = ON::color_from_layer;
  m_plot_color_source = ON::plot_color_from_layer;
  m_plot_weight_source = ON::plot_weight_from_layer;
  m_material_source = ON::material_from_layer;
  m_linetype_source = ON::linetype_from_layer;
  m_group.Destroy();
}

// Compares the stored bytes, not what the getters return: mode bytes 2 and 18 differ here although
// Mode() gives the same result for both.
bool ON_3dmObjectAttributes::operator==(const ON_3dmObjectAttributes& o) const {
  if (m_uuid != o.m_uuid || m_name != o.m_name || m_url != o.m_url || m_layer_index != o.m_layer_index ||
      m_linetype_index != o.m_linetype_index || m_material_index != o.m_material_index || m_color != o.m_color ||
      m_plot_color != o.m_plot_color || m_display_order != o.m_display_order ||
      m_plot_weight_mm != o.m_plot_weight_mm || m_object_decoration != o.m_object_decoration ||
      m_wire_density != o.m_wire_density || m_viewport_id != o.m_viewport_id || m_space != o.m_space ||
      m_bVisible != o.m_bVisible || m_mode != o.m_mode || m_color_source != o.m_color_source ||
      m_plot_color_source != o.m_plot_color_source || m_plot_weight_source != o.m_plot_weight_source ||
      m_material_source != o.m_material_source || m_linetype_source != o.m_linetype_source)
    return false;
  // Equal counts are required before the loops, which index both arrays with the same i.
  if (m_group.Count() != o.m_group.Count() || m_dmref.Count() != o.m_dmref.Count()) return false;
  // Position matters. AddToGroup keeps indices sorted, but the readers append them in file order,
  // so the same groups in another order compare as different.
  for (int i = 0; i < m_group.Count(); i++)
    if (m_group[i] != o.m_group[i]) return false;
  for (int i = 0; i < m_dmref.Count(); i++)
    if (m_dmref[i] != o.m_dmref[i]) return false;
  return true;
}

// Checks just the id and the layer index, and stops at the first problem. The log is optional; the
// result is the same without one.
bool ON_3dmObjectAttributes::IsValid(ON_TextLog* text_log) const {
  if (ON_UuidIsNil(m_uuid)) {
    if (text_log) text_log->Print("Object id is nil.\n");
    return false;
  }
  if (m_layer_index < 0) {
    if (text_log) text_log->Print("Object layer index %d is negative.\n", m_layer_index);
    return false;
  }
  return true;
}

void ON_3dmObjectAttributes::Dump(ON_TextLog& dump) const {
  // Array() can give null for a string without text, and null must not reach a %ls format, hence
  // the empty literal used below.
  const wchar_t* name = m_name.Array();
  const wchar_t* url = m_url.Array();
  dump.Print("object name = \"%ls\"\n", name ? name : L"");
  dump.Print("object url = \"%ls\"\n", url ? url : L"");
  dump.Print("layer index = %d\n", m_layer_index);
  dump.Print("mode = %d, color source = %d\n", static_cast<int>(m_mode), static_cast<int>(m_color_source));
  dump.Print("color = (%d,%d,%d)\n", m_color.Red(), m_color.Green(), m_color.Blue());
  dump.Print("group count = %d\n", m_group.Count());
}

// Archives of version 2 to 4 get the 1.7 layout of this release.
bool ON_3dmObjectAttributes::Write(ON_BinaryArchive& file) const {
  // The parts below follow the minor versions in order, and ReadV1Layout stops after the last part
  // its minor number covers. A new field can go only at the end, under a higher minor number. Once
  // rc is false nothing more is written.
  bool rc = file.Write3dmChunkVersion(1, 7);
  // 1.0
  if (rc)
    rc = file.WriteUuid(m_uuid) && file.WriteInt(m_layer_index) && file.WriteInt(m_material_index) &&
         file.WriteColor(m_color);
  // ReadV1Layout takes arrowheads from this short only for older archives; the full decoration
  // value is written again as an int in the 1.4 part.
  if (rc) {
    // obsolete line style block; the first short carries the arrowheads
    const short decoration = static_cast<short>(m_object_decoration);
    const short zero = 0;
    // The filler values are dropped on reading, but they have to be present, since the fields
    // after them are found by position alone.
    rc = file.WriteShort(decoration) && file.WriteShort(zero) && file.WriteDouble(0.0) && file.WriteDouble(1.0);
  }
  if (rc)
    rc = file.WriteInt(m_wire_density) && file.WriteChar(m_mode) && file.WriteChar(m_color_source) &&
         file.WriteChar(m_linetype_source) && file.WriteChar(m_material_source) && file.WriteString(m_name) &&
         file.WriteString(m_url);
  // 1.1
  if (rc) {
    rc = file.WriteInt(m_group.Count());
    for (int i = 0; i < m_group.Count() && rc; i++) rc = file.WriteInt(m_group[i]);
  }
  // 1.2
  if (rc) rc = file.WriteBool(m_bVisible);
  // 1.3
  if (rc) {
    // This first copy of the material list has no page-view entry. A reader that knows minor 6
    // replaces it with the second copy further down.
    rc = file.WriteInt(m_dmref.Count());
    for (int i = 0; i < m_dmref.Count() && rc; i++)
      rc = file.WriteUuid(m_dmref[i].m_viewport_id) && file.WriteUuid(m_dmref[i].m_display_material_id);
  }
  // 1.4
  if (rc)
    rc = file.WriteInt(static_cast<int>(m_object_decoration)) && file.WriteChar(m_plot_color_source) &&
         file.WriteColor(m_plot_color) && file.WriteChar(m_plot_weight_source) && file.WriteDouble(m_plot_weight_mm);
  // 1.5
  if (rc) rc = file.WriteInt(m_linetype_index);
  // 1.6: space, then the material list again with the page-view marker
  if (rc) {
    // Only page_space is told apart here, so no_space is stored as 0 and reads back as
    // model_space. The coding differs from item 19 of ReadV5Layout, where 2 means page space.
    const unsigned char space = (page_space == m_space) ? 1 : 0;
    rc = file.WriteChar(space);
  }
  if (rc) {
    // The viewport of a page-space object travels as an extra list entry that pairs it with the
    // marker id. With two materials the count is 3 and the marker entry comes first; ReadV1Layout
    // takes it out again, leaving two materials and m_viewport_id set. In model space, or with a
    // nil viewport id, no entry is added.
    const bool bPageMarker = (page_space == m_space && !ON_UuidIsNil(m_viewport_id));
    rc = file.WriteInt(m_dmref.Count() + (bPageMarker ? 1 : 0));
    if (rc && bPageMarker) rc = file.WriteUuid(m_viewport_id) && file.WriteUuid(kPageSpaceMarkerId);
    for (int i = 0; i < m_dmref.Count() && rc; i++)
      rc = file.WriteUuid(m_dmref[i].m_viewport_id) && file.WriteUuid(m_dmref[i].m_display_material_id);
  }
  // 1.7
  if (rc) rc = WriteRenderingAttributes(file);
  return rc;
}

// Both tests must pass for the item layout: a version 5 archive with library number 200712189
// still goes to ReadV1Layout. ON_3dmProperties::Read can set that number on the archive, so the
// properties have to be read before the objects.
bool ON_3dmObjectAttributes::Read(ON_BinaryArchive& file) {
  Default();
  if (file.Archive3dmVersion() >= 5 && file.ArchiveOpenNURBSVersion() >= 200712190) return ReadV5Layout(file);
  return ReadV1Layout(file);
}

// Accepts any 1.x version. Each part is read only if the minor number covers it, and the method
// returns true where the file's version ends. For a minor above 7, what follows the known parts
// stays unread. A failed read returns false with the fields read so far already changed.
bool ON_3dmObjectAttributes::ReadV1Layout(ON_BinaryArchive& file) {
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 1 != major) return false;
  bool rc = file.ReadUuid(m_uuid) && file.ReadInt(&m_layer_index) && file.ReadInt(&m_material_index) &&
            file.ReadColor(m_color);
  if (!rc) return false;
  {
    short s = 0;
    short s2 = 0;
    double x = 0.0;
    // Only s is used afterwards. The second short and both doubles, the latter read into the same
    // x, are there to move past the block.
    rc = file.ReadShort(&s) && file.ReadShort(&s2) && file.ReadDouble(&x) && file.ReadDouble(&x);
    if (!rc) return false;
    // arrowheads of old curves were kept in the line style pattern
    if (file.Archive3dmVersion() < 4 || file.ArchiveOpenNURBSVersion() < 200503170)
      m_object_decoration = ON::ObjectDecoration(s & ON::both_arrowhead);
  }
  unsigned char c = 0;
  // The mode byte is stored as it comes, because Mode() reduces it on access, whereas the three
  // source bytes below are converted before they are stored.
  rc = file.ReadInt(&m_wire_density) && file.ReadChar(&m_mode);
  if (rc && (rc = file.ReadChar(&c))) m_color_source = static_cast<unsigned char>(ON::ObjectColorSource(c));
  if (rc && (rc = file.ReadChar(&c))) m_linetype_source = static_cast<unsigned char>(ON::ObjectLinetypeSource(c));
  if (rc && (rc = file.ReadChar(&c))) m_material_source = static_cast<unsigned char>(ON::ObjectMaterialSource(c));
  if (rc) rc = file.ReadString(m_name) && file.ReadString(m_url);
  if (!rc) return false;
  // Versions 1.0 and 1.1 carry no visibility flag, so it is derived from the mode; from 1.2 on the
  // stored flag replaces this value.
  m_bVisible = (Mode() != ON::hidden_object);
  if (minor < 1) return true;

  int count = 0;
  if (!ON_TablesIO::ReadCount(file, count, 4)) return false;
  for (int i = 0; i < count; i++) {
    int group_index = -1;
    if (!file.ReadInt(&group_index)) return false;
    // Indices are kept in file order, without the sorting or duplicate check that AddToGroup does.
    m_group.Append(group_index);
  }
  if (minor < 2) return true;
  if (!file.ReadBool(&m_bVisible)) return false;
  if (minor < 3) return true;
  if (!ReadDisplayMaterialRefs(file, m_dmref)) return false;
  if (minor < 4) return true;
  int decoration = 0;
  if (!file.ReadInt(&decoration)) return false;
  // Replaces whatever the line style block supplied above.
  m_object_decoration = ON::ObjectDecoration(decoration);
  rc = file.ReadChar(&c);
  // c is reused for the next source byte, so each one has to be converted and stored before the
  // next ReadChar.
  if (rc) {
    m_plot_color_source = static_cast<unsigned char>(ON::PlotColorSource(c));
    rc = file.ReadColor(m_plot_color) && file.ReadChar(&c);
  }
  if (rc) {
    m_plot_weight_source = static_cast<unsigned char>(ON::PlotWeightSource(c));
    rc = file.ReadDouble(&m_plot_weight_mm);
  }
  // One return serves two cases: false after a failed read, true when a 1.4 file ends here.
  if (!rc || minor < 5) return rc;
  if (!file.ReadInt(&m_linetype_index)) return false;
  if (minor < 6) return true;
  unsigned char space = 0;
  if (!file.ReadChar(&space)) return false;
  m_space = (1 == space) ? page_space : model_space;
  if (!ReadDisplayMaterialRefs(file, m_dmref)) return false;
  // Walking backwards keeps Remove from shifting entries not yet visited. If several entries carry
  // the marker, the one nearest the front decides m_viewport_id, as it is assigned last.
  for (int i = m_dmref.Count() - 1; i >= 0; i--) {
    if (m_dmref[i].m_display_material_id == kPageSpaceMarkerId) {
      m_viewport_id = m_dmref[i].m_viewport_id;
      m_dmref.Remove(i);
    }
  }
  if (minor < 7) return true;
  return SkipRenderingAttributes(file);
}

// Layout of version 5 and later archives: uuid, layer, then only the fields
// that differ from the defaults, each behind an item code, ended by a 0.
bool ON_3dmObjectAttributes::ReadV5Layout(ON_BinaryArchive& file) {
  // Accepts any 2.x version. An item that is absent is not an error; its field keeps the value
  // Default gave it.
  int major = 0;
  int minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || 2 != major) return false;
  if (!file.ReadUuid(m_uuid) || !file.ReadInt(&m_layer_index)) return false;

  unsigned char item = 0;
  if (!file.ReadChar(&item)) return false;
  // Every item code is read in increasing order; the first one this class
  // does not know ends the list, and the chunk bounds skip the rest.
  while (0 != item) {
    bool rc = true;
    unsigned char c = 0;
    // The order of the codes is not checked here. A repeated item overwrites the earlier value,
    // and the group and material lists are emptied before they are refilled.
    switch (item) {
      case 1: rc = file.ReadString(m_name); break;
      case 2: rc = file.ReadString(m_url); break;
      case 3: rc = file.ReadInt(&m_linetype_index); break;
      case 4: rc = file.ReadInt(&m_material_index); break;
      case 5: rc = SkipRenderingAttributes(file); break;
      case 6: rc = file.ReadColor(m_color); break;
      case 7: rc = file.ReadColor(m_plot_color); break;
      case 8: rc = file.ReadDouble(&m_plot_weight_mm); break;
      case 9:
        rc = file.ReadChar(&c);
        m_object_decoration = ON::ObjectDecoration(c);
        break;
      case 10: rc = file.ReadInt(&m_wire_density); break;
      // The flag and the mode in item 12 are stored independently; reading one does not adjust the
      // other, unlike SetMode and SetVisible.
      case 11: rc = file.ReadBool(&m_bVisible); break;
      case 12: rc = file.ReadChar(&m_mode); break;
      // The source bytes of items 13 to 17 are kept as read and pass through the ON converters
      // only in the getters, while ReadV1Layout converts them before storing.
      case 13: rc = file.ReadChar(&m_color_source); break;
      case 14: rc = file.ReadChar(&m_plot_color_source); break;
      case 15: rc = file.ReadChar(&m_plot_weight_source); break;
      case 16: rc = file.ReadChar(&m_material_source); break;
      case 17: rc = file.ReadChar(&m_linetype_source); break;
      case 18: {
        int count = 0;
        rc = ON_TablesIO::ReadCount(file, count, 4);
        m_group.Empty();
        for (int i = 0; i < count && rc; i++) {
          int g = -1;
          rc = file.ReadInt(&g);
          if (rc) m_group.Append(g);
        }
        break;
      }
      case 19:
        rc = file.ReadChar(&c);
        // Any code other than 0 and 2 counts as model space, so an unknown 7 does too.
        m_space = (2 == c) ? page_space : ((0 == c) ? no_space : model_space);
        break;
      case 20: rc = file.ReadUuid(m_viewport_id); break;
      case 21: rc = ReadDisplayMaterialRefs(file, m_dmref); break;
      case 22:
        // Display order belongs to 2.1. In a 2.0 record the code is treated like an unknown one
        // and ends the list with success.
        if (minor < 1) return true;
        rc = file.ReadInt(&m_display_order);
        break;
      // Items carry no length, so an unknown one cannot be stepped over to reach the next; reading
      // has to stop here, keeping what was read.
      default: return true;
    }
    if (!rc) return false;
    if (!file.ReadChar(&item)) return false;
  }
  return true;
}

// Uses the low four bits: a stored 18 gives 18 % 16 = 2. The upper bits stay in m_mode until
// SetMode replaces the whole byte.
ON::object_mode ON_3dmObjectAttributes::Mode() const { return ON::ObjectMode(m_mode % 16); }

void ON_3dmObjectAttributes::SetMode(ON::object_mode mode) {
  int m = static_cast<int>(mode);
  // Values that do not fit in four bits, such as 16, become 0 instead of wrapping in Mode().
  if (m < 0 || m >= 16) m = 0;
  m_mode = static_cast<unsigned char>(m);
  m_bVisible = (ON::hidden_object != m);
}

bool ON_3dmObjectAttributes::IsInstanceDefinitionObject() const { return ON::idef_object == Mode(); }

bool ON_3dmObjectAttributes::IsVisible() const { return m_bVisible; }

void ON_3dmObjectAttributes::SetVisible(bool bVisible) {
  // The early return protects the mode: a locked object that is already visible stays locked,
  // where going on would make it normal.
  if (m_bVisible == bVisible) return;
  m_bVisible = bVisible;
  // An instance definition object changes only its flag and so keeps its membership. For others
  // the former mode is lost: a locked object that is hidden and shown again ends up normal.
  if (ON::idef_object != Mode()) SetMode(bVisible ? ON::normal_object : ON::hidden_object);
}

// This getter and the ones below convert the stored byte on each access, because ReadV5Layout
// stores such bytes unconverted; the setters convert before storing as well.
ON::object_color_source ON_3dmObjectAttributes::ColorSource() const { return ON::ObjectColorSource(m_color_source); }
void ON_3dmObjectAttributes::SetColorSource(ON::object_color_source source) {
  m_color_source = static_cast<unsigned char>(ON::ObjectColorSource(source));
}
ON::object_linetype_source ON_3dmObjectAttributes::LinetypeSource() const {
  return ON::ObjectLinetypeSource(m_linetype_source);
}
void ON_3dmObjectAttributes::SetLinetypeSource(ON::object_linetype_source source) {
  m_linetype_source = static_cast<unsigned char>(ON::ObjectLinetypeSource(source));
}
ON::object_material_source ON_3dmObjectAttributes::MaterialSource() const {
  return ON::ObjectMaterialSource(m_material_source);
}
void ON_3dmObjectAttributes::SetMaterialSource(ON::object_material_source source) {
  m_material_source = static_cast<unsigned char>(ON::ObjectMaterialSource(source));
}
ON::plot_color_source ON_3dmObjectAttributes::PlotColorSource() const {
  return ON::PlotColorSource(m_plot_color_source);
}
void ON_3dmObjectAttributes::SetPlotColorSource(ON::plot_color_source source) {
  m_plot_color_source = static_cast<unsigned char>(ON::PlotColorSource(source));
}
ON::plot_weight_source ON_3dmObjectAttributes::PlotWeightSource() const {
  return ON::PlotWeightSource(m_plot_weight_source);
}
void ON_3dmObjectAttributes::SetPlotWeightSource(ON::plot_weight_source source) {
  m_plot_weight_source = static_cast<unsigned char>(ON::PlotWeightSource(source));
}

int ON_3dmObjectAttributes::GroupCount() const { return m_group.Count(); }
// Returns null for no groups. The pointer refers to the internal array, so do not keep it across
// calls that change the groups.
const int* ON_3dmObjectAttributes::GroupList() const { return (m_group.Count() > 0) ? m_group.Array() : nullptr; }
int ON_3dmObjectAttributes::GetGroupList(ON_SimpleArray<int>& group_list) const {
  group_list = m_group;
  return group_list.Count();
}
// Searches the whole list instead of stopping at a larger index, since lists that come from an
// archive may be unsorted.
bool ON_3dmObjectAttributes::IsInGroup(int group_index) const {
  for (int i = 0; i < m_group.Count(); i++)
    if (m_group[i] == group_index) return true;
  return false;
}
void ON_3dmObjectAttributes::AddToGroup(int group_index) {
  if (group_index < 0 || IsInGroup(group_index)) return;
  // Finds the first index that is not smaller. Adding 7 to 2, 5, 9 stops at position 2 and gives
  // 2, 5, 7, 9; adding 12 runs to the end and appends.
  int at = 0;
  while (at < m_group.Count() && m_group[at] < group_index) at++;
  m_group.Insert(at, group_index);
}
// Removes every occurrence, as an archive can bring in duplicates, and goes backwards so that a
// removal does not shift entries still to be checked.
void ON_3dmObjectAttributes::RemoveFromGroup(int group_index) {
  for (int i = m_group.Count() - 1; i >= 0; i--)
    if (m_group[i] == group_index) m_group.Remove(i);
}
void ON_3dmObjectAttributes::RemoveFromAllGroups() { m_group.Destroy(); }
