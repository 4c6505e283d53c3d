#pragma once

#include <cstddef>
#include <string_view>

#include "convert/plain_decimal.h"

namespace kelvaro {

// The longest token a number is read from; a longer run of bytes is cut there
// and its remainder becomes the next token.
inline constexpr std::size_t kMaxTokenLength = 255;

// Whether a byte separates tokens: every byte of code 32 or less.
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Converts a whole token of the number grammar: an optional "+" or "-", digits,
// optionally "." and digits (at least one digit on either side of the point),
// then optionally "E" or "e", an optional sign and at least one digit.
// Returns false, leaving `value` untouched, when the token does not match or
// its value lies beyond the range of a double; a value too small for a double
// reads as zero of its sign. Independent of the locale.
bool ParseNumber(std::string_view token, double& value);

// The next token of a line that holds no line end: skips blank bytes from `pos`,
// then takes bytes up to the next blank byte, at most kMaxTokenLength of them.
// Returns an empty view when the line has no token left. Advances `pos` past it.
std::string_view NextToken(std::string_view line, std::size_t& pos);

// The next token of a line that holds no line end, converted as ParseNumber
// converts it: NextToken and ParseNumber in one pass over the usual short
// numbers. False when the line has no token left or the token is no number;
// `value` is then unspecified.
bool NextNumber(std::string_view line, std::size_t& pos, double& value);

// A number as the steps read it from a line: its token and, for a plain
// decimal, its parts, so that the writer may copy the token instead of
// formatting the value. The value is converted only when asked for: most
// numbers are copied and never need it.
struct ScannedNumber {
  std::string_view token;
  PlainDecimal plain;

  // The token converted as ParseNumber converts it.
  double value() const;
};

// As NextNumber, also telling a plain decimal's text.
bool NextNumber(std::string_view line, std::size_t& pos, ScannedNumber& number);

}  // namespace kelvaro
