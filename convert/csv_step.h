#pragma once

#include <functional>

#include "convert/normalized_source.h"
#include "convert/pane_text.h"
#include "convert/record_layout.h"
#include "convert/workspace.h"

namespace kelvaro {

enum class CsvOutcome {
  kDone,
  // The table file was missing: nothing was written and nothing changed.
  kNoTableFile,
};

// Converts the normalized table in `work` into the CSV table, a line of it
// (AppendTableLine) for every line of the normalized table, in `format`;
// `learned` is what the normalize step learned of the table's source.
//
// Whether or not the conversion fails, its clean-up loads `pane` with the table
// written so far, then calls `once_loaded` (where the window switches its
// buttons), then erases both work files. A failure raises IoError naming the
// source line of the bad record; a table without a record, NoRecordsError.
CsvOutcome ProduceCsvTable(const Workspace& work, const NormalizedSource& learned, PaneText& pane,
                           const std::function<void()>& once_loaded, const TableFormat& format = TableFormat{});

}  // namespace kelvaro
