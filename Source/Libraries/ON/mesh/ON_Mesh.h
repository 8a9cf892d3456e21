// ON_Mesh: a polygon mesh of triangles and quads with float vertices and the
// optional per-vertex normals, colours, texture coordinates and surface
// parameters; ON_MeshFace and ON_MeshTopology go with it.
#pragma once

#include "ON_MeshParameters.h"

#include <memory>
#include <vector>

class ON_Mesh;

// Four vertex indices; a triangle repeats its third index in vi[3].
struct ON_CLASS ON_MeshFace {
  int vi[4];

  bool IsTriangle() const { return vi[2] == vi[3]; }
  bool IsQuad() const { return vi[2] != vi[3]; }
  // Indices inside [0, mesh_vertex_count) and no corner repeated.
  bool IsValid(int mesh_vertex_count) const;
  // Turns a face with repeated corners into a valid triangle when possible.
  bool Repair(int mesh_vertex_count);
  // Unit normal from the face diagonals; false for a degenerate face.
  bool ComputeFaceNormal(const ON_3fPoint* V, ON_3dVector& N) const;
  void Flip();
};

struct ON_CLASS ON_MeshTopologyVertex {
  int m_tope_count = 0;  // edges at this topological vertex
  const int* m_topei = nullptr;
  int m_v_count = 0;  // mesh vertices at this location
  const int* m_vi = nullptr;
};

struct ON_CLASS ON_MeshTopologyEdge {
  int m_topvi[2] = {-1, -1};
  int m_topf_count = 0;
  const int* m_topfi = nullptr;
};

struct ON_CLASS ON_MeshTopologyFace {
  // Edge indices; a triangle has m_topei[3] == m_topei[2]. -1 for invalid faces.
  int m_topei[4] = {-1, -1, -1, -1};
  // 1 when the edge runs opposite to the face's corner order.
  char m_reve[4] = {0, 0, 0, 0};
  bool IsTriangle() const { return m_topei[2] == m_topei[3] && m_topei[0] != m_topei[1]; }
  bool IsQuad() const { return m_topei[2] != m_topei[3]; }
  bool IsValid() const { return m_topei[0] >= 0 && m_topei[0] != m_topei[1]; }
};

// Connectivity of a mesh: vertices at the same location (exactly equal
// coordinates) are one topological vertex.
class ON_CLASS ON_MeshTopology {
 public:
  ON_MeshTopology() = default;
  ON_MeshTopology(const ON_MeshTopology&) = delete;
  ON_MeshTopology& operator=(const ON_MeshTopology&) = delete;

  bool Create(const ON_Mesh* mesh);
  void Destroy();
  bool IsValid() const;

  int TopVertexCount() const { return m_topv.Count(); }
  int TopEdgeCount() const { return m_tope.Count(); }
  int TopFaceCount() const { return m_topf.Count(); }
  ON_3dPoint TopVertexPoint(int topv_index) const;
  ON_Line TopEdgeLine(int tope_index) const;
  int TopEdge(int topvi0, int topvi1) const;
  // Topological vertex indices of a face's corners (triangles repeat the third).
  bool GetTopFaceVertices(int topfi, int topvi[4]) const;
  bool IsManifold() const;

  const ON_Mesh* m_mesh = nullptr;
  ON_SimpleArray<int> m_topv_map;  // mesh vertex index -> topological vertex index
  ON_SimpleArray<ON_MeshTopologyVertex> m_topv;
  ON_SimpleArray<ON_MeshTopologyEdge> m_tope;
  ON_SimpleArray<ON_MeshTopologyFace> m_topf;

 private:
  // Storage behind the m_vi, m_topei and m_topfi pointers.
  std::vector<int> m_vi_pool;
  std::vector<int> m_topei_pool;
  std::vector<int> m_topfi_pool;
};

class ON_CLASS ON_Mesh : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Mesh);

 public:
  ON_Mesh();
  ON_Mesh(int initial_face_array_capacity, int initial_vertex_array_capacity, bool has_vertex_normals,
          bool has_texture_coordinates);
  ON_Mesh(const ON_Mesh& src);
  ON_Mesh& operator=(const ON_Mesh& src);
  // Takes src's arrays without copying them; src is left empty.
  ON_Mesh(ON_Mesh&& src) noexcept;
  ON_Mesh& operator=(ON_Mesh&& src) noexcept;
  ~ON_Mesh() override;

  void Destroy();
  void EmergencyDestroy();
  void DestroyRuntimeCache(bool bDelete = true) override;
  void DestroyTopology();

  // ON_Object / ON_Geometry
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  void Dump(ON_TextLog& text_log) const override;
  unsigned int SizeOf() const override;
  ON::object_type ObjectType() const override;
  // Chunk version 3.4 (compressed arrays), as the 2007 toolkit writes it.
  bool Write(ON_BinaryArchive& file) const override;
  // Chunk versions 1.x (plain arrays) and 3.0 to 3.8 (compressed arrays, n-gons,
  // double precision vertices).
  bool Read(ON_BinaryArchive& file) override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;
  bool SwapCoordinates(int i, int j) override;

  // Counts and presence tests.
  int VertexCount() const;
  int FaceCount() const;
  int QuadCount() const;
  int TriangleCount() const;
  int InvalidFaceCount() const;
  bool HasVertexNormals() const;
  bool HasFaceNormals() const;
  bool HasTextureCoordinates() const;
  bool HasSurfaceParameters() const;
  bool HasPrincipalCurvatures() const;
  bool HasVertexColors() const;
  bool IsClosed() const;

  // Building.
  bool SetVertex(int vertex_index, const ON_3dPoint& vertex_location);
  bool SetVertex(int vertex_index, const ON_3fPoint& vertex_location);
  bool SetVertexNormal(int vertex_index, const ON_3dVector& unit_normal);
  bool SetVertexNormal(int vertex_index, const ON_3fVector& unit_normal);
  bool SetTextureCoord(int vertex_index, double s, double t);
  bool SetTriangle(int face_index, int vi0, int vi1, int vi2);
  bool SetQuad(int face_index, int vi0, int vi1, int vi2, int vi3);
  // Appends m's vertices and faces. Per-vertex arrays are kept only when both
  // meshes have them (or this mesh is empty).
  void Append(const ON_Mesh& m);

  // Operations.
  bool ConvertQuadsToTriangles();
  bool ComputeFaceNormals();
  bool ComputeVertexNormals();
  bool UnitizeVertexNormals();
  bool UnitizeFaceNormals();
  bool Flip();
  void FlipVertexNormals();
  void FlipFaceNormals();
  void FlipFaceOrientation();
  int CullDegenerateFaces();
  int CullUnusedVertices();
  // Drops degenerate faces and vertices no face uses.
  bool Compact();
  const ON_MeshTopology& Topology() const;
  ON_3dPoint Vertex(int vertex_index) const;

  const ON_MeshParameters* MeshParameters() const { return m_mesh_parameters.get(); }
  void SetMeshParameters(const ON_MeshParameters& mp);
  void DeleteMeshParameters() { m_mesh_parameters.reset(); }

  // openNURBS public layout.
  ON_3fPointArray m_V;
  ON_SimpleArray<ON_MeshFace> m_F;
  ON_3fVectorArray m_N;
  ON_3fVectorArray m_FN;
  ON_MappingTag m_Ttag;
  ON_2fPointArray m_T;
  ON_2dPointArray m_S;
  ON_SimpleArray<ON_SurfaceCurvature> m_K;
  ON_SimpleArray<ON_Color> m_C;
  ON_Interval m_srf_domain[2]{{0.0, 1.0}, {0.0, 1.0}};
  double m_srf_scale[2] = {0.0, 0.0};
  ON_Interval m_packed_tex_domain[2]{{0.0, 1.0}, {0.0, 1.0}};
  bool m_packed_tex_rotate = false;

 private:
  void Internal_Copy(const ON_Mesh& src);
  void Internal_Move(ON_Mesh& src);
  void Internal_CopyValues(const ON_Mesh& src);
  bool Read_1(ON_BinaryArchive& file, int vcount);
  bool Read_2(ON_BinaryArchive& file, int vcount);
  bool ReadFaceArray(ON_BinaryArchive& file, int vcount, int fcount);
  bool WriteFaceArray(ON_BinaryArchive& file) const;

  std::unique_ptr<ON_MeshParameters> m_mesh_parameters;
  std::unique_ptr<ON_MeshCurvatureStats> m_kstat[4];
  int m_mesh_is_closed = 0;  // 0 unknown, 1 closed, 2 open
  float m_nbox[2][3] = {{0, 0, 0}, {0, 0, 0}};
  float m_tbox[2][2] = {{0, 0}, {0, 0}};
  mutable std::unique_ptr<ON_MeshTopology> m_top;
};
