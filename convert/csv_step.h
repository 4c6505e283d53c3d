#pragma once

#include <functional>

#include "convert/pane.h"
#include "convert/workspace.h"

namespace kelvaro {

enum class CsvOutcome {
  kDone,
  // The table file was missing: nothing was written and nothing changed.
  kNoTableFile,
};

// The message the window shows for CsvOutcome::kNoTableFile.
inline constexpr const char* kNoTableFileMessage = "В каталоге нет файла 00.asc";

// Converts the normalized table in `work` into the CSV table: one line of nine
// ";"-separated fields per record, the name as its eight bytes stand (quoted,
// with inner quotes doubled, when it holds ";" or a double quote), the numbers
// at widths 4, 3, 3, 12.3, 7.3, 4, 3, 3.
//
// Whether or not the conversion fails, its clean-up loads `pane` with the table
// written so far, then calls `switch_buttons`, then erases both work files. A
// failure raises IoError naming the source line of the bad record.
CsvOutcome ProduceCsvTable(Workspace& work, Pane& pane, const std::function<void()>& switch_buttons);
CsvOutcome ProduceCsvTable(Workspace& work, PaneText& pane, const std::function<void()>& switch_buttons);

}  // namespace kelvaro
