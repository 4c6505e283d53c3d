#include "convert/record_line.h"

#include <algorithm>

#include "convert/io_error.h"
#include "convert/number_text.h"

namespace kelvaro {

bool IsBlankLine(std::string_view line) { return std::all_of(line.begin(), line.end(), IsBlank); }

namespace {

[[noreturn]] void RaiseInvalidInput(std::size_t source_line) {
  IoError error(106);
  error.set_line(source_line);
  throw error;
}

// Moves `pos` past the blank bytes there; true when one of them was a space.
bool SkipBlanks(std::string_view line, std::size_t& pos) {
  bool space = false;
  for (; pos < line.size() && IsBlank(line[pos]); ++pos) space = space || line[pos] == ' ';
  return space;
}

// Whether the blank bytes from `pos` up to the next item of the line hold a
// space, or nothing follows them. Words are split at spaces only, so two items
// with only other blank bytes between them (a tab, a NUL) came from one word,
// whose parts were never put back in order: taking them as they stand would
// swap two columns without a word.
bool SpaceOrEndFollows(std::string_view line, std::size_t pos) { return SkipBlanks(line, pos) || pos == line.size(); }

}  // namespace

void ReadEightNumbers(std::string_view line, std::size_t& pos, std::size_t source_line,
                      std::array<ScannedNumber, 8>& numbers) {
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The blank bytes before the number must hold a space after the first.
    const bool space = SkipBlanks(line, pos);
    if ((i > 0 && !space) || !NextNumber(line, pos, numbers[i])) RaiseInvalidInput(source_line);
  }
  if (!SpaceOrEndFollows(line, pos)) RaiseInvalidInput(source_line);
}

}  // namespace kelvaro
