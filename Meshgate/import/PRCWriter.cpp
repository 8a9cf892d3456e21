#include "PRCWriter.h"

#include "HostAllocator.h"
#include "PlugInError.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// A corner's location. The mesh topology would give the point of the
// lowest-numbered vertex at that location; points at one location differ at
// most in the signs of their zeros, which PRC's doubles do not keep, so each
// vertex's own point gives the same file without building the topology.
ON_3dPoint CornerPoint(const ON_Mesh& mesh, int vi) {
  if (vi < 0 || vi >= mesh.m_V.Count()) return ON_3dPoint(0.0, 0.0, 0.0);
  const ON_3fPoint& p = mesh.m_V[vi];
  return ON_3dPoint(p.x, p.y, p.z);
}

// Creates the tessellation over the three arrays; the library keeps copies, so
// the arrays may go once it returns. The library's status codes are not
// examined: once initialised, its outcome shows in the file. `colours` holds
// red, green and blue for each triangle corner, or is null.
A3DEntity* CreateTessellation(uint32_t n, double* coordinates, double* normals, uint32_t* indices,
                              const uint8_t* colours) {
  uint32_t triangleCount = n;
  A3DTessFaceRecord face = A3DClearedRecord<A3DTessFaceRecord>();
  face.usedEntities = 32;  // triangles with one normal each
  face.startTriangulated = 0;
  face.triangleCountSize = 1;
  face.triangleCounts = &triangleCount;
  if (colours && n > 0) {
    face.m_pucRGBAVertices = colours;
    face.m_uiRGBAVerticesSize = 9 * n;
    face.m_bIsRGBA = 0;
  }

  A3DTess3DRecord tessData = A3DClearedRecord<A3DTess3DRecord>();
  tessData.normalCount = 3 * n;
  tessData.normals = normals;
  tessData.triangleIndexCount = 4 * n;
  tessData.triangleIndices = indices;
  tessData.faceCount = 1;
  tessData.faces = &face;
  A3DEntity* tessellation = nullptr;
  A3DEntry<PFA3DTess3DCreate>("A3DTess3DCreate")(&tessData, &tessellation);

  A3DTessBaseRecord baseData = A3DClearedRecord<A3DTessBaseRecord>();
  baseData.coordinateCount = 9 * n;
  baseData.coordinates = coordinates;
  A3DEntry<PFA3DTessBaseSet>("A3DTessBaseSet")(tessellation, &baseData);
  return tessellation;
}

// Creates the entity chain over a tessellation and writes it to `path`.
void WriteModel(A3DEntity* tessellation, const CString& path) {
  A3DPolyBrepModelRecord polyData = A3DClearedRecord<A3DPolyBrepModelRecord>();
  polyData.closed = 1;
  A3DEntity* polyBrep = nullptr;
  A3DEntry<PFA3DRiPolyBrepModelCreate>("A3DRiPolyBrepModelCreate")(&polyData, &polyBrep);

  A3DRepresentationItemRecord itemData = A3DClearedRecord<A3DRepresentationItemRecord>();
  itemData.tessellation = tessellation;
  A3DEntry<PFA3DRiRepresentationItemSet>("A3DRiRepresentationItemSet")(polyBrep, &itemData);

  A3DEntity* items[1] = {polyBrep};
  A3DPartDefinitionRecord partData = A3DClearedRecord<A3DPartDefinitionRecord>();
  partData.representationItemCount = 1;
  partData.representationItems = items;
  A3DEntity* part = nullptr;
  A3DEntry<PFA3DAsmPartDefinitionCreate>("A3DAsmPartDefinitionCreate")(&partData, &part);

  A3DProductOccurrenceRecord occurrenceData = A3DClearedRecord<A3DProductOccurrenceRecord>();
  occurrenceData.partDefinition = part;
  A3DEntity* occurrence = nullptr;
  A3DEntry<PFA3DAsmProductOccurrenceCreate>("A3DAsmProductOccurrenceCreate")(&occurrenceData, &occurrence);
  SetEntityName("Model", occurrence);

  A3DEntity* occurrences[1] = {occurrence};
  A3DModelFileRecord modelData = A3DClearedRecord<A3DModelFileRecord>();
  modelData.unit = 1.0;
  modelData.occurrenceCount = 1;
  modelData.occurrences = occurrences;
  A3DEntity* modelFile = nullptr;
  A3DEntry<PFA3DAsmModelFileCreate>("A3DAsmModelFileCreate")(&modelData, &modelFile);
  SetEntityName("ModelFile", modelFile);

  A3DPrcExportRecord params = A3DClearedRecord<A3DPrcExportRecord>();
  params.option1 = 0;
  params.option2 = 1;
  params.option3 = 1;
  params.option4 = 1;
  A3DEntry<PFA3DAsmModelFileWriteToFile>("A3DAsmModelFileWriteToFile")(modelFile, &params, path.GetString());
  A3DEntry<PFA3DAsmModelFileDelete>("A3DAsmModelFileDelete")(modelFile);
}

// Writes a mesh whose quadrilaterals were split, and uses it up: its face
// normals are computed in place, and it is emptied once the library holds the
// triangles, as are the arrays handed over, so that neither is still in memory
// while the file is encoded.
int WriteTriangulated(ON_Mesh& work, const CString& path, PRCColours colours) {
  HMODULE module = LoadA3DLibrary();
  if (!module) return 0;
  if (!InitA3DLibrary()) {
    FreeA3DLibrary(module);
    return 0;
  }

  work.ComputeFaceNormals();
  const int faceCount = work.FaceCount();
  const uint32_t n = faceCount > 0 ? static_cast<uint32_t>(faceCount) : 0u;

  A3DEntity* tessellation = nullptr;
  {
    HostBlock coordinates(sizeof(double) * 9 * static_cast<size_t>(n));
    HostBlock normals(sizeof(double) * 3 * static_cast<size_t>(n));
    HostBlock indices(sizeof(uint32_t) * 4 * static_cast<size_t>(n));
    // Asked-for vertex colours go along when every vertex has one; otherwise the
    // file is the same as for a mesh that never had any.
    const bool coloured = colours == PRCColours::FromVertices && work.HasVertexColors();
    std::optional<HostBlock> colourBlock;
    if (coloured) colourBlock.emplace(9 * static_cast<size_t>(n));
    if (n > 0 && (!coordinates.Allocated() || !normals.Allocated() || !indices.Allocated() ||
                  (colourBlock && !colourBlock->Allocated()))) {
      SetPlugInError("Not enough memory to write the PRC file");
      TerminateA3DLibrary();
      FreeA3DLibrary(module);
      return 0;
    }
    double* c = coordinates.As<double>();
    double* nv = normals.As<double>();
    uint32_t* ix = indices.As<uint32_t>();
    uint8_t* rgb = colourBlock ? colourBlock->As<uint8_t>() : nullptr;

    for (uint32_t i = 0; i < n; ++i) {
      const ON_MeshFace& f = work.m_F[static_cast<int>(i)];
      // Only the first three corners: a quadrilateral left by the split is cut short.
      for (int k = 0; k < 3; ++k) {
        const ON_3dPoint p = CornerPoint(work, f.vi[k]);
        c[9 * i + 3 * k + 0] = p.x;
        c[9 * i + 3 * k + 1] = p.y;
        c[9 * i + 3 * k + 2] = p.z;
        if (rgb) {
          const int vi = f.vi[k];
          const ON_Color colour = (vi >= 0 && vi < work.m_C.Count()) ? work.m_C[vi] : ON_Color();
          rgb[9 * i + 3 * k + 0] = static_cast<uint8_t>(colour.Red());
          rgb[9 * i + 3 * k + 1] = static_cast<uint8_t>(colour.Green());
          rgb[9 * i + 3 * k + 2] = static_cast<uint8_t>(colour.Blue());
        }
      }
      const ON_3fVector normal =
          static_cast<int>(i) < work.m_FN.Count() ? work.m_FN[static_cast<int>(i)] : ON_3fVector(0.0f, 0.0f, 0.0f);
      nv[3 * i + 0] = normal.x;
      nv[3 * i + 1] = normal.y;
      nv[3 * i + 2] = normal.z;
      ix[4 * i + 0] = 3 * i;
      ix[4 * i + 1] = 9 * i;
      ix[4 * i + 2] = 9 * i + 3;
      ix[4 * i + 3] = 9 * i + 6;
    }
    work.Destroy();
    tessellation = CreateTessellation(n, c, nv, ix, rgb);
  }
  WriteModel(tessellation, path);

  TerminateA3DLibrary();
  FreeA3DLibrary(module);
  return 1;
}

// Sizes the merged mesh's arrays for all the meshes and for the triangles the
// split adds, so that appending thousands of small meshes does not regrow them.
void ReserveMerge(const ON_ClassArray<ON_Mesh>& meshes, ON_Mesh& merged) {
  size_t vertices = 0, faces = 0;
  bool normals = true, faceNormals = true;
  for (int i = 0; i < meshes.Count(); ++i) {
    const ON_Mesh& m = meshes[i];
    vertices += static_cast<size_t>(m.VertexCount());
    faces += static_cast<size_t>(m.FaceCount()) + static_cast<size_t>(m.QuadCount());
    normals = normals && m.HasVertexNormals();
    faceNormals = faceNormals && m.HasFaceNormals();
  }
  constexpr size_t kMost = static_cast<size_t>(std::numeric_limits<int>::max());
  if (vertices > kMost || faces > kMost) return;  // Append reports what does not fit
  merged.m_V.Reserve(vertices);
  merged.m_F.Reserve(faces);
  if (normals) merged.m_N.Reserve(vertices);
  if (faceNormals) merged.m_FN.Reserve(faces);
}

}  // namespace

int SetEntityName(const char* name, A3DEntity* entity) {
  if (!entity) return 0;
  A3DRootBaseRecord base = A3DClearedRecord<A3DRootBaseRecord>();
  base.name = name;
  A3DEntry<PFA3DRootBaseSet>("A3DRootBaseSet")(entity, &base);
  return 1;
}

int WriteMeshesToPRC(ON_ClassArray<ON_Mesh>& meshes, const CString& path, PRCColours colours) {
  // Merged and split once; the merged mesh is the writer's own, so it is not copied again.
  ON_Mesh merged;
  ReserveMerge(meshes, merged);
  for (int i = 0; i < meshes.Count(); ++i) merged.Append(meshes[i]);
  merged.ConvertQuadsToTriangles();
  return WriteTriangulated(merged, path, colours);
}

int WriteMeshToPRC(const ON_Mesh& mesh, const CString& path, PRCColours colours) {
  ON_Mesh work(mesh);
  work.ConvertQuadsToTriangles();
  return WriteTriangulated(work, path, colours);
}
