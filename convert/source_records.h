#pragma once

#include <cstddef>
#include <string_view>

#include "convert/gsi_records.h"
#include "convert/record.h"
#include "convert/source_lines.h"

namespace kelvaro {

// The formats a source may come in, told apart by its content alone.
enum class SourceFormat {
  kAsc,  // the *.asc export: a name and eight numbers a line (ReadSourceRecord)
  kGsi,  // Leica GSI-8/16 blocks (GsiRecords)
};

// The format of a source whose first line that is not blank is `line`: GSI
// when that line begins with a GSI word (BeginsWithGsiWord), else the export.
SourceFormat SourceFormatOf(std::string_view first_line);

// The format of a whole source text held in memory, such as a pane's: as
// SourceFormatOf its first line that is not blank, before any Ctrl-Z.
SourceFormat SourceFormatOfText(std::string_view text);

// The records of a source read line by line, in the format its first line
// that is not blank shows (SourceFormatOf), whatever the source is named.
class SourceRecords {
 public:
  explicit SourceRecords(SourceLines& lines) : lines_(lines) {}

  // The next record, whose views stay valid until the next call; false at
  // the end of the source. Raises the reader's IoError 106 for a line that is
  // no record (ReadSourceRecord, GsiRecords::Read), and NotTextError for a
  // source that shows it is another kind of file: the signature of one at
  // its start (line 1), or a NUL byte on the line read.
  bool Next(SourceRecord& record);

  // The 1-based line the last record was read from.
  std::size_t line() const { return lines_.number(); }

  // What was told of the source so far, in the order of the lines: what the
  // reader passed over (GsiRecords::warnings), and what the conversion adds
  // of the records it was given (RecordChecks).
  ConversionWarnings& warnings() { return warnings_; }
  const ConversionWarnings& warnings() const { return warnings_; }

 private:
  SourceLines& lines_;
  bool format_known_ = false;
  SourceFormat format_ = SourceFormat::kAsc;
  GsiRecords gsi_;
  ConversionWarnings warnings_;
};

}  // namespace kelvaro
