// Blocks: ON_InstanceDefinition (a named set of objects, listed by id) and
// ON_InstanceRef (one placement of a definition).
#pragma once

#include "../object/ON_ObjectModel.h"

// Describes a reusable group of objects by listing their ids, together with a name, links, a
// bounding box, units and an optional source archive. An ON_InstanceRef names a definition by id
// and adds a transformation, so many placements can share one definition. The two are tied by id
// alone and hold no pointers to each other. The data members are public, so code can change them
// without going through the setters.
class ON_CLASS ON_InstanceDefinition : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_InstanceDefinition);

 public:
  // How the definition's objects are kept.
  enum IDEF_UPDATE_TYPE { static_def = 0, embedded_def = 1, linked_and_embedded_def = 2, linked_def = 3 };

  ON_InstanceDefinition();
  ON_InstanceDefinition(const ON_InstanceDefinition&) = default;
  ON_InstanceDefinition& operator=(const ON_InstanceDefinition&) = default;
  ~ON_InstanceDefinition() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  ON_UUID ModelObjectId() const override;

  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  // A definition has no placement of its own.
  bool Transform(const ON_Xform& xform) override;

  const wchar_t* Name() const;
  void SetName(const wchar_t* name);
  const wchar_t* Description() const;
  void SetDescription(const wchar_t* description);
  const wchar_t* URL() const;
  void SetURL(const wchar_t* url);
  const wchar_t* URL_Tag() const;
  void SetURL_Tag(const wchar_t* url_tag);
  ON_UUID Uuid() const;
  void SetUuid(ON_UUID uuid);
  ON_BoundingBox BoundingBox() const;
  void SetBoundingBox(ON_BoundingBox bbox);
  const wchar_t* SourceArchive() const;
  // Takes the path and the update type in one call, so the two can be changed together.
  void SetSourceArchive(const wchar_t* source_archive, IDEF_UPDATE_TYPE update_type);
  void DestroySourceArchive();
  IDEF_UPDATE_TYPE UpdateType() const;

  ON_UUID m_uuid;
  // Ids of the member objects, not the objects themselves; copying a definition copies this list
  // and leaves the geometry shared.
  ON_SimpleArray<ON_UUID> m_object_uuid;
  ON_wString m_name;
  ON_wString m_description;
  ON_wString m_url;
  ON_wString m_url_tag;
  // Held as data beside the id list, so editing m_object_uuid directly does not change it.
  ON_BoundingBox m_bbox;
  ON::unit_system m_us;
  double m_unit_scale;
  IDEF_UPDATE_TYPE m_idef_update_type;
  ON_wString m_source_archive;
  bool m_source_bRelativePath;

 private:
  bool ReadComponentLayout(ON_BinaryArchive& archive);
};

// One placement of a definition. It holds the id of the definition, a transformation and a box,
// and no geometry of its own.
class ON_CLASS ON_InstanceRef : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_InstanceRef);

 public:
  ON_InstanceRef();
  ON_InstanceRef(const ON_InstanceRef&) = default;
  ON_InstanceRef& operator=(const ON_InstanceRef&) = default;
  ~ON_InstanceRef() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;

  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  // Left-multiplies the placement, and moves the cached box with it.
  bool Transform(const ON_Xform& xform) override;

  // Link to the definition, to be matched with ON_InstanceDefinition::m_uuid.
  ON_UUID m_instance_definition_uuid;
  ON_Xform m_xform;
  // Cached beside m_xform; assigning m_xform directly leaves this box as it was, while Transform
  // updates both.
  ON_BoundingBox m_bbox;
};
