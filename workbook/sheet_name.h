#pragma once

#include <string>
#include <string_view>

namespace kelvaro {

// The most characters a sheet name holds, counted as Excel counts them (in
// UTF-16 code units: a character beyond U+FFFF takes two).
inline constexpr std::size_t kMaxSheetNameLength = 31;

// What a nameless table's sheet is called, as a Russian spreadsheet calls its first one.
inline constexpr std::string_view kDefaultSheetName = "Лист1";

// The sheet name for the table of the source file `file_name` (its name
// alone, no folder, in UTF-8): as much of the name as a sheet may carry.
// Each of []:*?/\ , each control character, and each byte that is no UTF-8
// becomes "_"; apostrophes at either end are dropped; the rest is cut to
// kMaxSheetNameLength characters. An empty result is kDefaultSheetName, and
// "History", which Excel keeps for itself (in any case), gets a "_".
//   "st1.asc"                 -> "st1.asc"
//   "a:b?.asc"                -> "a_b_.asc"
//   "'x'"                     -> "x"
//   "Съёмка участка 12 от 2026 года.asc" -> "Съёмка участка 12 от 2026 года."
std::string SheetNameFor(std::string_view file_name);

}  // namespace kelvaro
