#pragma once
// The stand-in's entities and the registry that owns them. Handles given to callers are
// the entities' addresses; every handle coming back is looked up here before use, and
// references between entities are kept as handles, so a deleted entity is never touched.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ON_Memory.h"

namespace a3d {

// The tessellation's arrays, as large as the caller's mesh: big ones on huge pages.
template <class T>
using Array = std::vector<T, ON_BlockAllocator<T>>;

enum class Kind { Tess3D, PolyBrepModel, PartDefinition, ProductOccurrence, ModelFile };

struct Entity {
  explicit Entity(Kind k) : kind(k) {}
  virtual ~Entity() = default;
  Kind kind;
  bool hasName = false;
  std::string name;
};

struct TessFace {
  uint32_t usedEntities = 0;
  uint32_t startTriangulated = 0;
  std::vector<uint32_t> triangleCounts;
  Array<uint8_t> rgbaVertices;  // per triangle corner, 3 or 4 bytes; empty: no colours
  bool isRgba = false;
};

struct Tess3D : Entity {
  Tess3D() : Entity(Kind::Tess3D) {}
  Array<double> coordinates;
  Array<double> normals;
  Array<uint32_t> triangleIndices;
  std::vector<TessFace> faces;
};

struct PolyBrepModel : Entity {
  PolyBrepModel() : Entity(Kind::PolyBrepModel) {}
  bool closed = false;
  const void* tessellation = nullptr;
};

struct PartDefinition : Entity {
  PartDefinition() : Entity(Kind::PartDefinition) {}
  std::vector<const void*> items;
};

struct ProductOccurrence : Entity {
  ProductOccurrence() : Entity(Kind::ProductOccurrence) {}
  const void* part = nullptr;
};

struct ModelFile : Entity {
  ModelFile() : Entity(Kind::ModelFile) {}
  double unit = 1.0;
  std::vector<const void*> occurrences;
};

class Registry {
 public:
  template <class T>
  T* Add(std::unique_ptr<T> entity) {
    T* raw = entity.get();
    m_entities.emplace(static_cast<const void*>(raw), std::move(entity));
    return raw;
  }
  Entity* Find(const void* handle) const;
  template <class T>
  T* FindAs(const void* handle, Kind kind) const {
    Entity* e = Find(handle);
    return (e && e->kind == kind) ? static_cast<T*>(e) : nullptr;
  }
  // Removes a model file with its occurrences, parts, items and tessellations.
  void RemoveTree(const void* modelFile);
  void Clear() { m_entities.clear(); }
  size_t Size() const { return m_entities.size(); }

 private:
  std::unordered_map<const void*, std::unique_ptr<Entity>> m_entities;
};

}  // namespace a3d
