#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "convert/conversion_warning.h"
#include "convert/record_layout.h"

namespace kelvaro::cli {

// The name that stands for standard input, as a source.
inline constexpr const char* kStandardInput = "-";

// What a conversion writes: the CSV table, or the same table as a workbook.
enum class ResultKind { kCsvTable, kWorkbook };

// Converts one source as a click on the CSV button and then on the save
// button would, in one pass (ConvertStream) and in a fixed amount of memory,
// reading it through one opening (SourceFile). Writes the table to `out`
// when it is given, else to the source path with ".csv" appended, which is
// replaced only once the whole table came out; a workbook (ConvertToWorkbook)
// goes to `out` or to the source path with ".xlsx" appended, only once it is
// whole. The source's format is told by its content (SourceRecords). When
// the reader passed blocks over (ConversionWarning) or a Ctrl-Z left records
// unread, says so on standard error as "FILE:LINE: warning: ..." once the
// result is written. Raises the steps'
// errors: FileOpenError for a source that cannot be read, SourceChangedError
// for one whose size changed while it was read, IoError for a bad record or a
// failed write, FileCreateError for a result that cannot be written; for a
// workbook also TooManyRecordsError and WorkbookError. Returns the line of
// that Ctrl-Z, 0 when none cut records off. When `warnings` is given, the
// warnings are also put there, for a caller that words them itself.
std::size_t ConvertSource(const std::string& source, const TableFormat& format, std::FILE* out,
                   ResultKind kind = ResultKind::kCsvTable, ConversionWarnings* warnings = nullptr);

}  // namespace kelvaro::cli
