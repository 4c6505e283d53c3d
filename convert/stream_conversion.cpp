/*
 * Pulls records one at a time and turns each into a table line, gathered in one buffer that goes
 * to `write` once it holds a full piece. A record is first tried as a direct copy into that
 * buffer; one that WriteCopiedTableLine declines is normalized and formatted through two strings
 * reused from record to record. After a failed format the loop only reads on, so an error from a
 * later record replaces the kept one.
 */
#include "convert/stream_conversion.h"

#include <optional>
#include <string>

#include "convert/byte_scan.h"
#include "convert/io_error.h"
#include "convert/record.h"
#include "convert/record_checks.h"
#include "convert/source_refusal.h"

namespace kelvaro {

// The table goes out in pieces of about this size.
constexpr std::size_t kOutputPiece = 256 * 1024;

void ConvertStream(SourceRecords& records, const std::function<TextEncoding()>& encoding, const TableFormat& format,
                   const std::function<void(std::string_view)>& write) {
  std::optional<TextEncoding> judged;
  std::optional<IoError> table_error;
  std::string normalized;
  std::string line;
  // The table goes out in pieces; a copied line is written straight into the room left.
  std::string table(kOutputPiece + kMaxCopiedTableLine, '\0');
  std::size_t used = 0;
  SourceRecord record;
  RecordChecks checks;
  bool any_record = false;
  while (records.Next(record)) {
    any_record = true;
    if (table_error) continue;
    TextEncoding name_encoding = TextEncoding::kSingleByte;
    if (HasNonAscii(record.name)) {
      if (!judged) judged = encoding();
      name_encoding = *judged;
      if (name_encoding == TextEncoding::kUtf8 && !IsValidUtf8(record.name)) {
        // Judged UTF-8 on what came before (a stream): never a table of both.
        RaiseInvalidInput(records.line(), RecordFault::kEncodingChanged, record.name);
      }
    }
    checks.Check(record, records.line(), name_encoding, records.warnings());
    // The check at the loop's end leaves `used` below kOutputPiece here, so at least
    // kMaxCopiedTableLine bytes are free for the copy.
    if (const char* end = WriteCopiedTableLine(record, name_encoding, format, table.data() + used)) {
      used = static_cast<std::size_t>(end - table.data());
    } else {
      normalized.clear();
      AppendNormalizedLine(record, name_encoding, normalized);
      line.clear();
      try {
        AppendTableLine(normalized, records.line(), name_encoding, format, line);
      } catch (const IoError& error) {
        table_error = error;
        continue;
      }
      line += "\r\n";
      // A formatted line may exceed the room left, so the gathered lines go out first to keep the
      // order. The buffer grows only for a line longer than all of it.
      if (used + line.size() > table.size()) {
        write(std::string_view(table.data(), used));
        used = 0;
        if (line.size() > table.size()) table.resize(line.size());
      }
      line.copy(table.data() + used, line.size());
      used += line.size();
    }
    if (used >= kOutputPiece) {
      write(std::string_view(table.data(), used));
      used = 0;
    }
  }
  if (used > 0) write(std::string_view(table.data(), used));
  if (table_error) throw *table_error;
  if (!any_record) throw NoRecordsError();
}

}  // namespace kelvaro
