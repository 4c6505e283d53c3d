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

// Saves the CSV table `table` of the source at `source`, encoded as
// `encoding`, as that source's workbook (ResultPathFor, SheetNameOfSource),
// and returns the workbook's path. Raises the save's errors and the
// workbook's own (TooManyRecordsError, WorkbookError), which DescribeError
// puts into words.
QString SaveTableWorkbook(const PaneText& table, TextEncoding encoding, const QString& source);

}  // namespace kelvaro
