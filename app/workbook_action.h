#pragma once

#include <QString>

#include "convert/pane_text.h"
#include "convert/text_encoding.h"

class QAction;
class QPushButton;

namespace kelvaro {

class PaneView;

// The text of the right pane's menu item that saves the table as a workbook.
inline constexpr const char* kSaveWorkbookText = "Сохранить как книгу Excel (*.xlsx)";

// Adds «Сохранить как книгу Excel (*.xlsx)» to the context menu of `pane`,
// after its own items, and returns it for the caller to connect. The item is
// enabled exactly when `save_button` is, so that it too saves only a whole
// table, and only under the name of the file it came from. Ctrl+Shift+S
// triggers it anywhere in the window; `save_button`'s tooltip tells so.
QAction* AddWorkbookAction(PaneView& pane, QPushButton& save_button);

// The workbook's path beside a CSV result: its ".csv" replaced by ".xlsx"
// (st1.asc.csv -> st1.asc.xlsx); a path without ".csv" at its end gets
// ".xlsx" appended.
QString WorkbookPathFor(const QString& result_path);

// Saves the CSV table `table` of a source encoded as `encoding` as the
// workbook of `result_path` (WorkbookPathFor), its sheet named after the
// source (the result's file name without ".csv"). Raises the save's errors;
// those of the workbook itself come as ReportedError in Russian.
void SaveTableWorkbook(const PaneText& table, TextEncoding encoding, const QString& result_path);

}  // namespace kelvaro
