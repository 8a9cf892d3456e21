// Memory that the plug-in hands to the 3D library comes from the host's allocator.
#pragma once

#include <cstddef>

// The host's allocator (ASmalloc / ASfree). Null when the host has no memory to give.
void* PlugInAlloc(std::size_t size);
void PlugInFree(void* block);

// Owner of one block of the host's allocator.
class HostBlock {
 public:
  explicit HostBlock(std::size_t size) : m_block(PlugInAlloc(size)) {}
  ~HostBlock() {
    if (m_block) PlugInFree(m_block);
  }
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;

  template <class T>
  T* As() const {
    return static_cast<T*>(m_block);
  }
  bool Allocated() const { return m_block != nullptr; }

 private:
  void* m_block;
};
