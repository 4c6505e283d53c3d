#pragma once

#include <string>
#include <string_view>

namespace kelvaro {

// The name that stands for standard input, as a source.
inline constexpr std::string_view kStandardInput = "-";

// What a conversion writes: the CSV table, or the same table as a workbook.
enum class ResultKind { kCsvTable, kWorkbook };

// Where the result of the source at `source` (a UTF-8 path) goes: beside it,
// its whole name with ".csv" or ".xlsx" appended.
//   "/data/st1.asc", kCsvTable -> "/data/st1.asc.csv"
//   "/data/st1.asc", kWorkbook -> "/data/st1.asc.xlsx"
std::string ResultPathFor(std::string_view source, ResultKind kind);

// The sheet name of the workbook of the source at `source` (a UTF-8 path):
// its file name as a sheet may carry it (SheetNameFor); standard input's
// sheet is kDefaultSheetName.
//   "/data/st1.asc" -> "st1.asc"
std::string SheetNameOfSource(std::string_view source);

}  // namespace kelvaro
