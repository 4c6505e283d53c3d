#include "convert/stream_conversion.h"

#include <algorithm>
#include <optional>
#include <string>

#include "convert/io_error.h"
#include "convert/record.h"

namespace kelvaro {

namespace {

// The table goes out in pieces of about this size.
constexpr std::size_t kOutputPiece = 256 * 1024;

bool HasNonAscii(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

void ConvertStream(SourceLines& lines, const std::function<TextEncoding()>& encoding, const TableFormat& format,
                   const std::function<void(std::string_view)>& write) {
  std::optional<TextEncoding> judged;
  std::optional<IoError> table_error;
  std::string normalized;
  std::string table;
  table.reserve(kOutputPiece + 4096);
  SourceRecord record;
  std::string_view line;
  while (lines.Next(line)) {
    if (!ReadSourceRecord(line, lines.number(), record) || table_error) continue;
    TextEncoding name_encoding = TextEncoding::kSingleByte;
    if (HasNonAscii(record.name)) {
      if (!judged) judged = encoding();
      name_encoding = *judged;
    }
    normalized.clear();
    AppendNormalizedLine(record, name_encoding, normalized);
    try {
      AppendTableLine(normalized, lines.number(), name_encoding, format, table);
    } catch (const IoError& error) {
      table_error = error;
      continue;
    }
    table += "\r\n";
    if (table.size() >= kOutputPiece) {
      write(table);
      table.clear();
    }
  }
  if (!table.empty()) write(table);
  if (table_error) throw *table_error;
}

}  // namespace kelvaro
