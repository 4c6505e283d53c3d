#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvaro {

inline constexpr std::size_t kNameWidth = 8;

// Removes every byte of code 32 or less from both ends.
std::string_view Trim(std::string_view s);

bool IsValidUtf8(std::string_view s);

// The name field of the normalized table, from what is left of a reversed line
// after its eight numbers: trimmed, its words back in their source order, cut
// to eight bytes and padded with spaces to eight. A valid UTF-8 name is cut
// after its last whole character within the eight bytes.
std::string NameField(std::string_view rest_of_reversed_line);

}  // namespace kelvaro
