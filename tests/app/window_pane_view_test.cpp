// The panes keep the steps' bytes untouched and show them decoded: valid UTF-8
// as UTF-8, anything else as Windows-1251.
#include <QtTest>
#include <string>

#include "app/pane_decoding.h"
#include "app/pane_view.h"
#include "tests/app/window_test_support.h"

using kelvaro::PaneDisplayText;
using kelvaro::PaneView;
using kelvaro::testing::ShownText;

class WindowPaneViewTest : public QObject {
  Q_OBJECT

 private slots:
  void decodes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii record") << QByteArray("P1 123 45 30") << QString("P1 123 45 30");
    QTest::newRow("utf-8 cyrillic") << QByteArray("\xD0\xA2\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB0 1") << QString("Точка 1");
    QTest::newRow("1251 cyrillic") << QByteArray("\xD2\xEE\xF7\xEA\xE0 1") << QString("Точка 1");
    QTest::newRow("1251 alphabet ends") << QByteArray("\xC0\xDF\xE0\xFF") << QString("АЯая");
    QTest::newRow("1251 upper half") << QByteArray("\xA8\xB8\xB9\x88\x96\xA0\xB2\x80")
                                     << QString::fromUtf8("Ёё№€–\u00A0ІЂ");
    QTest::newRow("1251 unassigned byte") << QByteArray("a\x98z") << QString::fromUtf16(u"a\uFFFDz");
    QTest::newRow("cut utf-8 sequence") << QByteArray("ab\xD0") << QString("abР");
    QTest::newRow("utf-8 with one bad byte") << QByteArray("\xD0\xA2\xFF") << QString("Рўя");
    QTest::newRow("crlf lines") << QByteArray("a\r\nb\r\n") << QString("a\nb\n");
    QTest::newRow("lone cr and lf") << QByteArray("a\rb\nc") << QString("a\nb\nc");
    QTest::newRow("cr lf split across 1251 text") << QByteArray("\xE0\r\n\r\xE1") << QString("а\n\nб");
  }

  void decodes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(PaneDisplayText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), shown);
  }

  void keepsBytesAndShowsThemDecoded() {
    PaneView pane;
    const std::string bytes = "\xD2\xEE\xF7\xEA\xE0 1\r\n\xCF\xF3\xED\xEA\xF2 2\r\n";
    pane.setPaneText(bytes);
    QCOMPARE(pane.paneText(), bytes);
    QCOMPARE(ShownText(pane), QString("Точка 1\nПункт 2\n"));
  }

  void isReadOnly() {
    PaneView pane;
    pane.setPaneText("abc");
    QWidget* view = pane.focusProxy();
    QVERIFY(view != nullptr);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, "xyz");
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(ShownText(pane), QString("abc"));
    QCOMPARE(pane.paneText(), std::string("abc"));
  }

  void clearEmptiesBytesAndView() {
    PaneView pane;
    QCOMPARE(pane.paneText(), std::string());  // a new pane: one empty line
    pane.setPaneText("P1 1\r\n");
    pane.clear();
    QCOMPARE(pane.paneText(), std::string());
    QCOMPARE(ShownText(pane), QString());
  }
};

QTEST_MAIN(WindowPaneViewTest)
#include "window_pane_view_test.moc"
