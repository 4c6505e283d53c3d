#include "convert/name_field.h"

#include "convert/normalize_step.h"
#include "convert/number_text.h"

namespace kelvaro {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07u;
    } else {
      return false;
    }
    if (i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string NameField(std::string_view rest_of_reversed_line) {
  // The passes reversed the name's words along with the rest of the line;
  // reversing them once more restores the order they have in the source.
  // A name of one word, the usual kind, stays as it is.
  const std::string_view trimmed = Trim(rest_of_reversed_line);
  std::string name;
  if (trimmed.find(' ') == std::string_view::npos) {
    name = trimmed;
  } else {
    std::string spaced(1, ' ');
    spaced += trimmed;
    const std::string words = ReverseWords(spaced);
    name = Trim(words);
  }
  if (name.size() > kNameWidth) {
    std::size_t cut = kNameWidth;
    if (IsValidUtf8(name)) {
      while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    }
    name.resize(cut);
  }
  name.resize(kNameWidth, ' ');
  return name;
}

}  // namespace kelvaro
