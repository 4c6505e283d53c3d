#pragma once

#include <QWidget>

#include "convert/pane_text.h"

class QPlainTextEdit;

namespace kelvaro {

// A read-only text pane. It keeps the pane's bytes as they are and only shows
// them decoded (see PaneDisplayText), so whatever is copied out of it or saved
// is exactly the bytes the steps produced. Empty bytes show one empty line.
class PaneView : public QWidget {
  Q_OBJECT

 public:
  explicit PaneView(QWidget* parent = nullptr);

  void setPaneText(PaneText bytes);
  const PaneText& paneText() const { return bytes_; }
  void clear();

 private:
  PaneText bytes_;
  QPlainTextEdit* view_;
};

}  // namespace kelvaro
