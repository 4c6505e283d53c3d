// The window program's global allocation. Every step gives a pane tens of
// megabytes of fresh text (and a line index), and the kernel maps fresh memory
// 4 KiB at a time, one page fault each: on the virtual machine Kelvaro is
// measured on, those faults took two fifths of a click on a 1,000,000-record
// export. Blocks of 4 MiB and more are therefore aligned to 2 MiB and offered
// for transparent huge pages, which the kernel maps 2 MiB at a time where it
// can. Every other block comes from malloc as before; all go back with free.
// Under a sanitizer, which keeps its own allocator, nothing is replaced.
#include "app/large_blocks.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#ifdef KELVARO_LARGE_BLOCKS_ON_HUGE_PAGES
#include <sys/mman.h>

namespace {

using kelvaro::kHugePage;
using kelvaro::kLargeBlock;
constexpr std::size_t kPage = 4096;

void* Allocate(std::size_t size) {
  if (size < kLargeBlock) return std::malloc(size != 0 ? size : 1);
  void* block = nullptr;
  if (::posix_memalign(&block, kHugePage, size) != 0) return nullptr;
  // Only advice: where the kernel has no huge page to give, small ones serve.
  ::madvise(block, (size + kPage - 1) / kPage * kPage, MADV_HUGEPAGE);
  return block;
}

}  // namespace

void* operator new(std::size_t size) {
  for (;;) {
    if (void* block = Allocate(size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

#endif
