/*
 * Forwards the plug-in's block allocation and release to the host's allocator.
 */
#include "HostAllocator.h"

#include "HostServices.h"

void* PlugInAlloc(std::size_t size) { return ASmalloc(size); }

void PlugInFree(void* block) { ASfree(block); }
