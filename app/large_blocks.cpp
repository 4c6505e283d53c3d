// The window program's global allocation. Every step gives a pane tens of
// megabytes of fresh text (and a line index), and the kernel maps fresh memory
// 4 KiB at a time, one page fault each: on the virtual machine Kelvaro is
// measured on, those faults took two fifths of a click on a 1,000,000-record
// export. Blocks of 4 MiB and more are therefore aligned to 2 MiB and offered
// for transparent huge pages, which the kernel maps 2 MiB at a time where it
// can. Every other block, and every block under a sanitizer (which keeps its
// own allocator), comes from malloc as before; all are released with free.
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVARO_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KELVARO_UNDER_SANITIZER 1
#endif

#if defined(__linux__) && !defined(KELVARO_UNDER_SANITIZER)
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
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
