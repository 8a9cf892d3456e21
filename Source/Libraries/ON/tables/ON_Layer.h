// ON_Layer: one entry of the layer table.
#pragma once

#include "../object/ON_ObjectModel.h"

// Holds the properties of one layer as public members, with accessors that add name trimming,
// range checks and fallbacks. Writing a member directly skips those rules. Default defines the
// starting state and is also the base that Read fills in.
class ON_CLASS ON_Layer : public ON_Object {
  ON_OBJECT_DECLARE(ON_Layer);

 public:
  ON_Layer();
  ON_Layer(const ON_Layer&) = default;
  ON_Layer& operator=(const ON_Layer&) = default;
  ~ON_Layer() override = default;

  // Back to the state of a new layer.
  void Default();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& dump) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  ON_UUID ModelObjectId() const override;

  bool SetLayerName(const char* name);
  bool SetLayerName(const wchar_t* name);
  const ON_wString& LayerName() const;

  void SetColor(ON_Color color);
  ON_Color Color() const;
  void SetPlotColor(ON_Color color);
  ON_Color PlotColor() const;
  void SetPlotWeight(double plot_weight_mm);
  double PlotWeight() const;

  bool SetLayerIndex(int layer_index);
  int LayerIndex() const;
  bool SetRenderMaterialIndex(int material_index);
  int RenderMaterialIndex() const;
  bool SetLinetypeIndex(int linetype_index);
  int LinetypeIndex() const;
  bool SetIgesLevel(int level);
  int IgesLevel() const;

  bool IsVisible() const;
  void SetVisible(bool bVisible);
  bool IsLocked() const;
  void SetLocked(bool bLocked);
  bool IsVisibleAndNotLocked() const;
  bool IsVisibleAndLocked() const;
  ON::layer_mode Mode() const;
  void SetMode(ON::layer_mode mode);

  int m_layer_index;
  // Returned by ModelObjectId as the identity of the layer; separate from m_layer_index.
  ON_UUID m_layer_id;
  // Nil in a new layer, and also after reading a file that does not supply it.
  ON_UUID m_parent_layer_id;
  int m_iges_level;
  int m_material_index;
  int m_linetype_index;
  ON_Color m_color;
  ON_UUID m_display_material_id;
  // May hold ON_UNSET_COLOR; read it through PlotColor to get the fallback to m_color.
  ON_Color m_plot_color;
  double m_plot_weight_mm;
  ON_wString m_name;
  // Independent of m_bLocked, so all four combinations can occur.
  bool m_bVisible;
  bool m_bLocked;
  bool m_bExpanded;
};
