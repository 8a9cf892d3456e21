// Boundary representation: vertices, edges, trims, loops and faces over the
// brep's own 2d curves (m_C2), 3d curves (m_C3) and surfaces (m_S), with an
// optional render and analysis mesh per face.
#pragma once

#include "../surfaces/ON_Surfaces.h"
#include "../curves/ON_Curves.h"
#include "../mesh/ON_MeshAll.h"

class ON_Brep;
class ON_BrepTrim;
class ON_BrepEdge;
class ON_BrepLoop;
class ON_BrepFace;

// Array of owned curve pointers (ON_Brep::m_C2 and m_C3).
class ON_CLASS ON_BrepCurveArray : public ON_SimpleArray<ON_Curve*> {
 public:
  ON_BrepCurveArray() = default;
  ON_BrepCurveArray(const ON_BrepCurveArray&) = delete;
  ~ON_BrepCurveArray();
  // Deep copy (every curve duplicated).
  ON_BrepCurveArray& operator=(const ON_BrepCurveArray& src);
  bool Duplicate(ON_BrepCurveArray& dst) const;
  void Destroy();
  bool Write(ON_BinaryArchive& archive) const;
  bool Read(ON_BinaryArchive& archive);
};

class ON_CLASS ON_BrepVertex : public ON_Point {
  ON_OBJECT_DECLARE(ON_BrepVertex);

 public:
  ON_BrepVertex() = default;
  explicit ON_BrepVertex(int vertex_index);
  ON_BrepVertex(const ON_BrepVertex&) = default;
  ON_BrepVertex& operator=(const ON_BrepVertex&) = default;
  ~ON_BrepVertex() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  bool SetPoint(const ON_3dPoint& p);
  ON_3dPoint Point() const;
  double Tolerance() const;
  int EdgeCount() const;

  int m_vertex_index = -1;
  ON_SimpleArray<int> m_ei;  // edges that start or end here
  double m_tolerance = ON_UNSET_VALUE;
};

class ON_CLASS ON_BrepEdge : public ON_CurveProxy {
  ON_OBJECT_DECLARE(ON_BrepEdge);

 public:
  ON_BrepEdge() = default;
  explicit ON_BrepEdge(int edge_index);
  ON_BrepEdge(const ON_BrepEdge&) = default;
  ON_BrepEdge& operator=(const ON_BrepEdge&) = default;
  ~ON_BrepEdge() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  ON_Brep* Brep() const;
  const ON_Curve* EdgeCurveOf() const;
  int EdgeCurveIndexOf() const;
  ON_BrepTrim* Trim(int eti) const;
  int TrimCount() const;
  ON_BrepVertex* Vertex(int evi) const;
  double Tolerance() const;

  int m_edge_index = -1;
  int m_c3i = -1;            // index into ON_Brep::m_C3
  int m_vi[2] = {-1, -1};    // start and end vertex
  ON_SimpleArray<int> m_ti;  // trims that use this edge
  double m_tolerance = ON_UNSET_VALUE;
  ON_Brep* m_brep = nullptr;

 private:
  friend class ON_Brep;
};

class ON_CLASS ON_BrepTrim : public ON_CurveProxy {
  ON_OBJECT_DECLARE(ON_BrepTrim);

 public:
  enum TYPE {
    unknown = 0,
    boundary = 1,  // trim of an edge with one trim
    mated = 2,     // trim of an edge shared by two faces
    seam = 3,      // both trims of the edge in the same loop of a closed surface
    singular = 4,  // trim along a collapsed surface side (no edge)
    crvonsrf = 5,
    ptonsrf = 6,
    slit = 7,
    trim_type_count = 8
  };

  ON_BrepTrim() = default;
  explicit ON_BrepTrim(int trim_index);
  ON_BrepTrim(const ON_BrepTrim&) = default;
  ON_BrepTrim& operator=(const ON_BrepTrim&) = default;
  ~ON_BrepTrim() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  ON_Brep* Brep() const;
  ON_BrepLoop* Loop() const;
  ON_BrepFace* Face() const;
  ON_BrepEdge* Edge() const;
  ON_BrepVertex* Vertex(int tvi) const;
  const ON_Curve* TrimCurveOf() const;
  int TrimCurveIndexOf() const;
  const ON_Surface* SurfaceOf() const;
  int FaceIndexOf() const;

  int m_trim_index = -1;
  int m_c2i = -1;          // index into ON_Brep::m_C2
  int m_ei = -1;           // edge, -1 for singular trims
  int m_vi[2] = {-1, -1};  // start and end vertex
  bool m_bRev3d = false;   // edge runs opposite to the trim
  TYPE m_type = unknown;
  ON_Surface::ISO m_iso = ON_Surface::not_iso;
  int m_li = -1;  // loop
  double m_tolerance[2] = {ON_UNSET_VALUE, ON_UNSET_VALUE};
  ON_BoundingBox m_pbox;  // parameter space box
  double m__legacy_2d_tol = ON_UNSET_VALUE;
  double m__legacy_3d_tol = ON_UNSET_VALUE;
  int m__legacy_flags = 0;
  ON_Brep* m_brep = nullptr;

 private:
  friend class ON_Brep;
};

class ON_CLASS ON_BrepLoop : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_BrepLoop);

 public:
  enum TYPE { unknown = 0, outer = 1, inner = 2, slit = 3, crvonsrf = 4, ptonsrf = 5, type_count = 6 };

  ON_BrepLoop() = default;
  explicit ON_BrepLoop(int loop_index);
  ON_BrepLoop(const ON_BrepLoop&) = default;
  ON_BrepLoop& operator=(const ON_BrepLoop&) = default;
  ~ON_BrepLoop() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  ON_Brep* Brep() const;
  ON_BrepFace* Face() const;
  ON_BrepTrim* Trim(int lti) const;
  int TrimCount() const;

  int m_loop_index = -1;
  ON_SimpleArray<int> m_ti;  // trims in order
  TYPE m_type = unknown;
  int m_fi = -1;
  ON_BoundingBox m_pbox;
  ON_Brep* m_brep = nullptr;
};

class ON_CLASS ON_BrepFace : public ON_SurfaceProxy {
  ON_OBJECT_DECLARE(ON_BrepFace);

 public:
  ON_BrepFace() = default;
  explicit ON_BrepFace(int face_index);
  // Copies the meshes too.
  ON_BrepFace(const ON_BrepFace& src);
  ON_BrepFace& operator=(const ON_BrepFace& src);
  ~ON_BrepFace() override;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

  ON_Brep* Brep() const;
  ON_BrepLoop* OuterLoop() const;
  ON_BrepLoop* Loop(int fli) const;
  int LoopCount() const;
  const ON_Surface* SurfaceOf() const;
  int SurfaceIndexOf() const;

  // Mesh of type ON::render_mesh or ON::analysis_mesh, or nullptr.
  const ON_Mesh* Mesh(ON::mesh_type mesh_type) const;
  // Takes ownership of mesh (nullptr deletes the current one).
  bool SetMesh(ON::mesh_type mesh_type, ON_Mesh* mesh);
  void DestroyMesh(ON::mesh_type mesh_type, bool bDeleteMesh = true);

  int m_face_index = -1;
  ON_SimpleArray<int> m_li;  // loops, outer loop first
  int m_si = -1;             // surface index into ON_Brep::m_S
  bool m_bRev = false;       // face normal opposite to the surface normal
  int m_face_material_channel = 0;
  ON_UUID m_face_uuid = ON_nil_uuid;
  ON_BoundingBox m_bbox;
  ON_Interval m_domain[2];
  ON_Mesh* m_render_mesh = nullptr;    // owned
  ON_Mesh* m_analysis_mesh = nullptr;  // owned
  ON_Mesh* m_preview_mesh = nullptr;   // owned
  ON_Brep* m_brep = nullptr;

 private:
  void CopyMeshes(const ON_BrepFace& src);
  void DeleteMeshes();
};

class ON_CLASS ON_BrepVertexArray : public ON_ObjectArray<ON_BrepVertex> {
 public:
  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
};

class ON_CLASS ON_BrepEdgeArray : public ON_ObjectArray<ON_BrepEdge> {
 public:
  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
};

class ON_CLASS ON_BrepTrimArray : public ON_ObjectArray<ON_BrepTrim> {
 public:
  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
};

class ON_CLASS ON_BrepLoopArray : public ON_ObjectArray<ON_BrepLoop> {
 public:
  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
};

class ON_CLASS ON_BrepFaceArray : public ON_ObjectArray<ON_BrepFace> {
 public:
  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;
};

class ON_CLASS ON_Brep : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Brep);

 public:
  static ON_Brep* New();
  static ON_Brep* New(const ON_Brep& src);

  ON_Brep();
  ON_Brep(const ON_Brep& src);
  ON_Brep& operator=(const ON_Brep& src);
  ~ON_Brep() override;

  void Destroy();
  void EmergencyDestroy();

  // One face over the whole of surface (which the brep takes over); false when the
  // surface is not valid (the surface is then still the caller's).
  bool Create(ON_Surface*& pSurface);
  bool Create(ON_NurbsSurface*& pNurbsSurface);
  bool Create(ON_PlaneSurface*& pPlaneSurface);
  bool Create(ON_RevSurface*& pRevSurface);
  bool Create(ON_SumSurface*& pSumSurface);

  // ON_Object
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  unsigned int SizeOf() const override;
  ON::object_type ObjectType() const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  // ON_Geometry
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;
  bool SwapCoordinates(int i, int j) override;
  bool HasBrepForm() const override;
  ON_Brep* BrepForm(ON_Brep* brep = nullptr) const override;
  void ClearBoundingBox() override;

  // Topology and geometry checks.
  bool IsValidTopology(ON_TextLog* text_log = nullptr) const;
  bool IsValidGeometry(ON_TextLog* text_log = nullptr) const;
  bool IsValidTolerancesAndFlags(ON_TextLog* text_log = nullptr) const;
  bool IsSolid() const;
  bool IsManifold(bool* pbIsOriented = nullptr, bool* pbHasBoundary = nullptr) const;
  bool IsSurface() const;

  // Building.
  int AddTrimCurve(ON_Curve* curve);
  int AddEdgeCurve(ON_Curve* curve);
  int AddSurface(ON_Surface* surface);
  ON_BrepVertex& NewVertex();
  ON_BrepVertex& NewVertex(ON_3dPoint vertex_point, double vertex_tolerance = ON_UNSET_VALUE);
  ON_BrepEdge& NewEdge(int c3i = -1);
  ON_BrepEdge& NewEdge(ON_BrepVertex& v0, ON_BrepVertex& v1, int c3i = -1, const ON_Interval* edomain = nullptr,
                       double edge_tolerance = ON_UNSET_VALUE);
  ON_BrepFace& NewFace(int si = -1);
  ON_BrepFace* NewFace(const ON_Surface& surface);
  ON_BrepLoop& NewLoop(ON_BrepLoop::TYPE loop_type);
  ON_BrepLoop& NewLoop(ON_BrepLoop::TYPE loop_type, ON_BrepFace& face);
  ON_BrepLoop* NewOuterLoop(int face_index);
  ON_BrepTrim& NewTrim(int c2i = -1);
  ON_BrepTrim& NewTrim(bool bRev3d, ON_BrepEdge& edge, int c2i = -1);
  ON_BrepTrim& NewTrim(ON_BrepEdge& edge, bool bRev3d, ON_BrepLoop& loop, int c2i = -1);
  ON_BrepTrim& NewTrim(bool bRev3d, ON_BrepLoop& loop, int c2i = -1);
  ON_BrepTrim& NewSingularTrim(const ON_BrepVertex& vertex, ON_BrepLoop& loop, ON_Surface::ISO iso, int c2i = -1);

  // Derived data used when building from old formats.
  bool SetVertices();
  bool SetTrimIsoFlags();
  bool SetTrimIsoFlags(ON_BrepFace& face);
  bool SetTrimIsoFlags(ON_BrepLoop& loop);
  bool SetTrimIsoFlags(ON_BrepTrim& trim);
  bool SetTrimTypeFlags(bool bLazy = false);
  ON_BrepTrim::TYPE TrimType(const ON_BrepTrim& trim, bool bLazy = true) const;
  bool SetTrimBoundingBoxes(bool bLazy = false);
  bool SetTolsFromLegacyValues();
  // Points the face, edge and trim proxies (and back pointers) at this brep's data.
  void ReconnectProxies();

  // Legacy readers (older Rhino formats). The model reader calls the V1 ones
  // for TCODE_LEGACY_SHL and TCODE_LEGACY_FAC object chunks.
  bool ReadOld200(ON_BinaryArchive& archive, int minor_version);
  bool ReadV1_LegacyShellStuff(ON_BinaryArchive& archive);
  bool ReadV1_LegacyFaceStuff(ON_BinaryArchive& archive);

  // Components.
  int FaceCount() const { return m_F.Count(); }
  int EdgeCount() const { return m_E.Count(); }
  int TrimCount() const { return m_T.Count(); }
  int LoopCount() const { return m_L.Count(); }
  int VertexCount() const { return m_V.Count(); }
  ON_BrepFace* Face(int face_index) const;
  ON_BrepEdge* Edge(int edge_index) const;
  ON_BrepTrim* Trim(int trim_index) const;
  ON_BrepLoop* Loop(int loop_index) const;
  ON_BrepVertex* Vertex(int vertex_index) const;
  // Appends each face's mesh of the given type (nullptr for faces without one) and
  // returns how many faces have one.
  int GetMesh(ON::mesh_type mesh_type, ON_SimpleArray<const ON_Mesh*>& meshes) const;
  void DestroyMesh(ON::mesh_type mesh_type, bool bDeleteMesh = true);

  // Loop type from the signed area of the loop's 2d curves (outer = counter-clockwise).
  int LoopDirection(const ON_BrepLoop& loop) const;

  ON_BrepCurveArray m_C2;
  ON_BrepCurveArray m_C3;
  ON_SurfaceArray m_S;
  ON_BrepVertexArray m_V;
  ON_BrepEdgeArray m_E;
  ON_BrepTrimArray m_T;
  ON_BrepLoopArray m_L;
  ON_BrepFaceArray m_F;
  ON_BoundingBox m_bbox;
  int m_is_solid = 0;  // 0 unknown, 1 solid with outward normals, 2 solid with inward normals, 3 not solid

  // Completes a brep read from a legacy format: proxies, vertices, flags, tolerances.
  void FinishLegacyRead();

 private:
  bool ReadV1_LegacyLoopStuff(ON_BinaryArchive& archive, ON_BrepFace& face);
  bool ReadV1_LegacyTrimStuff(ON_BinaryArchive& archive, ON_BrepLoop& loop);
  void CopyFrom(const ON_Brep& src);
  void GlueLegacyTrims(int first_trim, int count, const std::vector<short>& glue, ON_BrepTrim::TYPE type);
};

// New (or the given) brep with one face over surface; the brep owns surface on
// success. nullptr (surface untouched) on failure.
ON_DECL ON_Brep* ON_BrepFromSurface(ON_Surface* surface, ON_Brep* brep = nullptr);

// Reads the contents of a V1 TCODE_LEGACY_CRVSTUFF chunk (the chunk header has
// been read): a NURBS curve or a polycurve of NURBS and line segments.
ON_DECL ON_Curve* ON_ReadV1LegacyCurveStuff(ON_BinaryArchive& archive);
// Read the contents of a V1 TCODE_LEGACY_SHLSTUFF (polysurface) or TCODE_LEGACY_FACSTUFF
// (trimmed surface) chunk, whose header has been read, into a finished brep the
// caller owns; nullptr when the data is bad.
ON_DECL ON_Brep* ON_ReadV1LegacyShellStuff(ON_BinaryArchive& archive);
ON_DECL ON_Brep* ON_ReadV1LegacyFaceStuff(ON_BinaryArchive& archive);
// Reads the contents of a V1 TCODE_LEGACY_SRFSTUFF chunk.
ON_DECL ON_NurbsSurface* ON_ReadV1LegacySurfaceStuff(ON_BinaryArchive& archive);
