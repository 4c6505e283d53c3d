#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "convert/source_records.h"
#include "convert/text_encoding.h"

namespace kelvaro {

// The workbook of one source, made from the table ConvertStream gives (one
// conversion for both results, so the same records and the same errors), and
// written only when whole: to `to_out` when it is given, else to
// `result_path` through a ReplacingFile. The sheet is named after `source`
// (SheetNameOfSource). The result file
// is made once the source gave its first table line, as the CSV's is, so
// that a source that cannot be read is reported as itself. `finish_reading`
// runs once the last line was read, before anything is written: it may raise
// (a source that changed meanwhile), and then nothing is.
void ConvertToWorkbook(SourceRecords& records, const std::function<TextEncoding()>& encoding,
                       const std::function<void()>& finish_reading, const std::string& source,
                       const std::string& result_path, const std::function<void(std::string_view)>& to_out);

}  // namespace kelvaro
