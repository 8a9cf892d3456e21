// Zero-filled storage for arrays of plain values.
#pragma once

#include <cstddef>
#include <type_traits>

// Blocks of 2 MB and more are mapped on their own, aligned to 2 MB and offered
// to the kernel for huge pages: fresh memory then faults in once per 2 MB
// instead of once per 4 KB page, which dominates filling large meshes.
// Smaller blocks come from the heap. Throws std::bad_alloc when no memory is left.
void* ON_AllocZeroed(std::size_t bytes);
// Frees a block of ON_AllocZeroed, given the same size.
void ON_FreeZeroed(void* block, std::size_t bytes);
// Offers the whole 2 MB pages inside a block from another allocator for huge
// pages; done before the block is first written, its memory then faults in
// 2 MB at a time. Smaller blocks are left as they are.
void ON_AdviseHugePages(void* block, std::size_t bytes);

// A standard allocator over ON_AllocZeroed, for containers of plain values
// that grow large (big blocks on huge pages).
template <class T>
struct ON_BlockAllocator {
  using value_type = T;
  ON_BlockAllocator() = default;
  template <class U>
  ON_BlockAllocator(const ON_BlockAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(ON_AllocZeroed(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { ON_FreeZeroed(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ON_BlockAllocator<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const ON_BlockAllocator<U>&) const {
    return false;
  }
};

// Owns `count` zeroed values of a plain type, from ON_AllocZeroed.
template <class T>
class ON_ZeroedBlock {
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "array blocks hold plain values only");

 public:
  ON_ZeroedBlock() = default;
  explicit ON_ZeroedBlock(std::size_t count)
      : m_p(count ? static_cast<T*>(ON_AllocZeroed(count * sizeof(T))) : nullptr), m_count(count) {}
  ON_ZeroedBlock(ON_ZeroedBlock&& src) noexcept : m_p(src.m_p), m_count(src.m_count) {
    src.m_p = nullptr;
    src.m_count = 0;
  }
  ON_ZeroedBlock& operator=(ON_ZeroedBlock&& src) noexcept {
    if (this != &src) {
      reset();
      m_p = src.m_p;
      m_count = src.m_count;
      src.m_p = nullptr;
      src.m_count = 0;
    }
    return *this;
  }
  ON_ZeroedBlock(const ON_ZeroedBlock&) = delete;
  ON_ZeroedBlock& operator=(const ON_ZeroedBlock&) = delete;
  ~ON_ZeroedBlock() { reset(); }

  T* get() const { return m_p; }
  T& operator[](std::ptrdiff_t i) const { return m_p[i]; }
  void reset() {
    if (m_p) ON_FreeZeroed(m_p, m_count * sizeof(T));
    m_p = nullptr;
    m_count = 0;
  }

 private:
  T* m_p = nullptr;
  std::size_t m_count = 0;
};
