#pragma once

#include <array>
#include <string>
#include <string_view>

#include "convert/record_layout.h"

namespace kelvaro {

// A line of the CSV table taken apart into what a spreadsheet's cells hold:
// the name as text and the eight numbers as the values the line shows.
struct TableCells {
  // The name field without its quotes and its padding spaces, in the
  // source's encoding; empty for a record without a name.
  std::string name;
  // Each number as the line prints it, without its aligning spaces, and the
  // value of that text: the rounded value, not the source's.
  std::array<std::string_view, kNumberCount> number_texts;
  std::array<double, kNumberCount> numbers;
};

// Takes apart a line of the CSV table in its usual format (TableFormat{}: ";"
// between the fields, "." as the decimal mark), without its line end. The
// views of `cells` point into `line`. Returns false, for a line that is not
// one of the table's, when it has no nine fields or a field after the name is
// no number.
//   "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10"
//       -> name "P1", numbers 123, 45, 30, 105.234, 1.5, 90, 12, 10
//   "\"A;\"\"B\"\"    \";  15; ..."  -> name A;"B"
bool SplitTableLine(std::string_view line, TableCells& cells);

}  // namespace kelvaro
