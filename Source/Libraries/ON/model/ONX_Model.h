// ONX_Model: a whole 3DM model held in memory, with reading of every archive
// version (1 to 8) and writing of versions 2, 3 and 4.
#pragma once

#include "../base/ON_Base.h"
#include "../containers/ON_Containers.h"
#include "../object/ON_ObjectModel.h"
#include "../archive/ON_Archive.h"
#include "../tables/ON_3dmObjectAttributes.h"
#include "../tables/ON_3dmProperties.h"
#include "../tables/ON_3dmSettings.h"
#include "../tables/ON_Bitmap.h"
#include "../tables/ON_DimStyle.h"
#include "../tables/ON_Font.h"
#include "../tables/ON_Group.h"
#include "../tables/ON_HatchPattern.h"
#include "../tables/ON_HistoryRecord.h"
#include "../tables/ON_InstanceDefinition.h"
#include "../tables/ON_Layer.h"
#include "../tables/ON_Light.h"
#include "../tables/ON_Linetype.h"
#include "../tables/ON_Material.h"
#include "../tables/ON_TextureMapping.h"

#include <cstddef>

class ON_TextLog;

// The bytes of one chunk kept as read, to be written back unchanged.
class ON_CLASS ONX_Model_Goo {
 public:
  unsigned int m_typecode = 0;
  ON__INT64 m_value = 0;  // length of m_data
  ON_SimpleArray<unsigned char> m_data;
};

// One user table of a plug-in, kept as the bytes of its record so that it can
// be written back unchanged.
class ON_CLASS ONX_Model_UserData {
 public:
  ONX_Model_UserData();
  ~ONX_Model_UserData();
  ONX_Model_UserData(const ONX_Model_UserData&);
  ONX_Model_UserData& operator=(const ONX_Model_UserData&);

  void Dump(ON_TextLog& dump) const;

  ON_UUID m_uuid;
  ONX_Model_Goo m_goo;
  // Archive and openNURBS versions of the file the table was read from
  // (0 when the table header did not say).
  int m_usertable_3dm_version;
  int m_usertable_opennurbs_version;
};

// One entry of the object table. Entries that share an object through copying
// share one reference count, so an object owned by the model (m_bDeleteObject)
// is freed exactly once, when the last entry that refers to it goes.
class ON_CLASS ONX_Model_Object {
 public:
  ONX_Model_Object();
  ~ONX_Model_Object();
  ONX_Model_Object(const ONX_Model_Object&);
  ONX_Model_Object& operator=(const ONX_Model_Object&);

  void Dump(ON_TextLog& dump) const;

  // true when the model owns m_object and deletes it.
  bool m_bDeleteObject;
  const ON_Object* m_object;
  ON_3dmObjectAttributes m_attributes;

  // Internal: the reference count shared by the copies of this entry.
  int* m_ref_count;

 private:
  void Release();
};

class ON_CLASS ONX_Model_RenderLight {
 public:
  ONX_Model_RenderLight();
  ~ONX_Model_RenderLight();
  ONX_Model_RenderLight(const ONX_Model_RenderLight&);
  ONX_Model_RenderLight& operator=(const ONX_Model_RenderLight&);

  ON_Light m_light;
  ON_3dmObjectAttributes m_attributes;
};

class ON_CLASS ONX_Model {
 public:
  ONX_Model();
  virtual ~ONX_Model();

  ONX_Model(const ONX_Model&) = delete;
  ONX_Model& operator=(const ONX_Model&) = delete;

  // Empties every table and returns the start section, properties and settings
  // to their defaults. The model can be filled again afterwards.
  void Destroy();

  // Reads a whole 3DM file. Returns false when the file cannot be opened, is
  // not a 3DM file, or its chunk structure is damaged; what was read up to the
  // damage stays in the model. Problems are described in error_log.
  bool Read(const char* filename, ON_TextLog* error_log = NULL);
  bool Read(const wchar_t* filename, ON_TextLog* error_log = NULL);
  bool Read(ON_BinaryArchive& archive, ON_TextLog* error_log = NULL);

  // Writes the model as a version 2, 3 or 4 file (any other version writes 4).
  // The model is audited first and not written when the audit finds a problem
  // it cannot accept. Object entries without an object are passed over.
  bool Write(const char* filename, int version = 0, const char* sStartSectionComment = NULL,
             ON_TextLog* error_log = NULL);
  bool Write(const wchar_t* filename, int version = 0, const char* sStartSectionComment = NULL,
             ON_TextLog* error_log = NULL);
  bool Write(ON_BinaryArchive& archive, int version = 0, const char* sStartSectionComment = NULL,
             ON_TextLog* error_log = NULL);

  // Fills in what a model needs before it is saved: a default layer when there
  // is none, table indices, missing ids, and a revision history.
  void Polish();

  // Checks the model. Returns the number of problems found (0 for a clean
  // model) or a negative value when a problem cannot be repaired. Each problem
  // is written as one line to text_log. With bAttemptRepair false nothing is
  // changed.
  int Audit(bool bAttemptRepair, int* repair_count, ON_TextLog* text_log, ON_SimpleArray<int>* warnings);

  bool IsValid(ON_TextLog* text_log = NULL) const;
  void Dump(ON_TextLog& dump) const;

  // Index lookups; -1 when nothing matches.
  int IDefIndex(ON_UUID idef_uuid) const;
  int IDefIndex(const wchar_t* idef_name) const;  // ignores case
  int ObjectIndex(ON_UUID object_uuid) const;
  int LayerIndex(ON_UUID layer_uuid) const;
  int LayerIndex(const wchar_t* layer_name) const;  // ignores case
  int MaterialIndex(ON_UUID material_uuid) const;
  int MappingIndex(ON_UUID mapping_id) const;
  int LinetypeIndex(ON_UUID linetype_uuid) const;
  int GroupIndex(ON_UUID group_uuid) const;
  int FontIndex(ON_UUID font_uuid) const;
  int DimStyleIndex(ON_UUID dimstyle_uuid) const;
  int HatchPatternIndex(ON_UUID pattern_uuid) const;
  int LightIndex(ON_UUID light_uuid) const;

  // A layer's colour and whether it is visible, for rendering programs.
  ON_Color LayerColor(int layer_index) const;

  // Start section.
  int m_3dm_file_version;
  int m_3dm_opennurbs_version;
  ON_String m_sStartSectionComments;

  ON_3dmProperties m_properties;
  ON_3dmSettings m_settings;

  // Tables, in file order.
  ON_SimpleArray<ON_Bitmap*> m_bitmap_table;
  ON_ObjectArray<ON_TextureMapping> m_texture_mapping_table;
  ON_ObjectArray<ON_Material> m_material_table;
  ON_ObjectArray<ON_Linetype> m_linetype_table;
  ON_ObjectArray<ON_Layer> m_layer_table;
  ON_ObjectArray<ON_Group> m_group_table;
  ON_ObjectArray<ON_Font> m_font_table;
  ON_ObjectArray<ON_DimStyle> m_dimstyle_table;
  ON_ClassArray<ONX_Model_RenderLight> m_light_table;
  ON_ObjectArray<ON_HatchPattern> m_hatch_pattern_table;
  ON_ObjectArray<ON_InstanceDefinition> m_idef_table;
  ON_ClassArray<ONX_Model_Object> m_object_table;
  ON_SimpleArray<ON_HistoryRecord*> m_history_record_table;
  ON_ClassArray<ONX_Model_UserData> m_userdata_table;

  // Length of the file as its end mark gives it, and the number of CRC errors
  // met while reading (the data of a record with a bad CRC is still used).
  std::size_t m_file_length;
  int m_crc_error_count;

  // Objects that were skipped because their class is not known to this
  // library (newer classes such as extrusions or SubD): how many, and the
  // class id of each, in file order.
  int m_skipped_object_count;
  ON_SimpleArray<ON_UUID> m_skipped_object_class_ids;

  // Object records whose data could not be read although the file structure
  // around them was sound; they are left out of the model.
  int m_damaged_object_count;
};

// The last problem a reader described in its error log ("ERROR: ..." lines),
// without the prefix: when a read failed, the reason it gave up. Empty when
// the log holds none.
ON_DECL ON_String ON_LastReadError(const ON_wString& error_log_text);
