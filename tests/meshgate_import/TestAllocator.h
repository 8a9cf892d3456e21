// The host allocator as the tests provide it: malloc, with a record of what was asked.
#pragma once

#include <cstddef>
#include <vector>

namespace testalloc {

void Reset();
// Sizes of the allocations since Reset, in order.
std::vector<std::size_t> Sizes();
// Blocks allocated and not yet freed.
long Outstanding();
// When set, allocations of a non-zero size return null.
void SetFailing(bool failing);

}  // namespace testalloc
