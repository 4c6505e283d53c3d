#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <compare>
#include <cstddef>
#include <cstdint>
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
  // A place between two characters: a line and a column in UTF-16 code units.
  struct Position {
    std::size_t line = 0;
    qsizetype column = 0;
    auto operator<=>(const Position&) const = default;
  };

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

  // For assistive technology (pane_accessibility.h): the lines shown, a
  // number that changes with every new text, the cursor and the other end
  // of the selection (equal when nothing is selected).
  const PaneLines& lines() const { return lines_; }
  std::uint64_t textVersion() const { return text_version_; }
  Position cursorPosition() const { return cursor_; }
  Position anchorPosition() const { return anchor_; }
  // Selects from `anchor` to `cursor` and brings the cursor into view.
  void setSelection(Position anchor, Position cursor);
  // Where the character after `position` is drawn, in viewport coordinates.
  QRect characterRect(Position position) const;
  // The place nearest to `point`, in viewport coordinates; the place before
  // the character drawn at `point`.
  Position positionAt(QPointF point) const;
  Position characterAt(QPointF point) const { return positionAt(point - QPointF(advance_ / 2, 0)); }
  // Scrolls `position` into view; the cursor stays where it is.
  void scrollToPosition(Position position);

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
  void selectWordAt(Position position);

  void updateMetrics();
  void updateScrollBars();
  void ensureCursorVisible() { scrollToPosition(cursor_); }
  int fullyVisibleLines() const;
  qreal columnX(qsizetype column) const;
  void drawLine(QPainter& painter, std::size_t line, qreal top) const;

  PaneLines lines_;
  std::uint64_t text_version_ = 0;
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
