// ONX_Model in memory: table entries, emptying, lookups, audit and polish.
// Reading and writing live in ONX_ModelRead.cpp and ONX_ModelWrite.cpp.
#include "ONX_Model.h"

#include "ONX_ModelInternal.h"

#include <cstring>
#include <cwctype>
#include <set>
#include <utility>

namespace onx_internal {

// Keeps the tables of a model consistent and frees what they own. Lookups turn an id or name into
// a table position by linear search, with -1 for no match. Audit walks the tables in a fixed order
// because later checks use earlier results: layers are settled before the layer indices of
// objects, and object ids before the members of instance definitions. Its Auditor keeps the
// counts, passes on log lines and codes, and decides whether a finding is repaired. IsValid runs
// the audit without repair, Polish with it. Copied object entries share an owned object through a
// counter.
bool SameId(const ON_UUID& a, const ON_UUID& b) { return 0 == std::memcmp(&a, &b, sizeof(ON_UUID)); }

bool IsNilId(const ON_UUID& id) {
  static const ON_UUID nil = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  return SameId(id, nil);
}

// Orders ids by their raw bytes. The order has no meaning of its own, but it agrees with SameId:
// two ids of which neither is less are the same, which is what lets a std::set find repeats.
bool IdLess::operator()(const ON_UUID& a, const ON_UUID& b) const { return std::memcmp(&a, &b, sizeof(ON_UUID)) < 0; }

ON_UUID NewId() {
  ON_UUID id;
  ON_CreateUuid(id);
  return id;
}

// Compares one character at a time after lowering both. A null pointer matches nothing, not even
// another null.
bool EqualNoCase(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    // This test comes before the end test, so a shorter string fails here: for "Ab" and "abc" the
    // terminator of the first meets 'c' and the result is false, and neither string is read past
    // its end.
    if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) return false;
    if (0 == *a) return true;
  }
}

}  // namespace onx_internal

using namespace onx_internal;

// ---------------------------------------------------------------- entries

ONX_Model_UserData::ONX_Model_UserData()
    : m_uuid(ON_nil_uuid), m_usertable_3dm_version(0), m_usertable_opennurbs_version(0) {}
ONX_Model_UserData::~ONX_Model_UserData() = default;
ONX_Model_UserData::ONX_Model_UserData(const ONX_Model_UserData&) = default;
ONX_Model_UserData& ONX_Model_UserData::operator=(const ONX_Model_UserData&) = default;

void ONX_Model_UserData::Dump(ON_TextLog& dump) const {
  // Prints the recorded length, not the bytes. The cast is needed because m_value is a 64-bit
  // integer and %d takes an int.
  dump.Print("user table: %d bytes, 3dm version %d, openNURBS version %d\n", static_cast<int>(m_goo.m_value),
             m_usertable_3dm_version, m_usertable_opennurbs_version);
}

ONX_Model_Object::ONX_Model_Object() : m_bDeleteObject(false), m_object(NULL), m_ref_count(NULL) {}

ONX_Model_Object::~ONX_Model_Object() { Release(); }

// The members must be null before the assignment runs, since operator= first calls Release, which
// would otherwise act on uninitialized pointers.
ONX_Model_Object::ONX_Model_Object(const ONX_Model_Object& src)
    : m_bDeleteObject(false), m_object(NULL), m_ref_count(NULL) {
  *this = src;
}

// Drops what this entry held, then takes over the source's pointer, ownership flag and attributes.
// The object itself is not duplicated.
ONX_Model_Object& ONX_Model_Object::operator=(const ONX_Model_Object& src) {
  // Without this test Release would clear the pointer that is about to be copied.
  if (this == &src) return *this;
  Release();
  m_bDeleteObject = src.m_bDeleteObject;
  m_object = src.m_object;
  m_attributes = src.m_attributes;
  // An object the model does not own is shared as a bare pointer with no count, since no entry
  // will delete it.
  if (m_bDeleteObject && m_object) {
    // Copies share the object; the shared count decides who frees it.
    ONX_Model_Object& s = const_cast<ONX_Model_Object&>(src);
    // The count is made only at the first copy, so the source has to be changed although it is
    // const. It starts at 1 for the source and the increment below makes it 2; a third copy makes
    // it 3.
    if (!s.m_ref_count) s.m_ref_count = new int(1);
    m_ref_count = s.m_ref_count;
    ++*m_ref_count;
  }
  return *this;
}

// Lets go of the object and leaves the entry empty, so a second call does nothing. m_attributes is
// left alone. With two copies, the first release takes the count from 2 to 1 and frees nothing;
// the second reaches 0 and deletes both count and object.
void ONX_Model_Object::Release() {
  // The last of the copies frees the shared count, and the object when it owns it.
  if (!m_ref_count || --*m_ref_count <= 0) {
    // Also reached with a null count, when the entry was never copied as an owner; deleting null
    // does nothing.
    delete m_ref_count;
    if (m_bDeleteObject) delete m_object;
  }
  // Cleared in each case, because the other copies may still be using the count and the object.
  m_ref_count = NULL;
  m_object = NULL;
  m_bDeleteObject = false;
}

void ONX_Model_Object::Dump(ON_TextLog& dump) const {
  if (m_object) {
    const ON_ClassId* c = m_object->ClassId();
    dump.Print("object: %s\n", c ? c->ClassName() : "?");
    m_object->Dump(dump);
  } else {
    dump.Print("object: none\n");
  }
  m_attributes.Dump(dump);
}

// The light and its attributes are held by value, so the default copy and destructor are enough
// and no shared count is needed as in ONX_Model_Object.
ONX_Model_RenderLight::ONX_Model_RenderLight() = default;
ONX_Model_RenderLight::~ONX_Model_RenderLight() = default;
ONX_Model_RenderLight::ONX_Model_RenderLight(const ONX_Model_RenderLight&) = default;
ONX_Model_RenderLight& ONX_Model_RenderLight::operator=(const ONX_Model_RenderLight&) = default;

// ---------------------------------------------------------------- model

ONX_Model::ONX_Model()
    : m_3dm_file_version(0),
      m_3dm_opennurbs_version(0),
      m_file_length(0),
      m_crc_error_count(0),
      m_skipped_object_count(0),
      m_damaged_object_count(0) {}

// Needed because the bitmap and history tables hold plain pointers, which their arrays do not
// delete.
ONX_Model::~ONX_Model() { Destroy(); }

void ONX_Model::Destroy() {
  m_3dm_file_version = 0;
  m_3dm_opennurbs_version = 0;
  m_sStartSectionComments.Destroy();
  m_properties = ON_3dmProperties();
  m_settings = ON_3dmSettings();

  // The records must be deleted before the array is emptied, or their pointers would be lost. Null
  // entries, which Audit reports, do no harm here.
  for (int i = 0; i < m_history_record_table.Count(); ++i) delete m_history_record_table[i];
  m_history_record_table.Destroy();
  for (int i = 0; i < m_bitmap_table.Count(); ++i) delete m_bitmap_table[i];
  m_bitmap_table.Destroy();

  m_texture_mapping_table.Destroy();
  m_material_table.Destroy();
  m_linetype_table.Destroy();
  m_layer_table.Destroy();
  m_group_table.Destroy();
  m_font_table.Destroy();
  m_dimstyle_table.Destroy();
  m_light_table.Destroy();
  m_hatch_pattern_table.Destroy();
  m_idef_table.Destroy();
  // Destroying the entries runs their Release, which deletes owned objects when their last entry
  // goes. An entry copied out of the table by a caller keeps its object alive.
  m_object_table.Destroy();
  m_userdata_table.Destroy();

  m_file_length = 0;
  m_crc_error_count = 0;
  m_skipped_object_count = 0;
  m_skipped_object_class_ids.Destroy();
  m_damaged_object_count = 0;
}

// ---------------------------------------------------------------- lookups

namespace {

template <class Table, class GetId>
int FindById(const Table& table, const ON_UUID& id, GetId get_id) {
  // Entries that have not been given an id hold the nil one, so searching for it would return an
  // arbitrary unnamed entry.
  if (IsNilId(id)) return -1;
  // The first match wins, so with a repeated id the later entries cannot be found until Audit
  // gives them new ones.
  for (int i = 0; i < table.Count(); ++i)
    if (SameId(get_id(table[i]), id)) return i;
  return -1;
}

}  // namespace

int ONX_Model::IDefIndex(ON_UUID idef_uuid) const {
  return FindById(m_idef_table, idef_uuid, [](const ON_InstanceDefinition& d) { return d.m_uuid; });
}

int ONX_Model::IDefIndex(const wchar_t* idef_name) const {
  // An empty name finds nothing, even if a definition has an empty name itself.
  if (!idef_name || !idef_name[0]) return -1;
  for (int i = 0; i < m_idef_table.Count(); ++i)
    if (EqualNoCase(static_cast<const wchar_t*>(m_idef_table[i].m_name), idef_name)) return i;
  return -1;
}

// Searches the id in the attributes, and does so for entries without an object too.
int ONX_Model::ObjectIndex(ON_UUID object_uuid) const {
  return FindById(m_object_table, object_uuid, [](const ONX_Model_Object& o) { return o.m_attributes.m_uuid; });
}

int ONX_Model::LayerIndex(ON_UUID layer_uuid) const {
  return FindById(m_layer_table, layer_uuid, [](const ON_Layer& l) { return l.m_layer_id; });
}

int ONX_Model::LayerIndex(const wchar_t* layer_name) const {
  if (!layer_name || !layer_name[0]) return -1;
  for (int i = 0; i < m_layer_table.Count(); ++i)
    if (EqualNoCase(static_cast<const wchar_t*>(m_layer_table[i].m_name), layer_name)) return i;
  return -1;
}

int ONX_Model::MaterialIndex(ON_UUID material_uuid) const {
  return FindById(m_material_table, material_uuid, [](const ON_Material& m) { return m.m_material_id; });
}

int ONX_Model::MappingIndex(ON_UUID mapping_id) const {
  return FindById(m_texture_mapping_table, mapping_id, [](const ON_TextureMapping& m) { return m.m_mapping_id; });
}

int ONX_Model::LinetypeIndex(ON_UUID linetype_uuid) const {
  return FindById(m_linetype_table, linetype_uuid, [](const ON_Linetype& l) { return l.m_linetype_id; });
}

int ONX_Model::GroupIndex(ON_UUID group_uuid) const {
  return FindById(m_group_table, group_uuid, [](const ON_Group& g) { return g.m_group_id; });
}

int ONX_Model::FontIndex(ON_UUID font_uuid) const {
  return FindById(m_font_table, font_uuid, [](const ON_Font& f) { return f.m_font_id; });
}

int ONX_Model::DimStyleIndex(ON_UUID dimstyle_uuid) const {
  return FindById(m_dimstyle_table, dimstyle_uuid, [](const ON_DimStyle& d) { return d.m_dimstyle_id; });
}

int ONX_Model::HatchPatternIndex(ON_UUID pattern_uuid) const {
  return FindById(m_hatch_pattern_table, pattern_uuid, [](const ON_HatchPattern& p) { return p.m_hatchpattern_id; });
}

int ONX_Model::LightIndex(ON_UUID light_uuid) const {
  // Uses the id of the light itself, not the one in the attributes stored beside it.
  return FindById(m_light_table, light_uuid, [](const ONX_Model_RenderLight& l) { return l.m_light.m_light_id; });
}

ON_Color ONX_Model::LayerColor(int layer_index) const {
  // Black stands in for a layer that does not exist, so the -1 of a failed LayerIndex can be
  // passed straight in.
  if (layer_index < 0 || layer_index >= m_layer_table.Count()) return ON_Color(0, 0, 0);
  return m_layer_table[layer_index].m_color;
}

// ---------------------------------------------------------------- audit

namespace {

// What the audit met, with a code per problem for the warnings list.
enum AuditCode {
  // Numbering starts at 1 and runs on by one, so kLayerIndex is 2 and kMappingId is 21. The
  // numbers reach callers through the warnings list: add new codes at the end, since one put in
  // the middle shifts those after it.
  kMissingLayerTable = 1,
  kLayerIndex,
  kLayerId,
  kMaterialIndex,
  kMaterialId,
  kIdefId,
  kIdefMember,
  kObjectNotGeometry,
  kObjectId,
  kObjectLayer,
  kObjectMaterial,
  kObjectLinetype,
  kNullBitmap,
  kNullHistoryRecord,
  kLinetypeIndex,
  kGroupIndex,
  kFontIndex,
  kDimStyleIndex,
  kHatchPatternIndex,
  kLightId,
  kMappingId,
};

// Carries the repair choice, the outputs and the tallies through one audit, so that each check
// only has to describe its finding and act on the answer. The log and the warnings list may both
// be null.
class Auditor {
 public:
  Auditor(bool repair, ON_TextLog* log, ON_SimpleArray<int>* warnings)
      : repair_(repair), log_(log), warnings_(warnings) {}

  // Reports one problem; returns true when the caller is to repair it.
  template <class... Args>
  bool Problem(AuditCode code, bool repairable, const char* format, Args... args) {
    // Counted whether or not it can be repaired, so problems_ includes the fatal ones and the
    // repaired ones.
    ++problems_;
    if (!repairable) ++fatal_;
    if (warnings_) warnings_->Append(static_cast<int>(code));
    if (log_) {
      log_->Print("ONX_Model::Audit: ");
      log_->Print(format, args...);
      log_->Print("\n");
    }
    if (repair_ && repairable) {
      // Counted before the repair takes place, so a caller that gets true must carry it out or the
      // repair count is wrong.
      ++repaired_;
      return true;
    }
    return false;
  }

  int problems() const { return problems_; }
  int fatal() const { return fatal_; }
  int repaired() const { return repaired_; }

 private:
  bool repair_;
  ON_TextLog* log_;
  ON_SimpleArray<int>* warnings_;
  int problems_ = 0;
  int fatal_ = 0;
  int repaired_ = 0;
};

// Gives every entry of a table an id of its own: nil and repeated ids are
// reported (and replaced when repairing).
template <class Table, class Id>
void AuditIds(Auditor& a, Table& table, const char* table_name, AuditCode code, Id id_of) {
  // Holds the ids met so far in this one table; the same id in two different tables is not
  // reported.
  std::set<ON_UUID, IdLess> seen;
  for (int i = 0; i < table.Count(); ++i) {
    // A reference into the table, so assigning to it changes the entry.
    ON_UUID& id = id_of(table[i]);
    if (IsNilId(id)) {
      if (a.Problem(code, true, "%s[%d] has no id", table_name, i)) id = NewId();
    } else if (!seen.insert(id).second) {
      // The insert fails when the id is already present, so the first holder keeps it and later
      // ones get new ids. For ids A, B, A only the third entry is reported.
      if (a.Problem(code, true, "%s[%d] has the id of an earlier entry", table_name, i)) id = NewId();
    }
    // Records the replacement id, so that later entries are compared with it as well; an id
    // already in the set is unaffected.
    seen.insert(id);
  }
}

template <class Table, class Index>
void AuditIndices(Auditor& a, Table& table, const char* table_name, const char* field, AuditCode code, Index index_of) {
  for (int i = 0; i < table.Count(); ++i) {
    int& index = index_of(table[i]);
    // The stored index must equal the position in the table. If entry 1 says 2, it is reported
    // and, when repairing, set to 1. Problem is called only on a mismatch, and the write happens
    // only if it agrees.
    if (index != i && a.Problem(code, true, "%s[%d].%s is %d", table_name, i, field, index)) index = i;
  }
}

}  // namespace

// Checks tables first and objects after them, because objects refer to tables by position. Both
// repair_count and the two outputs may be null.
int ONX_Model::Audit(bool bAttemptRepair, int* repair_count, ON_TextLog* text_log, ON_SimpleArray<int>* warnings) {
  Auditor a(bAttemptRepair, text_log, warnings);

  for (int i = 0; i < m_bitmap_table.Count(); ++i) {
    // Not repairable: nothing can be put in the place of a null pointer, so this makes the result
    // negative.
    if (!m_bitmap_table[i]) a.Problem(kNullBitmap, false, "m_bitmap_table[%d] is null", i);
  }
  for (int i = 0; i < m_history_record_table.Count(); ++i) {
    if (!m_history_record_table[i]) a.Problem(kNullHistoryRecord, false, "m_history_record_table[%d] is null", i);
  }

  AuditIds(a, m_texture_mapping_table, "m_texture_mapping_table", kMappingId,
           [](ON_TextureMapping& m) -> ON_UUID& { return m.m_mapping_id; });

  AuditIndices(a, m_material_table, "m_material_table", "m_material_index", kMaterialIndex,
               [](ON_Material& m) -> int& { return m.m_material_index; });
  AuditIds(a, m_material_table, "m_material_table", kMaterialId,
           [](ON_Material& m) -> ON_UUID& { return m.m_material_id; });

  AuditIndices(a, m_linetype_table, "m_linetype_table", "m_linetype_index", kLinetypeIndex,
               [](ON_Linetype& l) -> int& { return l.m_linetype_index; });

  bool has_geometry = false;
  // Stops at the first entry that has an object; whether it really is geometry is checked further
  // down.
  for (int i = 0; i < m_object_table.Count() && !has_geometry; ++i) has_geometry = m_object_table[i].m_object != NULL;
  // A model without objects may have no layers. With objects, a layer must exist before
  // layer_count is taken below, so that index 0 is a valid place to send objects to.
  if (m_layer_table.Count() == 0 && has_geometry) {
    if (a.Problem(kMissingLayerTable, true, "the layer table is empty")) {
      ON_Layer layer;
      layer.SetLayerName(L"Default");
      // Index and id are filled in here so that the two layer checks that follow do not report the
      // new layer as well.
      layer.SetLayerIndex(0);
      layer.m_layer_id = NewId();
      m_layer_table.Append(layer);
    }
  }
  AuditIndices(a, m_layer_table, "m_layer_table", "m_layer_index", kLayerIndex,
               [](ON_Layer& l) -> int& { return l.m_layer_index; });
  AuditIds(a, m_layer_table, "m_layer_table", kLayerId, [](ON_Layer& l) -> ON_UUID& { return l.m_layer_id; });

  AuditIndices(a, m_group_table, "m_group_table", "m_group_index", kGroupIndex,
               [](ON_Group& g) -> int& { return g.m_group_index; });
  AuditIndices(a, m_font_table, "m_font_table", "m_font_index", kFontIndex,
               [](ON_Font& f) -> int& { return f.m_font_index; });
  AuditIndices(a, m_dimstyle_table, "m_dimstyle_table", "m_dimstyle_index", kDimStyleIndex,
               [](ON_DimStyle& d) -> int& { return d.m_dimstyle_index; });
  AuditIndices(a, m_hatch_pattern_table, "m_hatch_pattern_table", "m_hatchpattern_index", kHatchPatternIndex,
               [](ON_HatchPattern& p) -> int& { return p.m_hatchpattern_index; });
  AuditIds(a, m_light_table, "m_light_table", kLightId,
           [](ONX_Model_RenderLight& l) -> ON_UUID& { return l.m_light.m_light_id; });

  AuditIds(a, m_idef_table, "m_idef_table", kIdefId, [](ON_InstanceDefinition& d) -> ON_UUID& { return d.m_uuid; });

  // Objects: geometry only, unique ids, table indices in range.
  const int layer_count = m_layer_table.Count();
  // Ends up holding the ids of the entries that have an object, after any repair; the check of
  // instance definitions at the end depends on it.
  std::set<ON_UUID, IdLess> object_ids;
  for (int i = 0; i < m_object_table.Count(); ++i) {
    ONX_Model_Object& entry = m_object_table[i];
    if (!entry.m_object) continue;  // passed over when writing
    // Cast gives null for an object of another kind. The entry cannot be repaired, but its id and
    // indices are still checked, so one run reports them too.
    if (!ON_Geometry::Cast(entry.m_object))
      a.Problem(kObjectNotGeometry, false, "m_object_table[%d].m_object is not geometry", i);
    ON_3dmObjectAttributes& attr = entry.m_attributes;
    if (IsNilId(attr.m_uuid)) {
      if (a.Problem(kObjectId, true, "m_object_table[%d] has no id", i)) attr.m_uuid = NewId();
    } else if (object_ids.count(attr.m_uuid)) {
      // The later object gets the new id, so instance definitions that list the old one go on
      // meaning the earlier object.
      if (a.Problem(kObjectId, true, "m_object_table[%d] has the id of an earlier object", i)) attr.m_uuid = NewId();
    }
    object_ids.insert(attr.m_uuid);
    // With 3 layers, 0 to 2 pass. With none, which happens here only when not repairing, the limit
    // is 1: index 0 passes and the missing table is not reported again for each object.
    if (attr.m_layer_index < 0 || attr.m_layer_index >= (layer_count > 0 ? layer_count : 1)) {
      if (a.Problem(kObjectLayer, true, "m_object_table[%d] has layer index %d of %d layers", i, attr.m_layer_index,
                    layer_count))
        attr.m_layer_index = 0;
    }
    // -1 is accepted, even with an empty table, and is also the value a bad index falls back to.
    // With 2 materials -1, 0 and 1 pass, while 2 becomes -1.
    if (attr.m_material_index < -1 || attr.m_material_index >= m_material_table.Count()) {
      if (a.Problem(kObjectMaterial, true, "m_object_table[%d] has material index %d of %d materials", i,
                    attr.m_material_index, m_material_table.Count()))
        attr.m_material_index = -1;
    }
    if (attr.m_linetype_index < -1 || attr.m_linetype_index >= m_linetype_table.Count()) {
      if (a.Problem(kObjectLinetype, true, "m_object_table[%d] has linetype index %d of %d linetypes", i,
                    attr.m_linetype_index, m_linetype_table.Count()))
        attr.m_linetype_index = -1;
    }
  }

  // Members of instance definitions must be objects of the model.
  for (int i = 0; i < m_idef_table.Count(); ++i) {
    ON_SimpleArray<ON_UUID>& members = m_idef_table[i].m_object_uuid;
    // Runs from the end because Remove shifts the members after the removed one. Taking out 3 and
    // then 1 of four members leaves the positions still to be visited unchanged.
    for (int j = members.Count() - 1; j >= 0; --j) {
      // An id that belongs only to an entry without an object counts as missing, since such
      // entries were passed over above.
      if (!object_ids.count(members[j]) &&
          a.Problem(kIdefMember, true, "m_idef_table[%d] lists member %d that is not in the object table", i, j))
        members.Remove(j);
    }
  }

  // Adds to the caller's number instead of setting it, so it must be initialized; this allows a
  // total over several runs.
  if (repair_count) *repair_count += a.repaired();
  // Fatal problems hide the rest of the count: 5 problems of which 2 are fatal give -2, while 5
  // repairable ones give 5, even when they have all just been repaired.
  if (a.fatal() > 0) return -a.fatal();
  return a.problems();
}

bool ONX_Model::IsValid(ON_TextLog* text_log) const {
  int repairs = 0;
  // The const_cast holds because without repair Problem returns false each time, and the audit's
  // changes depend on its answer.
  return 0 == const_cast<ONX_Model*>(this)->Audit(false, &repairs, text_log, NULL);
}

void ONX_Model::Polish() {
  int repairs = 0;
  // The result is not looked at: what cannot be repaired, such as a null bitmap, stays in the
  // model, so call Audit or IsValid to learn of it.
  Audit(true, &repairs, NULL, NULL);
  // A model about to be saved carries at least one revision: who made it and when.
  if (m_properties.m_RevisionHistory.m_revision_count == 0) m_properties.m_RevisionHistory.NewRevision();
}

// Prints the versions and the size of each table, then goes through the object table alone entry
// by entry. Entries without an object are listed too, so the numbers match table positions.
void ONX_Model::Dump(ON_TextLog& dump) const {
  dump.Print("3dm file version %d, openNURBS version %d\n", m_3dm_file_version, m_3dm_opennurbs_version);
  dump.Print("bitmaps %d, texture mappings %d, materials %d, linetypes %d, layers %d, groups %d\n",
             m_bitmap_table.Count(), m_texture_mapping_table.Count(), m_material_table.Count(),
             m_linetype_table.Count(), m_layer_table.Count(), m_group_table.Count());
  dump.Print("fonts %d, dimension styles %d, lights %d, hatch patterns %d, instance definitions %d\n",
             m_font_table.Count(), m_dimstyle_table.Count(), m_light_table.Count(), m_hatch_pattern_table.Count(),
             m_idef_table.Count());
  dump.Print("objects %d, history records %d, user tables %d, skipped objects %d\n", m_object_table.Count(),
             m_history_record_table.Count(), m_userdata_table.Count(), m_skipped_object_count);
  for (int i = 0; i < m_object_table.Count(); ++i) {
    dump.Print("object %d\n", i);
    m_object_table[i].Dump(dump);
  }
}
