/*
 * Offers saving the table as a workbook from a pane's context menu and does the saving.
 * AddWorkbookAction builds the menu item and ties its enabled state to the save button; connecting
 * it to SaveTableWorkbook or anything else is left to the caller.
 */
#include "app/workbook_action.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QPushButton>

#include "app/pane_view.h"
#include "conversion/result_names.h"
#include "convert/file_path.h"
#include "convert/pane_text.h"
#include "workbook/workbook_file.h"

namespace kelvaro {

namespace {

const QKeySequence kSaveWorkbookShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S);

// Keeps an action's enabled state the same as a button's.
class EnabledFollower : public QObject {
 public:
  // The action is the parent, so the follower lives as long as it does. The state is copied once
  // here, since the filter reports only later changes.
  EnabledFollower(QAction* action, QPushButton* button) : QObject(action), action_(action), button_(button) {
    action_->setEnabled(button_->isEnabled());
    button_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt sends EnabledChange after the state has changed, so isEnabled() already gives the new
    // value. Returning false below lets the button handle the event as well.
    if (watched == button_ && event->type() == QEvent::EnabledChange) action_->setEnabled(button_->isEnabled());
    return false;
  }

 private:
  QAction* action_;
  QPushButton* button_;
};

}  // namespace

QAction* AddWorkbookAction(PaneView& pane, QPushButton& save_button) {
  auto* action = new QAction(QString::fromUtf8(kSaveWorkbookText), &pane);
  action->setObjectName(QStringLiteral("saveWorkbookAction"));
  // Anywhere in the window, as "save as" is in other programs; the menu and
  // the save button's tooltip show it.
  action->setShortcut(kSaveWorkbookShortcut);
  // Some platforms hide shortcuts in context menus unless this is set.
  action->setShortcutVisibleInContextMenu(true);
  save_button.setToolTip(QStringLiteral("Книгу Excel (*.xlsx) сохраняет %1 или пункт меню правой панели «%2».")
                             .arg(kSaveWorkbookShortcut.toString(QKeySequence::NativeText), action->text()));
  new EnabledFollower(action, &save_button);
  pane.addMenuAction(action);
  return action;
}

QString SaveTableWorkbook(const PaneText& table, TextEncoding encoding, const QString& source) {
  const std::string source_path = source.toUtf8().toStdString();
  const std::string workbook = ResultPathFor(source_path, ResultKind::kWorkbook);
  // Only the save takes the path converted by PathToSystem; the caller gets the UTF-8 form as a
  // QString.
  SaveTableAsWorkbook(table, encoding, SheetNameOfSource(source_path), PathToSystem(workbook));
  return QString::fromStdString(workbook);
}

}  // namespace kelvaro
