/*
 * Supplies the plug-in's allocation functions on top of malloc, keeping one shared record of
 * requests and live blocks that the testalloc functions read and control.
 */
#include "TestAllocator.h"

#include "HostAllocator.h"

#include <cstdlib>

namespace {

struct State {
  std::vector<std::size_t> sizes;
  long outstanding = 0;
  bool failing = false;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void* PlugInAlloc(std::size_t size) {
  // Recorded before the failure check, so refused requests are listed too.
  S().sizes.push_back(size);
  if (S().failing && size > 0) return nullptr;
  // malloc(0) may return null, which would look like a failure.
  void* p = std::malloc(size > 0 ? size : 1);
  if (p) ++S().outstanding;
  return p;
}

void PlugInFree(void* block) {
  if (block) --S().outstanding;
  std::free(block);
}

namespace testalloc {

void Reset() { S() = State(); }

std::vector<std::size_t> Sizes() { return S().sizes; }

long Outstanding() { return S().outstanding; }

void SetFailing(bool failing) { S().failing = failing; }

}  // namespace testalloc
