#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelvaro {

// Searching text for the few bytes that matter, eight bytes at a time: the one
// word-at-a-time (SWAR) idiom of the program. Lines of text hold few bytes
// below 32 besides their ends, so the search for line breaks looks for any
// such byte and steps over the odd tab it stops at (FindLineEnd); survey
// exports are nearly all ASCII, so the check for UTF-8 skips to the next byte
// above 127. The plain byte loops are the reference the tests compare with;
// defining KELVARO_PLAIN_BYTE_SCAN makes the program use them, for the
// benchmark's measure of what the search gains.

// The first byte in [p, end) whose code is below 32, or end, a byte at a time.
inline const char* FindControlBytePlain(const char* p, const char* end) {
  while (p < end && static_cast<unsigned char>(*p) >= 32) ++p;
  return p;
}

// The same, eight bytes at a time.
inline const char* FindControlByteSwar(const char* p, const char* end) {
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
  return FindControlBytePlain(p, end);
}

inline const char* FindControlByte(const char* p, const char* end) {
#ifdef KELVARO_PLAIN_BYTE_SCAN
  return FindControlBytePlain(p, end);
#else
  return FindControlByteSwar(p, end);
#endif
}

// The first byte in [p, end) whose code is above 127, or end, a byte at a time.
inline const char* FindNonAsciiPlain(const char* p, const char* end) {
  while (p < end && static_cast<unsigned char>(*p) < 128) ++p;
  return p;
}

// The same, eight bytes at a time.
inline const char* FindNonAsciiSwar(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t high = word & 0x8080808080808080u;
      if (high != 0) return p + std::countr_zero(high) / 8;
    }
  }
  return FindNonAsciiPlain(p, end);
}

inline const char* FindNonAscii(const char* p, const char* end) {
#ifdef KELVARO_PLAIN_BYTE_SCAN
  return FindNonAsciiPlain(p, end);
#else
  return FindNonAsciiSwar(p, end);
#endif
}

// Whether `text` holds a byte above 127: an ASCII text reads the same in every
// encoding a source may have.
inline bool HasNonAscii(std::string_view text) {
  const char* const end = text.data() + text.size();
  return FindNonAscii(text.data(), end) != end;
}

}  // namespace kelvaro
