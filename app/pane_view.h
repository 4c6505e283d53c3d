#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>

#include "convert/pane_text.h"

class QAction;

namespace kelvaro {

class PaneTextArea;

// A read-only text pane. It keeps the pane's bytes as they are and only shows
// them decoded (see PaneDisplayText), so whatever is saved is exactly the bytes
// the steps produced. Empty bytes show one empty line. Setting the text costs
// one pass over the bytes however long it is; only the lines in view are ever
// decoded and drawn.
class PaneView : public QWidget {
  Q_OBJECT

 public:
  explicit PaneView(QWidget* parent = nullptr);

  void setPaneText(PaneText bytes);
  const PaneText& paneText() const { return bytes_; }
  // Hands the bytes over and leaves the pane empty.
  PaneText takePaneText();
  void clear();

  // What the user sees and can take out of the pane; `line` is below
  // lineCount(), which is at least one.
  std::size_t lineCount() const;
  QString lineText(std::size_t line) const;
  std::size_t firstVisibleLine() const;
  QString selectedText() const;
  void selectAll();

  // Adds an item of the caller's to the end of the pane's context menu.
  void addMenuAction(QAction* action);

 private:
  PaneText bytes_;
  PaneTextArea* view_;
};

}  // namespace kelvaro
