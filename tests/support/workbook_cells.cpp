/*
 * Reads a workbook back for tests by searching its XML as plain text, without an XML parser.
 * ReadSheetCells gets the sheet from ReadWorkbookPart, cuts out each cell's tag and body, and
 * takes the fields from them with the helpers above it; Describe then makes a cell one comparable
 * string. The searches expect double-quoted attributes with a space before each, and bare <t> and
 * <v> tags.
 */
#include "tests/support/workbook_cells.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace kelvaro::test {

namespace {

// The value of attribute `name` in the tag `tag`; empty when it has none.
std::string Attribute(const std::string& tag, const std::string& name) {
  // The leading space keeps a short name such as "r" from matching the end of a longer attribute's
  // name.
  const std::string key = " " + name + "=\"";
  const std::size_t start = tag.find(key);
  if (start == std::string::npos) return std::string();
  const std::size_t from = start + key.size();
  return tag.substr(from, tag.find('"', from) - from);
}

std::string ReadEntities(const std::string& xml) {
  static const std::array<std::pair<const char*, char>, 5> kEntities = {
      {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
  std::string text;
  // One pass from left to right, never rereading what it has put out: "&amp;lt;" gives "&lt;", not
  // "<". An entity outside the table stays as written.
  for (std::size_t i = 0; i < xml.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (xml.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
        text += c;
        i += std::char_traits<char>::length(entity);
        replaced = true;
        break;
      }
    }
    if (!replaced) text += xml[i++];
  }
  return text;
}

// The text between `open` and `close` after `from` within `within`; empty when missing.
std::string Between(const std::string& within, const std::string& open, const std::string& close) {
  const std::size_t start = within.find(open);
  if (start == std::string::npos) return std::string();
  const std::size_t from = start + open.size();
  return within.substr(from, within.find(close, from) - from);
}

}  // namespace

std::optional<std::string> ReadWorkbookPart(const std::string& workbook, const std::string& part) {
#ifdef _WIN32
  (void)workbook;
  (void)part;
  return std::nullopt;
#else
  const std::string command = "unzip -p '" + workbook + "' '" + part + "' 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) bytes.append(chunk, got);
  // The exit status is known only after the output has been read to its end; it is nonzero for a
  // missing part, and when the shell finds no unzip.
  const int status = ::pclose(pipe);
  if (status != 0) return std::nullopt;
  return bytes;
#endif
}

std::optional<std::vector<SheetCell>> ReadSheetCells(const std::string& workbook) {
  const std::optional<std::string> xml = ReadWorkbookPart(workbook, "xl/worksheets/sheet1.xml");
  if (!xml) return std::nullopt;
  std::vector<SheetCell> cells;
  // The space in "<c " keeps the search from stopping at <col> and <cols>.
  for (std::size_t at = xml->find("<c "); at != std::string::npos; at = xml->find("<c ", at + 1)) {
    const std::size_t tag_end = xml->find('>', at);
    const std::string tag = xml->substr(at, tag_end + 1 - at);
    SheetCell cell;
    cell.ref = Attribute(tag, "r");
    cell.style = Attribute(tag, "s");
    cell.text = Attribute(tag, "t") == "inlineStr";
    const std::string body = xml->substr(tag_end + 1, xml->find("</c>", tag_end) - tag_end - 1);
    cell.value = ReadEntities(cell.text ? Between(body, "<t>", "</t>") : Between(body, "<v>", "</v>"));
    cells.push_back(cell);
  }
  return cells;
}

std::string Describe(const SheetCell& cell) {
  // Quotes mark text, so a name '007' cannot pass for a number.
  std::string text = cell.ref + " " + (cell.text ? "'" + cell.value + "'" : cell.value);
  if (!cell.style.empty()) text += " s" + cell.style;
  return text;
}

}  // namespace kelvaro::test
