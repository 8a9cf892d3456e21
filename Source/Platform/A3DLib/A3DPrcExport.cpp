#include "A3DPrcExport.h"

#include "PRCBitWriter.h"
#include "PRCTypes.h"
#include "PRCZlib.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <random>

namespace a3d {

namespace {

using Clock = std::chrono::steady_clock;

// libdeflate's level 3: the bit stream of doubles gains only a few per cent from
// harder work, and this level is as fast as its first while a few per cent smaller.
constexpr int kSectionLevel = 3;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The model resolved from handles, in write order.
struct Resolved {
  std::vector<const ProductOccurrence*> occurrences;
  std::vector<const PartDefinition*> parts;
  struct Item {
    const PolyBrepModel* model;
    uint32_t tessellation;  // index + 1, 0 = none
  };
  std::vector<std::vector<Item>> partItems;  // per part
  std::vector<const Tess3D*> tessellations;
  std::vector<uint32_t> occurrencePart;  // part index + 1 per occurrence, 0 = none
};

template <class T>
uint32_t IndexOf(std::vector<const T*>& list, const T* item) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) return static_cast<uint32_t>(it - list.begin());
  list.push_back(item);
  return static_cast<uint32_t>(list.size() - 1);
}

// Triangle data must index inside the arrays it refers to: a reader would otherwise
// read past them.
bool TessellationConsistent(const Tess3D& t) {
  const uint64_t coords = t.coordinates.size();
  const uint64_t normals = t.normals.size();
  for (const TessFace& face : t.faces) {
    uint64_t perTriangle = 0;
    if (face.usedEntities == prc::kFaceTriangleOneNormal)
      perTriangle = 4;
    else if (face.usedEntities == prc::kFaceTriangle)
      perTriangle = 6;
    else
      return false;
    uint64_t triangles = 0;
    for (uint32_t c : face.triangleCounts) triangles += c;
    const uint64_t end = face.startTriangulated + perTriangle * triangles;
    if (end > t.triangleIndices.size()) return false;
    for (uint64_t i = face.startTriangulated; i < end; i += perTriangle) {
      for (uint64_t k = 0; k < perTriangle; ++k) {
        const uint64_t index = t.triangleIndices[i + k];
        const bool isNormal = (perTriangle == 4) ? (k == 0) : (k % 2 == 0);
        if (index + 3 > (isNormal ? normals : coords)) return false;
      }
    }
  }
  return true;
}

// Name and graphics are written relative to the "current" ones, which restart in every section.
class SectionWriter {
 public:
  prc::BitWriter bits;

  void Name(const Entity& e) {
    const std::string name = e.hasName ? e.name : std::string();
    if (name == m_currentName) {
      bits.WriteBoolean(true);
      return;
    }
    bits.WriteBoolean(false);
    bits.WriteString(name);
    m_currentName = name;
  }
  void UnnamedBase() {
    bits.WriteUnsigned(0);    // attributes
    bits.WriteBoolean(true);  // name: same as current (empty)
  }
  void VersionAttribute() {
    bits.WriteUnsigned(1);
    bits.WriteUnsigned(prc::kTypeAttribute);
    bits.WriteBoolean(false);  // title is text
    bits.WriteString("__PRC_RESERVED_ATTRIBUTE_PRCInternalVersion");
    bits.WriteUnsigned(1);  // one key
    bits.WriteBoolean(false);
    bits.WriteNullString();
    bits.WriteUnsigned(prc::kAttrInt);
    bits.WriteInteger(static_cast<int32_t>(prc::kPrcVersion));
  }
  void Identifiers(uint32_t id) {
    bits.WriteUnsigned(id);  // CAD identifier
    bits.WriteUnsigned(0);   // CAD persistent identifier
    bits.WriteUnsigned(id);  // PRC unique identifier
  }
  void DefaultGraphics() { bits.WriteBoolean(true); }  // same as current: shown, no layer or style
  void NoUserData() { bits.WriteUnsigned(0); }
  void NoMarkupsNoViews() {
    for (int i = 0; i < 5; ++i) bits.WriteUnsigned(0);
  }

 private:
  std::string m_currentName;
};

void WriteGlobals(SectionWriter& w) {
  prc::BitWriter& b = w.bits;
  b.WriteUnsigned(0);  // schemas
  b.WriteUnsigned(prc::kTypeGlobals);
  w.VersionAttribute();
  b.WriteBoolean(true);        // name
  b.WriteUnsigned(0);          // referenced file structures
  b.WriteDouble(2000.0);       // tessellation chord height ratio
  b.WriteDouble(40.0);         // tessellation angle, degrees
  b.WriteNullString();         // default font family
  for (int i = 0; i < 9; ++i)  // fonts, colours, pictures, textures, materials, line patterns,
    b.WriteUnsigned(0);        // styles, fill patterns, reference coordinate systems
  w.NoUserData();
}

void WriteTree(SectionWriter& w, const Resolved& r, const ModelFile& model) {
  prc::BitWriter& b = w.bits;
  uint32_t nextId = 1;
  b.WriteUnsigned(prc::kTypeTree);
  w.UnnamedBase();

  b.WriteUnsigned(static_cast<uint32_t>(r.parts.size()));
  for (size_t p = 0; p < r.parts.size(); ++p) {
    const PartDefinition& part = *r.parts[p];
    b.WriteUnsigned(prc::kTypePartDefinition);
    b.WriteUnsigned(0);
    w.Name(part);
    w.Identifiers(nextId++);
    w.DefaultGraphics();

    // Bounding box of every point of the part's tessellations (zero when there are none).
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (const Resolved::Item& item : r.partItems[p]) {
      if (item.tessellation == 0) continue;
      const Array<double>& c = r.tessellations[item.tessellation - 1]->coordinates;
      for (size_t i = 0; i + 2 < c.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
          lo[k] = any ? std::min(lo[k], c[i + k]) : c[i + k];
          hi[k] = any ? std::max(hi[k], c[i + k]) : c[i + k];
        }
        any = true;
      }
    }
    for (double v : lo) b.WriteDouble(v);
    for (double v : hi) b.WriteDouble(v);

    b.WriteUnsigned(static_cast<uint32_t>(r.partItems[p].size()));
    for (const Resolved::Item& item : r.partItems[p]) {
      b.WriteUnsigned(prc::kTypeRiPolyBrepModel);
      b.WriteUnsigned(0);
      w.Name(*item.model);
      w.Identifiers(nextId++);
      w.DefaultGraphics();
      b.WriteUnsigned(0);  // local coordinate system + 1
      b.WriteUnsigned(item.tessellation);
      b.WriteBoolean(item.model->closed);
      w.NoUserData();
    }
    w.NoMarkupsNoViews();
    w.NoUserData();
  }

  b.WriteUnsigned(static_cast<uint32_t>(r.occurrences.size()));
  for (size_t o = 0; o < r.occurrences.size(); ++o) {
    const ProductOccurrence& occ = *r.occurrences[o];
    b.WriteUnsigned(prc::kTypeProductOccurrence);
    b.WriteUnsigned(0);
    w.Name(occ);
    w.Identifiers(nextId++);
    w.DefaultGraphics();
    b.WriteUnsigned(r.occurrencePart[o]);
    b.WriteUnsigned(0);  // prototype + 1
    b.WriteUnsigned(0);  // external data + 1
    b.WriteUnsigned(0);  // child occurrences
    b.WriteByte(0);      // behaviour
    b.WriteBoolean(true);
    b.WriteDouble(model.unit);
    b.WriteByte(0);  // information flags
    b.WriteInteger(prc::kLoadStatusLoaded);
    b.WriteBit(false);   // no location
    b.WriteUnsigned(0);  // references
    w.NoMarkupsNoViews();
    b.WriteBit(false);   // entity filter
    b.WriteUnsigned(0);  // display filters
    b.WriteUnsigned(0);  // scene display parameters
    w.NoUserData();
  }

  b.WriteUnsigned(prc::kTypeFileStructure);
  w.UnnamedBase();
  b.WriteUnsigned(nextId);
  b.WriteUnsigned(r.occurrences.empty() ? 0u : 1u);  // root occurrence + 1
  w.NoUserData();
}

// Corner colours, one per triangle corner: the first in full, each further one as a
// "same as the one before" bit or the bit clear and its bytes. No count: the reader
// knows it from the face's triangles.
void WriteCornerColours(prc::BitWriter& b, const TessFace& face) {
  b.WriteBoolean(face.isRgba);
  b.WriteBoolean(false);  // not in the optimised form
  const size_t width = face.isRgba ? 4 : 3;
  const a3d::Array<uint8_t>& c = face.rgbaVertices;
  for (size_t at = 0; at + width <= c.size(); at += width) {
    if (at > 0) {
      const bool same = std::equal(c.begin() + static_cast<long>(at - width), c.begin() + static_cast<long>(at),
                                   c.begin() + static_cast<long>(at));
      b.WriteBoolean(same);
      if (same) continue;
    }
    for (size_t k = 0; k < width; ++k) b.WriteByte(c[at + k]);
  }
}

void WriteTessellations(SectionWriter& w, const Resolved& r) {
  prc::BitWriter& b = w.bits;
  b.WriteUnsigned(prc::kTypeTessellation);
  w.UnnamedBase();
  b.WriteUnsigned(static_cast<uint32_t>(r.tessellations.size()));
  for (const Tess3D* t : r.tessellations) {
    b.WriteUnsigned(prc::kTypeTess3D);
    b.WriteBoolean(false);  // not calculated
    b.WriteUnsigned(static_cast<uint32_t>(t->coordinates.size()));
    for (double v : t->coordinates) b.WriteDouble(v);
    b.WriteBoolean(!t->faces.empty());  // has faces
    b.WriteBoolean(false);              // has loops
    const bool recalc = t->normals.empty();
    b.WriteBoolean(recalc);
    if (recalc) {
      b.WriteByte(0);
      b.WriteDouble(25.8419);  // crease angle, degrees
    }
    b.WriteUnsigned(static_cast<uint32_t>(t->normals.size()));
    for (double v : t->normals) b.WriteDouble(v);
    b.WriteUnsigned(0);  // wire indices
    b.WriteUnsigned(static_cast<uint32_t>(t->triangleIndices.size()));
    for (uint32_t v : t->triangleIndices) b.WriteUnsigned(v);
    b.WriteUnsigned(static_cast<uint32_t>(t->faces.size()));
    for (const TessFace& face : t->faces) {
      b.WriteUnsigned(prc::kTypeTessFace);
      b.WriteUnsigned(0);  // line attributes
      b.WriteUnsigned(0);  // start wire
      b.WriteUnsigned(0);  // wire sizes
      b.WriteUnsigned(face.usedEntities);
      b.WriteUnsigned(face.startTriangulated);
      b.WriteUnsigned(static_cast<uint32_t>(face.triangleCounts.size()));
      for (uint32_t c : face.triangleCounts) b.WriteUnsigned(c);
      b.WriteUnsigned(0);                          // texture coordinate indices
      b.WriteBoolean(!face.rgbaVertices.empty());  // vertex colours
      if (!face.rgbaVertices.empty()) WriteCornerColours(b, face);
    }
    b.WriteUnsigned(0);  // texture coordinates
  }
  w.NoUserData();
}

void WriteEmptyGeometry(SectionWriter& w, uint32_t type) {
  w.bits.WriteUnsigned(type);
  w.UnnamedBase();
  w.bits.WriteUnsigned(0);  // contexts
  w.NoUserData();
}

void WriteModelFile(SectionWriter& w, const Resolved& r, const ModelFile& model, const prc::Uuid& fs) {
  prc::BitWriter& b = w.bits;
  b.WriteUnsigned(0);  // schemas
  b.WriteUnsigned(prc::kTypeModelFile);
  w.VersionAttribute();
  w.Name(model);
  b.WriteBoolean(true);
  b.WriteDouble(model.unit);
  b.WriteUnsigned(r.occurrences.empty() ? 0u : 1u);
  if (!r.occurrences.empty()) {
    for (uint32_t id : fs.id) b.WriteUnsigned(id);
    b.WriteUnsigned(1);    // root occurrence + 1
    b.WriteBoolean(true);  // active
  }
  b.WriteUnsigned(0);
  w.NoUserData();
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutUuid(std::vector<uint8_t>& out, const prc::Uuid& u) {
  for (uint32_t id : u.id) PutU32(out, id);
}

void PutStartHeader(std::vector<uint8_t>& out, const prc::Uuid& own, const prc::Uuid& app) {
  out.insert(out.end(), {'P', 'R', 'C'});
  PutU32(out, prc::kPrcVersion);  // minimal version for reading
  PutU32(out, prc::kPrcVersion);  // authoring version
  PutUuid(out, own);
  PutUuid(out, app);
}

prc::Uuid MakeUuid(bool fixed, uint32_t serial) {
  prc::Uuid u;
  if (fixed) {
    u.id[0] = 0x56454c41;  // "VELA"
    u.id[1] = 0x33444c42;
    u.id[2] = serial;
    u.id[3] = 0x5052430a;
    return u;
  }
  static std::mt19937 generator{std::random_device{}() ^ static_cast<uint32_t>(std::time(nullptr))};
  for (uint32_t& id : u.id) id = generator();
  u.id[2] = serial;
  return u;
}

A3DStatus Resolve(const Registry& registry, const ModelFile& model, Resolved& r) {
  for (const void* h : model.occurrences) {
    const auto* occ = registry.FindAs<ProductOccurrence>(h, Kind::ProductOccurrence);
    if (!occ) return kA3DInvalidEntity;
    r.occurrences.push_back(occ);
    uint32_t partRef = 0;
    if (occ->part) {
      const auto* part = registry.FindAs<PartDefinition>(occ->part, Kind::PartDefinition);
      if (!part) return kA3DInvalidEntity;
      const size_t before = r.parts.size();
      partRef = IndexOf(r.parts, part) + 1;
      if (r.parts.size() > before) {
        std::vector<Resolved::Item> items;
        for (const void* ih : part->items) {
          const auto* item = registry.FindAs<PolyBrepModel>(ih, Kind::PolyBrepModel);
          if (!item) return kA3DInvalidEntity;
          uint32_t tessRef = 0;
          if (item->tessellation) {
            const auto* t = registry.FindAs<Tess3D>(item->tessellation, Kind::Tess3D);
            if (!t) return kA3DInvalidEntity;
            if (!TessellationConsistent(*t)) return kA3DInvalidData;
            tessRef = IndexOf(r.tessellations, t) + 1;
          }
          items.push_back(Resolved::Item{item, tessRef});
        }
        r.partItems.push_back(std::move(items));
      }
    }
    r.occurrencePart.push_back(partRef);
  }
  return kA3DSuccess;
}

}  // namespace

A3DStatus ExportPrc(const Registry& registry, const ModelFile& model, const std::string& path,
                    const ExportSettings& settings, A3DWriteStats& stats) {
  const Clock::time_point start = Clock::now();
  stats = A3DWriteStats{};
  Resolved r;
  if (const A3DStatus status = Resolve(registry, model, r); status != kA3DSuccess) return status;

  const prc::Uuid fileUuid = MakeUuid(settings.fixedUuids, 1);
  const prc::Uuid structureUuid = MakeUuid(settings.fixedUuids, 2);
  const prc::Uuid appUuid{};  // no application identifier

  // Five sections of the file structure, then the model file: each its own zlib stream.
  std::vector<prc::Bytes> streams(6);
  Clock::duration compressing{};
  for (int s = 0; s < 6; ++s) {
    SectionWriter w;
    switch (s) {
      case 0: WriteGlobals(w); break;
      case 1: WriteTree(w, r, model); break;
      case 2: WriteTessellations(w, r); break;
      case 3: WriteEmptyGeometry(w, prc::kTypeGeometry); break;
      case 4: WriteEmptyGeometry(w, prc::kTypeExtraGeometry); break;
      default: WriteModelFile(w, r, model, structureUuid); break;
    }
    if (!w.bits.Ok()) return kA3DInvalidData;  // a NaN or an infinity
    const prc::Bytes plain = w.bits.Finish();
    stats.uncompressedBytes += plain.size();
    const Clock::time_point c0 = Clock::now();
    const bool ok = prc::Deflate(plain.data(), plain.size(), streams[static_cast<size_t>(s)], kSectionLevel);
    compressing += Clock::now() - c0;
    if (!ok) return kA3DWriteFailed;
  }

  constexpr uint32_t kStartHeaderSize = 3 + 2 * 4 + 2 * 16;
  constexpr uint32_t kFileHeaderSize = kStartHeaderSize + 4 + (16 + 4 + 4 + 6 * 4) + 4 + 4 + 4;
  constexpr uint32_t kStructureHeaderSize = kStartHeaderSize + 4;
  uint64_t total = kFileHeaderSize + kStructureHeaderSize;
  for (const auto& s : streams) total += s.size();
  if (total > std::numeric_limits<uint32_t>::max()) return kA3DWriteFailed;  // offsets are 32-bit

  uint32_t offsets[6];
  offsets[0] = kFileHeaderSize;
  uint32_t at = kFileHeaderSize + kStructureHeaderSize;
  for (int s = 0; s < 5; ++s) {
    offsets[s + 1] = at;
    at += static_cast<uint32_t>(streams[static_cast<size_t>(s)].size());
  }
  const uint32_t modelFileOffset = at;

  std::vector<uint8_t> head;
  PutStartHeader(head, fileUuid, appUuid);
  PutU32(head, 1);  // file structures
  PutUuid(head, structureUuid);
  PutU32(head, 0);  // reserved
  PutU32(head, 6);
  for (uint32_t o : offsets) PutU32(head, o);
  PutU32(head, modelFileOffset);
  PutU32(head, static_cast<uint32_t>(total));
  PutU32(head, 0);  // uncompressed files
  PutStartHeader(head, structureUuid, appUuid);
  PutU32(head, 0);  // uncompressed files of the structure

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return kA3DWriteFailed;
  bool ok = std::fwrite(head.data(), 1, head.size(), file.get()) == head.size();
  for (const auto& s : streams) ok = ok && std::fwrite(s.data(), 1, s.size(), file.get()) == s.size();
  ok = (std::fclose(file.release()) == 0) && ok;
  if (!ok) {
    std::remove(path.c_str());
    return kA3DWriteFailed;
  }
  stats.fileBytes = total;
  stats.compressSeconds = Seconds(compressing);
  stats.totalSeconds = Seconds(Clock::now() - start);
  return kA3DSuccess;
}

}  // namespace a3d
