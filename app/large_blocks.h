#pragma once

#include <cstddef>

// Whether the window program's large blocks are aligned for transparent huge
// pages (large_blocks.cpp): on Linux, unless a sanitizer keeps its own allocator.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVARO_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KELVARO_UNDER_SANITIZER 1
#endif
#if defined(__linux__) && !defined(KELVARO_UNDER_SANITIZER)
#define KELVARO_LARGE_BLOCKS_ON_HUGE_PAGES 1
#endif

namespace kelvaro {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Blocks of this size and more are aligned to kHugePage.
inline constexpr std::size_t kLargeBlock = std::size_t{4} << 20;

}  // namespace kelvaro
