// The settings section of a 3DM file: units and tolerances and the current
// layer, material and colour. Views and render settings are skipped.
#pragma once

#include "../object/ON_ObjectModel.h"

class ON_CLASS ON_3dmUnitsAndTolerances {
 public:
  ON_3dmUnitsAndTolerances();

  void Default();
  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
  void Dump(ON_TextLog& dump) const;
  // Scale factor from this unit system to us.
  double Scale(ON::unit_system us) const;

  ON::unit_system m_unit_system;
  double m_absolute_tolerance;  // in units
  double m_angle_tolerance;     // radians
  double m_relative_tolerance;  // fraction
  ON::distance_display_mode m_distance_display_mode;
  int m_distance_display_precision;
  double m_custom_unit_scale;  // meters per custom unit
  ON_wString m_custom_unit_name;
};

class ON_CLASS ON_3dmSettings {
 public:
  ON_3dmSettings();

  void Default();
  // Read and Write handle the records inside the settings table chunk (the
  // caller opens and closes it) up to and including its end-of-table record.
  // A version 1 archive keeps its settings among the top-level records: Read
  // then scans the file for them and returns to where it was.
  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
  void Dump(ON_TextLog& dump) const;

  ON_wString m_model_URL;
  ON_3dPoint m_model_basepoint;
  ON_3dmUnitsAndTolerances m_ModelUnitsAndTolerances;
  ON_3dmUnitsAndTolerances m_PageUnitsAndTolerances;
  int m_current_layer_index;
  int m_current_font_index;
  int m_current_dimstyle_index;
  int m_current_material_index;
  ON::object_material_source m_current_material_source;
  ON_Color m_current_color;
  ON::object_color_source m_current_color_source;
  int m_current_wire_density;
  double m_linetype_display_scale;

 private:
  bool ReadV1(ON_BinaryArchive& archive);
  bool ReadV2(ON_BinaryArchive& archive);
};
