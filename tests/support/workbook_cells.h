#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvaro::test {

// A cell of a workbook's sheet as its XML holds it.
struct SheetCell {
  std::string ref;    // "A1"
  bool text = false;  // an inline string; else a number
  std::string value;  // the text (XML entities read) or the number as written
  std::string style;  // the cell format's index, "" for none

  bool operator==(const SheetCell&) const = default;
};

// A part of the workbook file (a zip), such as "xl/worksheets/sheet1.xml",
// read with unzip; none when there is no unzip to run (Windows) or the
// workbook or part is missing.
std::optional<std::string> ReadWorkbookPart(const std::string& workbook, const std::string& part);

// Every cell of the first sheet, row by row; none as for ReadWorkbookPart.
std::optional<std::vector<SheetCell>> ReadSheetCells(const std::string& workbook);

// A row of cells written as a test expects them: "A1 'P1'", "B1 123 s1".
std::string Describe(const SheetCell& cell);

}  // namespace kelvaro::test
