// ON_3dmObjectAttributes: what the object table stores beside each object
// (identity, layer, display and plotting settings, groups).
#pragma once

#include "../object/ON_ObjectModel.h"

// Per-viewport display material of an object.
class ON_CLASS ON_DisplayMaterialRef {
 public:
  ON_UUID m_viewport_id = ON_nil_uuid;
  ON_UUID m_display_material_id = ON_nil_uuid;

  bool operator==(const ON_DisplayMaterialRef& other) const;
  bool operator!=(const ON_DisplayMaterialRef& other) const { return !(*this == other); }
};

class ON_CLASS ON_3dmObjectAttributes : public ON_Object {
  ON_OBJECT_DECLARE(ON_3dmObjectAttributes);

 public:
  // Where an object lives.
  enum active_space { no_space = 0, model_space = 1, page_space = 2 };

  ON_3dmObjectAttributes();
  ON_3dmObjectAttributes(const ON_3dmObjectAttributes&) = default;
  ON_3dmObjectAttributes& operator=(const ON_3dmObjectAttributes&) = default;
  ~ON_3dmObjectAttributes() override = default;

  bool operator==(const ON_3dmObjectAttributes& other) const;
  bool operator!=(const ON_3dmObjectAttributes& other) const { return !(*this == other); }

  // Back to the state of new attributes.
  void Default();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  // Object mode: normal, hidden, locked or part of an instance definition.
  ON::object_mode Mode() const;
  // Sets the mode; a hidden mode also clears the visibility flag, any other
  // mode sets it.
  void SetMode(ON::object_mode mode);
  bool IsInstanceDefinitionObject() const;
  bool IsVisible() const;
  // Sets visibility; outside instance definitions the mode follows it.
  void SetVisible(bool bVisible);

  ON::object_color_source ColorSource() const;
  void SetColorSource(ON::object_color_source source);
  ON::object_linetype_source LinetypeSource() const;
  void SetLinetypeSource(ON::object_linetype_source source);
  ON::object_material_source MaterialSource() const;
  void SetMaterialSource(ON::object_material_source source);
  ON::plot_color_source PlotColorSource() const;
  void SetPlotColorSource(ON::plot_color_source source);
  ON::plot_weight_source PlotWeightSource() const;
  void SetPlotWeightSource(ON::plot_weight_source source);

  // Group membership, group indices in increasing order.
  int GroupCount() const;
  const int* GroupList() const;
  int GetGroupList(ON_SimpleArray<int>& group_list) const;
  bool IsInGroup(int group_index) const;
  void AddToGroup(int group_index);
  void RemoveFromGroup(int group_index);
  void RemoveFromAllGroups();

  ON_UUID m_uuid;
  ON_wString m_name;
  ON_wString m_url;
  int m_layer_index;
  int m_linetype_index;
  int m_material_index;
  ON_Color m_color;
  ON_Color m_plot_color;
  int m_display_order;
  double m_plot_weight_mm;
  ON::object_decoration m_object_decoration;
  int m_wire_density;
  ON_UUID m_viewport_id;
  active_space m_space;
  bool m_bVisible;
  ON_SimpleArray<ON_DisplayMaterialRef> m_dmref;

 private:
  bool ReadV1Layout(ON_BinaryArchive& file);
  bool ReadV5Layout(ON_BinaryArchive& file);

  unsigned char m_mode;
  unsigned char m_color_source;
  unsigned char m_plot_color_source;
  unsigned char m_plot_weight_source;
  unsigned char m_material_source;
  unsigned char m_linetype_source;
  ON_SimpleArray<int> m_group;
};
