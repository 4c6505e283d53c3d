#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kelvaro {

// Something a conversion tells without refusing the source: the 1-based
// source line and what about it, in English ("FILE:LINE: warning: TEXT").
struct ConversionWarning {
  std::size_t line = 0;
  std::string text;
};

using ConversionWarnings = std::vector<ConversionWarning>;

}  // namespace kelvaro
