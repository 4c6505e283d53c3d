// What a screen reader gets from the window: every control by its member
// name and a Russian name, and the panes' text, lines, caret and selection
// through the accessibility interfaces (AT-SPI and UI Automation read the
// same objects).
#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QtTest>

#include "app/file_name_edit.h"
#include "app/message_dialog.h"
#include "app/pane_view.h"
#include "tests/app/window_test_support.h"

using kelvaro::PaneView;
using kelvaro::TfMain;
using kelvaro::test::WindowFixture;

namespace {

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The part of a control a screen reader lands on: the field of a path
// field, the text of a pane.
QWidget* Focusable(QWidget* control) { return control->focusProxy() != nullptr ? control->focusProxy() : control; }

QAccessibleTextInterface* PaneText(PaneView& pane) {
  QAccessibleInterface* accessible = Accessible(pane.focusProxy());
  return accessible != nullptr ? accessible->textInterface() : nullptr;
}

struct Piece {
  QString text;
  int start;
  int end;
  bool operator==(const Piece&) const = default;
};

char* toString(const Piece& p) {
  return QTest::toString(QString("[%1] %2..%3").arg(p.text).arg(p.start).arg(p.end));
}

Piece At(QAccessibleTextInterface* text, int offset, QAccessible::TextBoundaryType boundary) {
  Piece p;
  p.text = text->textAtOffset(offset, boundary, &p.start, &p.end);
  return p;
}

Piece Before(QAccessibleTextInterface* text, int offset, QAccessible::TextBoundaryType boundary) {
  Piece p;
  p.text = text->textBeforeOffset(offset, boundary, &p.start, &p.end);
  return p;
}

Piece After(QAccessibleTextInterface* text, int offset, QAccessible::TextBoundaryType boundary) {
  Piece p;
  p.text = text->textAfterOffset(offset, boundary, &p.start, &p.end);
  return p;
}

// Three lines, the second Cyrillic, the third with a character outside the
// Basic Multilingual Plane (two UTF-16 units), and a final line break.
const char kUtf8Text[] = "P1 1 2\r\nТочка 3 4\r\n😀x\r\n";
const QString kShown = QStringLiteral("P1 1 2\nТочка 3 4\n😀x\n");

}  // namespace

class WindowAccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void everyControlHasItsMemberNameAndARussianName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::newRow("BitBtn1") << "Выход" << int(QAccessible::Button);
    QTest::newRow("Button1") << "Читать из файла *.asc" << int(QAccessible::Button);
    QTest::newRow("Button2") << "Упорядочить файл 00.asc" << int(QAccessible::Button);
    QTest::newRow("Button3") << "Копировать для *.asc.csv" << int(QAccessible::Button);
    QTest::newRow("Button4") << "Сохранить в *.asc.csv" << int(QAccessible::Button);
    QTest::newRow("FileNameEdit1") << "Найти файл *.asc" << int(QAccessible::EditableText);
    QTest::newRow("FileNameEdit2")
        << "Имя файла *.asc.csv, подготовленного для Exel, и путь к папке в которую он будет сохранен"
        << int(QAccessible::EditableText);
    QTest::newRow("Label1") << "Найти файл *.asc :" << int(QAccessible::StaticText);
    QTest::newRow("Label2")
        << "Имя файла *.asc.csv, подготовленного для Exel, и путь к папке в которую он будет сохранен:"
        << int(QAccessible::StaticText);
    QTest::newRow("Label3") << "v 5.2 — Kelvaro: *.asc → *.asc.csv" << int(QAccessible::StaticText);
    QTest::newRow("Memo1") << "Левая панель: файл *.asc" << int(QAccessible::EditableText);
    QTest::newRow("Memo2") << "Правая панель: таблица *.asc.csv" << int(QAccessible::EditableText);
  }

  void everyControlHasItsMemberNameAndARussianName() {
    QFETCH(QString, name);
    QFETCH(int, role);
    WindowFixture f;
    const QString member = QTest::currentDataTag();
    auto* control = f.window.findChild<QWidget*>(member);
    QVERIFY2(control != nullptr, "no control of that object name");
    QCOMPARE(control->parentWidget(), &f.window);

    QAccessibleInterface* accessible = Accessible(Focusable(control));
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(int(accessible->role()), role);
  }

  // The window is a window (a frame) with the program's title; the pane's
  // context menu, while open, is found under the pane.
  void theWindowIsAWindowAndAnOpenMenuIsInItsTree() {
    WindowFixture f;
    auto& w = f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAccessibleInterface* window = Accessible(&w);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), w.windowTitle());

    QWidget* area = w.Memo2->focusProxy();
    QAccessibleInterface* pane = Accessible(area);
    const int closed = pane->childCount();
    kelvaro::test::InspectWhatOpens([&] { QTest::keyClick(area, Qt::Key_Menu); },
                                    [&](QWidget* menu) {
                                      QCOMPARE(pane->childCount(), closed + 1);
                                      QAccessibleInterface* child = pane->child(closed);
                                      QVERIFY(child != nullptr);
                                      QCOMPARE(child->object(), menu);
                                      QCOMPARE(child->role(), QAccessible::PopupMenu);
                                      QCOMPARE(pane->indexOfChild(child), closed);
                                    });
    QCOMPARE(pane->childCount(), closed);
  }

  // A message is an alert named by its title, its text the description.
  void aMessageIsAnAlertWithItsText() {
    kelvaro::MessageDialog message(kelvaro::MessageDialog::Icon::kCritical, "Ошибка: Disk Full (код 101).\n\nНа диске…");
    QAccessibleInterface* accessible = Accessible(&message);
    QCOMPARE(accessible->role(), QAccessible::AlertMessage);
    QCOMPARE(accessible->text(QAccessible::Name), QString("Kelvaro"));
    QCOMPARE(accessible->text(QAccessible::Description), QString("Ошибка: Disk Full (код 101).\n\nНа диске…"));
  }

  void browseButtonsAreNamed() {
    WindowFixture f;
    for (kelvaro::FileNameEdit* edit : {f.window.FileNameEdit1, f.window.FileNameEdit2}) {
      QAccessibleInterface* accessible = Accessible(edit->browseButton());
      QCOMPARE(accessible->text(QAccessible::Name), QString("Выбрать файл…"));
      QCOMPARE(accessible->role(), QAccessible::Button);
    }
  }

  void aPaneGivesItsWholeTextAndItsLines() {
    WindowFixture f;
    PaneView& pane = *f.window.Memo1;
    pane.setPaneText(kUtf8Text);
    QAccessibleInterface* accessible = Accessible(pane.focusProxy());
    QAccessibleTextInterface* text = PaneText(pane);
    QVERIFY(text != nullptr);

    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().multiLine);
    QCOMPARE(text->characterCount(), int(kShown.size()));
    QCOMPARE(text->text(0, text->characterCount()), kShown);
    QCOMPARE(accessible->text(QAccessible::Value), kShown);
    QCOMPARE(text->text(3, 9), QString("1 2\nТо"));  // across a line break
    QCOMPARE(text->text(17, 20), QString("😀x"));

    // A line with its break, as AT-SPI's line start boundary takes it.
    QCOMPARE(At(text, 0, QAccessible::LineBoundary), (Piece{"P1 1 2\n", 0, 7}));
    QCOMPARE(At(text, 6, QAccessible::LineBoundary), (Piece{"P1 1 2\n", 0, 7}));
    QCOMPARE(At(text, 9, QAccessible::LineBoundary), (Piece{"Точка 3 4\n", 7, 17}));
    QCOMPARE(After(text, 3, QAccessible::LineBoundary), (Piece{"Точка 3 4\n", 7, 17}));
    QCOMPARE(Before(text, 18, QAccessible::LineBoundary), (Piece{"Точка 3 4\n", 7, 17}));
    QCOMPARE(At(text, 21, QAccessible::LineBoundary), (Piece{"", 21, 21}));  // the empty last line
    QCOMPARE(Before(text, 0, QAccessible::LineBoundary), (Piece{"", -1, -1}));
    QCOMPARE(At(text, 22, QAccessible::LineBoundary), (Piece{"", -1, -1}));

    QCOMPARE(At(text, 8, QAccessible::WordBoundary), (Piece{"Точка", 7, 12}));
    QCOMPARE(At(text, 13, QAccessible::WordBoundary), (Piece{"3", 13, 14}));
    QCOMPARE(At(text, 17, QAccessible::CharBoundary), (Piece{"😀", 17, 19}));
    QCOMPARE(At(text, 18, QAccessible::CharBoundary), (Piece{"😀", 17, 19}));
    QCOMPARE(After(text, 17, QAccessible::CharBoundary), (Piece{"x", 19, 20}));
    QCOMPARE(At(text, 0, QAccessible::NoBoundary), (Piece{kShown, 0, 21}));

    // A new text is read afresh.
    pane.setPaneText("\xd2\xee\xf7\xea\xe0 1\r\nP2 2");  // Windows-1251
    QCOMPARE(text->characterCount(), 12);
    QCOMPARE(text->text(0, 12), QString("Точка 1\nP2 2"));
    QCOMPARE(At(text, 9, QAccessible::LineBoundary), (Piece{"P2 2", 8, 12}));
  }

  void aPaneGivesItsCaretAndSelection() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    PaneView& pane = *f.window.Memo2;
    pane.setPaneText(kUtf8Text);
    QAccessibleTextInterface* text = PaneText(pane);
    QCOMPARE(text->cursorPosition(), 0);
    QCOMPARE(text->selectionCount(), 0);

    // The user selects the second line's first word with the keyboard.
    QWidget* view = pane.focusProxy();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pane.selectedText(), QString("Точка "));
    QCOMPARE(text->cursorPosition(), 13);
    QCOMPARE(text->selectionCount(), 1);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(start, 7);
    QCOMPARE(end, 13);

    // Assistive technology selects and moves the caret too.
    text->setSelection(0, 17, 20);
    QCOMPARE(pane.selectedText(), QString("😀x"));
    text->setCursorPosition(18);  // inside the pair: before it
    QCOMPARE(text->cursorPosition(), 17);
    QCOMPARE(text->selectionCount(), 0);

    // The caret's character is where the pane draws it.
    const QRect first = text->characterRect(0);
    const QRect next_line = text->characterRect(7);
    QVERIFY(first.isValid());
    QCOMPARE(next_line.left(), first.left());
    QVERIFY(next_line.top() > first.top());
    QCOMPARE(text->offsetAtPoint(next_line.center() + QPoint(first.width(), 0)), 8);
  }

  // Lines far down a long pane are found without reading the text before
  // them as text.
  void aLongPaneIsReadWhereAsked() {
    WindowFixture f;
    PaneView& pane = *f.window.Memo1;
    kelvaro::PaneText bytes;
    for (int i = 0; i < 200000; ++i) bytes += "P" + std::to_string(i) + " 123 45 30 105.234 1.5 90 12 10\r\n";
    pane.setPaneText(bytes);
    QAccessibleTextInterface* text = PaneText(pane);

    const int count = text->characterCount();
    QCOMPARE(count, int(bytes.size()) - 200000);  // CR LF shown as one break
    const QString last = "P199999 123 45 30 105.234 1.5 90 12 10\n";
    QCOMPARE(At(text, count - 5, QAccessible::LineBoundary), (Piece{last, count - int(last.size()), count}));
    QCOMPARE(text->text(count - 3, count), QString("10\n"));
  }
};

QTEST_MAIN(WindowAccessibilityTest)
#include "window_accessibility_test.moc"
