#pragma once

#include <string_view>

namespace kelvaro {

// A number's token when it is a plain decimal: an optional "-", integer digits
// without a needless leading zero, optionally "." and at least one digit, and
// not a negative zero. Such a token, with zeros added up to a field's decimals,
// is already what the fixed-point writer makes of its value as long as the
// field holds few enough digits (AppendFixed with a PlainDecimal says when).
struct PlainDecimal {
  std::string_view text;  // empty when the token is no plain decimal
  int integer_digits = 0;
  int decimals = 0;  // digits after the point; 0 without a point
};

}  // namespace kelvaro
