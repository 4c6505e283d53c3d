#include "convert/source_records.h"

#include "convert/gsi_word.h"
#include "convert/number_text.h"

namespace kelvaro {

SourceFormat SourceFormatOf(std::string_view first_line) {
  return BeginsWithGsiWord(first_line) ? SourceFormat::kGsi : SourceFormat::kAsc;
}

bool SourceRecords::Next(SourceRecord& record) {
  std::string_view line;
  while (lines_.Next(line)) {
    if (!format_known_) {
      if (Trim(line).empty()) continue;
      format_ = SourceFormatOf(line);
      format_known_ = true;
    }
    const bool read = format_ == SourceFormat::kGsi ? gsi_.Read(line, lines_.number(), record)
                                                    : ReadSourceRecord(line, lines_.number(), record);
    if (read) return true;
  }
  return false;
}

}  // namespace kelvaro
