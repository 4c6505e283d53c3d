#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace kelvaro {

// The part of a workbook that holds its one sheet.
inline constexpr std::string_view kSheetPart = "xl/worksheets/sheet1.xml";

// Proves that the workbook file `file` (open for reading, at any position)
// is whole: a zip archive whose central directory is there, every part of
// which, inflated, has the size and CRC-32 the directory gives it, and whose
// sheet ends with row `rows` (1-based, as the sheet numbers its rows; no row
// for 0) and the closing tag of the worksheet.
//
// libxlsxwriter reports a failed write of its own rows, but not every failed
// write when it copies them into the archive: a full disk or a file-size
// limit reached there leaves a file cut short, or a part cut short with a CRC
// of what was left. Whatever stops short of the above raises IoError 101
// "Disk Full"; a failed read raises the read's IoError.
void CheckWorkbookWhole(std::FILE* file, std::size_t rows);

}  // namespace kelvaro
