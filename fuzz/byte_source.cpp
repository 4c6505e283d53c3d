/*
 * Takes choices off the end of a view, shortening what Rest returns.
 */
#include "fuzz/byte_source.h"

namespace kelvaro::fuzz {

std::uint8_t ByteSource::TakeByte() {
  if (bytes_.empty()) return 0;
  const auto byte = static_cast<std::uint8_t>(bytes_.back());
  bytes_.remove_suffix(1);
  return byte;
}

std::uint64_t ByteSource::TakeUint64() {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | TakeByte();
  return value;
}

int ByteSource::TakeInRange(int low, int high) {
  const auto span = static_cast<std::uint32_t>(high - low) + 1;
  std::uint32_t value = TakeByte();
  // A second byte is taken only for wide ranges: 0 to 999 with bytes 0x12, 0x34 gives 4660 % 1000
  // = 660.
  if (span > 256) value = (value << 8) | TakeByte();
  return low + static_cast<int>(value % span);
}

}  // namespace kelvaro::fuzz
