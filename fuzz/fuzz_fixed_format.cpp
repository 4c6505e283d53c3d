// libFuzzer entry: see CheckFixedFormat in fuzz/checks.h. A broken rule escapes as an
// exception, which aborts the run and keeps the input as a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kelvaro::fuzz::CheckFixedFormat(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
