// The panes keep the steps' bytes untouched and show them decoded: valid UTF-8
// as UTF-8, anything else as Windows-1251. They show any number of lines,
// scroll, select with the mouse and the keyboard, and copy what is selected.
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringDecoder>
#include <QtTest>
#include <random>
#include <string>

#include "app/pane_decoding.h"
#include "app/pane_view.h"
#include "tests/app/window_test_support.h"

using kelvaro::EncodingOf;
using kelvaro::PaneDisplayText;
using kelvaro::TextEncoding;
using kelvaro::PaneView;
using kelvaro::test::ShownText;

namespace {

// Relies on the pane's focus proxy being its scroll area. The cast gives null for any other
// widget, and the result is dereferenced at once.
QAbstractScrollArea& Area(PaneView& pane) { return *qobject_cast<QAbstractScrollArea*>(pane.focusProxy()); }

// What the pane has drawn: its text area without frame and scroll bars.
QImage Drawn(PaneView& pane) { return Area(pane).viewport()->grab().toImage(); }

// Builds records for first up to but not including end, each closed by CR LF. Lines(0, 2) gives P0
// and P1, which a pane shows as three lines, the last one empty.
std::string Lines(int first, int end) {
  std::string text;
  for (int i = first; i < end; ++i) {
    text += 'P';
    text += std::to_string(i);
    text += " 123 45 30 105.234 1.5 90 12 10\r\n";
  }
  return text;
}

// The keys a test presses: a key and its modifiers in one number.
using Keys = QList<int>;

// Takes each number apart again: the bits under KeyboardModifierMask are the modifiers and the
// rest is the key. The keys go straight to the target, whether or not it has the focus.
void Press(QWidget* target, const Keys& keys) {
  for (const int key : keys) {
    QTest::keyClick(target, Qt::Key(key & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
  }
}

// Empties the clipboard first, so text left by an earlier copy cannot pass for this one. If the
// pane copies nothing, the result is empty.
QString Copied(PaneView& pane) {
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(pane.focusProxy(), Qt::Key_C, Qt::ControlModifier);
  return QGuiApplication::clipboard()->text();
}

// Panes in a shown window, with a field elsewhere to take the focus.
class PaneWindow {
 public:
  // The panes and the field are children of the window, which deletes them, so the raw pointers
  // stay good as long as this object lives. Both panes have the same size, which lets tests
  // compare their pictures.
  PaneWindow() {
    for (int i = 0; i < 2; ++i) panes[i] = new PaneView(&window);
    panes[0]->setGeometry(0, 0, 350, 480);
    panes[1]->setGeometry(360, 0, 350, 480);
    elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(0, 490, 100, 20);
    window.resize(720, 520);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    elsewhere->setFocus();  // no caret drawn until a test gives a pane the focus
  }

  // Where the text area shows the gap before column `column` of the
  // `row`-th line in view, text laid out in fixed-pitch cells from 4, 4.
  QPoint at(PaneView& pane, int row, int column) const {
    // The start at 4, 4 and the rounded-up line height must match the pane's own layout. With
    // cells 7 wide and 13 high, row 1 and column 2 give x = 4 + 14 + 1 = 19 and y = 4 + 13 + 6 =
    // 23. The extra pixel keeps rounding from landing the point in the cell before.
    const QFontMetricsF metrics(pane.font());
    const int line_height = qCeil(metrics.lineSpacing());
    return QPoint(4 + qRound(column * metrics.horizontalAdvance(QLatin1Char('0'))) + 1,
                  4 + row * line_height + line_height / 2);
  }

  QWidget window;
  PaneView* panes[2] = {};
  QLineEdit* elsewhere = nullptr;
};

// Without a final break this is exactly three lines of six characters each, which the expected
// columns in the selection tests count on.
const std::string kThreeRecords = "P1 1 2\r\nP2 3 4\r\nP3 5 6";

}  // namespace

// Checks the pane at three levels: the decoding functions by themselves, the pane's line index and
// stored bytes, and the drawn, scrolled and selected view. Drawing is tested by comparing two
// panes with each other, so no reference pictures are needed and the result does not hang on the
// installed font. Key presses go to the focus proxy and mouse events to the viewport inside it.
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
    // Byte C0 never occurs in valid UTF-8, so the text falls back to Windows-1251.
    QTest::newRow("1251 alphabet ends") << QByteArray("\xC0\xDF\xE0\xFF") << QString("АЯая");
    QTest::newRow("1251 upper half") << QByteArray("\xA8\xB8\xB9\x88\x96\xA0\xB2\x80")
                                     << QString::fromUtf8("Ёё№€–\u00A0ІЂ");
    // 98 is the one byte Windows-1251 leaves without a character, so it shows as the replacement
    // character.
    QTest::newRow("1251 unassigned byte") << QByteArray("a\x98z") << QString::fromUtf16(u"a\uFFFDz");
    // D0 opens a two-byte UTF-8 sequence, but the text ends before the second byte. The whole text
    // is then read as Windows-1251, where D0 is Р.
    QTest::newRow("cut utf-8 sequence") << QByteArray("ab\xD0") << QString("abР");
    // D0 A2 alone would be the UTF-8 letter Т. The FF after it makes the text invalid, so the same
    // two bytes come out as Р and ў.
    QTest::newRow("utf-8 with one bad byte") << QByteArray("\xD0\xA2\xFF") << QString("Рўя");
    QTest::newRow("crlf lines") << QByteArray("a\r\nb\r\n") << QString("a\nb\n");
    QTest::newRow("lone cr and lf") << QByteArray("a\rb\nc") << QString("a\nb\nc");
    // CR LF counts as one break and the CR after it as another, which leaves an empty line between
    // the letters.
    QTest::newRow("cr lf split across 1251 text") << QByteArray("\xE0\r\n\r\xE1") << QString("а\n\nб");
    QTest::newRow("byte order mark not shown") << QByteArray("\xEF\xBB\xBF" "P1") << QString("P1");
  }

  void decodes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(PaneDisplayText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), shown);
  }

  // The fast check agrees with Qt's strict UTF-8 decoder on short strings of
  // the bytes where UTF-8's rules have their edges.
  void encodingMatchesAStrictUtf8Decoder() {
    // Random bytes from the full range would seldom form long valid sequences. These include the
    // lead bytes with special rules: E0 must be followed by A0 or above, ED by 9F or below, F0 by
    // 90 or above and F4 by 8F or below, while C0, C1 and F5 upwards are never valid.
    static constexpr unsigned char kEdges[] = {0x00, 'A',  '\r', '\n', 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                               0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3,
                                               0xF4, 0xF5, 0xF8, 0xFE, 0xFF, 0xD0, 0xA2, 0xBB};
    // The seed is fixed and the generator's output is set by the C++ standard, so a failing string
    // turns up again on the next run.
    std::mt19937 random(20240611);
    int valid = 0;
    for (int round = 0; round < 200000; ++round) {
      std::string bytes(random() % 10, '\0');
      for (char& byte : bytes) byte = static_cast<char>(kEdges[random() % std::size(kEdges)]);
      // About one string in four gets 0 to 19 ASCII letters in front, so the bytes under test
      // start at varying offsets.
      if (random() % 4 == 0) bytes.insert(0, std::string(random() % 20, 'x'));  // past the ASCII skip
      // Stateless makes a sequence cut off at the end count as an error instead of being kept for
      // a further call. A new decoder in each round starts without the error of the last one.
      QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
      // decode() returns a lazy object and the work is done when it is turned into a QString.
      // Without this assignment hasError() below would have nothing to report.
      const QString decoded = strict.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
      const bool utf8 = EncodingOf(bytes) == TextEncoding::kUtf8;
      // Prints the string in hex, since many of these bytes cannot be shown as text.
      if (utf8 != !strict.hasError()) QFAIL(qPrintable(QByteArray::fromStdString(bytes).toHex(' ')));
      valid += utf8;
    }
    QVERIFY(valid > 1000);  // both answers were exercised
  }

  // The stored bytes keep their encoding and their CR LF breaks, while the shown text has Unicode
  // letters and plain line feeds.
  void keepsBytesAndShowsThemDecoded() {
    PaneView pane;
    const std::string bytes = "\xD2\xEE\xF7\xEA\xE0 1\r\n\xCF\xF3\xED\xEA\xF2 2\r\n";
    pane.setPaneText(kelvaro::PaneText(bytes));
    QCOMPARE(pane.paneText(), bytes);
    QCOMPARE(ShownText(pane), QString("Точка 1\nПункт 2\n"));
  }

  void isReadOnly() {
    PaneView pane;
    pane.setPaneText("abc");
    QWidget* view = pane.focusProxy();
    QVERIFY(view != nullptr);
    // Moves the cursor to the end first, so that in an editable view the typed letters would be
    // added and Backspace would have something to remove.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, "xyz");
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(ShownText(pane), QString("abc"));
    QCOMPARE(pane.paneText(), std::string("abc"));
  }

  void clearEmptiesBytesAndView() {
    PaneView pane;
    QCOMPARE(pane.paneText(), std::string());  // a new pane: one empty line
    QCOMPARE(pane.lineCount(), std::size_t{1});
    pane.setPaneText("P1 1\r\n");
    pane.clear();
    QCOMPARE(pane.paneText(), std::string());
    QCOMPARE(pane.lineCount(), std::size_t{1});
    QCOMPARE(ShownText(pane), QString());
  }

  void splitsLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty text is one empty line") << QByteArray() << QStringList{""};
    QTest::newRow("last line without break") << QByteArray("P1 1\r\nP2 2") << QStringList{"P1 1", "P2 2"};
    // A break separates lines and does not end them, so a text with n breaks has n + 1 lines.
    QTest::newRow("final break leaves an empty line") << QByteArray("P1 1\r\nP2 2\r\n")
                                                      << QStringList{"P1 1", "P2 2", ""};
    QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{"", ""};
    QTest::newRow("empty lines between") << QByteArray("a\r\n\r\n\r\nb") << QStringList{"a", "", "", "b"};
    QTest::newRow("lone cr and lf break too") << QByteArray("a\rb\nc") << QStringList{"a", "b", "c"};
    // Only CR followed by LF is taken as a pair. In the reverse order each is a break of its own,
    // with an empty line between them.
    QTest::newRow("lf then cr is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // The first CR stands alone and the second pairs with the LF, so there are two breaks and not
    // three.
    QTest::newRow("cr before cr lf") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("1251 lines") << QByteArray("\xD2\xEE\xF7\xEA\xE0 1\r\n\xCF 2") << QStringList{"Точка 1", "П 2"};
    // The second line starts with a four-byte character, which takes two QChars in the decoded
    // string.
    QTest::newRow("utf-8 lines") << QByteArray("\xD0\xA2 1\r\n\xF0\x9F\x93\x8D 2")
                                 << QStringList{"Т 1", QString::fromUtf8("\xF0\x9F\x93\x8D 2")};
    QTest::newRow("byte order mark not shown") << QByteArray("\xEF\xBB\xBF" "P1\r\nP2") << QStringList{"P1", "P2"};
    // One byte that is not UTF-8 makes the whole text Windows-1251.
    QTest::newRow("encoding is the whole text's") << QByteArray("\xD0\xA2\r\n\xFF") << QStringList{"Рў", "я"};
  }

  void splitsLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    PaneView pane;
    pane.setPaneText(kelvaro::PaneText(bytes.toStdString()));
    QStringList shown;
    // Reads line by line through the index, while the next checks take the same text through
    // selection and as raw bytes, so the three ways must agree.
    for (std::size_t i = 0; i < pane.lineCount(); ++i) shown << pane.lineText(i);
    QCOMPARE(shown, lines);
    QCOMPARE(ShownText(pane), lines.join('\n'));  // what Ctrl+A, Ctrl+C takes
    QCOMPARE(pane.paneText(), bytes.toStdString());
  }

  void indexesManyLines() {
    PaneView pane;
    // The 100000 records end in a break, which adds the empty line with index 100000.
    pane.setPaneText(kelvaro::PaneText(Lines(0, 100000)));
    QCOMPARE(pane.lineCount(), std::size_t{100001});
    QCOMPARE(pane.lineText(0), QString("P0 123 45 30 105.234 1.5 90 12 10"));
    QCOMPARE(pane.lineText(73456), QString("P73456 123 45 30 105.234 1.5 90 12 10"));
    QCOMPARE(pane.lineText(99999), QString("P99999 123 45 30 105.234 1.5 90 12 10"));
    QCOMPARE(pane.lineText(100000), QString());
  }

  // Scrolled to its end, a pane draws exactly what a pane holding only the
  // lines from its first visible one draws at the top.
  void drawsTheLinesScrolledTo() {
    PaneWindow w;
    PaneView& scrolled = *w.panes[0];
    scrolled.setPaneText(kelvaro::PaneText(Lines(0, 100000)));
    const QImage top = Drawn(scrolled);
    QTest::keyClick(scrolled.focusProxy(), Qt::Key_End, Qt::ControlModifier);
    const std::size_t first = scrolled.firstVisibleLine();
    // The pane is 480 pixels high and shows fewer than a hundred lines, so its first visible line
    // at the end lies in the last hundred.
    QVERIFY(first > 99900 && first < 100000);

    PaneView& tail = *w.panes[1];
    // Starts at the line the other pane has on top and ends with the same break, so both show the
    // same records and the same empty last line. Neither pane has the focus, so no caret disturbs
    // the comparison.
    tail.setPaneText(kelvaro::PaneText(Lines(static_cast<int>(first), 100000)));
    QCOMPARE(Drawn(scrolled), Drawn(tail));
    // Makes sure that scrolling changed the picture, since two panes that drew nothing would also
    // be equal.
    QVERIFY(Drawn(scrolled) != top);

    QTest::keyClick(scrolled.focusProxy(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(scrolled.firstVisibleLine(), std::size_t{0});
  }

  void windows1251IsDrawnAsItsLetters() {
    PaneWindow w;
    w.panes[0]->setPaneText("\xD2\xEE\xF7\xEA\xE0 1 \xB9\r\n\xCF\xF3\xED\xEA\xF2 2 \xA8");
    w.panes[1]->setPaneText("Точка 1 №\r\nПункт 2 Ё");
    QCOMPARE(w.panes[0]->lineText(1), QString("Пункт 2 Ё"));
    QCOMPARE(Drawn(*w.panes[0]), Drawn(*w.panes[1]));
    // The last letter loses its two dots. The pictures must now differ, which shows that the
    // comparison before notices a change as small as that.
    w.panes[1]->setPaneText("Точка 1 №\r\nПункт 2 Е");
    QVERIFY(Drawn(*w.panes[0]) != Drawn(*w.panes[1]));
  }

  void pageKeysAndWheelScroll() {
    PaneWindow w;
    PaneView& pane = *w.panes[0];
    pane.setPaneText(kelvaro::PaneText(Lines(0, 1000)));
    QWidget* view = pane.focusProxy();
    QTest::keyClick(view, Qt::Key_PageDown);
    const std::size_t page = pane.firstVisibleLine();
    QVERIFY(page > 10 && page < 100);  // a pane's height of lines
    QTest::keyClick(view, Qt::Key_PageDown);
    // The second press moves by the same number of lines as the first, so the page size does not
    // depend on where the view stands.
    QCOMPARE(pane.firstVisibleLine(), 2 * page);
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(pane.firstVisibleLine(), page);

    QWidget* viewport = Area(pane).viewport();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    // An angle of -120 is one notch of a common wheel towards the user: 15 degrees, counted in
    // eighths. It should move the view by the number of lines the system has set for a notch.
    QWheelEvent down(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    QCOMPARE(pane.firstVisibleLine(), page + static_cast<std::size_t>(QApplication::wheelScrollLines()));
  }

  // The horizontal scroll bar reaches the end of the longest line and no
  // further; no line wraps.
  void scrollsSidewaysToTheLongestLine() {
    PaneWindow w;
    PaneView& pane = *w.panes[0];
    QScrollBar& bar = *Area(pane).horizontalScrollBar();
    pane.setPaneText("short\r\nshort too");
    QCOMPARE(bar.maximum(), 0);

    const std::string long_line(300, 'x');
    pane.setPaneText(kelvaro::PaneText("short\r\n" + long_line + "\r\nshort"));
    QCOMPARE(pane.lineCount(), std::size_t{3});
    const qreal text_width = 300 * QFontMetricsF(pane.font()).horizontalAdvance(QLatin1Char('x'));
    QVERIFY(bar.maximum() >= text_width - Area(pane).viewport()->width());
    // The 20 pixels leave room for the margins around the text. The check before this one sets the
    // lower bound, so the end of the line can be reached.
    QVERIFY(bar.maximum() <= text_width - Area(pane).viewport()->width() + 20);

    QWidget* view = pane.focusProxy();
    // The cursor starts on the short first line, where End would not scroll. It has to be moved to
    // the long line first.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_End);  // the cursor's place comes into view
    QCOMPARE(bar.value(), bar.maximum());
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(bar.value(), 0);
  }

  void selectsWithTheKeyboard_data() {
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("selected");

    // Held as plain ints so that joining them with a key gives an int, which is what Keys stores.
    // In Qt 6, joining the enums themselves gives a QKeyCombination.
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("shift+right twice") << Keys{shift | Qt::Key_Right, shift | Qt::Key_Right} << "P1";
    QTest::newRow("down, shift+end") << Keys{Qt::Key_Down, shift | Qt::Key_End} << "P2 3 4";
    QTest::newRow("end, shift+home") << Keys{Qt::Key_End, shift | Qt::Key_Home} << "P1 1 2";
    QTest::newRow("shift+down takes the break") << Keys{shift | Qt::Key_Down} << "P1 1 2\n";
    // From the start of the second line the cursor steps back to the end of the first, so the
    // break between them is all that is selected.
    QTest::newRow("shift+left over a break") << Keys{Qt::Key_Down, shift | Qt::Key_Left} << "\n";
    // The cursor goes from column 6 of the last line to column 6 of the line above, which is that
    // line's end. The selection therefore begins with the break.
    QTest::newRow("shift+up keeps the column") << Keys{ctrl | Qt::Key_End, shift | Qt::Key_Up} << "\nP3 5 6";
    QTest::newRow("to the end of the text") << Keys{Qt::Key_Down, ctrl | shift | Qt::Key_End} << "P2 3 4\nP3 5 6";
    QTest::newRow("back to the start") << Keys{ctrl | Qt::Key_End, ctrl | shift | Qt::Key_Home}
                                       << "P1 1 2\nP2 3 4\nP3 5 6";
    // A word step goes to the start of the next word, so the space after P2 is included.
    QTest::newRow("a word") << Keys{Qt::Key_Down, ctrl | shift | Qt::Key_Right} << "P2 ";
    // A page is longer than the three lines, so the cursor stops on the last one, still at column
    // 0. Two lines with their breaks are selected and nothing of P3.
    QTest::newRow("shift+page down keeps the column") << Keys{shift | Qt::Key_PageDown} << "P1 1 2\nP2 3 4\n";
    QTest::newRow("ctrl+a") << Keys{Qt::Key_Down, ctrl | Qt::Key_A} << "P1 1 2\nP2 3 4\nP3 5 6";
    QTest::newRow("a move without shift drops it") << Keys{shift | Qt::Key_Right, Qt::Key_Right} << "";
  }

  void selectsWithTheKeyboard() {
    QFETCH(Keys, keys);
    QFETCH(QString, selected);
    PaneWindow w;
    PaneView& pane = *w.panes[0];
    pane.setPaneText(kelvaro::PaneText(kThreeRecords));
    Press(pane.focusProxy(), keys);
    QCOMPARE(pane.selectedText(), selected);
    // An empty selection is checked through selectedText() alone, without pressing the copy keys.
    if (!selected.isEmpty()) QCOMPARE(Copied(pane), selected);
    QCOMPARE(pane.paneText(), kThreeRecords);
  }

  void selectsWithTheMouse() {
    PaneWindow w;
    PaneView& pane = *w.panes[0];
    pane.setPaneText(kelvaro::PaneText(kThreeRecords));
    QWidget* viewport = Area(pane).viewport();

    // The drag runs from after "P1 " in the first line to after "P2" in the second, so it takes
    // the end of one line, the break and the start of the next.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, w.at(pane, 0, 3));
    QTest::mouseMove(viewport, w.at(pane, 1, 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, w.at(pane, 1, 2));
    QCOMPARE(Copied(pane), QString("1 2\nP2"));

    // A click with Shift keeps the point where the drag began, row 0 and column 3, and moves only
    // the other end, here to after "P3 5".
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, w.at(pane, 2, 4));
    QCOMPARE(Copied(pane), QString("1 2\nP2 3 4\nP3 5"));

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, w.at(pane, 1, 1));
    QCOMPARE(pane.selectedText(), QString());

    // Past the last character: to the end of the line.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, w.at(pane, 0, 0));
    QTest::mouseMove(viewport, w.at(pane, 0, 40));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, w.at(pane, 0, 40));
    QCOMPARE(Copied(pane), QString("P1 1 2"));
    QCOMPARE(pane.paneText(), kThreeRecords);
  }

  void doubleClickSelectsAField() {
    PaneWindow w;
    PaneView& pane = *w.panes[0];
    pane.setPaneText("ST1     ;  15; 40;\r\n\xD2\xEE\xF7\xEA\xE0 1");
    QWidget* viewport = Area(pane).viewport();
    // Column 11 is the gap before the 1 of 15: ST1 is padded to eight characters, then come the
    // semicolon at 8 and two spaces. The selection must stop short of both the spaces and the
    // semicolon.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, w.at(pane, 0, 11));
    QCOMPARE(Copied(pane), QString("15"));
    // In Windows-1251 text the word must be found among the decoded letters, as its bytes are all
    // above 7F.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, w.at(pane, 1, 2));
    QCOMPARE(Copied(pane), QString("Точка"));
  }

  void draggingPastTheBottomScrolls() {
    PaneWindow w;
    PaneView& pane = *w.panes[0];
    pane.setPaneText(kelvaro::PaneText(Lines(0, 1000)));
    QWidget* viewport = Area(pane).viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, w.at(pane, 0, 0));
    // The pointer stays 5 pixels below the text area. Five such moves must bring the view down by
    // at least five lines.
    for (int i = 0; i < 5; ++i) QTest::mouseMove(viewport, QPoint(20, viewport->height() + 5));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(20, viewport->height() + 5));
    QVERIFY(pane.firstVisibleLine() >= 5);
    // The selection still starts at the first line, though that line has scrolled out of view by
    // now.
    QVERIFY(pane.selectedText().startsWith("P0 123 45 30 105.234 1.5 90 12 10\nP1 "));
  }

  // A selection keeps its colour when the pane loses the focus, also where
  // the platform greys the selections of unfocused widgets.
  void selectionShowsWithoutFocus() {
    PaneWindow w;
    PaneView& pane = *w.panes[0];
    QPalette palette = pane.palette();
    // Gives the inactive state a highlight of its own, so a pane that drew with it after losing
    // the focus would have no pixels left in the active colour.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::lightGray);
    pane.setPalette(palette);
    pane.setPaneText(kelvaro::PaneText(kThreeRecords));
    const QColor highlight = pane.focusProxy()->palette().color(QPalette::Active, QPalette::Highlight);
    auto highlighted_pixels = [&] {
      const QImage image = Drawn(pane).convertToFormat(QImage::Format_RGB32);
      int count = 0;
      for (int y = 0; y < image.height(); ++y) {
        // Counts exact matches only, so the blended edges of letters are left out. The text stays
        // the same, so the counts can be compared directly.
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == highlight;
      }
      return count;
    };
    pane.focusProxy()->setFocus();
    // With nothing selected the colour must not occur at all, not even in the caret, or the later
    // counts would mean little.
    QCOMPARE(highlighted_pixels(), 0);
    QTest::keyClick(pane.focusProxy(), Qt::Key_Down, Qt::ShiftModifier);
    const int focused = highlighted_pixels();
    QVERIFY(focused > 100);
    w.elsewhere->setFocus();
    QVERIFY(!pane.focusProxy()->hasFocus());
    QCOMPARE(highlighted_pixels(), focused);
  }

  void newTextStartsAtTheTopUnselected() {
    PaneWindow w;
    PaneView& pane = *w.panes[0];
    pane.setPaneText(kelvaro::PaneText(Lines(0, 1000)));
    // Leaves the pane scrolled to its end with the whole text selected. Neither the old position
    // nor the old selection may survive the new text, which is only half as long.
    QTest::keyClick(pane.focusProxy(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    pane.setPaneText(kelvaro::PaneText(Lines(0, 500)));
    QCOMPARE(pane.firstVisibleLine(), std::size_t{0});
    QCOMPARE(pane.selectedText(), QString());
    QCOMPARE(Area(pane).horizontalScrollBar()->value(), 0);
  }
};

// The test class is declared in this source file, so the code that moc generates for it is
// included here, after the class it refers to.
QTEST_MAIN(WindowPaneViewTest)
#include "window_pane_view_test.moc"
