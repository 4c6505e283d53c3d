#include "convert/record_checks.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "convert/fixed_format.h"

namespace kelvaro {

namespace {

// The angles' fields: the degrees, minutes and seconds of Hz and of V.
constexpr std::size_t kAngleColumns[] = {0, 1, 2, 5, 6, 7};

int LimitOf(std::size_t column) { return column == 0 || column == 5 ? 360 : 60; }

// The last word of a name of two words or more, else empty.
std::string_view LastWordOfSeveral(std::string_view name) {
  std::size_t start = name.size();
  while (start > 0 && !IsBlank(name[start - 1])) --start;
  return start == 0 ? std::string_view() : name.substr(start);
}

void Warn(ConversionWarnings& warnings, std::size_t line, WarningKind kind, std::size_t column,
          std::string_view value) {
  ConversionWarning warning;
  warning.line = line;
  warning.kind = kind;
  warning.column = column;
  warning.value = value;
  warnings.push_back(std::move(warning));
}

// Whether a plain decimal's whole part is below `limit` - 1, so that neither
// it nor its rounding reaches the limit: told by its digits alone.
bool PlainlyBelow(const PlainDecimal& plain, int limit) {
  if (plain.text.empty()) return false;
  std::string_view digits = plain.text;
  if (digits.front() == '-') digits.remove_prefix(1);
  const int most = limit >= 100 ? 3 : 2;
  if (plain.integer_digits < most) return true;
  if (plain.integer_digits > most) return false;
  int whole = 0;
  for (int i = 0; i < most; ++i) whole = whole * 10 + (digits[static_cast<std::size_t>(i)] - '0');
  return whole < limit - 1 || (whole == limit - 1 && plain.decimals == 0);
}

// An angle's field of `number`, in `column`, that is no degrees, minutes or
// seconds: at or above the limit, or written as it by the table's rounding.
void CheckAngle(const ScannedNumber& number, std::size_t column, std::size_t line, ConversionWarnings& warnings) {
  const int limit = LimitOf(column);
  if (PlainlyBelow(number.plain, limit)) return;
  const double value = number.value();
  if (std::fabs(value) >= limit) {
    Warn(warnings, line, WarningKind::kAngleOutOfRange, column + 1, number.token);
    return;
  }
  // The field as both tables write it: rounded half away from zero.
  std::string shown;
  AppendFixed(shown, value, 0, 0);
  double rounded = 0;
  if (ParseNumber(shown, rounded) && std::fabs(rounded) >= limit) {
    Warn(warnings, line, WarningKind::kAngleRoundsToLimit, column + 1, number.token);
  }
}

}  // namespace

void RecordChecks::Check(const SourceRecord& record, std::size_t line, TextEncoding encoding,
                         ConversionWarnings& warnings) {
  const std::string_view name = record.name;
  ScannedNumber number;
  const std::string_view last_word = LastWordOfSeveral(name);
  if (!last_word.empty() && last_word.size() <= kMaxTokenLength && ScanNumber(last_word, number)) {
    Warn(warnings, line, WarningKind::kNumberEndsName, 0, name);
  }

  for (const std::size_t column : kAngleColumns) CheckAngle(record.numbers[column], column, line, warnings);

  // A name of fewer characters than the field is its own name field, which
  // no other name has.
  if (name.size() < kNameWidth) return;
  const std::string_view field = name.substr(0, PrefixOfCharacters(name, kNameWidth, encoding));
  if (CountCharacters(field, encoding) < kNameWidth) return;
  const auto [first, inserted] = names_by_field_.try_emplace(std::string(field), FirstName{std::string(name), line});
  if (inserted || first->second.name == name) return;
  ConversionWarning warning;
  warning.line = line;
  warning.kind = WarningKind::kCutNamesCollide;
  warning.value = name;
  warning.cut = field;
  warning.other = first->second.name;
  warning.other_line = first->second.line;
  warnings.push_back(std::move(warning));
}

}  // namespace kelvaro
