#pragma once

#include <array>
#include <cstddef>

namespace kelvaro {

// The layout of a record in both tables: a name field, then the eight
// measurements of the source, each written at a fixed width and number of
// decimals. Another layout (a field more, another width) changes this table
// only.
struct NumberField {
  int normalized_width;  // in the normalized table
  int table_width;       // in the CSV table
  int decimals;          // the same in both
};

// The name field holds this many characters, padded with spaces.
inline constexpr std::size_t kNameWidth = 8;

inline constexpr std::array<NumberField, 8> kNumberFields = {{
    {4, 4, 0},    // N1 horizontal angle: degrees
    {3, 3, 0},    // N2 minutes
    {3, 3, 0},    // N3 seconds
    {10, 12, 3},  // N4 slope distance
    {7, 7, 3},    // N5 target height
    {4, 4, 0},    // N6 vertical angle: degrees
    {3, 3, 0},    // N7 minutes
    {3, 3, 0},    // N8 seconds
}};

inline constexpr std::size_t kNumberCount = kNumberFields.size();

// How the CSV table separates its fields and marks its decimals: a locale whose
// decimal mark is a comma still reads a ";"-separated table with "1,500".
struct TableFormat {
  char separator = ';';
  char decimal_mark = '.';
};

}  // namespace kelvaro
