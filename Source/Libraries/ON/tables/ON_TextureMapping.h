// ON_TextureMapping: one entry of the texture mapping table.
#pragma once

#include "../object/ON_ObjectModel.h"

// A mapping whose type is no_mapping, as after Default, is not valid.
class ON_CLASS ON_TextureMapping : public ON_Object {
  ON_OBJECT_DECLARE(ON_TextureMapping);

 public:
  // The numbers are stored in files, so they must not change. Read accepts 0 to 8; a new type
  // needs that range widened.
  enum TYPE {
    no_mapping = 0,
    srfp_mapping = 1,
    plane_mapping = 2,
    cylinder_mapping = 3,
    sphere_mapping = 4,
    box_mapping = 5,
    mesh_mapping_primitive = 6,
    srf_mapping_primitive = 7,
    brep_mapping_primitive = 8
  };
  // Stored as a number as well; Read turns values outside 0 to 2 into no_projection.
  enum PROJECTION { no_projection = 0, clspt_projection = 1, ray_projection = 2 };
  enum TEXTURE_SPACE { single = 0, divided = 1 };

  ON_TextureMapping();
  ON_TextureMapping(const ON_TextureMapping&) = default;
  ON_TextureMapping& operator=(const ON_TextureMapping&) = default;
  ~ON_TextureMapping() override = default;

  void Default();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON_UUID ModelObjectId() const override;

  // Not written to the file; Read resets it to -1.
  int m_mapping_index;
  ON_UUID m_mapping_id;
  ON_wString m_mapping_name;
  TYPE m_type;
  PROJECTION m_projection;
  TEXTURE_SPACE m_texture_space;
  bool m_bCapped;
  // Point and normal transformations into mapping space, then to (u,v,w).
  ON_Xform m_Pxyz;
  // Read derives this from m_Pxyz, so code that changes m_Pxyz itself must update it too.
  ON_Xform m_Nxyz;
  ON_Xform m_uvw;
};
