#include "workbook/sheet_name.h"

#include <algorithm>
#include <cctype>

namespace kelvaro {

namespace {

constexpr std::string_view kForbidden = "[]:*?/\\";
constexpr char kReplacement = '_';

// The length of the well-formed UTF-8 sequence at the start of `text` and its
// code point; 0 when it starts with no such sequence.
std::size_t NextCharacter(std::string_view text, char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t smallest = 0;
  code = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1Fu, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0Fu, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07u, smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= smallest && code <= 0x10FFFF && !surrogate ? length : 0;
}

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
    const std::size_t length = NextCharacter(file_name, code);
    const std::size_t width = length != 0 && code > 0xFFFF ? 2 : 1;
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
