// Version 1 files (Rhino 1.x): no tables, a flat run of chunks after the start
// section. Properties, layers, lights and objects are collected from that run
// in one pass. Objects carry their attributes as chunks after their geometry,
// up to a TCODE_ENDOFTABLE chunk.
//
// Legacy curves, trimmed faces and shells (TCODE_LEGACY_CRV, _FAC, _SHL) carry
// their attributes before the geometry chunk instead, and become curves and
// breps. The RhinoIO NURBS and B-rep records and the version 1 annotation
// records are not converted: they are recorded as skipped objects with the
// class id of the class they would become.
#include "ONX_Model.h"

#include "ONX_ModelInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../brep/ON_Brep.h"
#include "../mesh/ON_Mesh.h"
#include "../mesh/ON_PointGeometry.h"
#include "../annotation/ON_TextDot.h"

namespace onx_internal {

namespace {

// Version 1 strings: a 4-byte length, then that many bytes (no terminator).
bool ReadV1String(ON_BinaryArchive& a, std::string& s, int max_length = 1 << 20) {
  int n = 0;
  if (!a.ReadInt(&n)) return false;
  if (n > max_length || !a.CountFits(n, 1)) return false;
  s.assign(static_cast<std::size_t>(n), '\0');
  if (n > 0 && !a.ReadByte(s.size(), &s[0])) return false;
  s = s.c_str();  // up to an embedded zero
  return true;
}

ON_wString Wide(const std::string& s) { return ON_wString(s.c_str()); }

ON_Color ColorFromRgb(ON__INT64 value) {
  const unsigned int u = static_cast<unsigned int>(static_cast<ON__UINT64>(value));
  return ON_Color(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF));
}

// What the attribute chunks of one object said besides the attributes.
struct V1Extras {
  bool dot = false;
  std::string dot_text;
  bool arrow = false;
  ON_3dVector arrow_direction;
};

}  // namespace

// Reads attribute chunks up to and including the TCODE_ENDOFTABLE chunk that
// ends them (or the end of the enclosing chunk). With another stop_tcode the
// attributes end before the first chunk of that type, which is left unread.
static bool ReadV1Attributes(ON_BinaryArchive& a, ON_3dmObjectAttributes& attr, V1Extras& extras, int layer_count,
                             unsigned int stop_tcode = TCODE_ENDOFTABLE) {
  // Rhino 1 xdata naming the layer of a hidden or locked object
  // (RhHidePrevLayer, RhFreezePrevLayer) is not applied: rhino3dm keeps such
  // objects on the layer of their layer reference, visible.
  for (;;) {
    if (a.BytesLeft() == 0) return true;
    unsigned int tcode = 0;
    ON__INT64 value = 0;
    if (stop_tcode != TCODE_ENDOFTABLE) {
      if (!a.PeekAt3dmBigChunkType(&tcode, &value)) return false;
      if (tcode == stop_tcode) return true;
    }
    ON_ReadChunkGuard chunk(a);
    if (!chunk.IsOpen()) return false;
    tcode = chunk.Typecode();
    value = chunk.Value();
    switch (tcode) {
      case TCODE_LAYERREF:
        if (value >= 0 && value < layer_count) attr.m_layer_index = static_cast<int>(value);
        break;
      case TCODE_RGBDISPLAY: attr.m_color = ColorFromRgb(value); break;
      case TCODE_NAME: {
        std::string s;
        if (ReadV1String(a, s) && !s.empty()) attr.m_name = Wide(s);
        break;
      }
      case TCODE_OPENNURBS_OBJECT | TCODE_CRC | 0x7FFD: a.ReadUuid(attr.m_uuid); break;
      case TCODE_DISP_CPLINES:
        if (value > 0 && value <= 0x7FFFFFFF) attr.m_wire_density = static_cast<int>(value);
        break;
      case TCODE_XDATA: {
        int sizeof_id = 0, sizeof_data = 0;
        if (!a.ReadInt(&sizeof_id) || !a.ReadInt(&sizeof_data)) break;
        if (sizeof_id < 0 || sizeof_data < 0 || !a.CountFits(double(sizeof_id) + sizeof_data, 1)) break;
        std::string id(static_cast<std::size_t>(sizeof_id), '\0');
        if (sizeof_id > 0 && !a.ReadByte(id.size(), &id[0])) break;
        id = id.c_str();
        if (id == "RhAnnotateArrow" && sizeof_data == 24) {
          extras.arrow = a.ReadVector(extras.arrow_direction);
        } else if (id == "RhAnnotateDot") {
          std::string text(static_cast<std::size_t>(sizeof_data), '\0');
          if (sizeof_data > 0 && !a.ReadByte(text.size(), &text[0])) break;
          extras.dot = true;
          extras.dot_text = text.c_str();
        }
        break;
      }
      default: break;
    }
    if (!chunk.End(true)) return false;
    if (tcode == TCODE_ENDOFTABLE) return true;
  }
}

bool ModelReader::ReadVersion1(std::size_t body_start) {
  if (!m_archive.SeekFromStart(body_start)) return false;
  m_model.m_3dm_opennurbs_version = 0;

  auto skip_as = [this](const ON_ClassId* cls) {
    ++m_model.m_skipped_object_count;
    m_model.m_skipped_object_class_ids.Append(cls ? cls->Uuid() : ON_nil_uuid);
  };

  for (;;) {
    if (m_archive.AtEnd()) return true;  // version 1 files may lack an end mark
    ON_ReadChunkGuard record(m_archive);
    if (!record.IsOpen()) {
      Error("a chunk is damaged");
      return false;
    }
    const unsigned int tcode = record.Typecode();
    bool rc = true;
    switch (tcode) {
      case TCODE_SUMMARY: {
        ON_3dmRevisionHistory& h = m_model.m_properties.m_RevisionHistory;
        std::string created, edited;
        int zero = 0;
        rc = ReadV1String(m_archive, created) && m_archive.ReadTime(h.m_create_time) && m_archive.ReadInt(&zero) &&
             ReadV1String(m_archive, edited) && m_archive.ReadTime(h.m_last_edit_time) && m_archive.ReadInt(&zero) &&
             m_archive.ReadInt(&h.m_revision_count);
        h.m_sCreatedBy = Wide(created);
        h.m_sLastEditedBy = Wide(edited);
        rc = true;  // a damaged summary only loses the summary
        break;
      }
      case TCODE_NOTES: {
        ON_3dmNotes& n = m_model.m_properties.m_Notes;
        int visible = 0;
        std::string text;
        if (m_archive.ReadInt(&visible) && m_archive.ReadInt(&n.m_window_left) && m_archive.ReadInt(&n.m_window_top) &&
            m_archive.ReadInt(&n.m_window_right) && m_archive.ReadInt(&n.m_window_bottom) &&
            ReadV1String(m_archive, text)) {
          n.m_bVisible = visible != 0;
          n.m_notes = Wide(text);
        }
        break;
      }
      case TCODE_LAYER: rc = ReadV1Layer(); break;
      case TCODE_RH_POINT: rc = ReadV1Point(); break;
      case TCODE_MESH_OBJECT: rc = ReadV1Mesh(); break;
      case TCODE_RH_SPOTLIGHT: rc = ReadV1SpotLight(); break;
      case TCODE_LEGACY_CRV:
      case TCODE_LEGACY_FAC:
      case TCODE_LEGACY_SHL: rc = ReadV1Legacy(tcode); break;
      case TCODE_RHINOIO_OBJECT_NURBS_CURVE: skip_as(ON_ClassId::ClassId("ON_NurbsCurve")); break;
      case TCODE_RHINOIO_OBJECT_NURBS_SURFACE:
      case TCODE_RHINOIO_OBJECT_BREP: skip_as(ON_ClassId::ClassId("ON_Brep")); break;
      case TCODE_TEXT_BLOCK:
      case TCODE_ANNOTATION_LEADER:
      case TCODE_LINEAR_DIMENSION:
      case TCODE_ANGULAR_DIMENSION:
      case TCODE_RADIAL_DIMENSION: skip_as(nullptr); break;
      case TCODE_ENDOFFILE:
        rc = ReadEndMark(record.Value());
        if (!record.End()) return false;
        return rc;
      default: break;
    }
    if (!record.End(true)) rc = false;
    if (!rc || !m_structure_ok) {
      Error("damaged version 1 record (type code 0x%08X)", tcode);
      return false;
    }
  }
}

// A legacy record: attribute chunks, then the chunk holding the geometry.
// Unknown chunks before that one are passed over.
bool ModelReader::ReadV1Legacy(unsigned int record_tcode) {
  const unsigned int stuff_tcode = record_tcode == TCODE_LEGACY_CRV   ? TCODE_LEGACY_CRVSTUFF
                                   : record_tcode == TCODE_LEGACY_SHL ? TCODE_LEGACY_SHLSTUFF
                                                                      : TCODE_LEGACY_FACSTUFF;
  ON_3dmObjectAttributes attr;
  V1Extras extras;
  if (!ReadV1Attributes(m_archive, attr, extras, m_model.m_layer_table.Count(), stuff_tcode)) return false;
  std::unique_ptr<ON_Object> object;
  for (;;) {
    if (m_archive.BytesLeft() == 0) break;
    ON_ReadChunkGuard chunk(m_archive);
    if (!chunk.IsOpen()) return false;
    const unsigned int tcode = chunk.Typecode();
    if (tcode == stuff_tcode) {
      const int depth = m_archive.ChunkDepth();
      if (stuff_tcode == TCODE_LEGACY_CRVSTUFF)
        object.reset(ON_ReadV1LegacyCurveStuff(m_archive));
      else if (stuff_tcode == TCODE_LEGACY_SHLSTUFF)
        object.reset(ON_ReadV1LegacyShellStuff(m_archive));
      else
        object.reset(ON_ReadV1LegacyFaceStuff(m_archive));
      // A reader that gave up inside a nested chunk leaves it open.
      if (!CloseChunksTo(depth)) {
        m_structure_ok = false;
        return false;
      }
    }
    if (!chunk.End(true)) return false;
    if (tcode == stuff_tcode) break;
  }
  if (object) {
    AddObject(object.release(), attr);
  } else {
    ++m_model.m_damaged_object_count;
    Error("a version 1 %s is damaged", stuff_tcode == TCODE_LEGACY_CRVSTUFF ? "curve" : "surface");
  }
  return true;
}

bool ModelReader::ReadV1Layer() {
  ON_Layer layer;
  layer.SetLayerIndex(m_model.m_layer_table.Count());
  for (;;) {
    if (m_archive.BytesLeft() == 0) break;
    ON_ReadChunkGuard chunk(m_archive);
    if (!chunk.IsOpen()) return false;
    const unsigned int tcode = chunk.Typecode();
    const ON__INT64 value = chunk.Value();
    switch (tcode) {
      case TCODE_LAYERNAME: {
        std::string name;
        if (ReadV1String(m_archive, name, 10000)) layer.SetLayerName(Wide(name).Array());
        break;
      }
      case TCODE_RGB: layer.SetColor(ColorFromRgb(value)); break;
      case TCODE_LAYERSTATE:
        layer.SetVisible(value != 1);  // 1 hidden
        layer.SetLocked(value == 2);   // 2 locked
        break;
      default: break;
    }
    if (!chunk.End(true)) return false;
    if (tcode == TCODE_ENDOFTABLE) break;
  }
  layer.m_layer_id = NewId();
  m_model.m_layer_table.Append(layer);
  return true;
}

bool ModelReader::ReadV1Point() {
  ON_3dPoint point;
  if (!m_archive.ReadPoint(point)) return true;  // damaged record: left out
  ON_3dmObjectAttributes attr;
  V1Extras extras;
  if (!ReadV1Attributes(m_archive, attr, extras, m_model.m_layer_table.Count())) return false;
  if (extras.dot) {
    auto dot = std::make_unique<ON_AnnotationTextDot>();
    dot->point = point;
    dot->m_text = Wide(extras.dot_text.empty() ? std::string(" ") : extras.dot_text);
    AddObject(dot.release(), attr);
    return true;
  }
  // A point with an arrow direction is an annotation arrow from the point.
  if (extras.arrow && extras.arrow_direction.Length() > ON_ZERO_TOLERANCE) {
    auto arrow = std::make_unique<ON_AnnotationArrow>();
    arrow->m_tail = point;
    arrow->m_head = point + extras.arrow_direction;
    AddObject(arrow.release(), attr);
    return true;
  }
  AddObject(new ON_Point(point), attr);
  return true;
}

bool ModelReader::ReadV1Mesh() {
  std::unique_ptr<ON_Mesh> mesh;
  {
    ON_ReadChunkGuard geometry(m_archive);
    if (!geometry.IsOpen()) return false;
    if (geometry.Typecode() == TCODE_COMPRESSED_MESH_GEOMETRY) mesh = ReadV1MeshGeometry();
    if (!geometry.End(true)) return false;
  }
  ON_3dmObjectAttributes attr;
  V1Extras extras;
  if (!ReadV1Attributes(m_archive, attr, extras, m_model.m_layer_table.Count())) return false;
  if (mesh) {
    AddObject(mesh.release(), attr);
  } else {
    ++m_model.m_damaged_object_count;
    Error("a version 1 mesh is damaged");
  }
  return true;
}

// Vertices are 16-bit steps across the bounding box, normals signed bytes,
// texture coordinates 16-bit fractions.
std::unique_ptr<ON_Mesh> ModelReader::ReadV1MeshGeometry() {
  int point_count = 0, face_count = 0, has_normals = 0, has_tcs = 0;
  ON_3dPoint bmin, bmax;
  if (!m_archive.ReadInt(&point_count) || !m_archive.ReadInt(&face_count) || !m_archive.ReadInt(&has_normals) ||
      !m_archive.ReadInt(&has_tcs) || !m_archive.ReadPoint(bmin) || !m_archive.ReadPoint(bmax))
    return nullptr;
  if (point_count <= 0 || face_count <= 0) return nullptr;
  const bool small = point_count < 65535;
  const ON__UINT64 need = static_cast<ON__UINT64>(point_count) * 6u +
                          static_cast<ON__UINT64>(face_count) * (small ? 8u : 16u) +
                          (has_normals ? static_cast<ON__UINT64>(point_count) * 3u : 0u) +
                          (has_tcs ? static_cast<ON__UINT64>(point_count) * 4u : 0u);
  if (!m_archive.CountFits(static_cast<double>(need), 1)) return nullptr;

  auto mesh = std::make_unique<ON_Mesh>(face_count, point_count, has_normals != 0, has_tcs != 0);
  const std::size_t points = static_cast<std::size_t>(point_count);
  // Each array is read whole (the sizes were checked above) and then widened.
  std::vector<unsigned short> steps(4 * std::max(points, static_cast<std::size_t>(face_count)));
  const double dx = (bmax.x - bmin.x) / 65535.0, dy = (bmax.y - bmin.y) / 65535.0, dz = (bmax.z - bmin.z) / 65535.0;
  if (!m_archive.ReadShort(3 * points, steps.data())) return nullptr;
  for (std::size_t i = 0; i < points; ++i) {
    const unsigned short* xyz = &steps[3 * i];
    mesh->m_V.Append(ON_3fPoint(static_cast<float>(dx * xyz[0] + bmin.x), static_cast<float>(dy * xyz[1] + bmin.y),
                                static_cast<float>(dz * xyz[2] + bmin.z)));
  }
  if (small) {
    if (!m_archive.ReadShort(4 * static_cast<std::size_t>(face_count), steps.data())) return nullptr;
    for (int i = 0; i < face_count; ++i) {
      ON_MeshFace f;
      for (int k = 0; k < 4; ++k) f.vi[k] = steps[4 * static_cast<std::size_t>(i) + k];
      mesh->m_F.Append(f);
    }
  } else {
    static_assert(sizeof(ON_MeshFace) == 4 * sizeof(int), "faces are read as their four indices");
    mesh->m_F.SetCount(face_count);
    if (!m_archive.ReadInt(4 * static_cast<std::size_t>(face_count), reinterpret_cast<int*>(mesh->m_F.Array())))
      return nullptr;
  }
  if (has_normals) {
    std::vector<char> n(3 * points);
    if (!m_archive.ReadChar(n.size(), n.data())) return nullptr;
    for (std::size_t i = 0; i < points; ++i)
      mesh->m_N.Append(ON_3fVector(static_cast<signed char>(n[3 * i]) / 127.0f,
                                   static_cast<signed char>(n[3 * i + 1]) / 127.0f,
                                   static_cast<signed char>(n[3 * i + 2]) / 127.0f));
  }
  if (has_tcs) {
    if (!m_archive.ReadShort(2 * points, steps.data())) return nullptr;
    for (std::size_t i = 0; i < points; ++i)
      mesh->m_T.Append(
          ON_2fPoint(static_cast<float>(steps[2 * i] / 65535.0), static_cast<float>(steps[2 * i + 1] / 65535.0)));
  }
  return mesh;
}

bool ModelReader::ReadV1SpotLight() {
  ON_3dPoint origin;
  ON_3dVector xaxis, yaxis;
  double radius = 0, height = 0, hotspot = 0;
  if (!m_archive.ReadPoint(origin) || !m_archive.ReadVector(xaxis) || !m_archive.ReadVector(yaxis) ||
      !m_archive.ReadDouble(&radius) || !m_archive.ReadDouble(&height) || !m_archive.ReadDouble(&hotspot))
    return true;  // damaged record: left out
  ON_3dmObjectAttributes attr;
  V1Extras extras;
  if (!ReadV1Attributes(m_archive, attr, extras, m_model.m_layer_table.Count())) return false;
  const ON_3dVector z = ON_CrossProduct(xaxis, yaxis);
  ONX_Model_RenderLight& entry = m_model.m_light_table.AppendNew();
  ON_Light& light = entry.m_light;
  light.SetStyle(ON::world_spot_light);
  light.SetLocation(origin + height * z);
  ON_3dVector direction = -z;
  if (height > 0.0) direction = height * direction;
  light.SetDirection(direction);
  // ON_Light has no spot setters here; its fields take the same values.
  light.m_spot_exponent = 64.0;
  if (radius > 0.0 && height > 0.0) light.m_spot_angle = std::atan(radius / height) * ON_RADIANS_TO_DEGREES;
  entry.m_attributes = attr;
  entry.m_attributes.m_material_index = -1;
  if (IsNilId(entry.m_attributes.m_uuid)) entry.m_attributes.m_uuid = NewId();
  light.m_light_id = entry.m_attributes.m_uuid;
  return true;
}

}  // namespace onx_internal
