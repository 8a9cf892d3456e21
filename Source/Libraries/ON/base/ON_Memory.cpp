/*
 * Hands out zero-filled blocks, from calloc below 2 MB and from anonymous mappings from there on,
 * and frees them by the same size test. Nothing records a block's origin, so the caller must
 * return the byte count it asked for.
 */
#include "ON_Memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up to whole 2 MB pages: 3 MB becomes 4 MB, and 4 MB stays 4 MB.
std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* ON_AllocZeroed(std::size_t bytes) {
  if (bytes < kHugePage) {
    void* p = std::calloc(bytes ? bytes : 1, 1);
    if (!p) throw std::bad_alloc();
    return p;
  }
  const std::size_t size = MappedSize(bytes);
  // Both sums can wrap near the top of size_t, and a wrapped result is smaller than what went in.
  if (size < bytes || size + kHugePage < size) throw std::bad_alloc();
  // Map a huge page more than asked and keep the aligned part.
  void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t tail = aligned + size;
  const std::uintptr_t end = start + size + kHugePage;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  void* block = reinterpret_cast<void*>(aligned);
  ON_AdviseHugePages(block, size);
  return block;
}

void ON_AdviseHugePages(void* block, std::size_t bytes) {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
  // Advice only: without huge pages the block works as well.
  if (block && last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void ON_FreeZeroed(void* block, std::size_t bytes) {
  if (!block) return;
  if (bytes < kHugePage)
    std::free(block);
  else
    munmap(block, MappedSize(bytes));
}
