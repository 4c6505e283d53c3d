#pragma once

#include <string>
#include <vector>

namespace kelvaro::cli {

struct Options {
  bool to_stdout = false;
  bool decimal_comma = false;
  bool xlsx = false;  // a workbook (FILE.xlsx) instead of the CSV table
  bool help = false;
  bool version = false;
  std::vector<std::string> sources;
};

// Parses the arguments after the program name. Raises UsageError for an
// unknown option, no source, --stdout with more than one source, standard
// input ("-") as a source without --stdout (its table has no file to go to),
// or --xlsx with --decimal-comma (a workbook's numbers have no decimal mark
// of their own: the spreadsheet shows them in its locale).
Options ParseOptions(const std::vector<std::string>& arguments);

struct UsageError {
  std::string message;
};

// The text --help prints.
std::string UsageText();

}  // namespace kelvaro::cli
