// The read session: one 3DM file read into one model per process, taken apart
// table by table and object by object until the session closes.
#include <cstring>

#include "Vel3DM.h"

namespace {

// Copies the bytes instead of casting the pointer, which would break the aliasing rules. The
// assertion stops the build if the two sizes ever differ.
ON_UUID ToUuid(const GUID& id) {
  static_assert(sizeof(GUID) == sizeof(ON_UUID), "a GUID and an ON_UUID have one layout");
  ON_UUID uuid;
  std::memcpy(&uuid, &id, sizeof(uuid));
  return uuid;
}

// Bounds test for anything with a Count(): a table of 3 entries accepts 0, 1 and 2 and rejects -1
// and 3. It comes before indexing, since callers pass in indexes of their own.
template <class Table>
bool InTable(const Table& table, int index) {
  return index >= 0 && index < table.Count();
}

}  // namespace

// Opens the session. After a 1, the getters below work on m_readModel until ReadEnd; after a 0,
// properties and objectCount are left as the caller passed them.
int Vel3DM::ReadStart(const CString& fileName, ON_3dmProperties& properties, int& objectCount) {
  // A second start is refused, since there is just one model to read into. The open session and
  // its model stay as they are.
  if (m_bReadActive == 1) {
    AfxMessageBox("Vel3DM::ReadStart(): A read is already active", MB_OK, 0);
    return 0;
  }
  m_bReadActive = 1;
  DestroyModel(m_readModel);
  if (!ReadModelFile(fileName, m_readModel)) {
    SetError("Unable to read file");
    // Clears the active flag and whatever was partly read; otherwise the next ReadStart would be
    // refused. The reason stays available in m_strReadFailure.
    ReadEnd();
    return 0;
  }
  // Copied, so the caller can keep the properties after the session has closed.
  properties = m_readModel.m_properties;
  objectCount = m_readModel.m_object_table.Count();
  return 1;
}

// For callers that don't need the count; ReadGetObjectTableSize gives it while the session is
// open.
int Vel3DM::ReadStart(const CString& fileName, ON_3dmProperties& properties) {
  int objectCount = 0;
  return ReadStart(fileName, properties, objectCount);
}

// Ends the session and empties the model. Pointers obtained from ReadGetObject or ReadGetBitmap
// refer into that model, so drop them before this call. It may also be called when no session is
// open.
int Vel3DM::ReadEnd() {
  m_bReadActive = 0;
  DestroyModel(m_readModel);
  return 1;
}

// Opens and closes a session of its own just for the properties. If ReadStart fails, properties
// keeps the caller's values.
int Vel3DM::Get3DMProperties(const CString& fileName, ON_3dmProperties& properties) {
  int objectCount = 0;
  ReadStart(fileName, properties, objectCount);  // a failure leaves its report
  // Closes whatever session is open, also a caller's that made ReadStart refuse.
  ReadEnd();
  return 1;
}

// ---- Tables -----------------------------------------------------------------

void Vel3DM::ReadGetBitmapTable(ON_SimpleArray<ON_Bitmap*>& bitmaps) { bitmaps = m_readModel.m_bitmap_table; }
int Vel3DM::ReadGetBitmapTableSize() { return m_readModel.m_bitmap_table.Count(); }
// Hands out the model's own pointer, not a copy of the bitmap; an index outside the table gives
// null. ReadGetBitmapTable likewise copies the pointers and not the bitmaps.
ON_Bitmap* Vel3DM::ReadGetBitmap(int index) {
  return InTable(m_readModel.m_bitmap_table, index) ? m_readModel.m_bitmap_table[index] : nullptr;
}

void Vel3DM::ReadGetDimStyleTable(ON_ObjectArray<ON_DimStyle>& dimStyles) {
  // Skips the assignment when the caller passes the session's own table, which would otherwise be
  // assigned to itself.
  if (&dimStyles != &m_readModel.m_dimstyle_table) dimStyles = m_readModel.m_dimstyle_table;
}
void Vel3DM::ReadGetFontTable(ON_ObjectArray<ON_Font>& fonts) {
  if (&fonts != &m_readModel.m_font_table) fonts = m_readModel.m_font_table;
}
void Vel3DM::ReadGetGroupTable(ON_ClassArray<ON_Group>& groups) { groups = m_readModel.m_group_table; }
void Vel3DM::ReadGetInstanceDefinitionTable(ON_ClassArray<ON_InstanceDefinition>& definitions) {
  definitions = m_readModel.m_idef_table;
}
void Vel3DM::ReadGetLayerTable(ON_ClassArray<ON_Layer>& layers) { layers = m_readModel.m_layer_table; }
void Vel3DM::ReadGetMaterialTable(ON_ClassArray<ON_Material>& materials) { materials = m_readModel.m_material_table; }

int Vel3DM::ReadGetDimStyleTableSize() { return m_readModel.m_dimstyle_table.Count(); }
int Vel3DM::ReadGetFontTableSize() { return m_readModel.m_font_table.Count(); }
int Vel3DM::ReadGetGroupTableSize() { return m_readModel.m_group_table.Count(); }
int Vel3DM::ReadGetInstanceDefinitionTableSize() { return m_readModel.m_idef_table.Count(); }
int Vel3DM::ReadGetLayerTableSize() { return m_readModel.m_layer_table.Count(); }
int Vel3DM::ReadGetMaterialTableSize() { return m_readModel.m_material_table.Count(); }
int Vel3DM::ReadGetObjectTableSize() { return m_readModel.m_object_table.Count(); }

// Entry getters: a copy of the entry, or 0 with the table's message.
#define VEL3DM_TABLE_ENTRY_GETTER(Name, Type, table, message) \
  int Vel3DM::ReadGet##Name(int index, Type& entry) {         \
    if (!InTable(m_readModel.table, index)) {                 \
      SetError(message);                                      \
      return 0;                                               \
    }                                                         \
    entry = m_readModel.table[index];                         \
    return 1;                                                 \
  }

// This use defines ReadGetDimStyle(index, entry), which copies m_dimstyle_table[index]. With 3
// styles, index 2 succeeds, while index 3 sets the message, returns 0 and leaves entry unchanged.
// The uses below differ in table, type and message.
VEL3DM_TABLE_ENTRY_GETTER(DimStyle, ON_DimStyle, m_dimstyle_table, "Invalid dim style index")
VEL3DM_TABLE_ENTRY_GETTER(Font, ON_Font, m_font_table, "Invalid font index")
VEL3DM_TABLE_ENTRY_GETTER(Group, ON_Group, m_group_table, "Invalid group index")
VEL3DM_TABLE_ENTRY_GETTER(InstanceDefinition, ON_InstanceDefinition, m_idef_table, "Invalid instance definition index")
VEL3DM_TABLE_ENTRY_GETTER(Layer, ON_Layer, m_layer_table, "Invalid layer index")
VEL3DM_TABLE_ENTRY_GETTER(Material, ON_Material, m_material_table, "Invalid material index")
#undef VEL3DM_TABLE_ENTRY_GETTER

// ---- Instance definitions by identifier or name --------------------------------

int Vel3DM::ReadGetInstanceDefinitionIndex(GUID id) {
  const ON_UUID uuid = ToUuid(id);
  // A nil id names no definition, so it is turned away before the search, where it could match an
  // entry that has no id.
  if (ON_UuidIsNil(uuid)) return -1;
  return m_readModel.IDefIndex(uuid);
}

int Vel3DM::ReadGetInstanceDefinitionIndex(const wchar_t* name) {
  // The pointer is tested before its first character, so null and an empty name both give -1
  // without a search.
  if (!name || !name[0]) return -1;
  return m_readModel.IDefIndex(name);
}

int Vel3DM::ReadGetInstanceDefinition(GUID id, ON_InstanceDefinition& definition) {
  const int index = ReadGetInstanceDefinitionIndex(id);
  // Covers both a nil id and an id that was not found. From 0 up, the index is used as a position
  // in m_idef_table without another bounds test.
  if (index < 0) {
    SetError("Invalid instance definition ID");
    return 0;
  }
  definition = m_readModel.m_idef_table[index];
  return 1;
}

// Same steps as the lookup by id, but with its own message; definition is untouched on failure.
int Vel3DM::ReadGetInstanceDefinition(const wchar_t* name, ON_InstanceDefinition& definition) {
  const int index = ReadGetInstanceDefinitionIndex(name);
  if (index < 0) {
    SetError("Invalid instance definition name");
    return 0;
  }
  definition = m_readModel.m_idef_table[index];
  return 1;
}

// ---- Objects --------------------------------------------------------------------

int Vel3DM::ReadGetObjectIndex(GUID id) {
  const ON_UUID uuid = ToUuid(id);
  // Same rule as for definitions: nil identifies no object.
  if (ON_UuidIsNil(uuid)) return -1;
  return m_readModel.ObjectIndex(uuid);
}

// Gives access to the object inside the model, without a copy. Null means an index out of range or
// an entry without an object. The class name getter and the typed getters all go through here, so
// they inherit this bounds test.
const ON_Object* Vel3DM::ReadGetObject(int index) {
  return InTable(m_readModel.m_object_table, index) ? m_readModel.m_object_table[index].m_object : nullptr;
}

// Tests the index itself instead of asking ReadGetObject, so an entry without an object still
// gives its attributes.
int Vel3DM::ReadGetObjectAttributes(int index, ON_3dmObjectAttributes& attributes) {
  if (!InTable(m_readModel.m_object_table, index)) {
    SetError("Invalid object index");
    return 0;
  }
  attributes = m_readModel.m_object_table[index].m_attributes;
  return 1;
}

// An empty string stands for a bad index or a missing object. The converters compare this name
// exactly, so a derived class does not match there, although the typed getters would accept it.
CString Vel3DM::ReadGetObjectClassName(int index) {
  const ON_Object* object = ReadGetObject(index);
  return object ? GetObjectClassName(object) : CString();
}

// Typed getters. The object is taken only when it is of the class (or derived
// from it): a caller who asks for the wrong class gets a failure, not a copy made
// from memory of another layout.
#define VEL3DM_TYPED_GETTER(Name, Class)                                                    \
  int Vel3DM::ReadGet##Name(int index, Class& object, ON_3dmObjectAttributes& attributes) { \
    const Class* found = Class::Cast(ReadGetObject(index));                                 \
    if (!found) {                                                                           \
      SetError("Invalid object index");                                                     \
      return 0;                                                                             \
    }                                                                                       \
    object = *found;                                                                        \
    attributes = m_readModel.m_object_table[index].m_attributes;                            \
    return 1;                                                                               \
  }
// Adds a form that returns the object by value. On failure it yields a default-constructed object
// and sets no error, so use the form with attributes when the difference matters. In both forms an
// object of a derived class is copied as Class, without its additional fields.
#define VEL3DM_TYPED_GETTERS(Name, Class)                   \
  VEL3DM_TYPED_GETTER(Name, Class)                          \
  Class Vel3DM::ReadGet##Name(int index) {                  \
    const Class* found = Class::Cast(ReadGetObject(index)); \
    return found ? Class(*found) : Class();                 \
  }

// Defines ReadGetPoint(index, object, attributes) and ReadGetPoint(index). In the first, a
// successful cast proves the index is in range, so the attributes are read without a further test.
// ON_InstanceDefinition, last in the list, gets just that form: with attributes it reads the
// object table, while ReadGetInstanceDefinition(index, definition) reads m_idef_table.
VEL3DM_TYPED_GETTERS(Point, ON_Point)
VEL3DM_TYPED_GETTERS(PointCloud, ON_PointCloud)
VEL3DM_TYPED_GETTERS(LineCurve, ON_LineCurve)
VEL3DM_TYPED_GETTERS(PolylineCurve, ON_PolylineCurve)
VEL3DM_TYPED_GETTERS(ArcCurve, ON_ArcCurve)
VEL3DM_TYPED_GETTERS(NurbsCurve, ON_NurbsCurve)
VEL3DM_TYPED_GETTERS(CurveOnSurface, ON_CurveOnSurface)
VEL3DM_TYPED_GETTERS(PolyCurve, ON_PolyCurve)
VEL3DM_TYPED_GETTERS(PlaneSurface, ON_PlaneSurface)
VEL3DM_TYPED_GETTERS(NurbsSurface, ON_NurbsSurface)
VEL3DM_TYPED_GETTERS(RevSurface, ON_RevSurface)
VEL3DM_TYPED_GETTERS(SumSurface, ON_SumSurface)
VEL3DM_TYPED_GETTERS(Brep, ON_Brep)
VEL3DM_TYPED_GETTERS(Mesh, ON_Mesh)
VEL3DM_TYPED_GETTERS(TextEntity, ON_TextEntity)
VEL3DM_TYPED_GETTERS(Leader, ON_Leader)
VEL3DM_TYPED_GETTERS(LinearDimension, ON_LinearDimension)
VEL3DM_TYPED_GETTERS(RadialDimension, ON_RadialDimension)
VEL3DM_TYPED_GETTERS(AngularDimension, ON_AngularDimension)
VEL3DM_TYPED_GETTERS(TextEntity2, ON_TextEntity2)
VEL3DM_TYPED_GETTERS(Leader2, ON_Leader2)
VEL3DM_TYPED_GETTERS(LinearDimension2, ON_LinearDimension2)
VEL3DM_TYPED_GETTERS(RadialDimension2, ON_RadialDimension2)
VEL3DM_TYPED_GETTERS(AngularDimension2, ON_AngularDimension2)
VEL3DM_TYPED_GETTERS(TextDot, ON_TextDot)
VEL3DM_TYPED_GETTERS(AnnotationTextDot, ON_AnnotationTextDot)
VEL3DM_TYPED_GETTERS(AnnotationArrow, ON_AnnotationArrow)
VEL3DM_TYPED_GETTERS(InstanceRef, ON_InstanceRef)
VEL3DM_TYPED_GETTER(InstanceDefinition, ON_InstanceDefinition)
#undef VEL3DM_TYPED_GETTERS
#undef VEL3DM_TYPED_GETTER
