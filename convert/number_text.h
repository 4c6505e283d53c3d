#pragma once

#include <cstddef>
#include <string_view>

namespace kelvaro {

// The longest token a number is read from. TextRecordFile::ReadNumber cuts a
// longer run of bytes there; a record refuses such a run where it expects a
// number (RecordFault::kTooLong).
inline constexpr std::size_t kMaxTokenLength = 255;

// Whether a byte separates tokens: every byte of code 32 or less.
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Removes every byte of code 32 or less from both ends.
std::string_view Trim(std::string_view s);

// Converts a whole token of the number grammar: an optional "+" or "-", digits,
// optionally "." and digits (at least one digit on either side of the point),
// then optionally "E" or "e", an optional sign and at least one digit.
// Returns false, leaving `value` untouched, when the token does not match or
// its value lies beyond the range of a double; a value too small for a double
// reads as zero of its sign. Independent of the locale.
bool ParseNumber(std::string_view token, double& value);

// Whether the whole token matches the grammar above, whatever its value.
bool MatchesNumberGrammar(std::string_view token);

// A token that is a plain decimal: an optional "-", integer digits without a
// needless leading zero, optionally "." and at least one digit, and not a
// negative zero. With zeros added up to a field's decimals, such a token is
// what the fixed-point writer makes of its value, as long as the field holds
// few enough digits (CopiedDecimalLength says when).
struct PlainDecimal {
  std::string_view text;  // empty when the token is no plain decimal
  int integer_digits = 0;
  int decimals = 0;  // digits after the point; 0 without a point
};

// The token's parts when it is a plain decimal; an empty text otherwise.
PlainDecimal PlainDecimalOf(std::string_view token);

// A number as a record holds it: its token and, for a plain decimal, its
// parts, so that a field can copy the token instead of formatting the value.
// The value is converted only when a field asks for it.
struct ScannedNumber {
  std::string_view token;
  PlainDecimal plain;

  // The token converted as ParseNumber converts it.
  double value() const;
};

// Takes `token` as a number: false when ParseNumber would refuse it.
bool ScanNumber(std::string_view token, ScannedNumber& number);

// The next token of a line that holds no line end, as ReadNumber takes it:
// skips blank bytes from `pos`, then takes bytes up to the next blank byte, at
// most kMaxTokenLength of them. Returns an empty view when the line has no
// token left. Advances `pos` past it. The checks read table lines back by it.
std::string_view NextToken(std::string_view line, std::size_t& pos);

}  // namespace kelvaro
