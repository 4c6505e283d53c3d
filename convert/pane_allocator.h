#pragma once

#include <cstddef>

namespace kelvaro {

// Where pane texts keep their bytes. A pane holds a whole export, tens of
// megabytes that every step makes afresh, and the system maps fresh memory a
// page at a time: the window program gives the pane texts memory of its own
// kind (huge pages, app/pane_storage.cpp) through these two functions. By
// default they are operator new and delete. They are set once, at start,
// before any pane text exists; `release` is given the size `allocate` was.
struct PaneStorage {
  void* (*allocate)(std::size_t bytes);
  void (*release)(void* block, std::size_t bytes);
};
void SetPaneStorage(const PaneStorage& storage);

void* AllocatePaneStorage(std::size_t bytes);
void ReleasePaneStorage(void* block, std::size_t bytes) noexcept;

// The allocator of pane texts, which takes their storage from PaneStorage.
template <typename T>
struct PaneAllocator {
  using value_type = T;
  PaneAllocator() = default;
  template <typename U>
  PaneAllocator(const PaneAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocatePaneStorage(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { ReleasePaneStorage(block, n * sizeof(T)); }
  friend bool operator==(const PaneAllocator&, const PaneAllocator&) noexcept { return true; }
};

}  // namespace kelvaro
