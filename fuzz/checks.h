#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvaro::fuzz {

// An invariant the code under test broke, with what was expected and found.
class CheckFailure : public std::logic_error {
 public:
  explicit CheckFailure(const std::string& what) : std::logic_error(what) {}
};

// Raises CheckFailure with `what` unless `condition` holds.
inline void Require(bool condition, const std::string& what) {
  if (!condition) throw CheckFailure(what);
}

// Each check takes any bytes, runs one part of the program over them and raises
// CheckFailure when a rule that must hold for every input does not. Sanitizer
// reports and crashes surface on their own. The fuzz targets call them; the
// tests replay the seed corpus and the regression inputs through them.

// A random mix of ReadLine, ReadRecordLine, ReadField, SkipLine, ReadNumber and
// AtEnd over a file of arbitrary bytes, each result compared with a plain
// in-memory reading, and the numbers of every line read compared with strtod.
void CheckTextRecordFile(std::string_view bytes);

// Read, normalize and CSV over an arbitrary source as the window's steps run
// them and in kelvaro-convert's one pass, through buffers large and small, with
// a decimal point and a decimal comma: both must give the same table and the
// same error, and no work file may outlive its step.
void CheckConversion(std::string_view bytes);

// AppendFixed with an arbitrary double, width and number of decimals, against
// the slow decimal reference and the shape every result must have.
void CheckFixedFormat(std::string_view bytes);

}  // namespace kelvaro::fuzz
