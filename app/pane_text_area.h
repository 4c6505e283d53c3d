#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <compare>
#include <cstddef>
#include <string_view>

#include "app/pane_lines.h"

namespace kelvaro {

// A read-only view of a pane's bytes that lays out and decodes only the lines
// it draws, so a pane of a million records shows as fast as one of ten. One
// line per text line, no wrapping, both scroll bars; the font is taken to be
// fixed-pitch, so a column's place is its number times the advance width (a
// glyph borrowed from another font, as for CJK text, would not line up).
// The user selects with the mouse (drag, Shift+click, double-click for a
// word) or the keyboard (Shift with the moving keys, Ctrl+A) and copies the
// selection as shown with Ctrl+C. The selection stays visible without focus.
// Its context menu offers copy and select all, then the widget's own actions
// (QWidget::addAction), which its owner may add.
class PaneTextArea : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit PaneTextArea(QWidget* parent = nullptr);

  // Shows `bytes`, which the caller keeps alive and unchanged until the next
  // call; the view returns to the top left with nothing selected.
  void setBytes(std::string_view bytes);

  std::size_t lineCount() const { return lines_.count(); }
  QString lineText(std::size_t line) const { return lines_.text(line); }
  std::size_t firstVisibleLine() const;

  QString selectedText() const;
  void selectAll();
  void copy() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // A place between two characters: a line and a column in UTF-16 code units.
  struct Position {
    std::size_t line = 0;
    qsizetype column = 0;
    auto operator<=>(const Position&) const = default;
  };
  enum class Motion {
    kNextChar, kPreviousChar, kNextWord, kPreviousWord, kNextLine, kPreviousLine,
    kStartOfLine, kEndOfLine, kNextPage, kPreviousPage, kStartOfDocument, kEndOfDocument,
  };

  bool hasSelection() const { return anchor_ != cursor_; }
  qsizetype lineLength(std::size_t line) const;
  Position endOfDocument() const;
  Position moved(Position from, Motion motion) const;
  void moveCursor(Motion motion, bool select);
  void placeCursor(Position position, bool select);
  Position positionAt(QPointF point) const;
  void selectWordAt(Position position);

  void updateMetrics();
  void updateScrollBars();
  void ensureCursorVisible();
  int fullyVisibleLines() const;
  qreal columnX(qsizetype column) const;
  void drawLine(QPainter& painter, std::size_t line, qreal top) const;

  PaneLines lines_;
  Position anchor_;
  Position cursor_;
  // The column Up and Down keep to across shorter lines; -1 when unset.
  qsizetype goal_column_ = -1;
  bool dragging_ = false;
  qreal advance_ = 1;
  int line_height_ = 1;
  qreal ascent_ = 0;
};

}  // namespace kelvaro
