#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "convert/number_text.h"

namespace kelvaro {

// Whether a line holds nothing but blank bytes (it may be empty).
bool IsBlankLine(std::string_view line);

// Reads eight numbers from `line` into `numbers`, starting at `pos`, as the
// reader takes numbers but without leaving the line. Raises IoError 106 with `source_line`
// when the line runs out before its eighth number, a token is no number, or
// two numbers, or the eighth and what follows it, have blank bytes but no
// space between them (a tab between two columns). Leaves `pos` just after the
// eighth number. The numbers' tokens point into `line`.
void ReadEightNumbers(std::string_view line, std::size_t& pos, std::size_t source_line,
                      std::array<ScannedNumber, 8>& numbers);

}  // namespace kelvaro
