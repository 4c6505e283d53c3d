#include "app/workbook_action.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QPushButton>

#include "app/error_report.h"
#include "app/pane_view.h"
#include "convert/file_path.h"
#include "convert/pane_text.h"
#include "workbook/sheet_name.h"
#include "workbook/workbook_file.h"

namespace kelvaro {

namespace {

const QString kCsvSuffix = QStringLiteral(".csv");
const QKeySequence kSaveWorkbookShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S);

// Keeps an action's enabled state the same as a button's.
class EnabledFollower : public QObject {
 public:
  EnabledFollower(QAction* action, QPushButton* button) : QObject(action), action_(action), button_(button) {
    action_->setEnabled(button_->isEnabled());
    button_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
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
  action->setShortcutVisibleInContextMenu(true);
  save_button.setToolTip(QStringLiteral("Книгу Excel (*.xlsx) сохраняет %1 или пункт меню правой панели «%2».")
                             .arg(kSaveWorkbookShortcut.toString(QKeySequence::NativeText), action->text()));
  new EnabledFollower(action, &save_button);
  pane.addMenuAction(action);
  return action;
}

QString WorkbookPathFor(const QString& result_path) {
  QString path = result_path;
  if (path.endsWith(kCsvSuffix)) path.chop(kCsvSuffix.size());
  return path + QStringLiteral(".xlsx");
}

void SaveTableWorkbook(const PaneText& table, TextEncoding encoding, const QString& result_path) {
  QString source_name = QFileInfo(result_path).fileName();
  if (source_name.endsWith(kCsvSuffix)) source_name.chop(kCsvSuffix.size());
  try {
    SaveTableAsWorkbook(table, encoding, SheetNameFor(source_name.toStdString()),
                        PathToSystem(WorkbookPathFor(result_path).toStdString()));
  } catch (const TooManyRecordsError&) {
    throw ReportedError(QStringLiteral("Ошибка: в таблице больше %1 строк, а лист книги Excel вмещает не больше. Книга "
                                       "не записана; таблицу можно сохранить в *.asc.csv.")
                            .arg(kMaxSheetRows)
                            .toStdString());
  } catch (const WorkbookError& e) {
    throw ReportedError(QStringLiteral("Ошибка: книгу Excel записать не удалось (сообщение библиотеки: %1). Прежняя "
                                       "книга, если она была, не изменена. Проверьте, что на диске есть место и в "
                                       "папку можно записывать, и сохраните книгу снова; таблицу можно сохранить и "
                                       "кнопкой «Сохранить в *.asc.csv».")
                            .arg(QString::fromUtf8(e.what()))
                            .toStdString());
  }
}

}  // namespace kelvaro
