// ONX_Model::Write: archives of version 2, 3 and 4 with 4-byte chunk lengths.
// Tables appear in the order readers of those versions expect; a version
// leaves out the tables it does not have.
#include "ONX_Model.h"

#include "ONX_ModelInternal.h"
#include "../brep/ON_Brep.h"
#include "../surfaces/ON_Extrusion.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

const int kOpenNURBSVersion = ON_VERSION;

// Writes one model to one archive in a single pass. It holds references to both and owns neither,
// so both must outlive it. Run is the sole entry point, and each step returns false on failure so
// that the later sections are skipped.
class ModelWriter {
 public:
  ModelWriter(const ONX_Model& model, ON_BinaryArchive& archive, int version, ON_TextLog* log = nullptr)
      : m_model(model), m_archive(archive), m_version(version), m_log(log) {}

  // The version gates decide which tables exist: version 2 gets neither fonts, dimension styles
  // nor instance definitions, version 3 adds those three, and version 4 adds texture mappings,
  // linetypes, hatch patterns, history records and user tables.
  bool Run(const char* comment) {
    m_archive.SetArchive3dmVersion(m_version);
    m_archive.SetArchiveOpenNURBSVersion(kOpenNURBSVersion);
    if (!StartSection(comment)) return false;
    if (!Chunk(TCODE_PROPERTIES_TABLE, [&] { return m_model.m_properties.Write(m_archive); })) return false;
    if (!Chunk(TCODE_SETTINGS_TABLE, [&] { return m_model.m_settings.Write(m_archive); })) return false;

    if (!PointerTable(TCODE_BITMAP_TABLE, TCODE_BITMAP_RECORD, m_model.m_bitmap_table)) return false;
    if (m_version >= 4 &&
        !Table(TCODE_TEXTURE_MAPPING_TABLE, TCODE_TEXTURE_MAPPING_RECORD, m_model.m_texture_mapping_table))
      return false;
    if (!Table(TCODE_MATERIAL_TABLE, TCODE_MATERIAL_RECORD, m_model.m_material_table)) return false;
    if (m_version >= 4 && !Table(TCODE_LINETYPE_TABLE, TCODE_LINETYPE_RECORD, m_model.m_linetype_table)) return false;
    if (!Table(TCODE_LAYER_TABLE, TCODE_LAYER_RECORD, m_model.m_layer_table)) return false;
    if (!Table(TCODE_GROUP_TABLE, TCODE_GROUP_RECORD, m_model.m_group_table)) return false;
    if (m_version >= 3 && !Table(TCODE_FONT_TABLE, TCODE_FONT_RECORD, m_model.m_font_table)) return false;
    if (m_version >= 3 && !Table(TCODE_DIMSTYLE_TABLE, TCODE_DIMSTYLE_RECORD, m_model.m_dimstyle_table)) return false;
    if (!LightTable()) return false;
    if (m_version >= 4 && !Table(TCODE_HATCHPATTERN_TABLE, TCODE_HATCHPATTERN_RECORD, m_model.m_hatch_pattern_table))
      return false;
    if (m_version >= 3 &&
        !Table(TCODE_INSTANCE_DEFINITION_TABLE, TCODE_INSTANCE_DEFINITION_RECORD, m_model.m_idef_table))
      return false;
    if (!ObjectTable()) return false;
    if (m_version >= 4 &&
        !PointerTable(TCODE_HISTORYRECORD_TABLE, TCODE_HISTORYRECORD_RECORD, m_model.m_history_record_table))
      return false;
    if (m_version >= 4 && !UserTables()) return false;
    return EndMark();
  }

 private:
  template <class F>
  bool Chunk(unsigned int tcode, F body) {
    // The body runs between opening and closing the chunk, which lets chunks nest. End is
    // evaluated first, so the chunk is closed even when the body failed, and the failure still
    // reaches the caller through rc.
    ON_WriteChunkGuard chunk(m_archive, tcode, 0);
    if (!chunk.IsOpen()) return false;
    const bool rc = body();
    return chunk.End() && rc;
  }

  // The value travels in the chunk header itself and no body follows; the temporary guard opens
  // and ends the chunk in one expression.
  bool ShortChunk(unsigned int tcode, int value) { return ON_WriteChunkGuard(m_archive, tcode, value).End(); }

  bool StartSection(const char* comment) {
    // The text is 24 fixed characters plus a number padded to 8, which makes 32; the extra byte
    // holds the terminator, which is not written. For version 4 the field is seven spaces and a 4.
    char header[33];
    std::snprintf(header, sizeof(header), "3D Geometry File Format %8d", m_version);
    if (!m_archive.WriteByte(32, header)) return false;
    return Chunk(TCODE_COMMENTBLOCK, [&] {
      std::string text = comment ? comment : "";
      char tail[160];
      std::snprintf(tail, sizeof(tail), " 3DM I/O processor: OpenNURBS toolkit version %d (compiled on %s)\n",
                    kOpenNURBSVersion, __DATE__);
      text += tail;
      text += static_cast<char>(26);  // ^Z, then a terminating zero
      text += '\0';
      return m_archive.WriteByte(text.size(), text.data());
    });
  }

  bool EndOfTable() { return ShortChunk(TCODE_ENDOFTABLE, 0); }

  template <class Entries>
  bool Table(unsigned int table_tcode, unsigned int record_tcode, const Entries& table) {
    // Each record is a chunk of its own inside the table chunk, and the end-of-table mark closes
    // the list. An empty table still produces the table chunk with just that mark.
    return Chunk(table_tcode, [&] {
      for (int i = 0; i < table.Count(); ++i) {
        if (!Chunk(record_tcode, [&] { return m_archive.WriteObject(table[i]); })) return false;
      }
      return EndOfTable();
    });
  }

  template <class Entries>
  bool PointerTable(unsigned int table_tcode, unsigned int record_tcode, const Entries& table) {
    return Chunk(table_tcode, [&] {
      for (int i = 0; i < table.Count(); ++i) {
        // Null entries yield no record: a table holding A, null, B writes two records.
        if (!table[i]) continue;
        if (!Chunk(record_tcode, [&] { return m_archive.WriteObject(table[i]); })) return false;
      }
      return EndOfTable();
    });
  }

  bool LightTable() {
    return Chunk(TCODE_LIGHT_TABLE, [&] {
      for (int i = 0; i < m_model.m_light_table.Count(); ++i) {
        const ONX_Model_RenderLight& l = m_model.m_light_table[i];
        const bool rc = Chunk(TCODE_LIGHT_RECORD, [&] {
          return m_archive.WriteObject(l.m_light) &&
                 Chunk(TCODE_LIGHT_RECORD_ATTRIBUTES, [&] { return l.m_attributes.Write(m_archive) != 0; }) &&
                 ShortChunk(TCODE_LIGHT_RECORD_END, 0);
        });
        if (!rc) return false;
      }
      return EndOfTable();
    });
  }

  bool ObjectTable() {
    return Chunk(TCODE_OBJECT_TABLE, [&] {
      for (int i = 0; i < m_model.m_object_table.Count(); ++i) {
        const ONX_Model_Object& o = m_model.m_object_table[i];
        if (!o.m_object) continue;  // entries without an object are passed over
        // Extrusions came with version 5; older readers get their brep form.
        // One that has none (a damaged one) is left out rather than failing the file.
        std::unique_ptr<ON_Brep> brep_form;
        // object points either at the model's own object or at the temporary brep. brep_form is
        // declared outside the record's lambda so that the brep lives until the record is written.
        const ON_Object* object = o.m_object;
        if (const ON_Extrusion* extrusion = ON_Extrusion::Cast(object)) {
          brep_form.reset(extrusion->BrepForm());
          if (!brep_form) {
            if (m_log) m_log->Print("WARNING: object %d, a damaged extrusion without a brep form, was left out\n", i);
            continue;
          }
          // Carries the extrusion's user data over to the brep that replaces it; items whose copy
          // count is zero or less stay behind.
          brep_form->CopyUserData(*extrusion);
          object = brep_form.get();
        }
        const bool rc = Chunk(TCODE_OBJECT_RECORD, [&] {
          // The type is taken from object after any substitution, so an extrusion is recorded with
          // the type of its brep and matches the data that follows.
          return ShortChunk(TCODE_OBJECT_RECORD_TYPE, static_cast<int>(object->ObjectType())) &&
                 m_archive.WriteObject(object) &&
                 Chunk(TCODE_OBJECT_RECORD_ATTRIBUTES, [&] { return o.m_attributes.Write(m_archive) != 0; }) &&
                 ShortChunk(TCODE_OBJECT_RECORD_END, 0);
        });
        if (!rc) return false;
      }
      return EndOfTable();
    });
  }

  // User tables read from files of version 4 or older go back unchanged; the
  // tables of newer files are in a layout older readers do not know.
  bool UserTables() {
    for (int i = 0; i < m_model.m_userdata_table.Count(); ++i) {
      const ONX_Model_UserData& ud = m_model.m_userdata_table[i];
      if (ud.m_usertable_3dm_version > 4 || onx_internal::IsNilId(ud.m_uuid)) continue;
      const bool rc = Chunk(TCODE_USER_TABLE, [&] {
        return Chunk(TCODE_USER_TABLE_UUID, [&] { return m_archive.WriteUuid(ud.m_uuid); }) &&
               Chunk(TCODE_USER_RECORD,
                     [&] {
                       // Without data the record chunk is still written, empty, and WriteByte is
                       // not called with a zero count.
                       return ud.m_goo.m_data.Count() == 0 ||
                              m_archive.WriteByte(static_cast<std::size_t>(ud.m_goo.m_data.Count()),
                                                  ud.m_goo.m_data.Array());
                     }) &&
               EndOfTable();
      });
      if (!rc) return false;
    }
    return true;
  }

  // The length is measured before the end chunk opens, since its header would otherwise be counted
  // twice. With 1000 bytes written so far, the stored value is 1012.
  bool EndMark() {
    // The end mark holds the length of the whole file: what is written so far
    // plus this chunk (type code, length and the 4-byte value).
    const std::size_t length = m_archive.CurrentPosition() + 12;
    return Chunk(TCODE_ENDOFFILE, [&] { return m_archive.WriteInt(static_cast<unsigned int>(length)); });
  }

  const ONX_Model& m_model;
  ON_BinaryArchive& m_archive;
  int m_version;
  ON_TextLog* m_log;
};

}  // namespace

bool ONX_Model::Write(ON_BinaryArchive& archive, int version, const char* sStartSectionComment, ON_TextLog* error_log) {
  if (!archive.WriteMode()) {
    if (error_log) error_log->Print("ERROR: the archive is not open for writing\n");
    return false;
  }
  // Any other version, 0 or 5 for instance, falls back to 4.
  if (version != 2 && version != 3 && version != 4) version = 4;

  // A model that fails its audit is not saved; the audit says why.
  int repairs = 0;
  // Runs before the writer exists, so a rejected model puts nothing into the archive. Any nonzero
  // result counts as a failure, not just a positive one.
  const int problems = Audit(false, &repairs, error_log, NULL);
  if (problems != 0) {
    if (error_log) error_log->Print("ERROR: the model failed its audit and was not written\n");
    return false;
  }

  ModelWriter writer(*this, archive, version, error_log);
  const bool rc = writer.Run(sStartSectionComment);
  if (!rc && error_log) error_log->Print("ERROR: writing the archive failed\n");
  return rc;
}

// Opens the file itself and hands the archive overload a binary writer over it; the result is true
// only when both the writing and the closing succeed.
bool ONX_Model::Write(const char* filename, int version, const char* sStartSectionComment, ON_TextLog* error_log) {
  if (!filename || !filename[0]) return false;
  std::FILE* fp = ON_FileOpen(filename, "wb");
  if (!fp) {
    if (error_log) error_log->Print("ERROR: cannot create %s\n", filename);
    return false;
  }
  bool rc = false;
  {
    // The inner block destroys the archive object before the handle is closed, so it does not
    // outlive the FILE it works on.
    ON_BinaryFile file(ON::write3dm, fp);
    rc = Write(file, version, sStartSectionComment, error_log);
  }
  // Buffered output may reach the disk only now, so a failed close turns a successful write into a
  // failure.
  if (0 != ON_FileClose(fp)) rc = false;
  return rc;
}

// Follows the same order as the narrow overload: open, write, destroy the archive object, close.
bool ONX_Model::Write(const wchar_t* filename, int version, const char* sStartSectionComment, ON_TextLog* error_log) {
  if (!filename || !filename[0]) return false;
  std::FILE* fp = ON_FileOpen(filename, L"wb");
  if (!fp) return false;
  bool rc = false;
  {
    ON_BinaryFile file(ON::write3dm, fp);
    rc = Write(file, version, sStartSectionComment, error_log);
  }
  if (0 != ON_FileClose(fp)) rc = false;
  return rc;
}
