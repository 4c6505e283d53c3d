#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace kelvaro {

// The first byte in [p, end) whose code is below 32, or end. Lines of text
// hold few such bytes besides their ends, so the search looks at eight bytes
// at a time and the callers skip the odd tab it stops at.
inline const char* FindControlByte(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (; end - p >= 8; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      // A byte below 32 sets its high bit here; a borrow can flag bytes after
      // it as well, but never one before, so the lowest flag is exact.
      const std::uint64_t below = (word - kOnes * 32) & ~word & kHighBits;
      if (below != 0) return p + std::countr_zero(below) / 8;
    }
  }
  while (p < end && static_cast<unsigned char>(*p) >= 32) ++p;
  return p;
}

// The first byte in [p, end) that is one of `a`, `b`, `c`, all below 32, or end.
inline const char* FindControlByteOf(const char* p, const char* end, char a, char b, char c) {
  for (;; ++p) {
    p = FindControlByte(p, end);
    if (p == end || *p == a || *p == b || *p == c) return p;
  }
}

}  // namespace kelvaro
