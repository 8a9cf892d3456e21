// Extrusion of planar profile curves along a line segment, as Rhino 5 and later
// store beams, boxes and cylinders. The profiles live in the 2d xy plane: the
// first (outer) profile and, when m_profile_count > 1, closed inner profiles,
// all segments of one ON_PolyCurve. The profile's y axis is m_up, (0,0) lies on
// the path. As a surface the side of a single profile is evaluated: parameters
// (s,t) are (profile, path), or (path, profile) when m_bTransposed.
#pragma once

#include "ON_Surface.h"

#include <memory>
#include <utility>
#include <vector>

class ON_PolyCurve;

// Meshes stored with an object, each under a uuid saying what it is for
// (render, analysis, preview, ...). Meshes are shared between copies.
class ON_CLASS ON_MeshCache {
 public:
  static const ON_UUID RenderMeshId;
  static const ON_UUID AnalysisMeshId;
  static const ON_UUID PreviewMeshId;
  static const ON_UUID CoarseMeshId;
  static const ON_UUID FineMeshId;
  static const ON_UUID AnyMeshId;
  static ON_UUID MeshIdFromMeshType(ON::mesh_type mesh_type);

  // nullptr when there is no such mesh; AnyMeshId gives the last one stored.
  const ON_Mesh* Mesh(ON_UUID mesh_id) const;
  const ON_Mesh* Mesh(ON::mesh_type mesh_type) const;
  std::shared_ptr<ON_Mesh> MeshSharedPtr(ON_UUID mesh_id) const;
  // Replaces the mesh stored under mesh_id (an empty pointer removes it).
  void SetMesh(ON_UUID mesh_id, std::shared_ptr<ON_Mesh> mesh);
  void ClearMesh(ON_UUID mesh_id);
  void ClearAllMeshes() { m_items.clear(); }
  unsigned int MeshCount() const { return static_cast<unsigned int>(m_items.size()); }
  bool Transform(const ON_Xform& xform);

  bool Write(ON_BinaryArchive& archive) const;
  bool Read(ON_BinaryArchive& archive);

 private:
  std::vector<std::pair<ON_UUID, std::shared_ptr<ON_Mesh>>> m_items;
};

class ON_CLASS ON_Extrusion : public ON_Surface {
  ON_OBJECT_DECLARE(ON_Extrusion);

 public:
  ON_Extrusion();
  ON_Extrusion(const ON_Extrusion& src);
  ON_Extrusion& operator=(const ON_Extrusion& src);
  ~ON_Extrusion() override;

  void Destroy();

  // Miter normals must have z greater than this; paths must be longer than m_path_length_min.
  static const double m_Nz_min;
  static const double m_path_length_min;

  // Path and profiles.
  bool SetPathAndUp(ON_3dPoint A, ON_3dPoint B, ON_3dVector up);
  // Takes ownership of a curve in the xy plane; the outer profile is oriented
  // counterclockwise when closed. bCap caps both ends of a closed profile.
  bool SetOuterProfile(ON_Curve* outer_profile, bool bCap);
  // Takes ownership of a closed curve inside the outer profile; oriented clockwise.
  bool AddInnerProfile(ON_Curve* inner_profile);
  int ProfileCount() const;
  // Profile (2d) by index: 0 is the outer profile.
  const ON_Curve* Profile(int profile_index) const;
  int GetProfileCurves(ON_SimpleArray<const ON_Curve*>& profile_curves) const;
  // Parameters where the profile has a corner (G1 discontinuity) inside its domain.
  int GetProfileKinkParameters(int profile_index, ON_SimpleArray<double>& profile_kink_parameters) const;
  int ProfileSmoothSegmentCount(int profile_index) const;

  ON_3dPoint PathStart() const;
  ON_3dPoint PathEnd() const;
  ON_3dVector PathTangent() const;
  // Surface direction of the path (1 unless transposed) and of the profile.
  int PathParameter() const { return m_bTransposed ? 0 : 1; }
  int ProfileParameter() const { return m_bTransposed ? 1 : 0; }

  // Miter plane normal of an end (0 start, 1 end), relative to the profile plane.
  bool SetMiterPlaneNormal(ON_3dVector N, int end);
  void GetMiterPlaneNormal(int end, ON_3dVector& N) const;
  // 0 none, 1 start, 2 end, 3 both ends mitered.
  int IsMitered() const;
  // 0 no caps, 1 bottom, 2 top, 3 both.
  int IsCapped() const;
  int CapCount() const;
  bool IsSolid() const;
  // Faces of the brep form when profiles are not split at corners.
  int FaceCount() const;

  // Map from the 2d profile plane to world space at the normalized path parameter
  // s (0 start, 1 end); mitering included.
  bool GetProfileTransformation(double s, ON_Xform& xform) const;
  // Plane perpendicular to the path at normalized path parameter s (no miter).
  bool GetPathPlane(double s, ON_Plane& plane) const;

  // Stored meshes (from the mesh cache of the record, or from the mesh user data
  // of version 5 files); nullptr when the file had none.
  const ON_Mesh* Mesh(ON::mesh_type mesh_type) const;
  bool SetMesh(ON::mesh_type mesh_type, ON_Mesh* mesh);
  void DestroyMesh(ON::mesh_type mesh_type);

  // ON_Object
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  unsigned int SizeOf() const override;
  ON::object_type ObjectType() const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  void DestroyRuntimeCache(bool bDelete = true) override;

  // ON_Geometry
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;
  bool HasBrepForm() const override;
  // Side faces per smooth piece of every profile, planar caps trimmed by the
  // profiles (inner profiles as inner loops); faces share their edges.
  ON_Brep* BrepForm(ON_Brep* brep = nullptr) const override;
  // bSmoothFaces false: one side face per profile, corners and all.
  ON_Brep* BrepForm(ON_Brep* brep, bool bSmoothFaces) const;

  // ON_Surface
  bool SetDomain(int dir, double t0, double t1) override;
  ON_Interval Domain(int dir) const override;
  int SpanCount(int dir) const override;
  bool GetSpanVector(int dir, double* span_vector) const override;
  int Degree(int dir) const override;
  bool IsClosed(int dir) const override;
  bool IsPeriodic(int dir) const override;
  bool Reverse(int dir) override;
  bool Transpose() override;
  bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int quadrant = 0,
                int* hint = nullptr) const override;
  ON_Curve* IsoCurve(int dir, double c) const override;
  int GetNurbForm(ON_NurbsSurface& nurbs_surface, double tolerance = 0.0) const override;
  int HasNurbForm() const override;

  // Path: the extrusion runs from m_path.PointAt(m_t[0]) to m_path.PointAt(m_t[1]),
  // 0 <= m_t[0] < m_t[1] <= 1; m_up is a unit vector perpendicular to the path.
  ON_Line m_path;
  ON_Interval m_t;
  ON_3dVector m_up;
  // Profiles: one curve, or an ON_PolyCurve with m_profile_count closed segments. Owned.
  int m_profile_count = 0;
  ON_Curve* m_profile = nullptr;
  // Caps at the start and end (closed profiles only).
  bool m_bCap[2] = {false, false};
  // Miter plane normals (unit, z > m_Nz_min) relative to the profile plane.
  bool m_bHaveN[2] = {false, false};
  ON_3dVector m_N[2];
  // Surface parameter interval of the path direction.
  ON_Interval m_path_domain;
  bool m_bTransposed = false;
  mutable ON_MeshCache m_mesh_cache;
};

// Version 5 files keep an extrusion's render and analysis meshes in this user
// data instead of the record; ON_Extrusion::Mesh looks here too.
class ON_CLASS ON_V5ExtrusionDisplayMeshCache : public ON_UserData {
  ON_OBJECT_DECLARE(ON_V5ExtrusionDisplayMeshCache);

 public:
  ON_V5ExtrusionDisplayMeshCache();
  ON_V5ExtrusionDisplayMeshCache(const ON_V5ExtrusionDisplayMeshCache&) = default;
  ON_V5ExtrusionDisplayMeshCache& operator=(const ON_V5ExtrusionDisplayMeshCache&) = default;
  ~ON_V5ExtrusionDisplayMeshCache() override = default;

  bool Read(ON_BinaryArchive& archive) override;
  bool Write(ON_BinaryArchive& archive) const override;
  // Not written back: the meshes belong to the extrusion once read.
  bool Archive() const override { return false; }
  bool Transform(const ON_Xform& xform) override;

  std::shared_ptr<ON_Mesh> m_render_mesh;
  std::shared_ptr<ON_Mesh> m_analysis_mesh;
};

// Map from the xy plane to the profile plane at P with path tangent T and up U,
// mitered by the normal *Normal when given. scale2d receives the 2d scale of the
// miter and rot3d the rigid part (xform = rot3d * scale2d).
ON_DECL bool ON_GetEndCapTransformation(ON_3dPoint P, ON_3dVector T, ON_3dVector U, const ON_3dVector* Normal,
                                        ON_Xform& xform, ON_Xform* scale2d, ON_Xform* rot3d);
