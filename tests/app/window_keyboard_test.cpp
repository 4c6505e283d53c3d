// The window by keyboard: after each step the keyboard is where the user
// goes on (or mends what failed), Enter presses the focused button and reads
// the path typed in the source field, and each browse button is reached
// right after its field.
#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/file_name_edit.h"
#include "app/pane_view.h"
#include "tests/app/window_test_support.h"

using kelvaro::MessageKind;
using kelvaro::TfMain;
using kelvaro::test::Q;
using kelvaro::test::ReadFile;
using kelvaro::test::WindowFixture;

namespace {

const std::string kGood = "P1 123 45 30 105.234 1.5 90 12 10\r\n";
const std::string kBad = "P2 200 0 5 12,5 0 89 59 59\r\n";

// The control that holds the keyboard: a path field or a pane counts as the
// control it is part of.
QString FocusedControl(TfMain& w) {
  QWidget* focused = QApplication::focusWidget();
  for (QWidget* control : std::initializer_list<QWidget*>{w.BitBtn1, w.Button1, w.Button2, w.Button3, w.Button4,
                                                          w.FileNameEdit1, w.FileNameEdit2, w.Memo1, w.Memo2}) {
    if (control == focused || control->isAncestorOf(focused)) return control->objectName();
  }
  return focused != nullptr ? focused->metaObject()->className() : QStringLiteral("nothing");
}

// The next widget in the focus chain that Tab stops at, enabled or not.
QWidget* NextTabStop(QWidget* from) {
  QWidget* next = from->nextInFocusChain();
  while (next != from && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  return next;
}

QAbstractButton* ButtonNamed(TfMain& w, const QString& name) {
  if (name == "browse") return w.FileNameEdit1->browseButton();
  return w.findChild<QPushButton*>(name);
}

}  // namespace

class WindowKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QApplication::setActiveWindow(nullptr); }

  // Space on Копировать, then Space again, saves: the keyboard does not fall
  // onto Выход when the convert button disables itself.
  void afterAConversionTheKeyboardIsOnSave() {
    WindowFixture f;
    auto& w = f.window;
    const std::string source = f.write("st1.asc", kGood);
    w.FileNameEdit1->setText(Q(source));
    w.Button3->setEnabled(true);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Button3->setFocus();

    QTest::keyClick(w.Button3, Qt::Key_Space);
    QCOMPARE(FocusedControl(w), QString("Button4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

    QVERIFY(w.isVisible());
    QCOMPARE(ReadFile(source + ".csv"), std::string("P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n"));
    QCOMPARE(w.texts(MessageKind::kInformation), std::vector<QString>{Q("См. в файле" + source + ".csv")});
  }

  void theKeyboardGoesWhereTheUserGoesOn_data() {
    QTest::addColumn<QString>("button");   // the step pressed
    QTest::addColumn<QString>("source");   // "good", "bad", "missing" or "none"
    QTest::addColumn<bool>("breakSave");   // the result's folder is gone before the save
    QTest::addColumn<QString>("focused");
    QTest::newRow("read") << "Button1" << "good" << false << "Button2";
    QTest::newRow("normalize") << "Button2" << "good" << false << "Button3";
    QTest::newRow("convert") << "Button3" << "good" << false << "Button4";
    QTest::newRow("save") << "Button4" << "good" << false << "Button4";
    QTest::newRow("read, no path") << "Button1" << "none" << false << "FileNameEdit1";
    QTest::newRow("convert, no path") << "Button3" << "none" << false << "FileNameEdit1";
    QTest::newRow("read, missing file") << "Button1" << "missing" << false << "FileNameEdit1";
    QTest::newRow("convert, missing file") << "Button3" << "missing" << false << "FileNameEdit1";
    QTest::newRow("normalize, bad record") << "Button2" << "bad" << false << "Button2";
    QTest::newRow("convert, bad record") << "Button3" << "bad" << false << "Button2";
    QTest::newRow("save fails") << "Button4" << "good" << true << "Button4";
  }

  void theKeyboardGoesWhereTheUserGoesOn() {
    QFETCH(QString, button);
    QFETCH(QString, source);
    QFETCH(bool, breakSave);
    QFETCH(QString, focused);
    WindowFixture f;
    auto& w = f.window;
    std::string path = f.path("st1.asc");
    if (source == "good") f.write("st1.asc", kGood);
    if (source == "bad") f.write("st1.asc", kGood + kBad);
    if (source != "none") w.FileNameEdit1->setText(Q(path));
    if (button == "Button4") {
      w.Button3->setEnabled(true);
      w.Button3->click();
      if (breakSave) w.FileNameEdit2->setText(Q(f.path("gone/st1.asc.csv")));
    }
    w.Button3->setEnabled(true);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QAbstractButton* pressed = ButtonNamed(w, button);
    pressed->setFocus();

    QTest::keyClick(pressed, Qt::Key_Space);

    QCOMPARE(FocusedControl(w), focused);
    // Converting with no source refuses the empty left pane as holding no records.
    const bool refused_empty = source == "none" && button == "Button3";
    QCOMPARE(w.texts(MessageKind::kCritical).size(),
             source == "bad" || source == "missing" || breakSave || refused_empty ? 1u : 0u);
  }

  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("Button1, Enter") << "Button1" << int(Qt::Key_Return);
    QTest::newRow("Button2, keypad Enter") << "Button2" << int(Qt::Key_Enter);
    QTest::newRow("Button3") << "Button3" << int(Qt::Key_Return);
    QTest::newRow("Button4") << "Button4" << int(Qt::Key_Return);
    QTest::newRow("BitBtn1") << "BitBtn1" << int(Qt::Key_Return);
    QTest::newRow("browse button") << "browse" << int(Qt::Key_Return);
  }

  void enterPressesTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    WindowFixture f;
    auto& w = f.window;
    w.FileNameEdit1->setText(Q(f.write("st1.asc", kGood)));
    w.Button3->setEnabled(true);
    w.Button3->click();  // Button4 enabled; Button1 and Button3 disabled
    w.Button1->setEnabled(true);
    w.Button3->setEnabled(true);
    int chosen = 0;
    w.FileNameEdit1->setFileChooser([&](QWidget*, const QString&) {
      ++chosen;
      return QString();
    });
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QAbstractButton* target = ButtonNamed(w, button);
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    target->setFocus();

    const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, Qt::Key(key), modifiers);

    QCOMPARE(clicked.count(), 1);
    if (button == "browse") QCOMPARE(chosen, 1);
    if (button == "BitBtn1") QVERIFY(!w.isVisible());
    // With a modifier Enter is no click.
    if (button == "Button2") {
      QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
      QCOMPARE(clicked.count(), 1);
    }
  }

  void enterInTheSourceFieldReads() {
    WindowFixture f;
    auto& w = f.window;
    const std::string source = f.write("st1.asc", kGood);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.FileNameEdit1->setFocus();

    QTest::keyClicks(w.FileNameEdit1->focusProxy(), Q(source));
    QTest::keyClick(w.FileNameEdit1->focusProxy(), Qt::Key_Return);

    QCOMPARE(w.Memo1->paneText(), kGood);
    QCOMPARE(w.FileNameEdit2->text(), Q(source + ".csv"));
    QCOMPARE(FocusedControl(w), QString("Button2"));
  }

  // Enter in the field is the read button's click, so it does nothing while
  // that button is disabled: a converted table not yet saved stays.
  void enterInTheSourceFieldKeepsAnUnsavedTable() {
    WindowFixture f;
    auto& w = f.window;
    w.FileNameEdit1->setText(Q(f.write("st1.asc", kGood)));
    w.Button3->setEnabled(true);
    w.Button3->click();
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.FileNameEdit1->setFocus();

    QTest::keyClick(w.FileNameEdit1->focusProxy(), Qt::Key_Return);

    QVERIFY(!w.Memo2->paneText().empty());
    QVERIFY(w.Button4->isEnabled());
  }

  void eachBrowseButtonFollowsItsField() {
    WindowFixture f;
    auto& w = f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.FileNameEdit1->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.FileNameEdit1->browseButton());
    // The result field and its button are disabled: Tab goes round to the left pane.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Memo1->focusProxy());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.FileNameEdit1->browseButton());

    // The result field and its button follow, though disabled.
    QWidget* next = NextTabStop(w.FileNameEdit1->browseButton());
    if (next == w.FileNameEdit2) next = NextTabStop(next);  // the field, then the line edit it shows
    QCOMPARE(next, w.FileNameEdit2->focusProxy());
    QCOMPARE(NextTabStop(next), w.FileNameEdit2->browseButton());
  }
};

QTEST_MAIN(WindowKeyboardTest)
#include "window_keyboard_test.moc"
