// ONX_Model::Read: the file-level layout of 3DM archives of version 2 and later
// (start section, properties, settings, tables, end mark). Version 1 files have
// no tables; ONX_ModelReadV1.cpp reads those.
//
// The reader walks the top-level chunks in file order instead of seeking for
// each table, so tables that a version lacks or that newer versions add are
// simply met or not met. Damage to the chunk structure (a chunk that overruns
// its parent, a truncated file, a missing end mark) fails the read; a record
// whose contents cannot be read inside a sound chunk is left out and counted.
#include "ONX_Model.h"

#include "ONX_ModelInternal.h"

#include <sys/stat.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <thread>

namespace onx_internal {

ModelReader::ModelReader(ONX_Model& model, ON_BinaryArchive& archive, ON_TextLog* log)
    : m_model(model), m_archive(archive), m_log(log) {}

void ModelReader::Error(const char* format, ...) {
  if (!m_log && !m_part) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  // Where the reader stood tells a user how far the file was sound.
  char line[600];
  std::snprintf(line, sizeof(line), "ERROR: %s (at byte %zu)\n", text, m_archive.CurrentPosition());
  if (m_part)
    m_part_log.push_back(line);
  else
    m_log->Print("%s", line);
}

bool ModelReader::CloseChunksTo(int depth) {
  bool rc = true;
  while (m_archive.ChunkDepth() > depth) {
    if (!m_archive.EndRead3dmChunk(true)) {
      rc = false;
      break;
    }
  }
  return rc && m_archive.ChunkDepth() == depth;
}

int ModelReader::ReadOneObject(ON_Object** object) {
  *object = NULL;
  const int depth = m_archive.ChunkDepth();
  const int skipped_before = m_archive.SkippedObjectCount();
  const int rc = m_archive.ReadObject(object);
  // A failed object read may leave its own chunks open; close them so the
  // caller's chunk bookkeeping stays right.
  if (!CloseChunksTo(depth)) {
    delete *object;
    *object = NULL;
    m_structure_ok = false;
    return 0;
  }
  if (rc == 3) {
    const int skipped_after = m_archive.SkippedObjectCount();
    if (skipped_after > skipped_before)
      m_last_skipped_class = m_archive.SkippedClassIds().back();
    else
      m_last_skipped_class = ON_nil_uuid;
  }
  if (rc != 1) {
    delete *object;
    *object = NULL;
  }
  return rc;
}

bool ModelReader::ReadStartSection() {
  char header[33] = {0};
  if (!m_archive.ReadByte(32, header)) {
    Error("the file is shorter than a 3DM header");
    return false;
  }
  static const char kSignature[] = "3D Geometry File Format ";
  if (0 != std::strncmp(header, kSignature, 24)) {
    // Some programs put other data in front of the 3DM data; look for the
    // signature a limited way into the file.
    const std::size_t kMaxSearch = 32u * 1024u * 1024u;
    bool found = false;
    for (std::size_t n = 0; n < kMaxSearch && !found; ++n) {
      std::memmove(header, header + 1, 31);
      if (!m_archive.ReadByte(1, header + 31)) break;
      found = 0 == std::strncmp(header, kSignature, 24);
    }
    if (!found) {
      Error("the file is not a 3DM file");
      return false;
    }
  }
  int version = 0;
  int i = 24;
  while (i < 32 && header[i] == ' ') ++i;
  if (i == 32) {
    Error("the 3DM header has no version");
    return false;
  }
  for (; i < 32; ++i) {
    if (header[i] < '0' || header[i] > '9') {
      Error("the 3DM header version is not a number");
      return false;
    }
    version = version * 10 + (header[i] - '0');
  }
  // Versions are 1 to 4, then 50, 60, ... for Rhino 5 and later.
  const bool known = (version >= 1 && version <= 4) || (version >= 50 && version % 10 == 0 && version <= 990);
  if (!known) {
    Error("the 3DM version %d is not known", version);
    return false;
  }
  m_archive.SetArchive3dmVersion(version);
  m_model.m_3dm_file_version = version;

  ON_ReadChunkGuard comments(m_archive);
  if (!comments.IsOpen()) {
    Error("the start section is damaged");
    return false;
  }
  const ON__INT64 length = comments.Value();
  bool rc = true;
  if (comments.Typecode() != TCODE_COMMENTBLOCK) {
    Error("the start section comment block is missing");
    rc = false;
  } else if (length > 0x00FFFFFF) {
    Error("the start section comment is unreasonably long");
    rc = false;
  } else if (length > 0) {
    std::string s(static_cast<std::size_t>(length), '\0');
    rc = m_archive.ReadByte(s.size(), &s[0]);
    if (rc) {
      while (!s.empty() && (s.back() == 0 || s.back() == 26)) s.pop_back();
      // Keep the text up to an embedded zero.
      m_model.m_sStartSectionComments = s.c_str();
    }
  }
  if (!comments.End()) rc = false;
  return rc;
}

bool ModelReader::HasV2Body() {
  // Some damaged files carry a version 1 header over a version 2 body: after
  // the comments and optional version 1 fluff comes a table chunk.
  const std::size_t pos = m_archive.CurrentPosition();
  bool v2 = false;
  for (int guard = 0; guard < 1000; ++guard) {
    unsigned int tcode = 0;
    ON__INT64 value = 0;
    if (!m_archive.PeekAt3dmBigChunkType(&tcode, &value)) break;
    const bool fluff = tcode == TCODE_SUMMARY || tcode == TCODE_BITMAPPREVIEW || tcode == TCODE_UNIT_AND_TOLERANCES ||
                       tcode == TCODE_VIEWPORT || tcode == TCODE_LAYER || tcode == TCODE_RENDERMESHPARAMS ||
                       tcode == TCODE_CURRENTLAYER || tcode == TCODE_ANNOTATION_SETTINGS || tcode == TCODE_NOTES ||
                       tcode == TCODE_NAMED_CPLANE || tcode == TCODE_NAMED_VIEW;
    if (!fluff) {
      v2 = (tcode & 0xFFFF0000u) == TCODE_TABLE;
      break;
    }
    if (!m_archive.SkipChunk()) break;
  }
  if (!v2) m_archive.SeekFromStart(pos);
  return v2;
}

// The openNURBS version sits in a short chunk inside the properties table;
// the records that follow depend on it, so take it before anything else.
void ModelReader::PeekOpenNURBSVersion() {
  const std::size_t pos = m_archive.CurrentPosition();
  const int depth = m_archive.ChunkDepth();
  for (int guard = 0; guard < 64; ++guard) {
    if (m_archive.BytesLeft() == 0) break;
    ON_ReadChunkGuard chunk(m_archive);
    if (!chunk.IsOpen()) break;
    const unsigned int tcode = chunk.Typecode();
    const ON__INT64 value = chunk.Value();
    const bool done = tcode == TCODE_PROPERTIES_OPENNURBS_VERSION || tcode == TCODE_ENDOFTABLE;
    if (tcode == TCODE_PROPERTIES_OPENNURBS_VERSION && value > 0 && value < 0x7FFFFFFF)
      m_archive.SetArchiveOpenNURBSVersion(static_cast<unsigned int>(value));
    if (!chunk.End(true) || done) break;
  }
  CloseChunksTo(depth);
  m_archive.SeekFromStart(pos);
}

bool ModelReader::Run() {
  m_model.Destroy();
  if (!m_archive.ReadMode()) {
    Error("the archive is not open for reading");
    return false;
  }
  if (!ReadStartSection()) return false;

  if (m_model.m_3dm_file_version == 1) {
    if (HasV2Body()) {
      m_archive.SetArchive3dmVersion(2);
      m_model.m_3dm_file_version = 2;
    } else {
      const bool rc = ReadVersion1(m_archive.CurrentPosition());
      Finish();
      return rc;
    }
  }

  bool end_mark = false;
  for (;;) {
    if (m_archive.AtEnd()) break;
    ON_ReadChunkGuard table(m_archive);
    if (!table.IsOpen()) {
      Error("a chunk is damaged");
      m_structure_ok = false;
      break;
    }
    const unsigned int tcode = table.Typecode();
    bool rc = true;
    switch (tcode) {
      case TCODE_PROPERTIES_TABLE:
        PeekOpenNURBSVersion();
        if (!m_model.m_properties.Read(m_archive)) Error("the properties table is damaged");
        break;
      case TCODE_SETTINGS_TABLE:
        if (!m_model.m_settings.Read(m_archive)) Error("the settings table is damaged");
        break;
      case TCODE_BITMAP_TABLE:
        rc = ReadPointerTable<ON_Bitmap>(TCODE_BITMAP_RECORD, m_model.m_bitmap_table, "bitmap");
        break;
      case TCODE_TEXTURE_MAPPING_TABLE:
        rc = ReadTable<ON_TextureMapping>(TCODE_TEXTURE_MAPPING_RECORD, m_model.m_texture_mapping_table,
                                          "texture mapping");
        break;
      case TCODE_MATERIAL_TABLE:
        rc = ReadTable<ON_Material>(TCODE_MATERIAL_RECORD, m_model.m_material_table, "material");
        break;
      case TCODE_LINETYPE_TABLE:
        rc = ReadTable<ON_Linetype>(TCODE_LINETYPE_RECORD, m_model.m_linetype_table, "linetype");
        break;
      case TCODE_LAYER_TABLE: rc = ReadTable<ON_Layer>(TCODE_LAYER_RECORD, m_model.m_layer_table, "layer"); break;
      case TCODE_GROUP_TABLE: rc = ReadTable<ON_Group>(TCODE_GROUP_RECORD, m_model.m_group_table, "group"); break;
      case TCODE_FONT_TABLE: rc = ReadTable<ON_Font>(TCODE_FONT_RECORD, m_model.m_font_table, "font"); break;
      case TCODE_DIMSTYLE_TABLE:
        rc = ReadTable<ON_DimStyle>(TCODE_DIMSTYLE_RECORD, m_model.m_dimstyle_table, "dimension style");
        break;
      case TCODE_HATCHPATTERN_TABLE:
        rc = ReadTable<ON_HatchPattern>(TCODE_HATCHPATTERN_RECORD, m_model.m_hatch_pattern_table, "hatch pattern");
        break;
      case TCODE_INSTANCE_DEFINITION_TABLE:
        rc = ReadTable<ON_InstanceDefinition>(TCODE_INSTANCE_DEFINITION_RECORD, m_model.m_idef_table,
                                              "instance definition");
        break;
      case TCODE_HISTORYRECORD_TABLE:
        rc = ReadPointerTable<ON_HistoryRecord>(TCODE_HISTORYRECORD_RECORD, m_model.m_history_record_table,
                                                "history record");
        break;
      case TCODE_LIGHT_TABLE: rc = ReadRecords(TCODE_LIGHT_RECORD, [this] { return ReadLightRecord(); }); break;
      case TCODE_OBJECT_TABLE: rc = ReadObjectTable(); break;
      case TCODE_USER_TABLE: rc = ReadUserTable(); break;
      case TCODE_ENDOFFILE:
        rc = ReadEndMark(table.Value());
        end_mark = rc;
        break;
      default:
        // Tables of newer versions and anything else this model does not hold.
        break;
    }
    if (!table.End()) rc = false;
    if (!rc) {
      Error("damaged table (type code 0x%08X)", tcode);
      m_structure_ok = false;
      break;
    }
    if (end_mark) break;
  }
  if (m_structure_ok && !end_mark) {
    Error("the file ends without an end mark; it is truncated");
    m_structure_ok = false;
  }
  Finish();
  return m_structure_ok;
}

void ModelReader::Finish() {
  m_model.m_crc_error_count = m_archive.BadCRCCount();
  m_model.m_3dm_opennurbs_version = static_cast<int>(m_archive.ArchiveOpenNURBSVersion());
  if (m_model.m_crc_error_count > 0) Error("%d CRC errors", m_model.m_crc_error_count);
  if (m_archive.ChunkDepth() != 0) CloseChunksTo(0);
}

bool ModelReader::ReadRecords(unsigned int record_tcode, const std::function<bool()>& read_record, std::size_t most) {
  for (std::size_t n = 0; n < most; ++n) {
    if (m_archive.BytesLeft() == 0) return true;  // table without its end marker
    ON_ReadChunkGuard record(m_archive);
    if (!record.IsOpen()) return false;
    bool rc = true;
    const bool end = record.Typecode() == TCODE_ENDOFTABLE;
    if (record.Typecode() == record_tcode) rc = read_record();
    if (!record.End()) rc = false;
    if (!rc || !m_structure_ok) return false;
    if (end) return true;
  }
  return true;
}

template <class T, class Table>
bool ModelReader::ReadTable(unsigned int record_tcode, Table& table, const char* what) {
  return ReadRecords(record_tcode, [&]() {
    ON_Object* p = NULL;
    const int rc = ReadOneObject(&p);
    if (rc == 1) {
      if (const T* entry = T::Cast(p)) {
        table.Append(*entry);
      } else {
        Error("a %s record holds another class", what);
      }
      delete p;
    } else if (rc == 0) {
      Error("a %s record is damaged", what);
    }
    return m_structure_ok;
  });
}

template <class T, class Table>
bool ModelReader::ReadPointerTable(unsigned int record_tcode, Table& table, const char* what) {
  return ReadRecords(record_tcode, [&]() {
    ON_Object* p = NULL;
    const int rc = ReadOneObject(&p);
    if (rc == 1) {
      if (T* entry = T::Cast(p)) {
        table.Append(entry);
        p = NULL;
      } else {
        Error("a %s record holds another class", what);
      }
      delete p;
    } else if (rc == 0) {
      Error("a %s record is damaged", what);
    }
    return m_structure_ok;
  });
}

// Object and light records hold the object (an openNURBS class chunk), then
// chunks with its attributes, and end with an end chunk.
bool ModelReader::ReadRecordBody(unsigned int attributes_tcode, unsigned int end_tcode, ON_Object** object,
                                 ON_3dmObjectAttributes& attributes, bool* skipped, bool* damaged) {
  *object = NULL;
  *skipped = false;
  *damaged = false;
  bool have_object = false;
  for (;;) {
    if (m_archive.BytesLeft() == 0) break;
    unsigned int tcode = 0;
    ON__INT64 value = 0;
    if (!m_archive.PeekAt3dmBigChunkType(&tcode, &value)) return false;
    if (tcode == TCODE_OPENNURBS_CLASS && !have_object) {
      have_object = true;
      const int rc = ReadOneObject(object);
      if (!m_structure_ok) return false;
      if (rc == 3) *skipped = true;
      if (rc == 0) *damaged = true;
      continue;
    }
    ON_ReadChunkGuard chunk(m_archive);
    if (!chunk.IsOpen()) return false;
    if (chunk.Typecode() == attributes_tcode) {
      if (!attributes.Read(m_archive)) {
        *damaged = true;
        attributes.Default();
      }
    }
    // Attribute user data and history chunks are passed over.
    if (!chunk.End()) return false;
    if (chunk.Typecode() == end_tcode) break;
  }
  return true;
}

bool ModelReader::ReadObjectRecord() {
  ON_Object* object = NULL;
  ON_3dmObjectAttributes attributes;
  bool skipped = false, damaged = false;
  if (!ReadRecordBody(TCODE_OBJECT_RECORD_ATTRIBUTES, TCODE_OBJECT_RECORD_END, &object, attributes, &skipped,
                      &damaged)) {
    delete object;
    return false;
  }
  if (skipped) {
    ++m_model.m_skipped_object_count;
    m_model.m_skipped_object_class_ids.Append(m_last_skipped_class);
  }
  if (!object) {
    if (damaged) {
      ++m_model.m_damaged_object_count;
      Error("an object record is damaged");
    }
    return true;
  }
  if (damaged) Error("the attributes of an object are damaged");
  AddObject(object, attributes);
  return true;
}

void ModelReader::AddObject(ON_Object* object, const ON_3dmObjectAttributes& attributes) {
  ONX_Model_Object& entry = m_model.m_object_table.AppendNew();
  entry.m_attributes = attributes;
  if (!m_part && IsNilId(entry.m_attributes.m_uuid)) entry.m_attributes.m_uuid = NewId();
  entry.m_object = object;
  entry.m_bDeleteObject = true;
}

// ------------------------------------------------------------ object table
// A large object table held in memory is read on two cores: its records are
// independent chunks, so a second reader, over the same bytes, reads the
// second half while this one reads the first. Its results are taken only when
// this reader ends exactly where the second half starts; they are then taken
// in order (objects, counts, log lines and kernel messages), so the model and
// everything reported are those of reading the records in turn. When the
// second reader meets damage, its work is dropped and this reader goes on into
// the second half itself.

struct ModelReader::TableSplit {
  const ON_Read3dmBufferArchive* memory = nullptr;  // the archive being read, as a memory archive
  std::size_t record = 0;                           // the first record of the second half
  std::size_t offset = 0;                           // where it starts
  std::size_t count = 0;                            // records in the table, its end record included
};

namespace {
constexpr std::size_t kTwoCoreTableBytes = std::size_t{256} << 10;
}  // namespace

bool ModelReader::ReadObjectTable() {
  TableSplit split;
  if (FindObjectTableSplit(split)) return ReadObjectTableOnTwoCores(split);
  return ReadRecords(TCODE_OBJECT_RECORD, [this] { return ReadObjectRecord(); });
}

// Steps over the table's records by their lengths alone. A record this cannot
// step over leaves the table to be read in turn, which reports it.
bool ModelReader::FindObjectTableSplit(TableSplit& split) {
  const auto* memory = split.memory = dynamic_cast<const ON_Read3dmBufferArchive*>(&m_archive);
  ON_3DM_BIG_CHUNK table{};
  if (!memory || std::thread::hardware_concurrency() < 2 || !m_archive.GetCurrentChunk(table)) return false;
  const auto* bytes = static_cast<const unsigned char*>(memory->Buffer());
  const std::size_t first = m_archive.CurrentPosition();
  const std::size_t end = std::min(static_cast<std::size_t>(table.m_end_offset), memory->SizeOfBuffer());
  if (end < first || end - first < kTwoCoreTableBytes) return false;
  const std::size_t length_size = m_archive.SizeofChunkLength();
  std::vector<std::size_t> starts;
  for (std::size_t at = first;;) {
    starts.push_back(at);
    if (end - at < 4 + length_size) return false;
    ON__UINT32 tcode = 0;
    std::memcpy(&tcode, bytes + at, 4);
    ON__INT64 length = 0;
    if (length_size == 8) {
      std::memcpy(&length, bytes + at + 4, 8);
    } else {
      ON__INT32 length32 = 0;
      std::memcpy(&length32, bytes + at + 4, 4);
      length = length32;
    }
    at += 4 + length_size;
    if (0 == (tcode & TCODE_SHORT)) {
      if (length < 0 || static_cast<ON__UINT64>(length) > end - at) return false;
      at += static_cast<std::size_t>(length);
    }
    if (tcode == TCODE_ENDOFTABLE) break;
  }
  // Halves of about equal work: a record costs about as much as its bytes and
  // kRecordBytes more for what every record takes (chunks, attributes, the
  // object's allocations). Measured on tables of many small meshes and few
  // large ones, in either order.
  constexpr std::size_t kRecordBytes = 700;
  split.count = starts.size();
  const std::size_t half = ((end - first) + split.count * kRecordBytes) / 2;
  for (std::size_t n = 1; n < split.count; ++n) {
    if ((starts[n] - first) + n * kRecordBytes >= half) {
      split.record = n;
      split.offset = starts[n];
      break;
    }
  }
  // The second half holds at least one record besides the end record.
  return split.record > 0 && split.record + 1 < split.count;
}

bool ModelReader::ReadObjectTableOnTwoCores(const TableSplit& split) {
  const ON_Read3dmBufferArchive& memory = *split.memory;
  // Both cores read; a thread inflating ahead would only compete.
  m_archive.EndInflatingAhead();

  ONX_Model part_model;
  ON_Read3dmBufferArchive part_archive(memory.SizeOfBuffer(), memory.Buffer(), false, m_archive.Archive3dmVersion(),
                                       m_archive.ArchiveOpenNURBSVersion());
  part_archive.EndInflatingAhead();
  ModelReader part(part_model, part_archive, nullptr);
  part.m_part = true;
  const std::size_t part_records = split.count - split.record;
  // Both tables are sized once: growing copies every entry taken so far.
  part_model.m_object_table.Reserve(part_records);
  m_model.m_object_table.Reserve(static_cast<std::size_t>(m_model.m_object_table.Count()) + split.count);
  ON_HeldMessages part_messages;
  bool part_ok = false;
  std::thread second;
  try {
    second = std::thread([&] {
      const ON_HeldMessages::Scope held(part_messages);
      try {
        part_ok = part_archive.SeekFromStart(split.offset) &&
                  part.ReadRecords(
                      TCODE_OBJECT_RECORD, [&part] { return part.ReadObjectRecord(); }, part_records) &&
                  part.m_structure_ok;
      } catch (const std::exception&) {
        part_ok = false;  // the records are read in turn below
      }
    });
  } catch (const std::exception&) {
    // no thread to be had: one core reads the table
  }

  bool first_ok = false;
  {
    // Joins on every way out, an exception from this half's reading included.
    const struct Join {
      std::thread& t;
      ~Join() {
        if (t.joinable()) t.join();
      }
    } join{second};
    first_ok = ReadRecords(
        TCODE_OBJECT_RECORD, [this] { return ReadObjectRecord(); }, split.record);
  }
  if (!first_ok) return false;
  if (!part_ok || m_archive.CurrentPosition() != split.offset)
    return ReadRecords(TCODE_OBJECT_RECORD, [this] { return ReadObjectRecord(); });

  if (m_log)
    for (const std::string& line : part.m_part_log) m_log->Print("%s", line.c_str());
  part_messages.Release();
  m_archive.AddCountsOf(part_archive);
  m_model.m_skipped_object_count += part_model.m_skipped_object_count;
  m_model.m_skipped_object_class_ids.Append(part_model.m_skipped_object_class_ids.Count(),
                                            part_model.m_skipped_object_class_ids.Array());
  m_model.m_damaged_object_count += part_model.m_damaged_object_count;
  for (int i = 0; i < part_model.m_object_table.Count(); ++i) {
    ONX_Model_Object& entry = part_model.m_object_table[i];
    AddObject(const_cast<ON_Object*>(entry.m_object), entry.m_attributes);
    entry.m_bDeleteObject = false;  // now this model's
  }
  return m_archive.SeekFromStart(part_archive.CurrentPosition());
}

bool ModelReader::ReadLightRecord() {
  ON_Object* object = NULL;
  ON_3dmObjectAttributes attributes;
  bool skipped = false, damaged = false;
  if (!ReadRecordBody(TCODE_LIGHT_RECORD_ATTRIBUTES, TCODE_LIGHT_RECORD_END, &object, attributes, &skipped, &damaged)) {
    delete object;
    return false;
  }
  const ON_Light* light = ON_Light::Cast(object);
  if (light) {
    ONX_Model_RenderLight& entry = m_model.m_light_table.AppendNew();
    entry.m_light = *light;
    entry.m_attributes = attributes;
    if (IsNilId(entry.m_light.m_light_id)) {
      if (IsNilId(entry.m_attributes.m_uuid)) entry.m_attributes.m_uuid = NewId();
      entry.m_light.m_light_id = entry.m_attributes.m_uuid;
    }
  } else if (object || damaged) {
    Error("a light record is damaged");
  }
  delete object;
  return true;
}

bool ModelReader::ReadUserTable() {
  ONX_Model_UserData ud;
  bool have_uuid = false;
  bool have_record = false;
  for (;;) {
    if (m_archive.BytesLeft() == 0) break;
    ON_ReadChunkGuard chunk(m_archive);
    if (!chunk.IsOpen()) return false;
    const unsigned int tcode = chunk.Typecode();
    bool rc = true;
    if (tcode == TCODE_USER_TABLE_UUID) {
      rc = m_archive.ReadUuid(ud.m_uuid);
      have_uuid = rc;
      // Newer files add a header chunk: saved-as-goo flag, archive and openNURBS versions.
      if (rc && m_archive.BytesLeft() > 0) {
        ON_ReadChunkGuard header(m_archive, TCODE_USER_TABLE_RECORD_HEADER);
        if (header.IsOpen()) {
          bool goo = false;
          int v3dm = 0, von = 0;
          if (m_archive.ReadBool(&goo) && m_archive.ReadInt(&v3dm) && m_archive.ReadInt(&von)) {
            ud.m_usertable_3dm_version = v3dm;
            ud.m_usertable_opennurbs_version = von;
          }
          if (!header.End()) rc = false;
        }
      }
    } else if (tcode == TCODE_USER_RECORD) {
      const ON__UINT64 left = m_archive.BytesLeft();
      ud.m_goo.m_typecode = tcode;
      ud.m_goo.m_value = static_cast<ON__INT64>(left);
      ud.m_goo.m_data.SetCount(0);
      if (left > 0) {
        ud.m_goo.m_data.SetCapacity(static_cast<int>(left));
        ud.m_goo.m_data.SetCount(static_cast<int>(left));
        rc = m_archive.ReadByte(static_cast<std::size_t>(left), ud.m_goo.m_data.Array());
      }
      have_record = rc;
    }
    if (!chunk.End()) rc = false;
    if (!rc) return false;
    if (tcode == TCODE_ENDOFTABLE) break;
  }
  if (have_uuid && have_record) {
    if (ud.m_usertable_3dm_version == 0) {
      ud.m_usertable_3dm_version = m_model.m_3dm_file_version;
      ud.m_usertable_opennurbs_version = static_cast<int>(m_archive.ArchiveOpenNURBSVersion());
    }
    m_model.m_userdata_table.Append(ud);
  }
  return true;
}

bool ModelReader::ReadEndMark(ON__INT64 length) {
  // The chunk holds the length of the file: 8 bytes in version 5+, else 4.
  if (length >= 8 && m_archive.SizeofChunkLength() == 8) {
    ON__INT64 v = 0;
    if (!m_archive.ReadBigInt(&v)) return false;
    m_model.m_file_length = static_cast<std::size_t>(v);
    return true;
  }
  if (length < 4) return false;
  unsigned int v = 0;
  if (!m_archive.ReadInt(&v)) return false;
  m_model.m_file_length = v;
  return true;
}

}  // namespace onx_internal

bool ONX_Model::Read(ON_BinaryArchive& archive, ON_TextLog* error_log) {
  onx_internal::ModelReader reader(*this, archive, error_log);
  return reader.Run();
}

ON_String ON_LastReadError(const ON_wString& error_log_text) {
  const std::string prefix = "ERROR: ";
  std::string text = ON_String(error_log_text).Array();
  const std::size_t at = text.rfind(prefix);
  if (at == std::string::npos) return ON_String();
  text.erase(0, at + prefix.size());
  text.erase(std::min(text.size(), text.find('\n')));
  return ON_String(text.c_str());
}

namespace {
// Reads an open file: a regular file is taken into memory whole (one read, on
// huge pages when large) and read from there; anything else (a pipe, a device),
// or a file too large for the memory left, goes through the stream.
bool ReadOpenFile(ONX_Model& model, std::FILE* fp, ON_TextLog* error_log) {
  struct stat st {};
  const int fd = fileno(fp);
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      static_cast<ON__UINT64>(st.st_size) < std::numeric_limits<std::size_t>::max() / 2) {
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    ON_ZeroedBlock<unsigned char> bytes;
    try {
      bytes = ON_ZeroedBlock<unsigned char>(size);
    } catch (const std::bad_alloc&) {
      // read as a stream below
    }
    if (bytes.get() && std::fread(bytes.get(), 1, size, fp) == size) {
      ON_Read3dmBufferArchive archive(size, bytes.get(), false, 0, 0);
      return model.Read(archive, error_log);
    }
    if (std::fseek(fp, 0, SEEK_SET) != 0) return false;
  }
  ON_BinaryFile file(ON::read3dm, fp);
  return model.Read(file, error_log);
}
}  // namespace

bool ONX_Model::Read(const char* filename, ON_TextLog* error_log) {
  Destroy();
  if (!filename || !filename[0]) return false;
  std::FILE* fp = ON_FileOpen(filename, "rb");
  if (!fp) {
    if (error_log) error_log->Print("ERROR: cannot open %s\n", filename);
    return false;
  }
  const bool rc = ReadOpenFile(*this, fp, error_log);
  ON_FileClose(fp);
  return rc;
}

bool ONX_Model::Read(const wchar_t* filename, ON_TextLog* error_log) {
  Destroy();
  if (!filename || !filename[0]) return false;
  std::FILE* fp = ON_FileOpen(filename, L"rb");
  if (!fp) return false;
  const bool rc = ReadOpenFile(*this, fp, error_log);
  ON_FileClose(fp);
  return rc;
}
