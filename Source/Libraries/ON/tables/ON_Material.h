// ON_Material: one entry of the material table (render colours and finish).
#pragma once

#include "../object/ON_ObjectModel.h"

// One material as read from or written to a 3DM file. Copying is memberwise, so a copy carries the
// same m_material_id and m_material_index as its source.
class ON_CLASS ON_Material : public ON_Object {
  ON_OBJECT_DECLARE(ON_Material);

 public:
  ON_Material();
  ON_Material(const ON_Material&) = default;
  ON_Material& operator=(const ON_Material&) = default;
  ~ON_Material() override = default;

  void Default();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  ON_UUID ModelObjectId() const override;

  int MaterialIndex() const;
  void SetMaterialIndex(int material_index);
  const wchar_t* MaterialName() const;
  void SetMaterialName(const wchar_t* name);
  ON_Color Ambient() const;
  // _3DMToDisplayMeshes paints an object in this colour when its colour source is the material and
  // the material index is in range; otherwise it falls back to the layer's colour.
  ON_Color Diffuse() const;
  ON_Color Emission() const;
  ON_Color Specular() const;
  void SetAmbient(ON_Color c);
  void SetDiffuse(ON_Color c);
  void SetEmission(ON_Color c);
  void SetSpecular(ON_Color c);
  double Shine() const;
  void SetShine(double shine);
  double Transparency() const;
  void SetTransparency(double transparency);

  // Scale of the shine value: a shine of 51 is 51 / 255 = 0.2 of the full range.
  static constexpr double MaxShine = 255.0;

  ON_UUID m_material_id;
  // Display colour lookup goes by position in m_material_table, not by this field.
  int m_material_index;
  ON_wString m_material_name;
  ON_wString m_flamingo_library;
  ON_Color m_ambient;
  ON_Color m_diffuse;
  ON_Color m_emission;
  ON_Color m_specular;
  ON_Color m_reflection;
  ON_Color m_transparent;
  double m_index_of_refraction;
  double m_reflectivity;
  double m_shine;
  double m_transparency;
  bool m_bShared;
  ON_UUID m_plugin_id;
  // Image files of the bitmap, bump and environment textures (may be empty).
  ON_wString m_bitmap_texture;
  ON_wString m_bump_texture;
  ON_wString m_emap_texture;

 private:
  // Takes the minor version as an argument, so it must be known before the call; the other two
  // layout readers get just the archive.
  bool ReadFlatLayout(ON_BinaryArchive& file, int minor_version);
  bool ReadChunkLayout(ON_BinaryArchive& file);
  bool ReadComponentLayout(ON_BinaryArchive& file);
  bool ReadColorsAndFinish(ON_BinaryArchive& file);
};
