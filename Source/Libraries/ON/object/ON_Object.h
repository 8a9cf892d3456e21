// Run-time class records, ON_Object, ON_UserData and ON_Geometry.
#pragma once

#include "../base/ON_Base.h"
#include "../math/ON_Math.h"
#include "../containers/ON_Containers.h"

#include <atomic>

class ON_Object;
class ON_BinaryArchive;
class ON_Brep;
class ON_UserData;

// One record per class: name, base class name, uuid and a factory. Records
// link themselves into a process-wide list when their static is constructed.
class ON_CLASS ON_ClassId {
 public:
  ON_ClassId(const char* class_name, const char* baseclass_name, ON_Object* (*create)(), const char* uuid);
  ON_ClassId(const ON_ClassId&) = delete;
  ON_ClassId& operator=(const ON_ClassId&) = delete;
  ~ON_ClassId();

  static const ON_ClassId* ClassId(const char* class_name);
  static const ON_ClassId* ClassId(ON_UUID class_uuid);
  static const ON_ClassId* LastClassId();
  static void Dump(ON_TextLog& dump);
  // Number of registered classes.
  static int ClassCount();

  const char* ClassName() const { return m_class_name; }
  const char* BaseClassName() const { return m_baseclass_name; }
  const ON_ClassId* BaseClass() const;
  bool IsDerivedFrom(const ON_ClassId* potential_parent) const;
  ON_UUID Uuid() const { return m_uuid; }
  // New instance or nullptr for abstract classes.
  ON_Object* Create() const { return m_create ? m_create() : nullptr; }
  int Mark() const { return 0; }

 private:
  const ON_ClassId* m_next = nullptr;
  // Found at the first call of BaseClass(), which readers on several threads may make at once.
  mutable std::atomic<const ON_ClassId*> m_pBaseClassId{nullptr};
  const char* m_class_name;
  const char* m_baseclass_name;
  ON_Object* (*m_create)();
  ON_UUID m_uuid;
};

#define ON_CLASS_RTTI(cls) (&cls::m_##cls##_class_id)
#define ON_CLASS_ID(cls)   ON_CLASS_RTTI(cls)->Uuid()

// Inside the class body of every class derived from ON_Object.
#define ON_OBJECT_DECLARE(cls)                  \
 public:                                        \
  static const ON_ClassId m_##cls##_class_id;   \
  const ON_ClassId* ClassId() const override;   \
  static cls* Cast(ON_Object* p);               \
  static const cls* Cast(const ON_Object* p);   \
  ON_Object* DuplicateObject() const override;  \
  cls* Duplicate() const;                       \
  bool CopyFrom(const ON_Object* src) override; \
  static ON_Object* CreateNewObject_##cls();    \
                                                \
 public:

#define ON_OBJECT_IMPLEMENT_COMMON_(cls, basecls, uuid, createfn)                               \
  const ON_ClassId cls::m_##cls##_class_id(#cls, #basecls, createfn, uuid);                     \
  const ON_ClassId* cls::ClassId() const { return &cls::m_##cls##_class_id; }                   \
  cls* cls::Cast(ON_Object* p) {                                                                \
    return (p && p->IsKindOf(&cls::m_##cls##_class_id)) ? static_cast<cls*>(p) : nullptr;       \
  }                                                                                             \
  const cls* cls::Cast(const ON_Object* p) {                                                    \
    return (p && p->IsKindOf(&cls::m_##cls##_class_id)) ? static_cast<const cls*>(p) : nullptr; \
  }                                                                                             \
  cls* cls::Duplicate() const { return static_cast<cls*>(DuplicateObject()); }

// In one .cpp file for a concrete class (copy-constructible, default-constructible).
#define ON_OBJECT_IMPLEMENT(cls, basecls, uuid)                               \
  ON_Object* cls::CreateNewObject_##cls() { return new cls(); }               \
  ON_OBJECT_IMPLEMENT_COMMON_(cls, basecls, uuid, cls::CreateNewObject_##cls) \
  ON_Object* cls::DuplicateObject() const { return new cls(*this); }          \
  bool cls::CopyFrom(const ON_Object* src) {                                  \
    const cls* s = cls::Cast(src);                                            \
    if (s == nullptr) return false;                                           \
    *this = *s;                                                               \
    return true;                                                              \
  }

// For abstract classes: no factory, no duplication.
#define ON_VIRTUAL_OBJECT_IMPLEMENT(cls, basecls, uuid)       \
  ON_Object* cls::CreateNewObject_##cls() { return nullptr; } \
  ON_OBJECT_IMPLEMENT_COMMON_(cls, basecls, uuid, nullptr)    \
  ON_Object* cls::DuplicateObject() const { return nullptr; } \
  bool cls::CopyFrom(const ON_Object*) { return false; }

class ON_CLASS ON_Object {
 public:
  static const ON_ClassId m_ON_Object_class_id;
  virtual const ON_ClassId* ClassId() const;
  static ON_Object* Cast(ON_Object* p) { return p; }
  static const ON_Object* Cast(const ON_Object* p) { return p; }
  // Deep copy of the most derived class (nullptr for abstract classes).
  virtual ON_Object* DuplicateObject() const;
  ON_Object* Duplicate() const { return DuplicateObject(); }
  // Assigns src when it is of this class or derived from it.
  virtual bool CopyFrom(const ON_Object* src);

  ON_Object();
  ON_Object(const ON_Object& src);
  ON_Object& operator=(const ON_Object& src);
  virtual ~ON_Object();

  bool IsKindOf(const ON_ClassId* pClassId) const;
  virtual bool IsValid(ON_TextLog* text_log = nullptr) const;
  virtual void Dump(ON_TextLog& text_log) const;
  virtual unsigned int SizeOf() const;
  virtual ON__UINT32 DataCRC(ON__UINT32 current_remainder) const;
  virtual ON::object_type ObjectType() const;
  // Object data only; class id and user data are handled by ON_BinaryArchive::WriteObject.
  virtual bool Write(ON_BinaryArchive& binary_archive) const;
  virtual bool Read(ON_BinaryArchive& binary_archive);
  virtual void DestroyRuntimeCache(bool bDelete = true);
  virtual void MemoryRelocate();
  virtual ON_UUID ModelObjectId() const;

  // User data: a singly linked list owned by this object.
  bool AttachUserData(ON_UserData* pUserData);
  bool DetachUserData(ON_UserData* pUserData);
  ON_UserData* GetUserData(const ON_UUID& userdata_uuid) const;
  ON_UserData* FirstUserData() const { return m_userdata_list; }
  void PurgeUserData();
  // Copies src's user data that wants copying (m_userdata_copycount > 0).
  void CopyUserData(const ON_Object& source_object);
  void TransformUserData(const ON_Xform& xform);
  void MoveUserData(ON_Object& source_object);
  void EmergencyDestroy() { m_userdata_list = nullptr; }

 private:
  friend class ON_UserData;
  ON_UserData* m_userdata_list = nullptr;
};

// Data attached to an object by uuid. Classes derived from it are written
// with the object when Archive() returns true.
class ON_CLASS ON_UserData : public ON_Object {
  ON_OBJECT_DECLARE(ON_UserData);

 public:
  ON_UserData();
  ON_UserData(const ON_UserData& src);
  ON_UserData& operator=(const ON_UserData& src);
  ~ON_UserData() override;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  unsigned int SizeOf() const override;
  ON::object_type ObjectType() const override { return ON::userdata_object; }
  virtual bool Archive() const { return false; }
  virtual bool Transform(const ON_Xform& xform);
  virtual bool GetDescription(ON_wString& description);
  virtual bool IsUnknownUserData() const { return false; }
  ON_Object* Owner() const { return m_userdata_owner; }
  ON_UserData* Next() const { return m_userdata_next; }

  ON_UUID m_userdata_uuid;       // identifies the type of data
  ON_UUID m_application_uuid;    // the plug-in that wrote it
  int m_userdata_copycount = 0;  // 0: not copied with the object
  ON_Xform m_userdata_xform;     // accumulated transformations

 private:
  friend class ON_Object;
  ON_Object* m_userdata_owner = nullptr;
  ON_UserData* m_userdata_next = nullptr;
};

// User data of a class this build does not know; its bytes are kept as read.
class ON_CLASS ON_UnknownUserData : public ON_UserData {
  ON_OBJECT_DECLARE(ON_UnknownUserData);

 public:
  ON_UnknownUserData() = default;
  ON_UnknownUserData(const ON_UnknownUserData&) = default;
  ON_UnknownUserData& operator=(const ON_UnknownUserData&) = default;
  ~ON_UnknownUserData() override = default;
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  unsigned int SizeOf() const override;
  bool IsUnknownUserData() const override { return true; }
  // Written back only into an archive of the version it came from.
  bool Archive() const override { return false; }
  bool Write(ON_BinaryArchive& binary_archive) const override;
  bool Read(ON_BinaryArchive& binary_archive) override;

  ON_UUID m_unknownclass_uuid = ON_UUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  int m_sizeof_buffer = 0;
  ON_SimpleArray<unsigned char> m_buffer;  // the class data chunk contents
  int m_3dm_version = 0;
  unsigned int m_3dm_opennurbs_version = 0;
};

class ON_CLASS ON_Geometry : public ON_Object {
  ON_OBJECT_DECLARE(ON_Geometry);

 public:
  ON_Geometry() = default;
  ON_Geometry(const ON_Geometry&) = default;
  ON_Geometry& operator=(const ON_Geometry&) = default;
  ~ON_Geometry() override = default;

  ON_BoundingBox BoundingBox() const;
  bool GetBoundingBox(ON_BoundingBox& bbox, bool bGrowBox = false) const;
  bool GetBoundingBox(ON_3dPoint& bbox_min, ON_3dPoint& bbox_max, bool bGrowBox = false) const;
  // Box of the object; with bGrowBox the box given is enlarged.
  virtual bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const;
  virtual bool GetTightBoundingBox(ON_BoundingBox& tight_bbox, bool bGrowBox = false,
                                   const ON_Xform* xform = nullptr) const;
  virtual int Dimension() const;
  // The base version transforms user data; geometry classes override and call it.
  virtual bool Transform(const ON_Xform& xform);
  bool Rotate(double sin_angle, double cos_angle, const ON_3dVector& rotation_axis, const ON_3dPoint& rotation_center);
  bool Rotate(double rotation_angle, const ON_3dVector& rotation_axis, const ON_3dPoint& rotation_center);
  bool Translate(const ON_3dVector& translation_vector);
  bool Scale(double scale_factor);
  virtual bool IsDeformable() const { return false; }
  virtual bool MakeDeformable() { return false; }
  virtual bool SwapCoordinates(int i, int j);
  virtual bool HasBrepForm() const { return false; }
  virtual ON_Brep* BrepForm(ON_Brep* brep = nullptr) const;
  virtual void ClearBoundingBox() {}
};

// Per-class list of the static ON_ClassId records, used when reading by uuid.
ON_DECL const ON_ClassId* ON_ClassIdFromUuid(const ON_UUID& class_uuid);
