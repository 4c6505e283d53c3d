#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvaro::fuzz {

// Splits a fuzz input into choices and content: choices are taken from the
// back, one byte at a time, so that the front stays the content a check reads
// as a file, and a seed file written by hand keeps its meaning. An exhausted
// source yields zeros.
class ByteSource {
 public:
  explicit ByteSource(std::string_view bytes) : bytes_(bytes) {}

  std::uint8_t TakeByte();
  std::uint64_t TakeUint64();
  // A value in [low, high], both included; low <= high.
  int TakeInRange(int low, int high);

  // The bytes not taken yet.
  std::string_view Rest() const { return bytes_; }

 private:
  std::string_view bytes_;
};

}  // namespace kelvaro::fuzz
