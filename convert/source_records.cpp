#include "convert/source_records.h"

#include <optional>

#include "convert/gsi_word.h"
#include "convert/line_breaks.h"
#include "convert/number_text.h"
#include "convert/source_refusal.h"

namespace kelvaro {

SourceFormat SourceFormatOf(std::string_view first_line) {
  return BeginsWithGsiWord(first_line) ? SourceFormat::kGsi : SourceFormat::kAsc;
}

SourceFormat SourceFormatOfText(std::string_view text) {
  text = TextBeforeEnd(text);
  // Line breaks are blank bytes too: the first byte that is not blank begins
  // the first line that is not blank.
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  const std::size_t end = text.find_first_of("\r\n", start);
  return SourceFormatOf(text.substr(start, end == std::string_view::npos ? end : end - start));
}

bool SourceRecords::Next(SourceRecord& record) {
  std::string_view line;
  while (lines_.Next(line)) {
    // Another kind of file read as text gives records of its bytes, or
    // errors that name no real fault: it is refused as what it is.
    if (lines_.number() == 1) {
      if (const std::optional<NotTextSign> sign = SignatureAt(lines_.start())) throw NotTextError(*sign, 1);
    }
    if (lines_.holds_nul()) throw NotTextError(NotTextSign::kNulByte, lines_.number());
    if (!format_known_) {
      if (Trim(line).empty()) continue;
      format_ = SourceFormatOf(line);
      format_known_ = true;
    }
    if (format_ == SourceFormat::kAsc) {
      if (ReadSourceRecord(line, lines_.number(), record)) return true;
      continue;
    }
    const bool read = gsi_.Read(line, lines_.number(), record);
    gsi_.MoveWarningsTo(warnings_);
    if (read) return true;
  }
  return false;
}

}  // namespace kelvaro
