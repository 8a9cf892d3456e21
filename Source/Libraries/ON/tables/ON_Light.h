// ON_Light: a light of the light table.
#pragma once

#include "../object/ON_ObjectModel.h"

// Describes one light through public members, with small accessors over some of them. Copies are
// made member by member. The style selects the kind of light, but it does not limit which members
// are stored: location, direction, spot values, length and width are present for each style.
class ON_CLASS ON_Light : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Light);

 public:
  ON_Light();
  ON_Light(const ON_Light&) = default;
  ON_Light& operator=(const ON_Light&) = default;
  ~ON_Light() override = default;

  void Default();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  ON_UUID ModelObjectId() const override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  // The return value is the state before the call.
  bool Enable(bool bOn = true);
  bool IsEnabled() const;
  bool SetStyle(ON::light_style style);
  ON::light_style Style() const;
  bool IsPointLight() const;
  bool IsDirectionalLight() const;
  bool IsSpotLight() const;
  void SetLocation(const ON_3dPoint& location);
  void SetDirection(const ON_3dVector& direction);
  ON_3dPoint Location() const;
  ON_3dVector Direction() const;
  void SetLightName(const wchar_t* name);
  const wchar_t* LightName() const;
  void SetLightIndex(int index);
  int LightIndex() const;

  bool m_bOn;
  ON::light_style m_style;
  double m_intensity;
  double m_watts;
  ON_Color m_ambient;
  ON_Color m_diffuse;
  ON_Color m_specular;
  ON_3dVector m_direction;
  ON_3dPoint m_location;
  // Zero unless set or read from a file of version 1.1 or later; the same holds for m_width.
  ON_3dVector m_length;
  ON_3dVector m_width;
  double m_spot_angle;  // degrees
  double m_spot_exponent;
  // Read from 1.2 on; for older files it is computed from m_spot_exponent, within 0 to 1.
  double m_hotspot;
  ON_3dVector m_attenuation;
  double m_shadow_intensity;
  int m_light_index;
  ON_UUID m_light_id;
  ON_wString m_light_name;
};
