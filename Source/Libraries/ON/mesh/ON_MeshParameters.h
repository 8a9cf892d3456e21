// Settings a render mesh was made with, the per-vertex curvature record, the
// curvature statistics and the texture mapping tag carried by meshes.
#pragma once

#include "../object/ON_ObjectModel.h"

class ON_BinaryArchive;

struct ON_CLASS ON_SurfaceCurvature {
  double k1 = 0.0;
  double k2 = 0.0;
};

class ON_CLASS ON_MeshParameters {
 public:
  ON_MeshParameters() = default;
  bool operator==(const ON_MeshParameters& other) const;
  bool operator!=(const ON_MeshParameters& other) const { return !(*this == other); }

  void Default() { *this = ON_MeshParameters(); }
  void JaggedAndFasterMeshParameters();
  void SmoothAndSlowerMeshParameters();

  // Chunk version 1.3, as the 2007 toolkit writes it.
  bool Write(ON_BinaryArchive& file) const;
  // Reads every 1.x version; fields of later versions are skipped with their chunk.
  bool Read(ON_BinaryArchive& file);

  bool m_bCustomSettings = false;
  bool m_bComputeCurvature = false;
  bool m_bSimplePlanes = false;
  bool m_bRefine = true;
  bool m_bJaggedSeams = false;
  unsigned char m_mesher = 0;
  int m_texture_range = 2;  // packed, scaled
  double m_tolerance = 0.0;
  double m_relative_tolerance = 0.0;
  double m_min_tolerance = 0.0;
  double m_min_edge_length = 0.0001;
  double m_max_edge_length = 0.0;
  double m_grid_aspect_ratio = 6.0;
  int m_grid_min_count = 0;
  int m_grid_max_count = 0;
  double m_grid_angle = 20.0 * ON_PI / 180.0;
  double m_grid_amplification = 1.0;
  double m_refine_angle = 20.0 * ON_PI / 180.0;
  int m_face_type = 0;  // 0 = quads and triangles, 1 = triangles, 2 = quads
};

class ON_CLASS ON_MeshCurvatureStats {
 public:
  void Destroy() { *this = ON_MeshCurvatureStats(); }
  bool Write(ON_BinaryArchive& file) const;
  bool Read(ON_BinaryArchive& file);

  int m_style = 0;
  double m_infinity = 0.0;
  int m_count_infinite = 0;
  int m_count = 0;
  double m_mode = 0.0;
  double m_average = 0.0;
  double m_adev = 0.0;
  ON_Interval m_range;
};

// Which texture mapping made a mesh's texture coordinates.
class ON_CLASS ON_MappingTag {
 public:
  void Default() { *this = ON_MappingTag(); }
  bool Write(ON_BinaryArchive& archive) const;
  bool Read(ON_BinaryArchive& archive);

  ON_UUID m_mapping_id = ON_UUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  int m_mapping_type = 0;
  ON__UINT32 m_mapping_crc = 0;
  ON_Xform m_mesh_xform{1};
};
