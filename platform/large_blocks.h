#pragma once

#include <cstddef>

namespace kelvaro {

// Memory for blocks of many megabytes (a pane's text). On Linux a block of
// 4 MB or more is aligned to a 2 MB huge page and advised for transparent
// huge pages (madvise MADV_HUGEPAGE), so that a scan over it takes fewer TLB
// misses; smaller blocks, and every block elsewhere, come from operator new.
// A block is released with the size it was allocated with.
void* AllocateLargeBlock(std::size_t bytes);
void ReleaseLargeBlock(void* block, std::size_t bytes);

}  // namespace kelvaro
