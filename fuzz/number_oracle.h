#pragma once

#include <string>
#include <string_view>

namespace kelvaro::fuzz {

// Checks one conversion of ParseNumber against the C library's strtod in the
// "C" locale: over the bytes of the grammar (digits, "+", "-", ".", "e", "E")
// a token is a number exactly when strtod takes all of it, and its value is
// strtod's unless that lies beyond a double. Any other byte makes no number.
// Raises CheckFailure on a disagreement.
void CheckNumberAgainstStrtod(std::string_view token, bool accepted, double value);

// The bytes with everything outside printable ASCII written as \xNN, for messages.
std::string Printable(std::string_view bytes, std::size_t limit = 120);

}  // namespace kelvaro::fuzz
