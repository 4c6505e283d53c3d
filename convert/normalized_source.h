#pragma once

#include <cstdint>
#include <vector>

#include "convert/conversion_warning.h"
#include "convert/text_encoding.h"

namespace kelvaro {

// 1-based source line numbers, one for each record of a table.
using LineNumbers = std::vector<std::uint32_t>;

// What the normalize step learned of its source, which the CSV step after it
// needs and the normalized table no longer shows: the source line of every
// record, so that an error can name it; how the source's text is encoded,
// which decides the name field's width; and what the step passed over or
// found probably wrong, in the order of the lines.
struct NormalizedSource {
  LineNumbers record_lines;
  TextEncoding encoding = TextEncoding::kSingleByte;
  ConversionWarnings warnings;
};

} // namespace kelvaro
