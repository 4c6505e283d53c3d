/*
 * Routes pane text allocation and release through one replaceable pair of functions.
 */
#include "convert/pane_allocator.h"

#include <new>

namespace kelvaro {

namespace {

PaneStorage pane_storage = {[](std::size_t bytes) { return ::operator new(bytes); },
                            [](void* block, std::size_t) { ::operator delete(block); }};

}  // namespace

// Blocks already handed out would go to the new release function, hence the call before any
// allocation.
void SetPaneStorage(const PaneStorage& storage) { pane_storage = storage; }

void* AllocatePaneStorage(std::size_t bytes) { return pane_storage.allocate(bytes); }

void ReleasePaneStorage(void* block, std::size_t bytes) noexcept { pane_storage.release(block, bytes); }

}  // namespace kelvaro
