/*
 * Hands out raw memory, on Linux with blocks of 4 MiB and more aligned to 2 MiB and marked for
 * huge pages. Smaller blocks, and those of other platforms, come from operator new. Failure throws
 * bad_alloc either way.
 */
#include "platform/large_blocks.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kelvaro {

#if defined(__linux__)

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
constexpr std::size_t kPage = 4096;

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes < kLargeBlock) return ::operator new(bytes);
  void* block = nullptr;
  if (::posix_memalign(&block, kHugePage, bytes) != 0) throw std::bad_alloc();
  // Only advice: where the kernel has no huge page to give, small ones serve.
  ::madvise(block, (bytes + kPage - 1) / kPage * kPage, MADV_HUGEPAGE);
  return block;
}

// The size must be the one given to AllocateLargeBlock, because it alone tells whether the block
// goes back through operator delete or free.
void ReleaseLargeBlock(void* block, std::size_t bytes) {
  if (bytes < kLargeBlock) {
    ::operator delete(block);
  } else {
    std::free(block);
  }
}

#else

void* AllocateLargeBlock(std::size_t bytes) { return ::operator new(bytes); }

void ReleaseLargeBlock(void* block, std::size_t) { ::operator delete(block); }

#endif

}  // namespace kelvaro
