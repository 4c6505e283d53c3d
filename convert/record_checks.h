#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "convert/conversion_warning.h"
#include "convert/record.h"
#include "convert/text_encoding.h"

namespace kelvaro {

// The checks of records that are probably wrong but converted as they stand
// (ConversionWarning): a name of two words or more that ends in a number, an
// angle's field (N1-N3, N6-N8) of 60 or more (360 for degrees) or rounded to
// it, two different names cut to the same name field. Both drivers run them
// on every record they convert, in the order of the lines.
//
// Cheap on the usual record: a name of one word is looked at no further, an
// angle's field below the limit is told by its digits, and only names of
// kNameWidth bytes or more, which alone can meet another after the cut, are
// remembered: memory grows with the different names of eight characters or
// more that a source holds, and with nothing else.
class RecordChecks {
 public:
  // Adds to `warnings` what `record`, read from `line`, probably has wrong.
  // `encoding` is the one its name field is cut in.
  void Check(const SourceRecord& record, std::size_t line, TextEncoding encoding, ConversionWarnings& warnings);

 private:
  struct FirstName {
    std::string name;
    std::size_t line;
  };
  // The first name seen for each name field of kNameWidth characters.
  std::unordered_map<std::string, FirstName> names_by_field_;
};

}  // namespace kelvaro
