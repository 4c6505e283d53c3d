#include "app/enter_click.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace kelvaro {

namespace {

// Watches the key presses of the button it belongs to. It sees them before
// the button does, so a click that moves the keyboard elsewhere cannot pass
// the same Enter on to another control.
class EnterClick : public QObject {
 public:
  explicit EnterClick(QAbstractButton* button) : QObject(button), button_(button) { button->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != button_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    button_->click();
    return true;
  }

 private:
  QAbstractButton* button_;
};

}  // namespace

void ClickOnEnter(QAbstractButton* button) { new EnterClick(button); }

}  // namespace kelvaro
