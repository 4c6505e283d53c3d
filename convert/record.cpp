#include "convert/record.h"

#include <algorithm>

#include "convert/fixed_format.h"
#include "convert/io_error.h"

namespace kelvaro {

namespace {

[[noreturn]] void RaiseInvalidInput(std::size_t line_number) {
  IoError error(106);
  error.set_line(line_number);
  throw error;
}

// A token taken as a number: at most kMaxTokenLength bytes, and a number.
bool TakeNumber(std::string_view token, ScannedNumber& number) {
  return token.size() <= kMaxTokenLength && ScanNumber(token, number);
}

// Appends the number right-aligned in `width` with `decimals`, copying its
// token where that gives the same bytes as formatting its value.
void AppendNumber(const ScannedNumber& number, int width, int decimals, std::string& out) {
  char field[kMaxPlainDecimalField];
  if (const char* end = WritePlainDecimal(field, number.plain, width, decimals)) {
    out.append(field, static_cast<std::size_t>(end - field));
  } else {
    AppendFixed(out, number.value(), width, decimals);
  }
}

void AppendNameField(std::string_view name, TextEncoding encoding, std::string& out) {
  const std::string_view kept = name.substr(0, PrefixOfCharacters(name, kNameWidth, encoding));
  out.append(kept);
  out.append(kNameWidth - CountCharacters(kept, encoding), ' ');
}

// The name as the CSV table writes it: quoted when it holds the separator or
// a quote, so that the row keeps its columns.
void AppendQuotedName(std::string_view name, char separator, std::string& out) {
  if (std::none_of(name.begin(), name.end(), [separator](char c) { return c == separator || c == '"'; })) {
    out.append(name);
    return;
  }
  out += '"';
  for (const char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

bool ReadSourceRecord(std::string_view line, std::size_t line_number, SourceRecord& record) {
  // From the end of the line back: the last token first.
  const char* const begin = line.data();
  const char* p = begin + line.size();
  while (p != begin && IsBlank(p[-1])) --p;
  if (p == begin) return false;
  for (std::size_t i = kNumberCount; i-- > 0;) {
    const char* const token_end = p;
    while (p != begin && !IsBlank(p[-1])) --p;
    const std::string_view token(p, static_cast<std::size_t>(token_end - p));
    if (token.empty() || !TakeNumber(token, record.numbers[i])) RaiseInvalidInput(line_number);
    bool space = false;
    for (; p != begin && IsBlank(p[-1]); --p) space = space || p[-1] == ' ';
    // Something stands before the token with no space between them.
    if (p != begin && !space) RaiseInvalidInput(line_number);
  }
  record.name = Trim(line.substr(0, static_cast<std::size_t>(p - begin)));
  return true;
}

void AppendNormalizedLine(const SourceRecord& record, TextEncoding encoding, std::string& out) {
  AppendNameField(record.name, encoding, out);
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    AppendNumber(record.numbers[i], kNumberFields[i].normalized_width, kNumberFields[i].decimals, out);
  }
}

void AppendTableLine(std::string_view normalized_line, std::size_t line_number, TextEncoding encoding,
                     const TableFormat& format, std::string& out) {
  const std::string_view name = normalized_line.substr(0, PrefixOfCharacters(normalized_line, kNameWidth, encoding));
  std::array<ScannedNumber, kNumberCount> numbers;
  std::size_t pos = name.size();
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    bool space = false;
    for (; pos < normalized_line.size() && IsBlank(normalized_line[pos]); ++pos) {
      space = space || normalized_line[pos] == ' ';
    }
    const std::size_t start = pos;
    while (pos < normalized_line.size() && !IsBlank(normalized_line[pos])) ++pos;
    const std::string_view token = normalized_line.substr(start, pos - start);
    if ((i > 0 && !space) || token.empty() || !TakeNumber(token, numbers[i])) RaiseInvalidInput(line_number);
  }
  // Anything after the eighth number must be apart from it by a space.
  bool space = false;
  for (; pos < normalized_line.size() && IsBlank(normalized_line[pos]); ++pos) {
    space = space || normalized_line[pos] == ' ';
  }
  if (pos < normalized_line.size() && !space) RaiseInvalidInput(line_number);

  AppendQuotedName(name, format.separator, out);
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    out += format.separator;
    const std::size_t field = out.size();
    AppendNumber(numbers[i], kNumberFields[i].table_width, kNumberFields[i].decimals, out);
    if (format.decimal_mark != '.') std::replace(out.begin() + static_cast<std::ptrdiff_t>(field), out.end(), '.', format.decimal_mark);
  }
}

}  // namespace kelvaro
