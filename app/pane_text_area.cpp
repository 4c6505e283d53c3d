/*
 * Draws a pane's text and turns keys and mouse events into a selection, decoding lines as they are
 * needed. The selection runs between anchor_ and cursor_, in either order, and equal ends mean
 * there is none. Moving keys, clicks, drags and setSelection end in placeCursor, which scrolls,
 * repaints and tells assistive technology. The scroll bars hold the view's place: the vertical one
 * counts lines, the horizontal one pixels. Drawing, hit testing and the scroll ranges all rest on
 * the font metrics, so those are updated first.
 */
#include "app/pane_text_area.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "app/pane_accessibility.h"

namespace kelvaro {

namespace {

// Room between the frame and the text, as a text edit leaves it.
constexpr int kMargin = 4;
// The caret's width, kept clear right of the longest line.
constexpr int kCaretWidth = 1;

// Scroll bars take int, so a larger line number is capped instead of wrapping to a negative one.
int ToInt(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

// Double-click selects a run of these: a name, a number, a coordinate, so
// neither spaces nor the CSV table's separator.
bool IsWordChar(QChar c) { return !c.isSpace() && c != u';'; }

// A column never falls between the two halves of a surrogate pair.
qsizetype NextColumn(const QString& text, qsizetype column) {
  if (column >= text.size()) return column;
  // With a pair at columns 3 and 4, column 3 goes to 5; a lone surrogate counts as one column.
  if (text[column].isHighSurrogate() && column + 1 < text.size() && text[column + 1].isLowSurrogate()) {
    return column + 2;
  }
  return column + 1;
}

// The column must not exceed the text's length, since the unit before it is read. With a pair at 3
// and 4, column 5 goes back to 3.
qsizetype PreviousColumn(const QString& text, qsizetype column) {
  if (column <= 0) return 0;
  if (column >= 2 && text[column - 1].isLowSurrogate() && text[column - 2].isHighSurrogate()) return column - 2;
  return column - 1;
}

}  // namespace

PaneTextArea::PaneTextArea(QWidget* parent) : QAbstractScrollArea(parent) {
  InstallPaneAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  // Bars that are always shown keep the viewport's size independent of the text, so new ranges
  // cannot cause a resize.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setCursor(Qt::IBeamCursor);
  // Qt no longer clears the viewport before a paint, so paintEvent has to fill the whole exposed
  // rectangle.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Files dropped here go to the window, which takes them as the source path.
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  // The scroll ranges are computed from the metrics, so this order matters.
  updateMetrics();
  updateScrollBars();
}

void PaneTextArea::setBytes(std::string_view bytes) {
  lines_ = PaneLines(bytes);
  // Raised before the announcement below, so code reached from it already sees the new number.
  ++text_version_;
  // The old positions may lie beyond the new text, so they are dropped before anything reads them
  // against the new lines.
  anchor_ = cursor_ = Position();
  goal_column_ = -1;
  dragging_ = false;
  updateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
  AnnouncePaneText(this);
}

std::size_t PaneTextArea::firstVisibleLine() const {
  return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

QString PaneTextArea::selectedText() const {
  if (!hasSelection()) return QString();
  // Puts the ends in text order, as the user may have selected backwards. Both names are
  // references to the members, not copies.
  const auto [start, end] = std::minmax(anchor_, cursor_);
  if (start.line == end.line) return lineText(start.line).mid(start.column, end.column - start.column);
  QString text = lineText(start.line).mid(start.column);
  text += u'\n';
  text += lines_.text(start.line + 1, end.line);
  text += lineText(end.line).left(end.column);
  return text;
}

// Sets the ends directly and not through placeCursor, which would scroll the view to the end of
// the text.
void PaneTextArea::selectAll() {
  anchor_ = Position();
  cursor_ = endOfDocument();
  goal_column_ = -1;
  viewport()->update();
  AnnouncePaneCursor(this);
}

// The positions are not checked, so callers must pass a line and a column that exist.
void PaneTextArea::setSelection(Position anchor, Position cursor) {
  goal_column_ = -1;
  anchor_ = anchor;
  placeCursor(cursor, true);
}

QRect PaneTextArea::characterRect(Position position) const {
  const auto first = static_cast<std::ptrdiff_t>(firstVisibleLine());
  const qreal top = kMargin + static_cast<qreal>(static_cast<std::ptrdiff_t>(position.line) - first) * line_height_;
  return QRectF(columnX(position.column), top, advance_, line_height_).toAlignedRect();
}

void PaneTextArea::copy() const {
  // Without a selection the clipboard keeps what it holds.
  if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

qsizetype PaneTextArea::lineLength(std::size_t line) const {
  // Windows-1251 has one character for every byte.
  if (lines_.encoding() == TextEncoding::kSingleByte) return static_cast<qsizetype>(lines_.bytes(line).size());
  // Otherwise bytes and columns can differ, as in UTF-8, where a Cyrillic letter takes two bytes
  // and one column, so the line is decoded.
  return lineText(line).size();
}

PaneTextArea::Position PaneTextArea::endOfDocument() const {
  // Even empty text has one line, so the subtraction cannot wrap.
  const std::size_t last = lines_.count() - 1;
  return {last, lineLength(last)};
}

// Works out where a motion leads without changing anything; moveCursor applies the result.
PaneTextArea::Position PaneTextArea::moved(Position from, Motion motion) const {
  const std::size_t last = lines_.count() - 1;
  const auto page = static_cast<std::size_t>(fullyVisibleLines());
  // In a run of vertical moves the goal outranks the current column, and on_line cuts it to each
  // line's length: from column 40, over a 10-column line to a 60-column one, the cursor goes 40,
  // 10, 40.
  const qsizetype goal = goal_column_ >= 0 ? goal_column_ : from.column;
  auto on_line = [&](std::size_t line) { return Position{line, std::min(goal, lineLength(line))}; };

  switch (motion) {
    case Motion::kNextChar: {
      const QString text = lineText(from.line);
      if (from.column < text.size()) return {from.line, NextColumn(text, from.column)};
      return from.line < last ? Position{from.line + 1, 0} : from;
    }
    case Motion::kPreviousChar:
      if (from.column > 0) return {from.line, PreviousColumn(lineText(from.line), from.column)};
      return from.line > 0 ? Position{from.line - 1, lineLength(from.line - 1)} : from;
    case Motion::kNextWord: {
      const QString text = lineText(from.line);
      if (from.column >= text.size()) return from.line < last ? Position{from.line + 1, 0} : from;
      // Leaves the current word, then skips the separators: in "12;  34" column 0 goes to 2 and on
      // to 5. The search stops at the line's end, and the next press moves to the following line.
      qsizetype column = from.column;
      while (column < text.size() && IsWordChar(text[column])) ++column;
      while (column < text.size() && !IsWordChar(text[column])) ++column;
      return {from.line, column};
    }
    case Motion::kPreviousWord: {
      if (from.column == 0) return from.line > 0 ? Position{from.line - 1, lineLength(from.line - 1)} : from;
      const QString text = lineText(from.line);
      // Separators go first, then the word before them: in "12;  34" column 7 goes to 5, and 5
      // goes to 0.
      qsizetype column = from.column;
      while (column > 0 && !IsWordChar(text[column - 1])) --column;
      while (column > 0 && IsWordChar(text[column - 1])) --column;
      return {from.line, column};
    }
    case Motion::kNextLine:
      // On the last line Down goes to the line's end, as Up on the first line goes to its start.
      return from.line < last ? on_line(from.line + 1) : Position{last, lineLength(last)};
    case Motion::kPreviousLine:
      return from.line > 0 ? on_line(from.line - 1) : Position{0, 0};
    case Motion::kStartOfLine:
      return {from.line, 0};
    case Motion::kEndOfLine:
      return {from.line, lineLength(from.line)};
    case Motion::kNextPage:
      return on_line(std::min(last, from.line + page));
    case Motion::kPreviousPage:
      return on_line(from.line > page ? from.line - page : 0);
    case Motion::kStartOfDocument:
      return Position();
    case Motion::kEndOfDocument:
      return endOfDocument();
  }
  return from;
}

void PaneTextArea::moveCursor(Motion motion, bool select) {
  const bool vertical = motion == Motion::kNextLine || motion == Motion::kPreviousLine ||
                        motion == Motion::kNextPage || motion == Motion::kPreviousPage;
  if (!vertical) goal_column_ = -1;
  const Position target = moved(cursor_, motion);
  // Taken while cursor_ still holds the column where the run began; placeCursor below replaces it
  // with one that may be cut short.
  if (vertical && goal_column_ < 0) goal_column_ = cursor_.column;
  // A page key turns the page, then keeps the cursor in it.
  QScrollBar* bar = verticalScrollBar();
  // Turning the view by as many lines as the cursor moves keeps the cursor on its row. With
  // placeCursor alone the view would scroll just far enough to show it.
  if (motion == Motion::kNextPage) bar->setValue(bar->value() + bar->pageStep());
  if (motion == Motion::kPreviousPage) bar->setValue(bar->value() - bar->pageStep());
  placeCursor(target, select);
}

void PaneTextArea::placeCursor(Position position, bool select) {
  cursor_ = position;
  // Moving the anchor along is what drops a selection.
  if (!select) anchor_ = position;
  ensureCursorVisible();
  // Needed even when nothing scrolled, since the selection may have changed within the same view.
  viewport()->update();
  AnnouncePaneCursor(this);
}

PaneTextArea::Position PaneTextArea::positionAt(QPointF point) const {
  // Rounding down gives a point above the text a negative row, which lets an upward drag scroll: y
  // = -5 with 14-pixel lines is row -1, where truncation would give 0.
  const auto row = static_cast<std::ptrdiff_t>(std::floor((point.y() - kMargin) / line_height_));
  const auto line = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
      static_cast<std::ptrdiff_t>(firstVisibleLine()) + row, 0, static_cast<std::ptrdiff_t>(lines_.count() - 1)));
  const QString text = lineText(line);
  const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
  // Rounds to the nearest gap between characters: with an 8-pixel advance x = 11 is column 1 and x
  // = 13 is column 2.
  qsizetype column = std::clamp<qsizetype>(std::llround(x / advance_), 0, text.size());
  // A point over the middle of a surrogate pair goes to the front of the pair.
  if (column > 0 && column < text.size() && text[column].isLowSurrogate()) --column;
  return {line, column};
}

// Grows the range both ways from the position. In "st1;250" position 3 selects columns 0 to 3 and
// position 5 selects 4 to 7; between two separators the range stays empty and nothing is selected.
void PaneTextArea::selectWordAt(Position position) {
  const QString text = lineText(position.line);
  qsizetype start = position.column;
  qsizetype end = position.column;
  while (start > 0 && IsWordChar(text[start - 1])) --start;
  while (end < text.size() && IsWordChar(text[end])) ++end;
  anchor_ = {position.line, start};
  cursor_ = {position.line, end};
  goal_column_ = -1;
  viewport()->update();
  AnnouncePaneCursor(this);
}

void PaneTextArea::updateMetrics() {
  const QFontMetricsF metrics(font());
  // Both this and the line height are at least 1 because other methods divide by them.
  advance_ = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('0')));
  line_height_ = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
  ascent_ = metrics.ascent();
}

// A 300-pixel viewport with 14-pixel lines has (300 - 4) / 14 = 21 rows. The minimum of 1 keeps
// paging working in a viewport lower than one line.
int PaneTextArea::fullyVisibleLines() const { return std::max(1, (viewport()->height() - kMargin) / line_height_); }

// Scrolling is by whole lines vertically and by pixels horizontally. The
// widest line is known from its character count alone.
void PaneTextArea::updateScrollBars() {
  const int rows = fullyVisibleLines();
  const std::size_t count = lines_.count();
  QScrollBar* vertical = verticalScrollBar();
  // The highest value puts the last line in the last whole row: 100 lines in 21 rows give a range
  // of 0 to 79.
  vertical->setRange(0, ToInt(count > static_cast<std::size_t>(rows) ? count - static_cast<std::size_t>(rows) : 0));
  vertical->setPageStep(rows);
  vertical->setSingleStep(1);

  // 200 characters at 8 pixels need 1600 + 8 + 1 = 1609 pixels, so a 600-pixel viewport scrolls by
  // up to 1009.
  const double width = static_cast<double>(lines_.longestLine()) * advance_ + 2 * kMargin + kCaretWidth;
  const double overflow = std::ceil(width) - viewport()->width();
  QScrollBar* horizontal = horizontalScrollBar();
  // Clamped before the cast, as converting a double beyond int's range is undefined.
  horizontal->setRange(0, static_cast<int>(std::clamp<double>(overflow, 0, INT_MAX)));
  horizontal->setPageStep(std::max(1, viewport()->width()));
  horizontal->setSingleStep(static_cast<int>(std::ceil(advance_)));
}

void PaneTextArea::scrollToPosition(Position position) {
  QScrollBar* vertical = verticalScrollBar();
  const int line = ToInt(position.line);
  const int rows = fullyVisibleLines();
  if (line < vertical->value()) vertical->setValue(line);
  if (line >= vertical->value() + rows) vertical->setValue(line - rows + 1);

  QScrollBar* horizontal = horizontalScrollBar();
  const qreal x = static_cast<qreal>(position.column) * advance_;
  // Leaves out both margins and the caret, so a caret at the right edge is still drawn whole.
  const int room = std::max(1, viewport()->width() - 2 * kMargin - kCaretWidth);
  if (x < horizontal->value()) horizontal->setValue(static_cast<int>(std::floor(x)));
  if (x > horizontal->value() + room) horizontal->setValue(static_cast<int>(std::ceil(x)) - room);
}

// The inverse of the x calculation in positionAt, so the two must change together. Columns
// scrolled off to the left give negative values.
qreal PaneTextArea::columnX(qsizetype column) const {
  return kMargin - horizontalScrollBar()->value() + static_cast<qreal>(column) * advance_;
}

void PaneTextArea::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  // The Inactive group is left out, so the text keeps its colours while another window is active.
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
  painter.fillRect(event->rect(), palette().brush(group, QPalette::Base));
  const std::size_t first = firstVisibleLine();
  const int bottom = event->rect().bottom();
  for (std::size_t line = first; line < lines_.count(); ++line) {
    const qreal top = kMargin + static_cast<qreal>(line - first) * line_height_;
    // Without this each repaint would run through every remaining line of the text.
    if (top > bottom) break;
    if (top + line_height_ >= event->rect().top()) drawLine(painter, line, top);
  }
}

// Paints in layers: the plain text, the selection band with the text over it in the highlight
// colour, then the caret.
void PaneTextArea::drawLine(QPainter& painter, std::size_t line, qreal top) const {
  const QString text = lineText(line);
  // Only the characters in view are drawn.
  const qreal scroll = horizontalScrollBar()->value();
  // One more character on either side covers glyphs cut by the edge: scrolled by 800 pixels, with
  // an 8-pixel advance and a 600-pixel viewport, columns 99 to 176 are drawn.
  qsizetype from = std::clamp<qsizetype>(static_cast<qsizetype>(std::floor(scroll / advance_)) - 1, 0, text.size());
  const qsizetype to = std::clamp<qsizetype>(
      static_cast<qsizetype>(std::ceil((scroll + viewport()->width()) / advance_)) + 1, from, text.size());
  if (from > 0 && text[from].isLowSurrogate()) --from;
  const QString shown = text.mid(from, to - from);
  const QPointF origin(columnX(from), top + ascent_);
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
  painter.setPen(palette().color(group, QPalette::Text));
  painter.drawText(origin, shown);

  const auto [start, end] = std::minmax(anchor_, cursor_);
  if (hasSelection() && line >= start.line && line <= end.line) {
    const qreal left = columnX(line == start.line ? start.column : 0);
    qreal right = columnX(line == end.line ? end.column : text.size());
    // The extra half column also gives an empty line inside the selection a visible band.
    if (line != end.line) right += advance_ / 2;  // the line break is selected too
    // Active colours whatever the focus: a marked record stays visible while
    // the user works elsewhere in the window.
    const QRectF band(left, top, right - left, line_height_);
    painter.fillRect(band, palette().color(QPalette::Active, QPalette::Highlight));
    // Keeps the clip and the pen from reaching the caret and the lines drawn after this one.
    painter.save();
    painter.setClipRect(band);
    painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    painter.drawText(origin, shown);
    painter.restore();
  }
  if (hasFocus() && line == cursor_.line) {
    painter.fillRect(QRectF(columnX(cursor_.column), top, kCaretWidth, line_height_),
                     palette().color(group, QPalette::Text));
  }
}

void PaneTextArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The row count and the horizontal overflow both depend on the viewport's size.
  updateScrollBars();
}

void PaneTextArea::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Also arrives when a parent's font is inherited, as when PaneView sets its own.
  if (event->type() == QEvent::FontChange) {
    updateMetrics();
    updateScrollBars();
    viewport()->update();
  }
}

void PaneTextArea::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The caret is drawn only with focus, so gaining and losing it both need a repaint.
  viewport()->update();
}

void PaneTextArea::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void PaneTextArea::keyPressEvent(QKeyEvent* event) {
  // A key handled here returns with the event still accepted, which keeps it from the parent
  // widget.
  if (event->matches(QKeySequence::SelectAll)) return selectAll();
  if (event->matches(QKeySequence::Copy)) return copy();
  // The menu key and Shift+F10 open the context menu on every platform, not
  // only where the system turns them into a menu request (where it does, the
  // request comes first and its open menu takes this key press).
  const bool menu_key = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shift_f10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (menu_key || shift_f10) {
    // A key press has no pointer position, so the menu opens one line height in from the
    // viewport's corner. The viewport's offset turns that into this widget's coordinates, which
    // mapToGlobal expects.
    const QPoint at = viewport()->geometry().topLeft() + QPoint(line_height_, line_height_);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, mapToGlobal(at), event->modifiers());
    return contextMenuEvent(&request);
  }
  struct Binding {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    Motion motion;
  };
  static constexpr Binding kBindings[] = {
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::kNextChar},
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::kPreviousChar},
      {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Motion::kNextWord},
      {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Motion::kPreviousWord},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Motion::kNextLine},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Motion::kPreviousLine},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::kStartOfLine},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::kEndOfLine},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Motion::kNextPage},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Motion::kPreviousPage},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Motion::kStartOfDocument},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::kEndOfDocument},
  };
  for (const Binding& binding : kBindings) {
    // Either form selects the motion; testing the select form again tells whether the anchor
    // stays.
    if (event->matches(binding.move) || event->matches(binding.select)) {
      moveCursor(binding.motion, event->matches(binding.select));
      return;
    }
  }
  // Typing changes nothing: the pane is read-only.
  event->ignore();
}

void PaneTextArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  goal_column_ = -1;
  dragging_ = true;
  placeCursor(positionAt(event->position()), event->modifiers().testFlag(Qt::ShiftModifier));
}

void PaneTextArea::mouseMoveEvent(QMouseEvent* event) {
  // Dragging past an edge scrolls, since the cursor is kept in view.
  if (dragging_ && event->buttons().testFlag(Qt::LeftButton)) placeCursor(positionAt(event->position()), true);
}

void PaneTextArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  dragging_ = false;
  // Where the system has a selection clipboard, a marked text goes there too.
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Also reached after a double click, so a word marked that way is copied as well.
  if (clipboard->supportsSelection() && hasSelection()) clipboard->setText(selectedText(), QClipboard::Selection);
}

void PaneTextArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  // Keeps small movements before the button comes up from replacing the word with a dragged
  // selection.
  dragging_ = false;
  selectWordAt(positionAt(event->position()));
}

void PaneTextArea::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy_action = menu.addAction(QStringLiteral("&Копировать"), this, &PaneTextArea::copy);
  // The shortcuts serve as hints in the menu; keyPressEvent handles the keys, since these actions
  // exist only while the menu does.
  copy_action->setShortcut(QKeySequence::Copy);
  copy_action->setEnabled(hasSelection());
  menu.addSeparator();
  QAction* select_all_action = menu.addAction(QStringLiteral("Выделить &всё"), this, &PaneTextArea::selectAll);
  select_all_action->setShortcut(QKeySequence::SelectAll);
  // The items the pane's owner added (QWidget::addAction) come after its own.
  if (!actions().isEmpty()) {
    menu.addSeparator();
    // The menu does not take ownership, so the owner's actions outlive it.
    menu.addActions(actions());
  }
  // Blocks until the menu closes, which is why the menu can live on the stack.
  menu.exec(event->globalPos());
}

// Qt calls this when a bar's value changes. Painting reads the bars afresh, so a repaint is
// enough.
void PaneTextArea::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace kelvaro
