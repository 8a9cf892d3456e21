// Exported C entry points of the 3D library stand-in.

#include "A3DLibAPI.h"
#include "A3DModel.h"
#include "A3DPrcExport.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct LibraryState {
  // Set by A3DDllInitialize and cleared by A3DDllTerminate; Guarded turns calls away while it is
  // false.
  bool initialized = false;
  a3d::Registry registry;
  // A3DDllTerminate clears the registry but not these figures, so they can still be read
  // afterwards.
  A3DWriteStats lastWrite{};
};

// The function-local static is built on first use, so it does not depend on the order in which
// static objects are initialised.
LibraryState& State() {
  static LibraryState state;
  return state;
}

// Only the exact text "1" switches a flag on; "true" or "01" counts as off, like an unset
// variable.
bool EnvFlag(const char* name) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, "1") == 0;
}

// "major.minor" from VEL_A3D_VERSION; 2.0 when unset or unreadable.
void ConfiguredVersion(int& major, int& minor) {
  // The defaults are replaced only after both numbers have parsed: "2.1" gives 2 and 1, while "3"
  // or "3.1x" leaves 2.0 and not a mix of the two.
  major = 2;
  minor = 0;
  const char* v = std::getenv("VEL_A3D_VERSION");
  if (!v) return;
  char* end = nullptr;
  const long ma = std::strtol(v, &end, 10);
  if (end == v || *end != '.') return;
  const char* rest = end + 1;
  const long mi = std::strtol(rest, &end, 10);
  if (end == rest || *end != '\0') return;
  major = static_cast<int>(ma);
  minor = static_cast<int>(mi);
}

// A record is usable when present and its size field is at least the size this library
// reads (a larger record from a newer caller is accepted).
template <class R>
bool RecordOk(const R* r) {
  return r != nullptr && r->size >= sizeof(R);
}

// Replaces the target's content. A null pointer with a count of zero gives an empty array; with a
// positive count the call fails and leaves the target as it was.
template <class T, class A>
bool CopyArray(std::vector<T, A>& to, const T* from, uint32_t count) {
  if (count > 0 && from == nullptr) return false;
  to.assign(from, from + count);
  return true;
}

bool AllFinite(const a3d::Array<double>& v) {
  for (double d : v)
    if (!std::isfinite(d)) return false;
  return true;
}

// Runs the body of an entry point on the shared state. Running out of memory becomes a status
// here, so that bad_alloc does not cross the C interface.
template <class F>
A3DStatus Guarded(F&& body) {
  if (!State().initialized) return kA3DNotInitialized;
  try {
    return body(State());
  } catch (const std::bad_alloc&) {
    return kA3DInvalidData;
  }
}

}  // namespace

extern "C" {

// Does not go through Guarded, so a caller can ask for the version first and pass it to
// A3DDllInitialize.
A3DStatus A3DDllGetVersion(int* major, int* minor) {
  if (!major || !minor) return kA3DInvalidRecord;
  ConfiguredVersion(*major, *minor);
  return kA3DSuccess;
}

A3DStatus A3DDllInitialize(int major, int minor) {
  LibraryState& s = State();
  if (s.initialized) return kA3DAlreadyInitialized;
  int ownMajor = 0, ownMinor = 0;
  ConfiguredVersion(ownMajor, ownMinor);
  // The major must match and the minor may be lower than the library's own but not negative. With
  // 2.1 configured, 2.0 and 2.1 pass while 2.2 and 3.0 fail; a negative configured minor refuses
  // every request.
  if (EnvFlag("VEL_A3D_INIT_FAIL") || major != ownMajor || minor > ownMinor || minor < 0) return kA3DInitFailed;
  s.initialized = true;
  return kA3DSuccess;
}

A3DStatus A3DDllTerminate(void) {
  LibraryState& s = State();
  if (!s.initialized) return kA3DNotInitialized;
  // Destroys every entity, so handles given out earlier must not be used again, even after a new
  // A3DDllInitialize.
  s.registry.Clear();
  s.initialized = false;
  return kA3DSuccess;
}

// Copies the caller's arrays into a new entity. It is registered only after every check has
// passed, so an early return frees the partial copy and leaves the output handle unwritten.
A3DStatus A3DTess3DCreate(const A3DTess3DRecord* data, A3DEntity** tessellation) {
  return Guarded([&](LibraryState& s) -> A3DStatus {
    if (!RecordOk(data) || !tessellation) return kA3DInvalidRecord;
    auto t = std::make_unique<a3d::Tess3D>();
    if (!CopyArray(t->normals, data->normals, data->normalCount) ||
        !CopyArray(t->triangleIndices, data->triangleIndices, data->triangleIndexCount) ||
        (data->faceCount > 0 && data->faces == nullptr))
      return kA3DInvalidRecord;
    // Indices are not compared with their arrays here, because the coordinates arrive later
    // through A3DTessBaseSet; ExportPrc makes that check.
    if (!AllFinite(t->normals)) return kA3DInvalidData;
    for (uint32_t i = 0; i < data->faceCount; ++i) {
      const A3DTessFaceRecord& f = data->faces[i];
      // The fields before the colour pointer are the minimum; the colour fields may be read only
      // if the size covers the whole record.
      if (f.size < offsetof(A3DTessFaceRecord, m_pucRGBAVertices)) return kA3DInvalidRecord;
      a3d::TessFace face;
      face.usedEntities = f.usedEntities;
      face.startTriangulated = f.startTriangulated;
      if (!CopyArray(face.triangleCounts, f.triangleCounts, f.triangleCountSize)) return kA3DInvalidRecord;
      if (RecordOk(&f) && f.m_uiRGBAVerticesSize > 0) {
        // One colour per corner of every triangle the face lists, nothing more.
        uint64_t triangles = 0;
        for (uint32_t c : face.triangleCounts) triangles += c;
        const uint64_t perCorner = f.m_bIsRGBA ? 4 : 3;
        // Two triangles need 3 * 3 * 2 = 18 bytes as RGB or 24 as RGBA. The sum is 64-bit so that
        // large counts do not wrap round and match by accident.
        if (f.m_uiRGBAVerticesSize != 3 * perCorner * triangles) return kA3DInvalidRecord;
        if (!CopyArray(face.rgbaVertices, f.m_pucRGBAVertices, f.m_uiRGBAVerticesSize)) return kA3DInvalidRecord;
        face.isRgba = f.m_bIsRGBA != 0;
      }
      t->faces.push_back(std::move(face));
    }
    *tessellation = s.registry.Add(std::move(t));
    return kA3DSuccess;
  });
}

A3DStatus A3DTessBaseSet(A3DEntity* tessellation, const A3DTessBaseRecord* data) {
  return Guarded([&](LibraryState& s) -> A3DStatus {
    auto* t = s.registry.FindAs<a3d::Tess3D>(tessellation, a3d::Kind::Tess3D);
    if (!t) return kA3DInvalidEntity;
    if (!RecordOk(data)) return kA3DInvalidRecord;
    // Filled and checked apart from the entity, so a rejected record leaves the earlier
    // coordinates in place.
    a3d::Array<double> coords;
    if (!CopyArray(coords, data->coordinates, data->coordinateCount)) return kA3DInvalidRecord;
    if (!AllFinite(coords)) return kA3DInvalidData;
    t->coordinates = std::move(coords);
    return kA3DSuccess;
  });
}

A3DStatus A3DRiPolyBrepModelCreate(const A3DPolyBrepModelRecord* data, A3DEntity** model) {
  return Guarded([&](LibraryState& s) -> A3DStatus {
    if (!RecordOk(data) || !model) return kA3DInvalidRecord;
    auto m = std::make_unique<a3d::PolyBrepModel>();
    m->closed = data->closed != 0;
    *model = s.registry.Add(std::move(m));
    return kA3DSuccess;
  });
}

A3DStatus A3DRiRepresentationItemSet(A3DEntity* item, const A3DRepresentationItemRecord* data) {
  return Guarded([&](LibraryState& s) -> A3DStatus {
    auto* m = s.registry.FindAs<a3d::PolyBrepModel>(item, a3d::Kind::PolyBrepModel);
    if (!m) return kA3DInvalidEntity;
    if (!RecordOk(data)) return kA3DInvalidRecord;
    // A null tessellation is allowed and detaches the current one; any other handle must be a
    // registered tessellation.
    if (data->tessellation && !s.registry.FindAs<a3d::Tess3D>(data->tessellation, a3d::Kind::Tess3D))
      return kA3DInvalidEntity;
    m->tessellation = data->tessellation;
    return kA3DSuccess;
  });
}

// The part keeps handles to its models in the given order and does not copy them. One unknown
// handle or wrong kind rejects the whole part.
A3DStatus A3DAsmPartDefinitionCreate(const A3DPartDefinitionRecord* data, A3DEntity** part) {
  return Guarded([&](LibraryState& s) -> A3DStatus {
    if (!RecordOk(data) || !part || (data->representationItemCount > 0 && !data->representationItems))
      return kA3DInvalidRecord;
    auto p = std::make_unique<a3d::PartDefinition>();
    for (uint32_t i = 0; i < data->representationItemCount; ++i) {
      const void* h = data->representationItems[i];
      if (!s.registry.FindAs<a3d::PolyBrepModel>(h, a3d::Kind::PolyBrepModel)) return kA3DInvalidEntity;
      p->items.push_back(h);
    }
    *part = s.registry.Add(std::move(p));
    return kA3DSuccess;
  });
}

A3DStatus A3DAsmProductOccurrenceCreate(const A3DProductOccurrenceRecord* data, A3DEntity** occurrence) {
  return Guarded([&](LibraryState& s) -> A3DStatus {
    if (!RecordOk(data) || !occurrence) return kA3DInvalidRecord;
    // An occurrence without a part is valid; the export writes its part reference as 0.
    if (data->partDefinition &&
        !s.registry.FindAs<a3d::PartDefinition>(data->partDefinition, a3d::Kind::PartDefinition))
      return kA3DInvalidEntity;
    auto o = std::make_unique<a3d::ProductOccurrence>();
    o->part = data->partDefinition;
    *occurrence = s.registry.Add(std::move(o));
    return kA3DSuccess;
  });
}

// Accepts an entity of any kind, since the name lives in the common base.
A3DStatus A3DRootBaseSet(A3DEntity* entity, const A3DRootBaseRecord* data) {
  return Guarded([&](LibraryState& s) -> A3DStatus {
    a3d::Entity* e = s.registry.Find(entity);
    if (!e) return kA3DInvalidEntity;
    if (!RecordOk(data)) return kA3DInvalidRecord;
    e->hasName = data->name != nullptr;
    // A std::string must not be built from a null pointer, hence the empty text; hasName keeps
    // null apart from "".
    e->name = data->name ? data->name : "";
    return kA3DSuccess;
  });
}

A3DStatus A3DAsmModelFileCreate(const A3DModelFileRecord* data, A3DEntity** modelFile) {
  return Guarded([&](LibraryState& s) -> A3DStatus {
    if (!RecordOk(data) || !modelFile || (data->occurrenceCount > 0 && !data->occurrences)) return kA3DInvalidRecord;
    // The finite test is needed as well, because a NaN unit would pass the comparison with zero.
    if (!std::isfinite(data->unit) || data->unit <= 0.0) return kA3DInvalidData;
    auto m = std::make_unique<a3d::ModelFile>();
    m->unit = data->unit;
    for (uint32_t i = 0; i < data->occurrenceCount; ++i) {
      const void* h = data->occurrences[i];
      if (!s.registry.FindAs<a3d::ProductOccurrence>(h, a3d::Kind::ProductOccurrence)) return kA3DInvalidEntity;
      m->occurrences.push_back(h);
    }
    *modelFile = s.registry.Add(std::move(m));
    return kA3DSuccess;
  });
}

A3DStatus A3DAsmModelFileWriteToFile(A3DEntity* modelFile, const A3DPrcExportRecord* params, const char* path) {
  return Guarded([&](LibraryState& s) -> A3DStatus {
    const auto* m = s.registry.FindAs<a3d::ModelFile>(modelFile, a3d::Kind::ModelFile);
    if (!m) return kA3DInvalidEntity;
    // The options record must be present and large enough, but its option values are not passed on
    // to the export.
    if (!RecordOk(params) || !path || !*path) return kA3DInvalidRecord;
    a3d::ExportSettings settings;
    settings.fixedUuids = EnvFlag("VEL_A3D_FIXED_UUIDS");
    // ExportPrc resets the figures as it starts, so a write refused by the checks above keeps
    // those of the previous one.
    return a3d::ExportPrc(s.registry, *m, path, settings, s.lastWrite);
  });
}

A3DStatus A3DAsmModelFileDelete(A3DEntity* modelFile) {
  return Guarded([&](LibraryState& s) -> A3DStatus {
    // Checking the kind first means that deletion starts only from a model file, not from a part
    // or tessellation below it.
    if (!s.registry.FindAs<a3d::ModelFile>(modelFile, a3d::Kind::ModelFile)) return kA3DInvalidEntity;
    s.registry.RemoveTree(modelFile);
    return kA3DSuccess;
  });
}

void A3DStandInGetWriteStats(A3DWriteStats* stats) {
  if (stats) *stats = State().lastWrite;
}

}  // extern "C"
