/*
 * Turns a file name into a name a worksheet may carry. SheetNameFor takes the UTF-8 text one
 * character at a time from the front, replacing what a sheet cannot hold and counting UTF-16 units
 * as it goes. The default and the reserved-name test come last, since dropping apostrophes can
 * leave an empty name or a bare "history".
 */
#include "workbook/sheet_name.h"

#include <algorithm>
#include <cctype>

#include "convert/text_encoding.h"

namespace kelvaro {

namespace {

constexpr std::string_view kForbidden = "[]:*?/\\";
constexpr char kReplacement = '_';

// Control characters, and the two non-characters XML does not allow.
bool IsUnfit(char32_t code) { return code < 0x20 || code == 0x7F || code == 0xFFFE || code == 0xFFFF; }

bool IsHistory(std::string_view name) {
  constexpr std::string_view kReserved = "history";
  return name.size() == kReserved.size() &&
         std::equal(name.begin(), name.end(), kReserved.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::string SheetNameFor(std::string_view file_name) {
  while (!file_name.empty() && file_name.front() == '\'') file_name.remove_prefix(1);
  std::string name;
  std::size_t units = 0;
  while (!file_name.empty()) {
    char32_t code = 0;
    const std::size_t length = NextUtf8Character(file_name, code);
    const std::size_t width = length != 0 && code > 0xFFFF ? 2 : 1;
    // A character of two units is not split: with 30 of the 31 used, one beyond U+FFFF would make
    // 32, so the name ends at 30.
    if (units + width > kMaxSheetNameLength) break;
    units += width;
    const bool forbidden = code < 0x80 && kForbidden.find(static_cast<char>(code)) != std::string_view::npos;
    if (length == 0 || forbidden || IsUnfit(code)) {
      name += kReplacement;
    } else {
      name.append(file_name.substr(0, length));
    }
    file_name.remove_prefix(length == 0 ? 1 : length);  // a byte that is no UTF-8 goes alone
  }
  while (!name.empty() && name.back() == '\'') name.pop_back();
  if (name.empty()) return std::string(kDefaultSheetName);
  if (IsHistory(name)) name += kReplacement;
  return name;
}

}  // namespace kelvaro
