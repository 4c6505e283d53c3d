#pragma once

#include <functional>

#include "convert/pane_text.h"
#include "convert/record_layout.h"
#include "convert/workspace.h"

namespace kelvaro {

enum class CsvOutcome {
  kDone,
  // The table file was missing: nothing was written and nothing changed.
  kNoTableFile,
};

// The message the window shows for CsvOutcome::kNoTableFile.
inline constexpr const char* kNoTableFileMessage = "В каталоге нет файла 00.asc";

// Converts the normalized table in `work` into the CSV table, a line of it
// (AppendTableLine) for every line of the normalized table, in `format`.
//
// Whether or not the conversion fails, its clean-up loads `pane` with the table
// written so far, then calls `switch_buttons`, then erases both work files. A
// failure raises IoError naming the source line of the bad record.
CsvOutcome ProduceCsvTable(Workspace& work, PaneText& pane, const std::function<void()>& switch_buttons,
                           const TableFormat& format = TableFormat{});

}  // namespace kelvaro
