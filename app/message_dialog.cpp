#include "app/message_dialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace kelvaro {

namespace {

// The text is never narrower than this, nor wider than half the screen or
// kWidest, so that a message reads as a box and not as a line.
constexpr int kNarrowest = 280;
constexpr int kWidest = 560;
// Room left on the screen around a message as tall as the screen.
constexpr int kScreenMargin = 160;

QStyle::StandardPixmap PixmapOf(MessageDialog::Icon icon) {
  switch (icon) {
    case MessageDialog::Icon::kWarning:
      return QStyle::SP_MessageBoxWarning;
    case MessageDialog::Icon::kCritical:
      return QStyle::SP_MessageBoxCritical;
    case MessageDialog::Icon::kQuestion:
      return QStyle::SP_MessageBoxQuestion;
    case MessageDialog::Icon::kInformation:
      break;
  }
  return QStyle::SP_MessageBoxInformation;
}

// Assistive technology reads the message as an alert, as it reads Qt's own
// message boxes: the box's name is its title, its description the text.
QAccessibleInterface* MessageAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1StringView(MessageDialog::staticMetaObject.className())) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
}

}  // namespace

MessageDialog::MessageDialog(Icon icon, const QString& text, QWidget* parent)
    : QDialog(parent),
      text_(text),
      view_(new QTextEdit(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok, this)) {
  static const bool accessible = [] {
    QAccessible::installFactory(MessageAccessibleFactory);
    return true;
  }();
  (void)accessible;
  setWindowTitle(QStringLiteral("Kelvaro"));

  auto* icon_label = new QLabel(this);
  const int icon_size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon_label->setPixmap(style()->standardIcon(PixmapOf(icon), nullptr, this).pixmap(icon_size, icon_size));
  icon_label->setAlignment(Qt::AlignTop);

  view_->setObjectName(QStringLiteral("messageText"));
  view_->setPlainText(text);
  view_->setReadOnly(true);
  view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // It reads as a message, not as a field to type in.
  view_->viewport()->setAutoFillBackground(false);
  view_->setAccessibleName(QStringLiteral("Сообщение"));
  setAccessibleDescription(text);

  buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* row = new QHBoxLayout;
  row->addWidget(icon_label, 0, Qt::AlignTop);
  row->addWidget(view_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons_);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  fitText();
  buttons_->button(QDialogButtonBox::Ok)->setFocus();
}

bool MessageDialog::Ask(const QString& text, const QString& yes, const QString& no, QWidget* parent) {
  MessageDialog dialog(Icon::kQuestion, text, parent);
  dialog.buttons_->clear();
  dialog.buttons_->addButton(yes, QDialogButtonBox::AcceptRole);
  QPushButton* no_button = dialog.buttons_->addButton(no, QDialogButtonBox::RejectRole);
  no_button->setDefault(true);
  no_button->setFocus();
  return dialog.exec() == QDialog::Accepted;
}

// The view as wide as the longest line, within its bounds, and as tall as
// the text wraps at that width, up to what the screen holds.
void MessageDialog::fitText() {
  const QScreen* shown_on = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  const QRect screen = shown_on->availableGeometry();
  const int widest = std::max(kNarrowest, std::min(kWidest, screen.width() / 2));
  const QFontMetrics metrics(view_->font());
  int longest = 0;
  for (const QString& line : text_.split(u'\n')) longest = std::max(longest, metrics.horizontalAdvance(line));
  // The text laid out as the view lays it out, in a document of its own:
  // the view's document follows the view's width, which is not set yet.
  QTextDocument probe;
  probe.setDefaultFont(view_->font());
  probe.setDocumentMargin(view_->document()->documentMargin());
  probe.setDefaultTextOption(view_->document()->defaultTextOption());
  probe.setPlainText(text_);
  const int margins = 2 * static_cast<int>(probe.documentMargin()) + 2;
  const int width = std::clamp(longest + margins, kNarrowest, widest);
  probe.setTextWidth(width);
  const int height = static_cast<int>(std::ceil(probe.size().height())) + 2;
  const int tallest = std::max(metrics.height() * 3, screen.height() - kScreenMargin);
  view_->setFixedSize(width + (height > tallest ? view_->verticalScrollBar()->sizeHint().width() : 0),
                      std::min(height, tallest));
}

void MessageDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy) && !view_->textCursor().hasSelection()) {
    QGuiApplication::clipboard()->setText(text_);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace kelvaro
