/*
 * Derives the names of a source's result file and sheet from its path.
 */
#include "conversion/result_names.h"

#include "convert/file_path.h"
#include "workbook/sheet_name.h"

namespace kelvaro {

std::string ResultPathFor(std::string_view source, ResultKind kind) {
  // Appending, not replacing, the extension keeps st1.asc and st1.txt from sharing one result.
  return std::string(source) + (kind == ResultKind::kWorkbook ? ".xlsx" : ".csv");
}

std::string SheetNameOfSource(std::string_view source) {
  return SheetNameFor(source == kStandardInput ? std::string() : Utf8Of(FilePath(source).filename()));
}

}  // namespace kelvaro
