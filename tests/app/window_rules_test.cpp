// The window's decisions that need no window: the path taken from a pasted
// text, where the window goes on a screen and the size it gets there.
#include <QtTest>

#include "app/pasted_path.h"
#include "app/screen_fit.h"
#include "app/window_placement.h"

using kelvaro::PastedPath;
using kelvaro::WindowTopLeft;

// Checks three plain functions against tables of inputs and expected results, creating no widget.
// Qt Test runs the slot ending in _data first to fill the table, then calls the slot of the same
// name without that ending once per row. QFETCH finds a column by its name and type, so both slots
// of a pair must agree on them. The rows share no state.
class WindowRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void pastedPath_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("path");
    QTest::newRow("as typed") << R"(C:\Съёмка\st1.asc)" << R"(C:\Съёмка\st1.asc)";
    QTest::newRow("Explorer's Copy as path") << R"("C:\Съёмка 2026\st1.asc")" << R"(C:\Съёмка 2026\st1.asc)";
    QTest::newRow("line break from a mail") << "/home/ivan/st1.asc\r\n" << "/home/ivan/st1.asc";
    QTest::newRow("spaces, tabs, no-break space") << " \t/home/ivan/st1.asc\u00a0 " << "/home/ivan/st1.asc";
    QTest::newRow("quoted, then white space") << "  \"D:\\st1.asc\" \n" << "D:\\st1.asc";
    // White space is trimmed on both sides of the quotes: once to find the pair, again after it is
    // off.
    QTest::newRow("white space inside the quotes") << "\" D:\\st1.asc\n\"" << "D:\\st1.asc";
    QTest::newRow("spaces inside the path stay") << "/home/ivan/my  st1.asc" << "/home/ivan/my  st1.asc";
    QTest::newRow("one quote alone stays") << "\"D:\\st1.asc" << "\"D:\\st1.asc";
    QTest::newRow("quotes inside stay") << "a\"b\".asc" << "a\"b\".asc";
    QTest::newRow("only one pair is taken off") << "\"\"D:\\st1.asc\"\"" << "\"D:\\st1.asc\"";
    QTest::newRow("empty quotes") << "\"\"" << "";
    // The one character is both first and last, so a pair needs a length of at least two.
    QTest::newRow("a lone quote") << "\"" << "\"";
    QTest::newRow("white space only") << " \r\n" << "";
    QTest::newRow("zero-width spaces of a wrapped message") << "/home/ivan/\u200Bst1.asc\u200B" << "/home/ivan/st1.asc";
    // The marks stand outside the quotes, so they must go before the quotes are looked for.
    QTest::newRow("direction marks and a byte order mark")
        << "\u202A\uFEFF\"C:\\Съёмка\\st1.asc\"\u200E\u202C" << "C:\\Съёмка\\st1.asc";
    QTest::newRow("a word joiner and a soft hyphen") << "st\u20601\u00AD.asc" << "st1.asc";
    // QString holds this character as two UTF-16 units, so it has to be judged as a whole code
    // point; the letter in the next row shows that dropping every such pair would be wrong.
    QTest::newRow("a format character beyond the first plane") << "st1\U000E0001.asc" << "st1.asc";
    QTest::newRow("a letter beyond the first plane stays") << "\U0001D49C.asc" << "\U0001D49C.asc";
  }

  void pastedPath() {
    QFETCH(QString, pasted);
    QFETCH(QString, path);
    QCOMPARE(PastedPath(pasted), path);
  }

  void windowTopLeft_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("topLeft");
    const QSize kelvaro(724, 637);
    // Centred, halves rounded down: (1920 - 724) / 2 = 598 and (1040 - 637) / 2 = 201.
    QTest::newRow("1920 x 1080, task bar below") << QRect(0, 0, 1920, 1040) << kelvaro << QPoint(598, 201);
    QTest::newRow("a second screen to the right") << QRect(1920, 0, 1280, 984) << kelvaro << QPoint(2198, 173);
    QTest::newRow("task bar on top") << QRect(0, 40, 1280, 984) << kelvaro << QPoint(278, 213);
    QTest::newRow("just fits") << QRect(0, 0, 724, 637) << kelvaro << QPoint(0, 0);
    // One side too short gives up centring on both: x stays 10, not 10 + (800 - 724) / 2 = 48, so
    // the title bar's corner is on screen.
    QTest::newRow("one pixel too low") << QRect(10, 20, 800, 636) << kelvaro << QPoint(10, 20);
    QTest::newRow("one pixel too narrow") << QRect(10, 20, 723, 900) << kelvaro << QPoint(10, 20);
    QTest::newRow("200 % on 1280 x 1024") << QRect(0, 0, 640, 492) << kelvaro << QPoint(0, 0);
    QTest::newRow("150 % on 1366 x 768, left screen") << QRect(-911, 0, 911, 485) << kelvaro << QPoint(-911, 0);
  }

  void windowTopLeft() {
    QFETCH(QRect, available);
    QFETCH(QSize, window);
    QFETCH(QPoint, topLeft);
    QCOMPARE(WindowTopLeft(available, window), topLeft);
  }

  void fittedClientSize_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("fitted");
    const QSize kelvaro(724, 637);
    QTest::newRow("room enough") << QRect(0, 0, 1920, 1040) << kelvaro;
    // The margins add 4 + 4 to the width and 30 + 4 to the height: 724 + 8 = 732, 637 + 34 = 671.
    QTest::newRow("just room for the frame") << QRect(0, 0, 732, 671) << kelvaro;
    QTest::newRow("200 % on 1280 x 1024") << QRect(0, 0, 640, 488) << QSize(632, 454);
    // The height is cut to 600 - 34 = 566, and the width grows by the bar's 16 so that the bar
    // covers no content. With both sides short, as in the row above, neither grows.
    QTest::newRow("too low: a vertical bar") << QRect(0, 0, 1280, 600) << QSize(724 + 16, 566);
    QTest::newRow("too narrow: a horizontal bar") << QRect(100, 0, 700, 1000) << QSize(692, 637 + 16);
  }

  void fittedClientSize() {
    QFETCH(QRect, available);
    QFETCH(QSize, fitted);
    QCOMPARE(kelvaro::FittedClientSize(QSize(724, 637), available, QMargins(4, 30, 4, 4), 16), fitted);
  }
};

// No GUI application is started, so the tests run without a display; a test that creates a widget
// cannot go here.
QTEST_GUILESS_MAIN(WindowRulesTest)
#include "window_rules_test.moc"
