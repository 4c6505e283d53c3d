// The window as the user first sees it: every control's place, text, state
// and tab position, the window frame, the fonts, the path fields and the exit.
#include <QAbstractButton>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QtTest>
#include <map>

#include "app/file_name_edit.h"
#include "app/pane_view.h"
#include "tests/app/window_test_support.h"

using kelvaro::FileNameEdit;
using kelvaro::PaneView;
using kelvaro::TfMain;
using kelvaro::test::RecordingWindow;
using kelvaro::test::WindowFixture;

namespace {

// The keys are the names that controlTable_data uses as row tags and that TabChain reports. A
// control missing here makes at() throw in controlTable and drops out of the tab chain, so a new
// control needs an entry here as well as a row there.
std::map<QString, QWidget*> Controls(TfMain& w) {
  return {{"BitBtn1", w.BitBtn1},   {"Button1", w.Button1},     {"Button2", w.Button2},
          {"Button3", w.Button3},   {"Button4", w.Button4},     {"FileNameEdit1", w.FileNameEdit1},
          {"FileNameEdit2", w.FileNameEdit2}, {"Label1", w.Label1}, {"Label2", w.Label2},
          {"Label3", w.Label3},     {"Memo1", w.Memo1},         {"Memo2", w.Memo2}};
}

// Tries one control type after another. A control of none of these types yields a marker text
// instead of an empty string, so it cannot match a row that expects no text.
QString TextOf(QWidget* control) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* edit = qobject_cast<FileNameEdit*>(control)) return edit->text();
  if (auto* pane = qobject_cast<PaneView*>(control)) return QString::fromUtf8(pane->paneText().data(), static_cast<qsizetype>(pane->paneText().size()));
  return QStringLiteral("<unknown control>");
}

// The controls in the order the Tab key visits them, starting at Memo1; a
// control made of several widgets counts once.
QStringList TabChain(TfMain& w) {
  const auto controls = Controls(w);
  // Maps an inner widget, such as the line edit inside a path field, to the control that contains
  // it. The result is empty for a widget that belongs to no control in the map, for example the
  // window itself.
  auto control_of = [&controls](QWidget* widget) -> QString {
    for (const auto& [name, control] : controls) {
      if (control == widget || control->isAncestorOf(widget)) return name;
    }
    return QString();
  };
  QStringList chain;
  // The focus chain is a ring, so the walk ends when it comes back to its first widget. It begins
  // at the widget that takes Memo1's keys, which puts Memo1 at position 0.
  QWidget* start = w.Memo1->focusProxy() ? w.Memo1->focusProxy() : w.Memo1;
  QWidget* widget = start;
  do {
    // Looks at the focus policy alone, not at whether the widget is enabled. That is why the
    // disabled Button3, Button4 and FileNameEdit2 still have tab positions.
    if (widget->focusPolicy() & Qt::TabFocus) {
      const QString name = control_of(widget);
      // Folds neighbouring widgets of one control into one entry. A control that the chain comes
      // back to after visiting another is listed a second time.
      if (!name.isEmpty() && (chain.isEmpty() || chain.back() != name)) chain << name;
    }
    widget = widget->nextInFocusChain();
  } while (widget != start);
  return chain;
}

// Lucida Console where it is installed; otherwise any family the font
// database knows as fixed-pitch will do, which the test checks itself.
bool IsExpectedFixedFamily(const QString& family) {
  if (QFontDatabase::families().contains("Lucida Console")) return family == "Lucida Console";
  return QFontDatabase::isFixedPitch(family);
}

}  // namespace

// Compares a newly built window with fixed numbers and texts, then drives it through clicks, keys
// and drop events. Each test builds its own WindowFixture, so a path or focus set in one does not
// carry over to the next. Tests that depend on the focus or on visibility show the window and wait
// for it first.
class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // The row's tag is the control's name, which the test reads back to find the widget. The columns
  // must be fetched under the same names and types as they are added here.
  void controlTable_data() {
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("textIsPrefix");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("tabPosition");  // -1: not a tab stop

    QTest::newRow("Label1") << QRect(2, 2, 96, 13) << "Найти файл *.asc :" << false << true << -1;
    QTest::newRow("FileNameEdit1") << QRect(2, 16, 576, 21) << "" << false << true << 7;
    QTest::newRow("BitBtn1") << QRect(640, 2, 75, 25) << "Выход" << false << true << 6;
    QTest::newRow("Button1") << QRect(2, 40, 336, 19) << "Читать из файла *.asc" << false << true << 2;
    QTest::newRow("Button3") << QRect(376, 40, 328, 19) << "Копировать для *.asc.csv" << false << false << 4;
    QTest::newRow("Memo1") << QRect(2, 64, 350, 480) << "" << false << true << 0;
    QTest::newRow("Memo2") << QRect(374, 64, 350, 480) << "" << false << true << 1;
    QTest::newRow("Button2") << QRect(2, 552, 328, 19) << "Упорядочить файл 00.asc" << false << true << 3;
    QTest::newRow("Button4") << QRect(376, 552, 328, 19) << "Сохранить в *.asc.csv" << false << false << 5;
    QTest::newRow("Label2") << QRect(16, 576, 486, 13)
                            << "Имя файла *.asc.csv, подготовленного для Exel, и путь к папке в которую он будет "
                               "сохранен:"
                            << false << true << -1;
    QTest::newRow("FileNameEdit2") << QRect(16, 592, 680, 21) << "" << false << false << 8;
    // Only the start of this caption is fixed, so text after the version may vary without failing
    // the row.
    QTest::newRow("Label3") << QRect(2, 624, 246, 13) << "v 5.2" << true << true << -1;
  }

  void controlTable() {
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, textIsPrefix);
    QFETCH(bool, enabled);
    QFETCH(int, tabPosition);

    WindowFixture fixture;
    const QString name = QTest::currentDataTag();
    QWidget* control = Controls(fixture.window).at(name);

    // Geometry is relative to the parent, so the coordinates in the table are window coordinates
    // only if the control sits directly in the window.
    QCOMPARE(control->parentWidget(), &fixture.window);
    QCOMPARE(control->geometry(), geometry);
    if (textIsPrefix) {
      QVERIFY2(TextOf(control).startsWith(text), qPrintable(TextOf(control)));
    } else {
      QCOMPARE(TextOf(control), text);
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {  // the whole caption shows
      QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= geometry.width());
    }
    QCOMPARE(control->isEnabled(), enabled);
    // For a name that is not in the chain indexOf gives -1, which is what the label rows expect.
    QCOMPARE(TabChain(fixture.window).indexOf(name), tabPosition);
  }

  // Compares the whole sequence. A control listed twice fails here, whereas controlTable sees only
  // its first position.
  void tabChainHoldsOnlyTheTableControls() {
    WindowFixture fixture;
    QCOMPARE(TabChain(fixture.window), QStringList({"Memo1", "Memo2", "Button1", "Button2", "Button3", "Button4",
                                                    "BitBtn1", "FileNameEdit1", "FileNameEdit2"}));
  }

  // The keyboard starts in the source field: a typed path and Enter read it.
  void keyboardStartsInTheSourceField() {
    WindowFixture fixture;
    RecordingWindow& w = fixture.window;
    const std::string source = fixture.write("st1.asc", "P1 1 2 3 4 5 6 7 8\r\n");
    w.show();
    // Qt reports a focus widget only while one of the application's windows is active, so the wait
    // has to come before the check and the typing.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.FileNameEdit1->focusProxy());

    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(source));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(w.messages.empty());
    QCOMPARE(w.Memo1->paneText(), std::string("P1 1 2 3 4 5 6 7 8\r\n"));
  }

  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  void windowIsFixedSizeAndTitled() {
    WindowFixture fixture;
    TfMain& w = fixture.window;
    QCOMPARE(w.windowTitle(), QString("Kelvaro, v 5.2 -- Обработка файла *.asc в файл *.asc.csv"));
    QCOMPARE(w.size(), QSize(724, 637));
    QCOMPARE(w.minimumSize(), QSize(724, 637));
    QCOMPARE(w.maximumSize(), QSize(724, 637));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.isWindow());

    const QRect area = w.screen()->availableGeometry();
    // QRect::center() rounds to whole pixels, so the two centres may differ by one.
    QVERIFY(qAbs(w.geometry().center().x() - area.center().x()) <= 1);
    QVERIFY(w.geometry().top() >= area.top());
    // On a screen lower than the window it cannot be centred inside the area. There only the top
    // edge is held to the visible part, so that the title bar can be reached.
    if (area.height() >= w.height()) QVERIFY(qAbs(w.geometry().center().y() - area.center().y()) <= 1);
  }

  void panesAndExitButtonUseTheFixedPitchFont() {
    WindowFixture fixture;
    TfMain& w = fixture.window;
    // QFont holds the family asked for, while QFontInfo tells which one the system really
    // supplied. The family found here is the one the other pane and the exit button must share.
    const QString family = QFontInfo(w.Memo1->font()).family();
    QVERIFY2(IsExpectedFixedFamily(family), qPrintable(family));
    for (PaneView* pane : {w.Memo1, w.Memo2}) {
      QCOMPARE(pane->font().pixelSize(), 11);
      QCOMPARE(QFontInfo(pane->font()).family(), family);
      QVERIFY(QFontInfo(pane->font()).fixedPitch());
      QWidget* view = pane->focusProxy();
      QVERIFY(view != nullptr);
      QCOMPARE(view->font().pixelSize(), 11);  // the part that draws the text
    }
    QCOMPARE(w.BitBtn1->font().pixelSize(), 13);
    QCOMPARE(QFontInfo(w.BitBtn1->font()).family(), family);
    QVERIFY(QFontInfo(w.BitBtn1->font()).fixedPitch());
    QVERIFY(!w.BitBtn1->icon().isNull());
  }

  void browseButtonSetsTheChosenPath() {
    WindowFixture fixture;
    FileNameEdit& edit = *fixture.window.FileNameEdit1;
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    // The field is 576 wide and the button takes the last 23 pixels, so it starts at 553 and the
    // line edit fills 0 to 552.
    QCOMPARE(edit.browseButton()->geometry(), QRect(576 - 23, 0, 23, 21));
    QCOMPARE(edit.focusProxy()->geometry(), QRect(0, 0, 576 - 23, 21));
    QVERIFY(!edit.browseButton()->icon().isNull());

    const QString chosen = QString::fromStdString(fixture.path("st1.asc"));
    QString offered_folder;
    int calls = 0;
    // Replaces the file dialog, which would otherwise wait for a user. The lambda refers to this
    // test's local variables, so it may run only while they exist.
    edit.setFileChooser([&](QWidget*, const QString& start) {
      offered_folder = start;
      ++calls;
      return calls == 1 ? chosen : QString();  // the second time the user cancels
    });

    edit.browseButton()->click();
    QCOMPARE(edit.text(), QDir::toNativeSeparators(chosen));

    // The field now holds the path from the first click, so the dialog should be offered that
    // file's folder.
    edit.browseButton()->click();
    QCOMPARE(calls, 2);
    // Qt's own form of the folder: '/' between names, also on Windows.
    QCOMPARE(offered_folder, QDir::fromNativeSeparators(QString::fromStdString(fixture.dir.path().string())));
    QCOMPARE(edit.text(), QDir::toNativeSeparators(chosen));  // cancelling keeps the path
  }

  void sourceFieldTakesTypingOfAnyLength() {
    WindowFixture fixture;
    FileNameEdit& edit = *fixture.window.FileNameEdit1;
    QTest::keyClicks(edit.focusProxy(), "/tmp/a.asc");
    QCOMPARE(edit.text(), QString("/tmp/a.asc"));

    const QString long_path = "/" + QString(40000, 'a');
    // With the slash this makes 40001 characters, more than the 32767 a QLineEdit accepts by
    // default. The field has to raise that limit, or the path would be cut.
    edit.setText(long_path);
    QCOMPARE(edit.text(), long_path);
  }

  void resultFieldCannotBeEdited() {
    WindowFixture fixture;
    FileNameEdit& edit = *fixture.window.FileNameEdit2;
    // The chooser would return a path, so a click that got through to the disabled button would
    // show up in the field's text.
    edit.setFileChooser([](QWidget*, const QString&) { return QString("/chosen.csv"); });
    fixture.window.show();
    QTest::keyClicks(edit.focusProxy(), "typed");
    QTest::mouseClick(edit.browseButton(), Qt::LeftButton);
    QCOMPARE(edit.text(), QString());
    QVERIFY(!edit.browseButton()->isEnabled());
  }

  void droppedFileBecomesTheSourcePath() {
    WindowFixture fixture;
    TfMain& w = fixture.window;
    const QString file = QString::fromStdString(fixture.write("dropped.asc", "P1 1 2 3 4 5 6 7 8\r\n"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});

    // The events are built by hand and sent straight to the window, with no real drag. They only
    // point to the mime data, which therefore has to outlive them.
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QCOMPARE(w.FileNameEdit1->text(), QDir::toNativeSeparators(file));

    QMimeData plain_text;
    plain_text.setText("not a file");
    QDragEnterEvent refused(QPoint(300, 300), Qt::CopyAction, &plain_text, Qt::LeftButton, Qt::NoModifier);
    // Cleared beforehand, so that an accepted state afterwards can only come from the handling of
    // the event.
    refused.setAccepted(false);
    QApplication::sendEvent(&w, &refused);
    QVERIFY(!refused.isAccepted());
  }

  void exitButtonClosesTheWindow() {
    WindowFixture fixture;
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    fixture.window.BitBtn1->click();
    QVERIFY(!fixture.window.isVisible());
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
