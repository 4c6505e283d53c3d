// Every text of the window in Russian, Qt's own included: the open-file
// dialog, the path field's and the panes' context menus. The program loads
// Qt's Russian translation whatever the locale it is started in.
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>
#include <QDir>
#include <QtTest>
#include <filesystem>

#include "app/file_name_edit.h"
#include "app/pane_view.h"
#include "app/russian_texts.h"
#include "tests/app/window_test_support.h"

using kelvaro::InstallRussianTexts;
using kelvaro::test::InspectWhatOpens;
using kelvaro::test::TempDir;
using kelvaro::test::WindowFixture;

namespace {

// A text with no Latin letter in it (an ampersand marks the access key).
bool HasNoLatinLetter(const QString& text) { return !text.contains(QRegularExpression("[A-Za-z]")); }

QStringList TextsOf(const QList<QAction*>& actions) {
  QStringList texts;
  for (const QAction* action : actions) texts << action->text();
  return texts;
}

const QString kQtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);

}  // namespace

class WindowRussianTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The open-file dialog keeps its column widths in the user's Qt settings:
    // these tests start from none and leave the user's alone.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.path().string()));
    // Started in the C locale, as the tests are: the texts are Russian all the same.
    QVERIFY(InstallRussianTexts(*qApp));
  }

  void theOpenFileDialogIsRussian() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.write("st1.asc", "P1 1 2 3 4 5 6 7 8\r\n");
    f.window.FileNameEdit1->setText(QString::fromStdString(f.path("st1.asc")));

    QString title;
    QStringList labels;
    QStringList buttons;
    QStringList filters;
    QString folder;
    QString folder_type;
    InspectWhatOpens([&] { f.window.FileNameEdit1->browseButton()->click(); },
                     [&](QWidget* opened) {
                       auto* dialog = qobject_cast<QFileDialog*>(opened);
                       QVERIFY(dialog != nullptr);
                       title = dialog->windowTitle();
                       for (const QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
                       for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
                         if (button->isVisible()) buttons << button->text();
                       }
                       const auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
                       for (int i = 0; i < types->count(); ++i) filters << types->itemText(i);
                       folder = dialog->directory().absolutePath();
                       // The source's row: its size, type and date are shown whole.
                       const QTreeView* view = dialog->findChild<QTreeView*>("treeView");
                       const auto row_of = [view](const QString& name) {
                         const QModelIndex root = view->rootIndex();
                         for (int i = 0; i < view->model()->rowCount(root); ++i) {
                           const QModelIndex row = view->model()->index(i, 0, root);
                           if (row.data().toString() == name) return row;
                         }
                         return QModelIndex();
                       };
                       QTRY_VERIFY(row_of("st1.asc").isValid());  // the folder is read in the background
                       const QModelIndex row = row_of("st1.asc");
                       folder_type = row_of("work").siblingAtColumn(2).data().toString();
                       const auto cut_texts = [view, row] {
                         QStringList texts;
                         const QHeaderView* header = view->header();
                         for (int column = 0; column < header->count(); ++column) {
                           const QString text = row.siblingAtColumn(column).data().toString();
                           if (view->fontMetrics().horizontalAdvance(text) > header->sectionSize(column)) texts << text;
                         }
                         return texts;
                       };
                       // The type names and the columns' widths may come after the row does
                       // (Windows names file types in the background).
                       QTRY_VERIFY2(cut_texts().isEmpty(), qPrintable(cut_texts().join('|')));
                     });

    QCOMPARE(title, QString("Открыть"));
    for (const QString& label : QStringList{"Перейти к:", "&Имя файла:", "Типы файлов:"}) QVERIFY2(labels.contains(label), qPrintable(labels.join('|')));
    QVERIFY2(buttons.contains("&Открыть") && buttons.contains("Отмена"), qPrintable(buttons.join('|')));
    // Exports first, opened in the folder of the path in the field.
    QCOMPARE(filters,
             QStringList({"Файлы *.asc (*.asc *.ASC)", "Файлы Leica GSI *.gsi (*.gsi *.GSI)", "Все файлы (*)"}));
    QCOMPARE(QDir(folder), QDir(QString::fromStdString(f.dir.path().string())));
#ifndef _WIN32
    // On Windows the system names its own file types.
    QCOMPARE(folder_type, QString("Папка"));
#endif
  }

  void contextMenusAreRussian() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    QWidget* pane = f.window.Memo1->focusProxy();
    QStringList pane_menu;
    InspectWhatOpens(
        [&] {
          QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10), pane->mapToGlobal(QPoint(10, 10)));
          QApplication::sendEvent(pane, &event);
        },
        [&](QWidget* opened) { pane_menu = TextsOf(opened->actions()); });
    QCOMPARE(pane_menu, QStringList({"&Копировать", "", "Выделить &всё"}));

    auto* path_field = qobject_cast<QLineEdit*>(f.window.FileNameEdit1->focusProxy());
    QVERIFY(path_field != nullptr);
    const std::unique_ptr<QMenu> path_menu(path_field->createStandardContextMenu());
    const QStringList texts = TextsOf(path_menu->actions());
    QVERIFY(texts.size() >= 7);  // undo, redo, cut, copy, paste, delete, select all
    for (const QString& text : texts) {
      QVERIFY2(HasNoLatinLetter(text.section('\t', 0, 0)), qPrintable(text));  // the shortcut after the tab is Ctrl+…
    }
  }

  // Where the package puts it beside the program (Windows), or where Qt keeps its own.
  void theTranslationIsLookedForInEachFolder() {
    TempDir beside;
    const QString with_copy = QString::fromStdString(beside / "translations");
    std::filesystem::create_directory(with_copy.toStdString());
    // Qt's own folder, or on Windows, where Qt comes without translations, the
    // copy beside the test program.
    const QString found = QFile::exists(kQtTranslations + "/qtbase_ru.qm")
                              ? kQtTranslations
                              : QCoreApplication::applicationDirPath() + "/translations";
    QVERIFY(QFile::copy(found + "/qtbase_ru.qm", with_copy + "/qtbase_ru.qm"));
    const QString without = QString::fromStdString(beside.path().string());

    QVERIFY(InstallRussianTexts(*qApp, {with_copy, without}));
    QVERIFY(InstallRussianTexts(*qApp, {without, with_copy}));
    QVERIFY(!InstallRussianTexts(*qApp, {without, without + "/missing"}));
  }

 private:
  TempDir config_;
};

QTEST_MAIN(WindowRussianTest)
#include "window_russian_test.moc"
