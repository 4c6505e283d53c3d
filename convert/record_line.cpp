#include "convert/record_line.h"

#include <algorithm>

#include "convert/io_error.h"
#include "convert/number_text.h"

namespace kelvaro {

bool IsBlankLine(std::string_view line) { return std::all_of(line.begin(), line.end(), IsBlank); }

std::array<double, 8> ReadEightNumbers(std::string_view line, std::size_t& pos, std::size_t source_line) {
  std::array<double, 8> numbers{};
  for (double& number : numbers) {
    if (!NextNumber(line, pos, number)) {
      IoError error(106);
      error.set_line(source_line);
      throw error;
    }
  }
  return numbers;
}

}  // namespace kelvaro
