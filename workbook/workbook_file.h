#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "convert/text_encoding.h"
#include "workbook/table_workbook.h"

namespace kelvaro {

// Makes a workbook whole in a scratch folder of its own (private to the
// program, removed afterwards, also when a signal ends it) and only then
// hands its bytes to `write`, piece by piece: when anything fails before,
// `write` is never called, so nothing of a workbook that is not whole goes
// anywhere. `fill` gives the workbook its table (TableWorkbook::Add); the
// sheet, the encoding and the most rows are as for TableWorkbook.
//
// libxlsxwriter writes to a file name it opens itself, so the workbook is
// made in a folder no other user can enter and then copied: the bytes that
// reach `write` are the ones it wrote, once read back and proven whole
// (CheckWorkbookWhole), since the library does not report every failed write.
//
// Raises what `fill` and `write` raise, the errors of TableWorkbook,
// std::filesystem::filesystem_error when the scratch folder cannot be made,
// IoError 101 "Disk Full" when the finished file is not whole, and IoError
// when it cannot be read back.
void WriteWorkbook(const std::string& sheet_name, const std::function<TextEncoding()>& encoding,
                   const std::function<void(TableWorkbook&)>& fill,
                   const std::function<void(std::string_view)>& write, std::size_t max_rows = kMaxSheetRows);

// Saves a whole CSV table (a pane's bytes) as a workbook at `path`, which is
// replaced only once the workbook is whole, a symbolic link as a link
// (ReplacingFile). Raises FileCreateError naming `path`, IoError for a full
// disk, and the errors of WriteWorkbook.
void SaveTableAsWorkbook(std::string_view table, TextEncoding encoding, const std::string& sheet_name,
                         const std::string& path);

}  // namespace kelvaro
