#include "convert/record.h"

#include <algorithm>
#include <cstring>

#include "convert/fixed_format.h"
#include "convert/io_error.h"

namespace kelvaro {

// The spaces and zeros WriteCopiedTableLine stores as a block, more than any
// padding or the zeros the copy rule allows (CopiedDecimalLength).
constexpr char kSpaces[] = "                ";
constexpr char kZeros[] = "0000000000000000";
constexpr std::size_t kSpaceBlock = sizeof kSpaces - 1;
static_assert(sizeof kZeros - 1 == kSpaceBlock && kSpaceBlock >= 15);

// A copied line holds the name's eight characters (four bytes each at
// most), eight separators, eight fields of 17 bytes at most or their width,
// and CR LF; a block of spaces, of zeros or of a number's bytes (16 at most) may reach
// past the last field.
static_assert([] {
  std::size_t most = 4 * kNameWidth + kSpaceBlock + kSpaceBlock + 2;
  for (const NumberField& field : kNumberFields) {
    const int width = std::max(field.table_width, field.normalized_width);
    if (width > int{kSpaceBlock}) return false;
    most += 1 + std::max<std::size_t>(17, static_cast<std::size_t>(width));
  }
  return kNameWidth <= kSpaceBlock && most <= kMaxCopiedTableLine;
}());

namespace {

// Moves `pos` past the blank bytes of `line` there; true when one was a space.
bool SkipBlanks(std::string_view line, std::size_t& pos) {
  bool space = false;
  for (; pos < line.size() && IsBlank(line[pos]); ++pos) space = space || line[pos] == ' ';
  return space;
}

// A token taken as a number: at most kMaxTokenLength bytes, and a number.
bool TakeNumber(std::string_view token, ScannedNumber& number) {
  return token.size() <= kMaxTokenLength && ScanNumber(token, number);
}

// A long line's reduction keeps this much of each token, so that the error
// it raises names the same token as the whole line would.
static_assert(IoError::kMaxFaultTokenBytes <= kMaxTokenLength + 1);

// The last token of `text`; empty when it has none.
std::string_view LastToken(std::string_view text) {
  text = Trim(text);
  std::size_t start = text.size();
  while (start > 0 && !IsBlank(text[start - 1])) --start;
  return text.substr(start);
}

// Whether `name` holds kNumberCount numbers in a row: the numbers of a record
// whose line break was lost, so that the next record's numbers follow them.
// A name of one word, nearly every name, is passed at once.
bool HoldsRecordNumbers(std::string_view name) {
  if (std::none_of(name.begin(), name.end(), IsBlank)) return false;
  std::size_t in_a_row = 0;
  for (std::size_t pos = 0; pos < name.size();) {
    while (pos < name.size() && IsBlank(name[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < name.size() && !IsBlank(name[pos])) ++pos;
    ScannedNumber number;
    in_a_row = TakeNumber(name.substr(start, pos - start), number) ? in_a_row + 1 : 0;
    if (in_a_row >= kNumberCount) return true;
  }
  return false;
}

// Why `token`, which stands where a record's number belongs, is no number.
// `before` is the line up to the token: when what stands last there is no
// number either, the token is taken to be the end of the name, and the
// record lacks numbers.
RecordFault WhyNoNumber(std::string_view token, std::string_view before) {
  if (token.size() > kMaxTokenLength) return RecordFault::kTooLong;
  if (MatchesNumberGrammar(token)) return RecordFault::kOutOfRange;
  if (token.find(',') != std::string_view::npos) {
    std::string with_point(token);
    std::replace(with_point.begin(), with_point.end(), ',', '.');
    if (MatchesNumberGrammar(with_point)) return RecordFault::kDecimalComma;
  }
  ScannedNumber previous;
  if (TakeNumber(LastToken(before), previous)) return RecordFault::kNotANumber;
  return RecordFault::kTooFewNumbers;
}

// A normalized line that does not read back was made of a record with a
// value that filled its column and so joined the number before it (a first
// number is apart from the name by the name field's fixed width). The
// columns are walked at their widths from `name_size`: a column whose value
// fits starts with a space; the first one after the first that does not is
// that value's, which the error names.
[[noreturn]] void RaiseTooWide(std::string_view line, std::size_t name_size, std::size_t line_number) {
  std::size_t pos = name_size;
  for (std::size_t i = 0; i < kNumberCount && pos < line.size(); ++i) {
    const auto width = static_cast<std::size_t>(kNumberFields[i].normalized_width);
    if (IsBlank(line[pos])) {
      pos += width;
      continue;
    }
    std::size_t end = pos;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    if (i > 0) RaiseInvalidInput(line_number, RecordFault::kTooWide, line.substr(pos, end - pos), i + 1);
    pos = std::max(end, pos + width);
  }
  RaiseInvalidInput(line_number);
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

// Whether the CSV table quotes the name: when it holds the separator or a
// quote, so that the row keeps its columns.
bool NeedsQuotes(std::string_view name, char separator) {
  for (const char c : name) {
    if (c == separator || c == '"') return true;
  }
  return false;
}

// The name as the CSV table writes it, quoted when it needs quotes.
void AppendQuotedName(std::string_view name, char separator, std::string& out) {
  if (!NeedsQuotes(name, separator)) {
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

// Which table a line is written for.
enum class Table { kNormalized, kCsv };

// How a copied line takes its name and numbers: kExact copies their bytes;
// kBlocks moves a block of kBlock bytes for each, within kFieldMoveReach.
enum class Moves { kExact, kBlocks };

template <Moves moves, std::size_t kBlock>
void MoveField(char* out, std::string_view field) {
  static_assert(kBlock <= kFieldMoveReach);
#if !defined(KELVARO_PLAIN_FIELD_MOVES)
  if (moves == Moves::kBlocks && field.size() <= kBlock) {
    std::memcpy(out, field.data(), kBlock);
    return;
  }
#endif
  std::memcpy(out, field.data(), field.size());
}

// The line of `name` (a name field as it stands) and `numbers` in `table`,
// every number copied from its text (CopiedDecimalLength); nullptr,
// having written nothing that counts, when a number cannot be copied or the
// CSV name needs quotes, and with `unnormalized`, when a number would fill
// its normalized field, where it would join its neighbour. Writes at most
// kMaxCopiedTableLine bytes at `out`.
template <Table table, bool unnormalized, Moves moves = Moves::kExact>
char* WriteCopiedLine(std::string_view name, std::size_t name_padding,
                      const std::array<ScannedNumber, kNumberCount>& numbers, const TableFormat& format, char* out) {
  if constexpr (table == Table::kCsv) {
    if (NeedsQuotes(name, format.separator)) return nullptr;
  }
  // Padding is stored as a whole block of spaces, which later bytes overwrite:
  // there is room for it, and a store of a fixed size costs less than
  // counting out each space.
  MoveField<moves, 32>(out, name);
  out += name.size();
  std::memcpy(out, kSpaces, kSpaceBlock);
  out += name_padding;
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    const PlainDecimal& number = numbers[i].plain;
    const int decimals = kNumberFields[i].decimals;
    const std::size_t length = CopiedDecimalLength(number, decimals);
    if (length == 0) return nullptr;
    if constexpr (table == Table::kCsv) *out++ = format.separator;
    if (unnormalized && i > 0 && length >= static_cast<std::size_t>(kNumberFields[i].normalized_width)) {
      return nullptr;
    }
    const auto width = static_cast<std::size_t>(table == Table::kCsv ? kNumberFields[i].table_width
                                                                     : kNumberFields[i].normalized_width);
    if (length < width) {
      std::memcpy(out, kSpaces, kSpaceBlock);
      out += width - length;
    }
    MoveField<moves, 16>(out, number.text);
    if (number.decimals > 0) out[number.text.size() - static_cast<std::size_t>(number.decimals) - 1] = format.decimal_mark;
    out += number.text.size();
    if (number.decimals == 0 && decimals > 0) *out++ = format.decimal_mark;
    std::memcpy(out, kZeros, kSpaceBlock);
    out += decimals - number.decimals;
  }
  return out;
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
    if (token.empty()) RaiseInvalidInput(line_number, RecordFault::kTooFewNumbers, token, i + 1);
    if (!TakeNumber(token, record.numbers[i])) {
      RaiseInvalidInput(line_number, WhyNoNumber(token, line.substr(0, static_cast<std::size_t>(p - begin))), token,
                        i + 1);
    }
    bool space = false;
    for (; p != begin && IsBlank(p[-1]); --p) space = space || p[-1] == ' ';
    // Something stands before the token with no space between them.
    if (p != begin && !space) RaiseInvalidInput(line_number, RecordFault::kNoSpace, token, i + 1);
  }
  record.name = Trim(line.substr(0, static_cast<std::size_t>(p - begin)));
  // Eight numbers alone are no record: numeric point names are common, so
  // such a line is most likely a record with a number missing, whose name
  // would be read as its first number and every column shifted.
  if (record.name.empty()) RaiseInvalidInput(line_number, RecordFault::kNoName);
  // A lost line break: what reads as this record's name is a whole record
  // and the next one's name, which would be silently lost.
  if (HoldsRecordNumbers(record.name)) RaiseInvalidInput(line_number, RecordFault::kMergedRecords);
  return true;
}

void AppendNormalizedLine(const SourceRecord& record, TextEncoding encoding, std::string& out) {
  const std::string_view name = record.name.substr(0, PrefixOfCharacters(record.name, kNameWidth, encoding));
  char line[kMaxCopiedTableLine];
  if (const char* end = WriteCopiedLine<Table::kNormalized, false>(name, kNameWidth - CountCharacters(name, encoding),
                                                                record.numbers, TableFormat{}, line)) {
    out.append(line, static_cast<std::size_t>(end - line));
    return;
  }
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
    const bool space = SkipBlanks(normalized_line, pos);
    const std::size_t start = pos;
    while (pos < normalized_line.size() && !IsBlank(normalized_line[pos])) ++pos;
    const std::string_view token = normalized_line.substr(start, pos - start);
    if ((i > 0 && !space) || token.empty() || !TakeNumber(token, numbers[i])) {
      RaiseTooWide(normalized_line, name.size(), line_number);
    }
  }
  // Anything after the eighth number must be apart from it by a space.
  if (!SkipBlanks(normalized_line, pos) && pos < normalized_line.size()) {
    RaiseTooWide(normalized_line, name.size(), line_number);
  }

  char line[kMaxCopiedTableLine];
  if (const char* end = WriteCopiedLine<Table::kCsv, false>(name, 0, numbers, format, line)) {
    out.append(line, static_cast<std::size_t>(end - line));
    return;
  }
  AppendQuotedName(name, format.separator, out);
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    out += format.separator;
    const std::size_t field = out.size();
    AppendNumber(numbers[i], kNumberFields[i].table_width, kNumberFields[i].decimals, out);
    if (format.decimal_mark != '.') std::replace(out.begin() + static_cast<std::ptrdiff_t>(field), out.end(), '.', format.decimal_mark);
  }
}

char* WriteCopiedTableLine(const SourceRecord& record, TextEncoding encoding, const TableFormat& format, char* out) {
#if defined(KELVARO_PLAIN_TABLE_LINES)
  return nullptr;
#endif
  // A number that fills its normalized field takes the two steps, which refuse it.
  const std::string_view name = record.name.substr(0, PrefixOfCharacters(record.name, kNameWidth, encoding));
  char* const end = WriteCopiedLine<Table::kCsv, true, Moves::kBlocks>(
      name, kNameWidth - CountCharacters(name, encoding), record.numbers, format, out);
  if (end == nullptr) return nullptr;
  end[0] = '\r';
  end[1] = '\n';
  return end + 2;
}

}  // namespace kelvaro
