/*
 * Looks up entities by handle and deletes a model file with all it refers to, following handles
 * through a work list instead of recursion.
 */
#include "A3DModel.h"

namespace a3d {

Entity* Registry::Find(const void* handle) const {
  const auto it = m_entities.find(handle);
  return it == m_entities.end() ? nullptr : it->second.get();
}

void Registry::RemoveTree(const void* modelFile) {
  std::vector<const void*> pending{modelFile};
  while (!pending.empty()) {
    const void* handle = pending.back();
    pending.pop_back();
    const auto it = m_entities.find(handle);
    if (it == m_entities.end()) continue;  // already gone, or shared and removed through another path
    Entity* e = it->second.get();
    switch (e->kind) {
      case Kind::ModelFile: {
        const auto& occ = static_cast<ModelFile*>(e)->occurrences;
        pending.insert(pending.end(), occ.begin(), occ.end());
        break;
      }
      // An occurrence without a part pushes null, which the lookup above does not find and skips.
      case Kind::ProductOccurrence: pending.push_back(static_cast<ProductOccurrence*>(e)->part); break;
      case Kind::PartDefinition: {
        const auto& items = static_cast<PartDefinition*>(e)->items;
        pending.insert(pending.end(), items.begin(), items.end());
        break;
      }
      case Kind::PolyBrepModel: pending.push_back(static_cast<PolyBrepModel*>(e)->tessellation); break;
      case Kind::Tess3D: break;
    }
    // Erased last: this destroys the entity and the handle lists read above, whose entries are
    // already copied to pending.
    m_entities.erase(it);
  }
}

}  // namespace a3d
