/*
 * Keeps a linked registry of class records, used for lookups by name or uuid and for derivation
 * tests, and gives each object a list of user data that it owns. Records add themselves to the
 * registry when constructed and unlink when destroyed. Attaching an item hands its ownership to
 * the object, detaching hands it back, and destroying the object deletes what is still attached.
 * Geometry builds its rotations, translations, scalings and coordinate swaps as matrices for the
 * virtual Transform, whose base version passes the matrix on to the user data.
 */
#include "ON_Object.h"
#include "../archive/ON_BinaryArchive.h"

#include <atomic>

// ----------------------------------------------------------------- ON_ClassId
namespace {
// Head of the list of class records. Records are static objects; the list is
// only extended during static initialisation, so no lock is needed for reads.
const ON_ClassId*& ClassListHead() {
  // A function-local static is ready at the first call, whichever source file's class records
  // happen to be constructed first.
  static const ON_ClassId* head = nullptr;
  return head;
}
const ON_ClassId*& ClassListTail() {
  static const ON_ClassId* tail = nullptr;
  return tail;
}
}  // namespace

// Appends the record at the tail, so the list keeps construction order. The names are held as
// pointers, so the strings must outlive the record. A bad uuid is reported but the record still
// joins the list and can be found by name.
ON_ClassId::ON_ClassId(const char* class_name, const char* baseclass_name, ON_Object* (*create)(), const char* uuid)
    : m_class_name(class_name ? class_name : ""),
      m_baseclass_name(baseclass_name ? baseclass_name : ""),
      m_create(create),
      m_uuid(ON_UuidFromString(uuid)) {
  if (ON_UuidIsNil(m_uuid)) ON_Error(__FILE__, __LINE__, "class %s has an invalid uuid string", m_class_name);
  if (ClassListTail() != nullptr)
    const_cast<ON_ClassId*>(ClassListTail())->m_next = this;
  else
    ClassListHead() = this;
  ClassListTail() = this;
}

ON_ClassId::~ON_ClassId() {
  // Unlink so a library unloaded before the others leaves no dangling record.
  const ON_ClassId* prev = nullptr;
  // prev trails one step behind so the neighbour can be relinked. Removing C from A, B, C sets B's
  // next to null and moves the tail to B; removing a sole record leaves head and tail null.
  for (const ON_ClassId* p = ClassListHead(); p; prev = p, p = p->m_next) {
    if (p != this) continue;
    if (prev)
      const_cast<ON_ClassId*>(prev)->m_next = m_next;
    else
      ClassListHead() = m_next;
    if (ClassListTail() == this) ClassListTail() = prev;
    break;
  }
}

const ON_ClassId* ON_ClassId::ClassId(const char* class_name) {
  if (class_name == nullptr || *class_name == 0) return nullptr;
  for (const ON_ClassId* p = ClassListHead(); p; p = p->m_next)
    if (std::strcmp(p->m_class_name, class_name) == 0) return p;
  return nullptr;
}
// A nil uuid is refused up front, since records with an invalid uuid string carry a nil one and
// would match it. Among duplicates the earliest registered record wins.
const ON_ClassId* ON_ClassId::ClassId(ON_UUID class_uuid) {
  if (ON_UuidIsNil(class_uuid)) return nullptr;
  for (const ON_ClassId* p = ClassListHead(); p; p = p->m_next)
    if (p->m_uuid == class_uuid) return p;
  return nullptr;
}
const ON_ClassId* ON_ClassId::LastClassId() { return ClassListTail(); }
int ON_ClassId::ClassCount() {
  int n = 0;
  for (const ON_ClassId* p = ClassListHead(); p; p = p->m_next) ++n;
  return n;
}
void ON_ClassId::Dump(ON_TextLog& dump) {
  for (const ON_ClassId* p = ClassListHead(); p; p = p->m_next) {
    char s[37];
    dump.Print("%s : %s %s\n", p->m_class_name, p->m_baseclass_name, ON_UuidToString(p->m_uuid, s));
  }
}
// Resolves the base by name on first use and caches it. A failed lookup caches null, which means
// the search is repeated next time, so a base registered later is still found. An empty name or
// "0" marks a class without a base.
const ON_ClassId* ON_ClassId::BaseClass() const {
  const ON_ClassId* base = m_pBaseClassId.load(std::memory_order_relaxed);
  if (base == nullptr && m_baseclass_name[0] != 0 && std::strcmp(m_baseclass_name, "0") != 0) {
    base = ClassId(m_baseclass_name);
    m_pBaseClassId.store(base, std::memory_order_relaxed);
  }
  return base;
}
// The walk starts at this record, so a class counts as derived from itself. Comparing uuids as
// well accepts a second record that describes the same class.
bool ON_ClassId::IsDerivedFrom(const ON_ClassId* parent) const {
  if (parent == nullptr) return false;
  int guard = 0;  // a base-class cycle would be a programming error; do not loop forever
  for (const ON_ClassId* p = this; p && guard < 256; p = p->BaseClass(), ++guard) {
    if (p == parent) return true;
    if (p->m_uuid == parent->m_uuid) return true;
  }
  return false;
}
const ON_ClassId* ON_ClassIdFromUuid(const ON_UUID& class_uuid) { return ON_ClassId::ClassId(class_uuid); }

// ------------------------------------------------------------------ ON_Object
const ON_ClassId ON_Object::m_ON_Object_class_id("ON_Object", "", nullptr, "60B5DBBD-E660-11d3-BFE4-0010830122F0");

const ON_ClassId* ON_Object::ClassId() const { return &m_ON_Object_class_id; }
ON_Object* ON_Object::DuplicateObject() const { return nullptr; }
bool ON_Object::CopyFrom(const ON_Object* src) {
  if (src == nullptr) return false;
  *this = *src;
  return true;
}

ON_Object::ON_Object() = default;
ON_Object::ON_Object(const ON_Object& src) { CopyUserData(src); }
// The old items must go first: CopyUserData skips uuids already present, so they would otherwise
// win over the source's. The self test keeps the purge from destroying the source.
ON_Object& ON_Object::operator=(const ON_Object& src) {
  if (this != &src) {
    PurgeUserData();
    CopyUserData(src);
  }
  return *this;
}
ON_Object::~ON_Object() { PurgeUserData(); }

bool ON_Object::IsKindOf(const ON_ClassId* pClassId) const {
  const ON_ClassId* p = ClassId();
  return p && p->IsDerivedFrom(pClassId);
}
bool ON_Object::IsValid(ON_TextLog*) const { return true; }
void ON_Object::Dump(ON_TextLog& text_log) const {
  const ON_ClassId* p = ClassId();
  char s[37];
  text_log.Print("class name: %s\n", p ? p->ClassName() : "");
  text_log.Print("class uuid: %s\n", p ? ON_UuidToString(p->Uuid(), s) : "");
}
unsigned int ON_Object::SizeOf() const {
  unsigned int sz = sizeof(*this);
  for (const ON_UserData* ud = m_userdata_list; ud; ud = ud->Next()) sz += ud->SizeOf();
  return sz;
}
ON__UINT32 ON_Object::DataCRC(ON__UINT32 current_remainder) const { return current_remainder; }
ON::object_type ON_Object::ObjectType() const { return ON::unknown_object_type; }
bool ON_Object::Write(ON_BinaryArchive&) const { return false; }
bool ON_Object::Read(ON_BinaryArchive&) { return false; }
void ON_Object::DestroyRuntimeCache(bool) {}
// Needed after the object's bytes have moved to a new address: the items still name the old
// address as owner, and DetachUserData refuses an item whose owner is not this object.
void ON_Object::MemoryRelocate() {
  for (ON_UserData* ud = m_userdata_list; ud; ud = ud->m_userdata_next) ud->m_userdata_owner = this;
}
ON_UUID ON_Object::ModelObjectId() const { return ON_nil_uuid; }

// On success the object owns the item and will delete it; on false ownership stays with the
// caller. New items go to the front, so the list runs from newest to oldest.
bool ON_Object::AttachUserData(ON_UserData* ud) {
  if (ud == nullptr || ud->m_userdata_owner != nullptr || ON_UuidIsNil(ud->m_userdata_uuid)) return false;
  if (GetUserData(ud->m_userdata_uuid) != nullptr) return false;  // one item per uuid
  ud->m_userdata_owner = this;
  ud->m_userdata_next = m_userdata_list;
  m_userdata_list = ud;
  return true;
}
bool ON_Object::DetachUserData(ON_UserData* ud) {
  if (ud == nullptr || ud->m_userdata_owner != this) return false;
  // pp addresses the link that leads to the current item, so removing the first item needs no
  // special case.
  ON_UserData** pp = &m_userdata_list;
  while (*pp && *pp != ud) pp = &(*pp)->m_userdata_next;
  if (*pp == nullptr) return false;
  *pp = ud->m_userdata_next;
  ud->m_userdata_owner = nullptr;
  ud->m_userdata_next = nullptr;
  return true;
}
ON_UserData* ON_Object::GetUserData(const ON_UUID& uuid) const {
  for (ON_UserData* ud = m_userdata_list; ud; ud = ud->m_userdata_next)
    if (ud->m_userdata_uuid == uuid) return ud;
  return nullptr;
}
// The list head and each item's owner are cleared before the delete; otherwise the item's
// destructor would call DetachUserData on a list being torn down. next is read first because the
// item is gone afterwards.
void ON_Object::PurgeUserData() {
  ON_UserData* ud = m_userdata_list;
  m_userdata_list = nullptr;
  while (ud) {
    ON_UserData* next = ud->m_userdata_next;
    ud->m_userdata_owner = nullptr;
    ud->m_userdata_next = nullptr;
    delete ud;
    ud = next;
  }
}
// Only items with a positive copy count are duplicated, and an item already here with the same
// uuid is kept. A source list of X, Y arrives as Y, X, because each copy is attached at the front.
void ON_Object::CopyUserData(const ON_Object& src) {
  if (&src == this) return;
  for (const ON_UserData* ud = src.m_userdata_list; ud; ud = ud->m_userdata_next) {
    if (ud->m_userdata_copycount <= 0) continue;
    if (GetUserData(ud->m_userdata_uuid) != nullptr) continue;
    std::unique_ptr<ON_Object> dup(ud->DuplicateObject());
    ON_UserData* copy = ON_UserData::Cast(dup.get());
    if (copy == nullptr) continue;
    // The count grows with each generation: a copy of an item with count 1 gets 2. The unique_ptr
    // still deletes the duplicate if attaching fails.
    copy->m_userdata_copycount = ud->m_userdata_copycount + 1;
    if (AttachUserData(copy)) dup.release();
  }
}
void ON_Object::TransformUserData(const ON_Xform& xform) {
  for (ON_UserData* ud = m_userdata_list; ud; ud = ud->m_userdata_next) ud->Transform(xform);
}
// Each detach advances the source's head, so the loop ends with its list empty. On a uuid clash
// this object's item stays and the incoming one is deleted.
void ON_Object::MoveUserData(ON_Object& src) {
  if (&src == this) return;
  while (ON_UserData* ud = src.m_userdata_list) {
    src.DetachUserData(ud);
    if (!AttachUserData(ud)) delete ud;
  }
}

// ---------------------------------------------------------------- ON_UserData
ON_OBJECT_IMPLEMENT(ON_UserData, ON_Object, "850324A7-050E-11d4-BFFA-0010830122F0");

ON_UserData::ON_UserData() : m_userdata_uuid(ON_nil_uuid), m_application_uuid(ON_nil_uuid), m_userdata_xform(1) {}
// The owner and list link are left out, since the copy does not belong to the source's list.
ON_UserData::ON_UserData(const ON_UserData& src)
    : ON_Object(src),
      m_userdata_uuid(src.m_userdata_uuid),
      m_application_uuid(src.m_application_uuid),
      m_userdata_copycount(src.m_userdata_copycount),
      m_userdata_xform(src.m_userdata_xform) {}
ON_UserData& ON_UserData::operator=(const ON_UserData& src) {
  if (this != &src) {
    ON_Object::operator=(src);
    m_userdata_uuid = src.m_userdata_uuid;
    m_application_uuid = src.m_application_uuid;
    m_userdata_copycount = src.m_userdata_copycount;
    m_userdata_xform = src.m_userdata_xform;
  }
  return *this;
}
// Deleting an attached item directly is allowed: it unlinks itself first, so the owner keeps no
// dangling pointer.
ON_UserData::~ON_UserData() {
  if (m_userdata_owner) m_userdata_owner->DetachUserData(this);
}
bool ON_UserData::IsValid(ON_TextLog*) const { return ON_UuidIsNotNil(m_userdata_uuid); }
void ON_UserData::Dump(ON_TextLog& text_log) const {
  text_log.Print("User Data:\n");
  text_log.PushIndent();
  text_log.Print("uuid = ");
  text_log.Print(m_userdata_uuid);
  text_log.Print("\ncopy count = %d\n", m_userdata_copycount);
  text_log.PopIndent();
}
unsigned int ON_UserData::SizeOf() const { return sizeof(*this); }
// Accumulates on the left, so applying T1 and then T2 stores T2 * T1 ahead of the earlier matrix.
bool ON_UserData::Transform(const ON_Xform& xform) {
  m_userdata_xform = xform * m_userdata_xform;
  return true;
}
bool ON_UserData::GetDescription(ON_wString& description) {
  description = ClassId()->ClassName();
  return true;
}

ON_OBJECT_IMPLEMENT(ON_UnknownUserData, ON_UserData, "850324A8-050E-11d4-BFFA-0010830122F0");

bool ON_UnknownUserData::IsValid(ON_TextLog*) const {
  return m_sizeof_buffer >= 0 && m_sizeof_buffer == m_buffer.Count();
}
void ON_UnknownUserData::Dump(ON_TextLog& text_log) const {
  ON_UserData::Dump(text_log);
  text_log.PushIndent();
  text_log.Print("unknown class uuid = ");
  text_log.Print(m_unknownclass_uuid);
  text_log.Print("\n%d bytes of data\n", m_sizeof_buffer);
  text_log.PopIndent();
}
unsigned int ON_UnknownUserData::SizeOf() const { return sizeof(*this) + static_cast<unsigned int>(m_buffer.Count()); }
bool ON_UnknownUserData::Write(ON_BinaryArchive& archive) const {
  return archive.WriteByte(static_cast<std::size_t>(m_buffer.Count()), m_buffer.Array());
}
// m_sizeof_buffer must be set beforehand, because Write stores the bytes without their count.
// CountFits is asked before the buffer is sized, so a rejected count allocates nothing.
bool ON_UnknownUserData::Read(ON_BinaryArchive& archive) {
  m_buffer.Destroy();
  if (!archive.CountFits(m_sizeof_buffer, 1)) return false;
  m_buffer.SetCount(m_sizeof_buffer);
  return archive.ReadByte(static_cast<std::size_t>(m_sizeof_buffer), m_buffer.Array());
}

// ---------------------------------------------------------------- ON_Geometry
ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Geometry, ON_Object, "4ED7D4DA-E947-11d3-BFE5-0010830122F0");

ON_BoundingBox ON_Geometry::BoundingBox() const {
  ON_BoundingBox b;
  if (!GetBBox(&b.m_min.x, &b.m_max.x, false)) b.Destroy();
  return b;
}
// Growing is honoured only for a valid box; an invalid one is replaced instead of being merged
// into the result.
bool ON_Geometry::GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox) const {
  return GetBBox(&bbox.m_min.x, &bbox.m_max.x, bGrowBox && bbox.IsValid());
}
bool ON_Geometry::GetBoundingBox(ON_3dPoint& bbox_min, ON_3dPoint& bbox_max, bool bGrowBox) const {
  ON_BoundingBox b(bbox_min, bbox_max);
  const bool rc = GetBoundingBox(b, bGrowBox);
  bbox_min = b.m_min;
  bbox_max = b.m_max;
  return rc;
}
bool ON_Geometry::GetBBox(double*, double*, bool) const { return false; }
// With a real transform the box is taken from a transformed duplicate, leaving this object
// unchanged. It fails if the object cannot be duplicated or transformed.
bool ON_Geometry::GetTightBoundingBox(ON_BoundingBox& tight_bbox, bool bGrowBox, const ON_Xform* xform) const {
  if (xform == nullptr || xform->IsIdentity()) return GetBoundingBox(tight_bbox, bGrowBox);
  std::unique_ptr<ON_Object> dup(DuplicateObject());
  ON_Geometry* g = ON_Geometry::Cast(dup.get());
  if (g == nullptr || !g->Transform(*xform)) return false;
  return g->GetBoundingBox(tight_bbox, bGrowBox);
}
int ON_Geometry::Dimension() const { return 3; }
bool ON_Geometry::Transform(const ON_Xform& xform) {
  TransformUserData(xform);
  return true;
}
bool ON_Geometry::Rotate(double s, double c, const ON_3dVector& axis, const ON_3dPoint& center) {
  if (s == 0.0 && c == 1.0) return true;
  ON_Xform r;
  r.Rotation(s, c, axis, center);
  return Transform(r);
}
// Only an exact zero is skipped. A full turn of 2π has a sine of about -2.4e-16 in doubles, so it
// still goes through Transform.
bool ON_Geometry::Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center) {
  if (angle == 0.0) return true;
  return Rotate(std::sin(angle), std::cos(angle), axis, center);
}
bool ON_Geometry::Translate(const ON_3dVector& delta) {
  if (delta.IsZero()) return true;
  ON_Xform t;
  t.Translation(delta);
  return Transform(t);
}
bool ON_Geometry::Scale(double scale_factor) {
  if (scale_factor == 1.0) return true;
  ON_Xform s;
  s.Scale(scale_factor, scale_factor, scale_factor);
  return Transform(s);
}
bool ON_Geometry::SwapCoordinates(int i, int j) {
  if (i < 0 || i > 2 || j < 0 || j > 2) return false;
  if (i == j) return true;
  // Starts from the identity and moves two diagonal ones off the diagonal. With i = 0 and j = 2
  // the point (1, 2, 3) becomes (3, 2, 1).
  ON_Xform s(1);
  s.m_xform[i][i] = 0.0;
  s.m_xform[j][j] = 0.0;
  s.m_xform[i][j] = 1.0;
  s.m_xform[j][i] = 1.0;
  return Transform(s);
}
ON_Brep* ON_Geometry::BrepForm(ON_Brep*) const { return nullptr; }
