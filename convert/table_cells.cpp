#include "convert/table_cells.h"

#include "convert/number_text.h"

namespace kelvaro {

namespace {

constexpr char kSeparator = TableFormat{}.separator;
static_assert(TableFormat{}.decimal_mark == '.', "the numbers are read back with a decimal point");

// Reads the name field at the start of `line` into `name`, undoing the
// table's quotes (a quoted name has its inner quotes doubled). Returns the
// position of the separator after it, or npos when there is none.
std::size_t ReadName(std::string_view line, std::string& name) {
  name.clear();
  std::size_t pos = 0;
  if (!line.empty() && line.front() == '"') {
    for (pos = 1; pos < line.size(); ++pos) {
      if (line[pos] != '"') {
        name += line[pos];
      } else if (pos + 1 < line.size() && line[pos + 1] == '"') {
        name += '"';
        ++pos;
      } else {
        break;
      }
    }
    if (pos == line.size()) return std::string_view::npos;  // no closing quote
    ++pos;
    if (pos == line.size() || line[pos] != kSeparator) return std::string_view::npos;
  } else {
    pos = line.find(kSeparator);
    if (pos == std::string_view::npos) return pos;
    name.assign(line.substr(0, pos));
  }
  // The padding: the name field is filled up with spaces.
  const std::size_t kept = name.find_last_not_of(' ');
  name.resize(kept == std::string::npos ? 0 : kept + 1);
  return pos;
}

}  // namespace

bool SplitTableLine(std::string_view line, TableCells& cells) {
  std::size_t pos = ReadName(line, cells.name);
  if (pos == std::string_view::npos) return false;
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    if (pos == line.size() || line[pos] != kSeparator) return false;
    ++pos;
    const std::size_t end = i + 1 < kNumberCount ? line.find(kSeparator, pos) : line.size();
    if (end == std::string_view::npos) return false;
    cells.number_texts[i] = Trim(line.substr(pos, end - pos));
    if (!ParseNumber(cells.number_texts[i], cells.numbers[i])) return false;
    pos = end;
  }
  return true;
}

}  // namespace kelvaro
