#pragma once

#include <functional>
#include <string_view>

#include "convert/record_layout.h"
#include "convert/source_records.h"
#include "convert/text_encoding.h"

namespace kelvaro {

// Turns a source into its CSV table in one pass, record by record: each
// record read as the read step reads its line (in the source's format,
// SourceRecords), normalized, and turned into its table line. What a record
// probably has wrong (RecordChecks) is added to records.warnings().
// The same table and the same errors, with the same source lines, as the
// window's read, normalize and CSV steps give for the same bytes, in a fixed
// amount of memory and without work files.
//
// `encoding` tells how the whole source is encoded; it is asked at most once,
// and only when a record's name holds a byte above 127 (ASCII names read the
// same either way). A name that is not well-formed UTF-8 in a source judged
// UTF-8 (a stream judged on its first such name) is refused with IoError 106
// and RecordFault::kEncodingChanged: a table never mixes two encodings. `write` takes the table piece by piece and raises when it
// cannot write.
//
// A record that is no record raises its IoError at once, as the normalize
// step would. A record whose table line cannot be made (a value that filled
// its normalized field) ends the writing there, but the rest of the source is
// still read: a bad record after it is the error the window would report. The
// error is raised after the lines before it were written. A source that
// shows it is no text raises NotTextError where it shows it (SourceRecords);
// one without a record, NoRecordsError at its end.
void ConvertStream(SourceRecords& records, const std::function<TextEncoding()>& encoding, const TableFormat& format,
                   const std::function<void(std::string_view)>& write);

}  // namespace kelvaro
