#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "conversion/result_names.h"
#include "convert/conversion_warning.h"
#include "convert/record_layout.h"

namespace kelvaro {

// What a conversion that succeeded has to tell the user besides: each caller
// puts it in its own words.
struct ConversionReport {
  // The line of a Ctrl-Z that ended the text before further records, which
  // are not converted; 0 when none was cut off.
  std::size_t ctrl_z_line = 0;
  // What the reader passed over and told (SourceRecords::warnings).
  ConversionWarnings warnings;
};

// Converts one source as a click on the CSV button and then on the save
// button would, in one pass (ConvertStream) and in a fixed amount of memory,
// reading it through one opening (SourceFile). Writes the table to `out`
// when it is given, else to ResultPathFor(source, kind), which is replaced
// only once the whole table came out; a workbook (ConvertToWorkbook) goes to
// `out` or to its result path only once it is whole. Raises the steps'
// errors: FileOpenError for a source that cannot be read, SourceChangedError
// for one whose size changed while it was read, IoError for a bad record or a
// failed write, FileCreateError for a result that cannot be written; for a
// workbook also TooManyRecordsError and WorkbookError. Prints nothing.
ConversionReport ConvertSource(const std::string& source, const TableFormat& format, std::FILE* out,
                                 ResultKind kind = ResultKind::kCsvTable);

}  // namespace kelvaro
