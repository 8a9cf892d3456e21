#pragma once
// The 3D library's C interface as this system uses it: version and life cycle calls, and
// the calls that build a tessellated model (tessellation, poly-brep model, part definition,
// product occurrence, model file) and write it as a PRC file.
//
// Records are plain structs whose first field is their own size in bytes; callers clear a
// record, set the size and the fields they need. Entities are opaque handles owned by the
// library until A3DAsmModelFileDelete (for a model file and what hangs below it) or
// A3DDllTerminate (for everything).

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define A3DLIB_EXPORT __declspec(dllexport)
#else
#define A3DLIB_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

typedef void A3DEntity;
typedef int32_t A3DStatus;

enum : int32_t {
  kA3DSuccess = 0,
  kA3DNotInitialized = -1,
  kA3DInvalidRecord = -2,  // null record, wrong size field or inconsistent counts
  kA3DInvalidEntity = -3,  // unknown handle or an entity of the wrong kind
  kA3DInvalidData = -4,    // indices outside their arrays, non-finite numbers
  kA3DWriteFailed = -5,    // the file could not be written
  kA3DInitFailed = -6,     // version not supported, or initialisation refused
  kA3DAlreadyInitialized = -7,
};

// Face of a 3D tessellation: which kind of triangle data it uses and where its entries start.
struct A3DTessFaceRecord {
  uint16_t size;
  uint16_t usedEntities;           // 32: triangles with one normal each
  uint32_t startTriangulated;      // first position in the triangle index array
  uint32_t triangleCountSize;      // number of entries in triangleCounts
  const uint32_t* triangleCounts;  // triangles per entry
  // Vertex colours, one per triangle corner in triangle order: 3 bytes (red, green,
  // blue) each, or 4 with alpha when m_bIsRGBA is set. m_uiRGBAVerticesSize counts
  // the bytes; 0 for a face without colours. A record that ends before these
  // fields (an older caller's size) is a face without colours.
  const uint8_t* m_pucRGBAVertices;
  uint32_t m_uiRGBAVerticesSize;
  uint8_t m_bIsRGBA;
};

struct A3DTess3DRecord {
  uint16_t size;
  uint32_t normalCount;  // doubles in normals
  const double* normals;
  uint32_t triangleIndexCount;  // entries in triangleIndices
  const uint32_t* triangleIndices;
  uint32_t faceCount;
  const A3DTessFaceRecord* faces;
};

// Point coordinates shared by every tessellation kind.
struct A3DTessBaseRecord {
  uint16_t size;
  uint32_t coordinateCount;  // doubles in coordinates
  const double* coordinates;
};

struct A3DPolyBrepModelRecord {
  uint16_t size;
  uint16_t closed;  // non-zero: the surface bounds a volume
};

struct A3DRepresentationItemRecord {
  uint16_t size;
  A3DEntity* tessellation;
};

struct A3DPartDefinitionRecord {
  uint16_t size;
  uint32_t representationItemCount;
  A3DEntity* const* representationItems;
};

struct A3DProductOccurrenceRecord {
  uint16_t size;
  A3DEntity* partDefinition;
};

struct A3DRootBaseRecord {
  uint16_t size;
  const char* name;  // copied; null for no name
};

struct A3DModelFileRecord {
  uint16_t size;
  double unit;  // millimetres per model unit
  uint32_t occurrenceCount;
  A3DEntity* const* occurrences;
};

// PRC export options. The plug-in passes 0, 1, 1, 1; the stand-in writes the same
// uncompressed-tessellation PRC whatever they hold.
struct A3DPrcExportRecord {
  uint16_t size;
  uint32_t option1;
  uint16_t option2;
  uint16_t option3;
  uint32_t option4;
};

A3DLIB_EXPORT A3DStatus A3DDllGetVersion(int* major, int* minor);
A3DLIB_EXPORT A3DStatus A3DDllInitialize(int major, int minor);
A3DLIB_EXPORT A3DStatus A3DDllTerminate(void);

A3DLIB_EXPORT A3DStatus A3DTess3DCreate(const A3DTess3DRecord* data, A3DEntity** tessellation);
A3DLIB_EXPORT A3DStatus A3DTessBaseSet(A3DEntity* tessellation, const A3DTessBaseRecord* data);
A3DLIB_EXPORT A3DStatus A3DRiPolyBrepModelCreate(const A3DPolyBrepModelRecord* data, A3DEntity** model);
A3DLIB_EXPORT A3DStatus A3DRiRepresentationItemSet(A3DEntity* item, const A3DRepresentationItemRecord* data);
A3DLIB_EXPORT A3DStatus A3DAsmPartDefinitionCreate(const A3DPartDefinitionRecord* data, A3DEntity** part);
A3DLIB_EXPORT A3DStatus A3DAsmProductOccurrenceCreate(const A3DProductOccurrenceRecord* data, A3DEntity** occurrence);
A3DLIB_EXPORT A3DStatus A3DRootBaseSet(A3DEntity* entity, const A3DRootBaseRecord* data);
A3DLIB_EXPORT A3DStatus A3DAsmModelFileCreate(const A3DModelFileRecord* data, A3DEntity** modelFile);
A3DLIB_EXPORT A3DStatus A3DAsmModelFileWriteToFile(A3DEntity* modelFile, const A3DPrcExportRecord* params,
                                                   const char* path);
A3DLIB_EXPORT A3DStatus A3DAsmModelFileDelete(A3DEntity* modelFile);

// Stand-in only: figures of the last A3DAsmModelFileWriteToFile, for benchmarks.
struct A3DWriteStats {
  double totalSeconds;     // whole write, file output included
  double compressSeconds;  // zlib compression of the sections
  uint64_t uncompressedBytes;
  uint64_t fileBytes;
};
A3DLIB_EXPORT void A3DStandInGetWriteStats(A3DWriteStats* stats);

// Entry point types, for callers that bind the library at run time.
typedef A3DStatus (*PFA3DDllGetVersion)(int*, int*);
typedef A3DStatus (*PFA3DDllInitialize)(int, int);
typedef A3DStatus (*PFA3DDllTerminate)(void);
typedef A3DStatus (*PFA3DTess3DCreate)(const A3DTess3DRecord*, A3DEntity**);
typedef A3DStatus (*PFA3DTessBaseSet)(A3DEntity*, const A3DTessBaseRecord*);
typedef A3DStatus (*PFA3DRiPolyBrepModelCreate)(const A3DPolyBrepModelRecord*, A3DEntity**);
typedef A3DStatus (*PFA3DRiRepresentationItemSet)(A3DEntity*, const A3DRepresentationItemRecord*);
typedef A3DStatus (*PFA3DAsmPartDefinitionCreate)(const A3DPartDefinitionRecord*, A3DEntity**);
typedef A3DStatus (*PFA3DAsmProductOccurrenceCreate)(const A3DProductOccurrenceRecord*, A3DEntity**);
typedef A3DStatus (*PFA3DRootBaseSet)(A3DEntity*, const A3DRootBaseRecord*);
typedef A3DStatus (*PFA3DAsmModelFileCreate)(const A3DModelFileRecord*, A3DEntity**);
typedef A3DStatus (*PFA3DAsmModelFileWriteToFile)(A3DEntity*, const A3DPrcExportRecord*, const char*);
typedef A3DStatus (*PFA3DAsmModelFileDelete)(A3DEntity*);

}  // extern "C"

// Test settings read by the stand-in (environment variables):
//   VEL_A3D_VERSION    "major.minor" reported by A3DDllGetVersion (default "2.0"; the minor may be negative)
//   VEL_A3D_INIT_FAIL  "1": A3DDllInitialize refuses
//   VEL_A3D_FIXED_UUIDS "1": written files use fixed UUIDs, so equal models give equal bytes

// A record as every call expects it before its fields are set: cleared, with
// its own size in the first field.
template <class R>
inline R A3DClearedRecord() {
  R record;
  std::memset(&record, 0, sizeof record);
  record.size = static_cast<uint16_t>(sizeof record);
  return record;
}
