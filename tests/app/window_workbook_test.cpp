// The right pane's «Сохранить как книгу Excel (*.xlsx)»: enabled exactly when
// the save button is, it writes the table of the last conversion as a
// workbook beside the result and names the file as the save does.
#include <QAction>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QtTest>
#include <clocale>
#include <optional>
#include <filesystem>

#include "app/file_name_edit.h"
#include "app/pane_view.h"
#include "app/workbook_action.h"
#include "tests/app/window_test_support.h"
#include "tests/support/workbook_cells.h"

using kelvaro::MessageKind;
using kelvaro::test::Describe;
using kelvaro::test::InspectWhatOpens;
using kelvaro::test::Q;
using kelvaro::test::ReadFile;
using kelvaro::test::ReadSheetCells;
using kelvaro::test::WindowFixture;
using kelvaro::test::WriteFile;

namespace {

const std::string kSource = "P1 123 45 30 105.234 1.5 90 12 10\r\n007 200 0 5 12 0 89 59 59\r\n";
const QStringList kCells = {"A1 'P1'",  "B1 123 s1", "C1 45 s1", "D1 30 s1", "E1 105.234 s2", "F1 1.5 s2",
                            "G1 90 s1", "H1 12 s1",  "I1 10 s1", "A2 '007'", "B2 200 s1",     "C2 0 s1",
                            "D2 5 s1",  "E2 12 s2",  "F2 0 s2",  "G2 89 s1", "H2 59 s1",      "I2 59 s1"};

QAction* WorkbookAction(kelvaro::TfMain& w) { return w.Memo2->findChild<QAction*>("saveWorkbookAction"); }

// One click on the CSV button, as after an earlier normalize.
void Convert(WindowFixture& f, const std::string& source) {
  f.window.FileNameEdit1->setText(Q(source));
  f.window.Button3->setEnabled(true);
  f.window.Button3->click();
}

QStringList CellsOf(const std::string& workbook) {
  QStringList described;
  const auto cells = ReadSheetCells(workbook);
  if (!cells) return {"no cells: is unzip there?"};
  for (const auto& cell : *cells) described << QString::fromStdString(Describe(cell));
  return described;
}

// The items of a pane's context menu, opened from the keyboard.
QStringList MenuOf(kelvaro::PaneView* pane, QList<bool>* enabled = nullptr) {
  QStringList texts;
  QWidget* area = pane->focusProxy();
  InspectWhatOpens(
      [&] {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10), area->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(area, &event);
      },
      [&](QWidget* opened) {
        for (const QAction* action : opened->actions()) {
          texts << action->text();
          if (enabled != nullptr) *enabled << action->isEnabled();
        }
      });
  return texts;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

}  // namespace

class WindowWorkbookTest : public QObject {
  Q_OBJECT

 private slots:
  void theRightPanesMenuHasTheItemEnabledWithTheSaveButton() {
    WindowFixture f;
    auto& w = f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAction* action = WorkbookAction(w);
    QVERIFY(action != nullptr);
    QList<bool> enabled;
    QCOMPARE(MenuOf(w.Memo2, &enabled),
             QStringList({"&Копировать", "", "Выделить &всё", "", "Сохранить как книгу Excel (*.xlsx)"}));
    QCOMPARE(enabled.back(), false);
    QCOMPARE(MenuOf(w.Memo1), QStringList({"&Копировать", "", "Выделить &всё"}));

    const std::string source = f.write("st1.asc", kSource);
    Convert(f, source);
    QVERIFY(w.Button4->isEnabled());
    QVERIFY(action->isEnabled());
    enabled.clear();
    MenuOf(w.Memo2, &enabled);
    QCOMPARE(enabled.back(), true);

    w.Button4->click();  // the save leaves its button enabled
    QVERIFY(action->isEnabled());
    w.Button1->click();  // a read takes the table away
    QVERIFY(!w.Button4->isEnabled());
    QVERIFY(!action->isEnabled());

    WriteFile(source, kSource + "P3 1 2 3\r\n");
    Convert(f, source);  // a failed conversion leaves nothing to save
    QVERIFY(!w.Button4->isEnabled());
    QVERIFY(!action->isEnabled());
  }

  void savesTheTableAsAWorkbookBesideTheResult() {
    WindowFixture f;
    auto& w = f.window;
    const std::string source = f.write("st1.asc", kSource);
    Convert(f, source);
    WorkbookAction(w)->trigger();

    QCOMPARE(w.texts(MessageKind::kInformation), std::vector<QString>{Q("См. в файле" + source + ".xlsx")});
    QVERIFY(w.texts(MessageKind::kCritical).empty());
    QCOMPARE(ReadFile(source + ".xlsx").substr(0, 2), std::string("PK"));  // a zip
    QVERIFY(!std::filesystem::exists(source + ".csv"));                    // only the workbook
    QVERIFY(!w.Button1->isEnabled());                                      // and no step's state changes
    QVERIFY(w.Button4->isEnabled());
    QVERIFY(std::filesystem::is_empty(f.workFolder()));
#ifdef _WIN32
    QSKIP("unzip reads the cells on Linux; the Windows workbooks are compared with the Linux ones");
#endif
    QCOMPARE(CellsOf(source + ".xlsx"), kCells);
  }

  // A Russian user's locale, as Qt takes it from the environment, and an
  // export in Windows-1251: the names are letters, the numbers keep their point.
  void aWindows1251ExportInARussianLocale() {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
#ifdef _WIN32
    QVERIFY(std::setlocale(LC_ALL, "Russian_Russia.1251") != nullptr);
#else
    QVERIFY2(std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr, "scripts/install-deps.sh generates this locale");
#endif
    WindowFixture f;
    const std::string source = f.write("Съёмка.asc", "\xD2\xEE\xF7\xEA\xE0 1 2 3 105.234 1.5 6 7 8\r\n");
    Convert(f, source);
    WorkbookAction(f.window)->trigger();
    std::setlocale(LC_ALL, previous.c_str());

    QVERIFY(f.window.texts(MessageKind::kCritical).empty());
#ifdef _WIN32
    QSKIP("unzip reads the cells on Linux; the Windows workbooks are compared with the Linux ones");
#endif
    QCOMPARE(CellsOf(source + ".xlsx"), QStringList({"A1 'Точка'", "B1 1 s1", "C1 2 s1", "D1 3 s1", "E1 105.234 s2",
                                                      "F1 1.5 s2", "G1 6 s1", "H1 7 s1", "I1 8 s1"}));
    const auto workbook = kelvaro::test::ReadWorkbookPart(source + ".xlsx", "xl/workbook.xml");
    QVERIFY(workbook && workbook->find("<sheet name=\"Съёмка.asc\"") != std::string::npos);
  }

  void aWorkbookThatCannotBeWrittenIsReportedAndTheEarlierOneKept() {
    WindowFixture f;
    auto& w = f.window;
    const std::string source = f.write("st1.asc", kSource);
    Convert(f, source);
    std::filesystem::create_directory(source + ".xlsx");  // a folder where the workbook would go
    w.replace = true;
    WorkbookAction(w)->trigger();
    QCOMPARE(w.texts(MessageKind::kCritical),
             std::vector<QString>{Q("Unable to create file \"" + source + ".xlsx\"") +
                                  "\n\nНа месте файла результата стоит папка с тем же именем: переименуйте её и "
                                  "сохраните снова."});
    QVERIFY(w.texts(MessageKind::kInformation).empty());
    QVERIFY(std::filesystem::is_directory(source + ".xlsx"));
  }

  // A workbook of the same name may hold a surveyor's own cells: it is
  // replaced only when they answer yes; the table's save never asks.
  void anExistingWorkbookIsReplacedOnlyWhenTheUserSaysSo() {
    WindowFixture f;
    auto& w = f.window;
    const std::string source = f.write("st1.asc", kSource);
    Convert(f, source);
    WriteFile(source + ".xlsx", "the surveyor's own workbook");

    WorkbookAction(w)->trigger();
    QCOMPARE(w.questions.size(), 1u);
    QVERIFY2(w.questions[0].startsWith(Q("Книга Excel уже есть:\n" + source + ".xlsx\n\nЗаменить её?")),
             qPrintable(w.questions[0]));
    QCOMPARE(ReadFile(source + ".xlsx"), std::string("the surveyor's own workbook"));
    QVERIFY(w.messages.empty());
    QVERIFY(w.Button4->isEnabled());

    w.replace = true;
    WorkbookAction(w)->trigger();
    QCOMPARE(w.questions.size(), 2u);
    QCOMPARE(ReadFile(source + ".xlsx").substr(0, 2), std::string("PK"));
    QCOMPARE(w.texts(MessageKind::kInformation), std::vector<QString>{Q("См. в файле" + source + ".xlsx")});

    WriteFile(source + ".csv", "an earlier table");
    w.Button4->click();
    QCOMPARE(w.questions.size(), 2u);
    QCOMPARE(ReadFile(source + ".csv").substr(0, 3), std::string("P1 "));
  }

  // The workbook is reached from the keyboard: Ctrl+Shift+S anywhere in the
  // window, shown in the save button's tooltip; the menu key and Shift+F10
  // open the pane's menu, which holds the item.
  void theWorkbookIsReachedFromTheKeyboard() {
    WindowFixture f;
    auto& w = f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const std::string source = f.write("st1.asc", kSource);
    Convert(f, source);
    QVERIFY2(w.Button4->toolTip().contains("Ctrl+Shift+S"), qPrintable(w.Button4->toolTip()));

    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}}) {
      QStringList items;
      InspectWhatOpens([&] { QTest::keyClick(w.Memo2->focusProxy(), key, modifiers); },
                       [&](QWidget* opened) {
                         for (const QAction* action : opened->actions()) items << action->text();
                       });
      QCOMPARE(items.back(), QString("Сохранить как книгу Excel (*.xlsx)"));
    }

    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Memo1->setFocus();
    QTest::keyClick(w.Memo1->focusProxy(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.texts(MessageKind::kInformation), std::vector<QString>{Q("См. в файле" + source + ".xlsx")});
    QCOMPARE(ReadFile(source + ".xlsx").substr(0, 2), std::string("PK"));
  }

  // A long save shows the wait cursor over a window painted anew, not the
  // menu that started it.
  void aStepStartsUnderTheWaitCursorWithTheWindowRepainted() {
    WindowFixture f;
    auto& w = f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Convert(f, f.write("st1.asc", kSource));
    PaintCounter paints(&w);
    int paints_at_start = -1;
    std::optional<Qt::CursorShape> cursor;
    w.on_step_start = [&] {
      paints_at_start = paints.count;
      if (QApplication::overrideCursor() != nullptr) cursor = QApplication::overrideCursor()->shape();
    };
    WorkbookAction(w)->trigger();
    QCOMPARE(paints_at_start, 1);
    QCOMPARE(cursor, std::optional(Qt::WaitCursor));
    QCOMPARE(w.texts(MessageKind::kInformation).size(), 1u);
  }
};

QTEST_MAIN(WindowWorkbookTest)
#include "window_workbook_test.moc"
