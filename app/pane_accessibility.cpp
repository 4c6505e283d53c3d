#include "app/pane_accessibility.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "app/main_window.h"
#include "app/pane_text_area.h"

namespace kelvaro {

namespace {

using Position = PaneTextArea::Position;

// The accessible value of a pane is its text up to this many characters: a
// screen reader reads a pane through the text interface, line by line.
constexpr qsizetype kValueCharacters = 64 * 1024;

// UTF-16 code units of a line of a pane in `encoding`: one for each byte of
// Windows-1251, one for each character of UTF-8 but two for one of four
// bytes (the pane's text is well-formed UTF-8 when it is read as such).
qsizetype Utf16Length(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::kSingleByte) return static_cast<qsizetype>(bytes.size());
  qsizetype units = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

int ToInt(qsizetype n) { return static_cast<int>(std::clamp<qsizetype>(n, -1, INT_MAX)); }

class PaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit PaneAccessible(PaneTextArea* area) : QAccessibleWidget(area, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  // The context menu, while it is open, is the pane's last child: it names
  // the pane as its parent, but as a popup window of its own it is in no
  // window's tree, where a screen reader's user would look for it.
  int childCount() const override { return QAccessibleWidget::childCount() + (openMenu() != nullptr ? 1 : 0); }

  QAccessibleInterface* child(int index) const override {
    QMenu* menu = openMenu();
    if (menu != nullptr && index == QAccessibleWidget::childCount()) return QAccessible::queryAccessibleInterface(menu);
    return QAccessibleWidget::child(index);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    QMenu* menu = openMenu();
    if (menu != nullptr && child != nullptr && child->object() == menu) return QAccessibleWidget::childCount();
    return QAccessibleWidget::indexOfChild(child);
  }

  // The pane's name is given to the pane, the view's parent.
  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Name) {
      QString name = area()->accessibleName();
      if (name.isEmpty() && area()->parentWidget() != nullptr) name = area()->parentWidget()->accessibleName();
      return name;
    }
    if (type == QAccessible::Value) return text(0, ToInt(std::min<qsizetype>(count(), kValueCharacters)));
    return QAccessibleWidget::text(type);
  }

  // Selection and caret.
  int selectionCount() const override { return area()->anchorPosition() != area()->cursorPosition() ? 1 : 0; }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || selectionCount() == 0) return;
    const Position anchor = area()->anchorPosition();
    const Position cursor = area()->cursorPosition();
    *start = ToInt(offsetOf(std::min(anchor, cursor)));
    *end = ToInt(offsetOf(std::max(anchor, cursor)));
  }

  void addSelection(int start, int end) override { setSelection(0, start, end); }

  void removeSelection(int index) override {
    if (index == 0) area()->setSelection(area()->cursorPosition(), area()->cursorPosition());
  }

  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    area()->setSelection(positionOf(start), positionOf(end));
  }

  int cursorPosition() const override { return ToInt(offsetOf(area()->cursorPosition())); }

  void setCursorPosition(int offset) override {
    const Position position = positionOf(offset);
    area()->setSelection(position, position);
  }

  // Text: only the lines asked for are decoded.
  int characterCount() const override { return ToInt(count()); }

  QString text(int start, int end) const override {
    const qsizetype total = count();
    const qsizetype from = std::clamp<qsizetype>(start, 0, total);
    const qsizetype to = std::clamp<qsizetype>(end, from, total);
    if (from == to) return QString();
    const std::size_t first = lineAt(from);
    const std::size_t last = lineAt(std::max<qsizetype>(from, to - 1));
    return area()->lines().text(first, last + 1).mid(from - starts_[first], to - from);
  }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
    return piece(offset, boundary, start, end);
  }

  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
    int at_start = 0;
    int at_end = 0;
    piece(offset, boundary, &at_start, &at_end);
    if (at_start <= 0) return none(start, end);
    return piece(at_start - 1, boundary, start, end);
  }

  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
    int at_start = 0;
    int at_end = 0;
    piece(offset, boundary, &at_start, &at_end);
    if (at_end < 0 || at_end >= count()) return none(start, end);
    return piece(at_end, boundary, start, end);
  }

  // Geometry, in screen coordinates.
  QRect characterRect(int offset) const override {
    if (offset < 0 || offset > count()) return QRect();
    const QRect rect = area()->characterRect(positionOf(offset));
    return QRect(area()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
  }

  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = area()->viewport()->mapFromGlobal(point);
    if (!area()->viewport()->rect().contains(local)) return -1;
    return ToInt(offsetOf(area()->characterAt(local)));
  }

  void scrollToSubstring(int start, int) override { area()->scrollToPosition(positionOf(start)); }

  // The text has no runs of its own: one font and colour throughout.
  QString attributes(int offset, int* start, int* end) const override {
    if (offset < 0 || offset > count()) return none(start, end);
    *start = 0;
    *end = ToInt(count());
    return QString();
  }

 private:
  PaneTextArea* area() const { return static_cast<PaneTextArea*>(widget()); }

  // Where each line begins in the text: counted once for each new text.
  void index() const {
    if (indexed_version_ == area()->textVersion() && !starts_.empty()) return;
    const PaneLines& lines = area()->lines();
    starts_.assign(lines.count() + 1, 0);
    qsizetype offset = 0;
    for (std::size_t line = 0; line < lines.count(); ++line) {
      starts_[line] = offset;
      offset += Utf16Length(lines.bytes(line), lines.encoding()) + 1;  // and its line break
    }
    starts_.back() = offset - 1;  // the last line has no break after it
    indexed_version_ = area()->textVersion();
  }

  qsizetype count() const {
    index();
    return starts_.back();
  }

  // The line that holds `offset`; a line's break belongs to it.
  std::size_t lineAt(qsizetype offset) const {
    index();
    const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, offset);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
  }

  // The first line's places need no index: a new text's caret is announced
  // without counting the lines of a pane nobody reads yet.
  qsizetype offsetOf(Position position) const {
    if (position.line == 0) return position.column;
    index();
    return starts_[std::min(position.line, starts_.size() - 2)] + position.column;
  }

  Position positionOf(int offset) const {
    const qsizetype at = std::clamp<qsizetype>(offset, 0, count());
    const std::size_t line = lineAt(at);
    qsizetype column = at - starts_[line];
    // A place is between two characters: never inside a surrogate pair, nor past the line.
    const QString text = area()->lineText(line);
    column = std::min(column, text.size());
    if (column > 0 && column < text.size() && text[column].isLowSurrogate()) --column;
    return {line, column};
  }

  static QString none(int* start, int* end) {
    *start = *end = -1;
    return QString();
  }

  // The character, word or line at `offset`; a sentence and a paragraph are
  // a line too, a record of the pane.
  QString piece(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const {
    const qsizetype total = count();
    if (offset < 0 || offset > total) return none(start, end);
    if (boundary == QAccessible::NoBoundary) {
      *start = 0;
      *end = ToInt(total);
      return text(0, ToInt(total));
    }
    if (offset == total) {
      *start = *end = ToInt(total);
      return QString();
    }
    const std::size_t line = lineAt(offset);
    const qsizetype line_start = starts_[line];
    const qsizetype line_end = line + 2 < starts_.size() ? starts_[line + 1] : total;  // after its break
    qsizetype from = line_start;
    qsizetype to = line_end;
    if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary) {
      const QString line_text = area()->lineText(line);
      const qsizetype column = offset - line_start;
      if (column >= line_text.size()) {
        from = offset;  // the line break
        to = line_end;
      } else if (boundary == QAccessible::CharBoundary) {
        const bool pair = line_text[column].isHighSurrogate() && column + 1 < line_text.size();
        from = offset - (line_text[column].isLowSurrogate() && column > 0 ? 1 : 0);
        to = offset + (pair ? 2 : 1);
      } else {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line_text);
        finder.setPosition(column);
        const qsizetype word_start = finder.isAtBoundary() ? column : finder.toPreviousBoundary();
        finder.setPosition(column);
        const qsizetype word_end = finder.toNextBoundary();
        from = line_start + std::max<qsizetype>(word_start, 0);
        to = line_start + (word_end < 0 ? line_text.size() : word_end);
      }
    }
    *start = ToInt(from);
    *end = ToInt(to);
    return text(ToInt(from), ToInt(to));
  }

  QMenu* openMenu() const {
    for (QMenu* menu : area()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (menu->isVisible()) return menu;
    }
    return nullptr;
  }

  mutable std::vector<qsizetype> starts_;
  mutable std::uint64_t indexed_version_ = 0;
};

QAccessibleInterface* PaneAccessibleFactory(const QString&, QObject* object) {
  if (auto* area = qobject_cast<PaneTextArea*>(object)) return new PaneAccessible(area);
  return nullptr;
}

// The program's window is read as a window (a frame), not as a plain client
// area, as a top-level QWidget is by default.
QAccessibleInterface* MainWindowAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1StringView(TfMain::staticMetaObject.className()) || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

void InstallPaneAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(PaneAccessibleFactory);
    QAccessible::installFactory(MainWindowAccessibleFactory);
    return true;
  }();
  (void)installed;
}

void AnnouncePaneCursor(PaneTextArea* area) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(area);
  QAccessibleTextInterface* text = accessible != nullptr ? accessible->textInterface() : nullptr;
  if (text == nullptr) return;
  int start = 0;
  int end = 0;
  text->selection(0, &start, &end);
  QAccessibleTextSelectionEvent selection(area, start, end);
  QAccessible::updateAccessibility(&selection);
  QAccessibleTextCursorEvent cursor(area, text->cursorPosition());
  QAccessible::updateAccessibility(&cursor);
}

void AnnouncePaneText(PaneTextArea* area) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent changed(area, QAccessible::VisibleDataChanged);
  QAccessible::updateAccessibility(&changed);
  AnnouncePaneCursor(area);
}

}  // namespace kelvaro
