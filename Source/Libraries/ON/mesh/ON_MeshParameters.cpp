/*
 * Stores and restores the small records a mesh carries: its meshing settings, its curvature
 * statistics and its texture mapping tag. Each reader first resets its object to defaults, then
 * checks the major version and takes the fields in the order the writer put them. Fields that came
 * with later minor versions are read conditionally, so an older record leaves them at their
 * defaults. Settings and statistics write just a version and fields and rely on the caller for a
 * chunk around them, whereas the mapping tag opens its own. A false return from a reader can leave
 * some fields already changed.
 */
#include "ON_MeshParameters.h"

#include "../archive/ON_Archive.h"

// Floating point values are compared exactly, without a tolerance. The fields are listed by hand,
// so a new setting has to be added here or two differing objects will compare equal.
bool ON_MeshParameters::operator==(const ON_MeshParameters& o) const {
  return m_bCustomSettings == o.m_bCustomSettings && m_bComputeCurvature == o.m_bComputeCurvature &&
         m_bSimplePlanes == o.m_bSimplePlanes && m_bRefine == o.m_bRefine && m_bJaggedSeams == o.m_bJaggedSeams &&
         m_mesher == o.m_mesher && m_texture_range == o.m_texture_range && m_tolerance == o.m_tolerance &&
         m_relative_tolerance == o.m_relative_tolerance && m_min_tolerance == o.m_min_tolerance &&
         m_min_edge_length == o.m_min_edge_length && m_max_edge_length == o.m_max_edge_length &&
         m_grid_aspect_ratio == o.m_grid_aspect_ratio && m_grid_min_count == o.m_grid_min_count &&
         m_grid_max_count == o.m_grid_max_count && m_grid_angle == o.m_grid_angle &&
         m_grid_amplification == o.m_grid_amplification && m_refine_angle == o.m_refine_angle &&
         m_face_type == o.m_face_type;
}

void ON_MeshParameters::JaggedAndFasterMeshParameters() {
  // Resetting first makes the preset independent of earlier values. It also clears settings not
  // named below, such as m_bCustomSettings and m_tolerance.
  Default();
  m_bRefine = false;
  m_bJaggedSeams = true;
  m_grid_amplification = 0.0;
  m_grid_angle = 0.0;
  m_grid_aspect_ratio = 0.0;
  m_relative_tolerance = 0.65;
  m_grid_min_count = 16;
  m_min_edge_length = 0.0001;
  m_bSimplePlanes = true;
}

void ON_MeshParameters::SmoothAndSlowerMeshParameters() {
  Default();
  m_bRefine = true;
  m_grid_amplification = 0.0;
  // Angles are held in radians: 15 degrees is about 0.2618, and the 20 degrees below about 0.3491.
  m_grid_angle = 15.0 * ON_PI / 180.0;
  m_grid_aspect_ratio = 6.0;
  m_relative_tolerance = 0.8;
  m_grid_min_count = 16;
  m_min_edge_length = 0.0001;
  m_refine_angle = 20.0 * ON_PI / 180.0;
}

// Writes version 1.3. The first four flags are stored as ints but m_bCustomSettings as a bool, and
// Read depends on these widths as well as on the order. m_min_tolerance is not part of this
// record, so a copy read back has its default of 0.0.
bool ON_MeshParameters::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 3);
  if (rc) rc = file.WriteInt(m_bComputeCurvature ? 1 : 0);
  if (rc) rc = file.WriteInt(m_bSimplePlanes ? 1 : 0);
  if (rc) rc = file.WriteInt(m_bRefine ? 1 : 0);
  if (rc) rc = file.WriteInt(m_bJaggedSeams ? 1 : 0);
  // The slot is kept because Read takes one int here; dropping it would shift every field after
  // it.
  if (rc) rc = file.WriteInt(0);  // obsolete weld flag
  if (rc) rc = file.WriteDouble(m_tolerance);
  if (rc) rc = file.WriteDouble(m_min_edge_length);
  if (rc) rc = file.WriteDouble(m_max_edge_length);
  if (rc) rc = file.WriteDouble(m_grid_aspect_ratio);
  if (rc) rc = file.WriteInt(m_grid_min_count);
  if (rc) rc = file.WriteInt(m_grid_max_count);
  if (rc) rc = file.WriteDouble(m_grid_angle);
  if (rc) rc = file.WriteDouble(m_grid_amplification);
  if (rc) rc = file.WriteDouble(m_refine_angle);
  if (rc) rc = file.WriteDouble(5.0 * ON_PI / 180.0);  // obsolete combine angle
  // Values outside 0 to 2 are stored as 0, for example 7 becomes 0. Read applies the same limit to
  // what it finds.
  if (rc) rc = file.WriteInt((m_face_type >= 0 && m_face_type <= 2) ? m_face_type : 0);
  if (rc) rc = file.WriteInt(m_texture_range);
  if (rc) rc = file.WriteBool(m_bCustomSettings);
  if (rc) rc = file.WriteDouble(m_relative_tolerance);
  if (rc) rc = file.WriteChar(m_mesher);
  return rc;
}

bool ON_MeshParameters::Read(ON_BinaryArchive& file) {
  // Defaults come first so that fields missing from an older record hold sensible values: a 1.0
  // record leaves m_texture_range at 2 and m_relative_tolerance at 0.0.
  Default();
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc || major != 1) return false;
  int i = 0;
  // Shares rc and i with the enclosing method. After a failure it reads nothing more, and the flag
  // is then set from the last value of i, so the flags mean something just when Read returns true.
  auto read_flag = [&](bool& b) {
    if (rc) rc = file.ReadInt(&i);
    b = (i != 0);
  };
  read_flag(m_bComputeCurvature);
  read_flag(m_bSimplePlanes);
  read_flag(m_bRefine);
  read_flag(m_bJaggedSeams);
  int obsolete_weld = 0;
  if (rc) rc = file.ReadInt(&obsolete_weld);
  if (rc) rc = file.ReadDouble(&m_tolerance);
  if (rc) rc = file.ReadDouble(&m_min_edge_length);
  if (rc) rc = file.ReadDouble(&m_max_edge_length);
  if (rc) rc = file.ReadDouble(&m_grid_aspect_ratio);
  if (rc) rc = file.ReadInt(&m_grid_min_count);
  if (rc) rc = file.ReadInt(&m_grid_max_count);
  if (rc) rc = file.ReadDouble(&m_grid_angle);
  if (rc) rc = file.ReadDouble(&m_grid_amplification);
  if (rc) rc = file.ReadDouble(&m_refine_angle);
  double obsolete_combine_angle = 0.0;
  if (rc) rc = file.ReadDouble(&obsolete_combine_angle);
  if (rc) rc = file.ReadInt(&m_face_type);
  if (rc && (m_face_type < 0 || m_face_type > 2)) m_face_type = 0;
  // The tests are nested because each version adds its fields after those of the one before: 1.1
  // ends after m_texture_range, 1.2 after m_relative_tolerance and 1.3 after m_mesher.
  if (rc && minor >= 1) {
    rc = file.ReadInt(&m_texture_range);
    if (rc && minor >= 2) {
      rc = file.ReadBool(&m_bCustomSettings);
      if (rc) rc = file.ReadDouble(&m_relative_tolerance);
      if (rc && minor >= 3) rc = file.ReadChar(&m_mesher);
    }
  }
  // Later versions add fields after these; the enclosing chunk skips them.
  return rc;
}

bool ON_MeshCurvatureStats::Write(ON_BinaryArchive& file) const {
  bool rc = file.Write3dmChunkVersion(1, 1);
  if (rc) rc = file.WriteInt(m_style);
  if (rc) rc = file.WriteDouble(m_infinity);
  if (rc) rc = file.WriteInt(m_count_infinite);
  if (rc) rc = file.WriteInt(m_count);
  if (rc) rc = file.WriteDouble(m_mode);
  if (rc) rc = file.WriteDouble(m_average);
  if (rc) rc = file.WriteDouble(m_adev);
  if (rc) rc = file.WriteInterval(m_range);
  return rc;
}

// The fields are the same for every 1.x record, so the minor version is read but not tested.
// Another major version returns false with the object already reset.
bool ON_MeshCurvatureStats::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0, minor = 0;
  bool rc = file.Read3dmChunkVersion(&major, &minor);
  if (!rc || major != 1) return false;
  if (rc) rc = file.ReadInt(&m_style);
  if (rc) rc = file.ReadDouble(&m_infinity);
  if (rc) rc = file.ReadInt(&m_count_infinite);
  if (rc) rc = file.ReadInt(&m_count);
  if (rc) rc = file.ReadDouble(&m_mode);
  if (rc) rc = file.ReadDouble(&m_average);
  if (rc) rc = file.ReadDouble(&m_adev);
  if (rc) rc = file.ReadInterval(m_range);
  return rc;
}

// The chunk carries version 1.1 itself, so no separate version is written inside it. End() is
// called even after a failed write, and the result is true just when both the fields and the end
// succeeded.
bool ON_MappingTag::Write(ON_BinaryArchive& archive) const {
  ON_WriteChunkGuard chunk(archive, TCODE_ANONYMOUS_CHUNK, 1, 1);
  if (!chunk.IsOpen()) return false;
  bool rc = archive.WriteUuid(m_mapping_id);
  if (rc) rc = archive.WriteInt(m_mapping_crc);
  if (rc) rc = archive.WriteXform(m_mesh_xform);
  if (rc) rc = archive.WriteInt(m_mapping_type);
  if (!chunk.End()) rc = false;
  return rc;
}

bool ON_MappingTag::Read(ON_BinaryArchive& archive) {
  Default();
  ON_ReadChunkGuard chunk(archive, TCODE_ANONYMOUS_CHUNK);
  if (!chunk.IsOpen()) return false;
  // With an unknown major version no field is read, but control still reaches End() below so that
  // the chunk is closed.
  bool rc = (chunk.MajorVersion() == 1);
  if (rc) rc = archive.ReadUuid(m_mapping_id);
  if (rc) rc = archive.ReadInt(&m_mapping_crc);
  if (rc) rc = archive.ReadXform(m_mesh_xform);
  // The mapping type came with minor version 1; a 1.0 tag keeps the default 0.
  if (rc && chunk.MinorVersion() >= 1) rc = archive.ReadInt(&m_mapping_type);
  if (!chunk.End()) rc = false;
  return rc;
}
