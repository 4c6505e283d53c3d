#pragma once

#include <string>
#include <string_view>

namespace kelvaro::cli {

// A file name as an error line shows it: as it stands, unless it holds a
// control character (a newline could forge a line of its own), in which case
// it is quoted as a shell would read it back, in the manner of GNU tools:
//   "st1.asc"       -> st1.asc
//   "miss\nx.asc"   -> 'miss'$'\n''x.asc'
std::string QuoteFileName(std::string_view name);

// A message with every control character written as a C escape ("\n",
// "\t", "\033" for ESC), so that it stays on its one line.
std::string EscapeControlCharacters(std::string_view message);

}  // namespace kelvaro::cli
