// What the window makes of records that cannot be right (refused with their
// line), of records that are probably wrong (one Russian message after the
// conversion, the table saved as it stands), and of sources that are no
// export or hold no record (refused, Save stays disabled).
#include <QPushButton>
#include <QtTest>
#include <string>

#include "app/file_name_edit.h"
#include "app/pane_view.h"
#include "tests/app/window_test_support.h"
#include "tests/support/gsi_fixtures.h"
#include "tests/support/suspicious_sources.h"

using kelvaro::MessageKind;
using kelvaro::test::Q;
using kelvaro::test::WindowFixture;

namespace {

// One click on Копировать для *.asc.csv over `bytes`, as after an earlier normalize.
void Convert(WindowFixture& f, const std::string& bytes) {
  f.window.FileNameEdit1->setText(Q(f.write("st1.asc", bytes)));
  f.window.Button3->setEnabled(true);
  f.window.Button3->click();
}

}  // namespace

class WindowSuspiciousTest : public QObject {
  Q_OBJECT

 private slots:
  void eachSourceEndsInOneMessage_data() {
    QTest::addColumn<int>("row");
    const auto sources = kelvaro::test::SuspiciousSources();
    for (std::size_t i = 0; i < sources.size(); ++i) QTest::newRow(sources[i].name) << static_cast<int>(i);
  }

  void eachSourceEndsInOneMessage() {
    QFETCH(int, row);
    const kelvaro::test::SuspiciousSource c = kelvaro::test::SuspiciousSources()[static_cast<std::size_t>(row)];
    WindowFixture f;
    Convert(f, c.bytes);
    QCOMPARE(f.window.messages.size(), 1u);
    const auto& shown = f.window.messages.front();
    QVERIFY2(shown.text.contains(Q(c.window_text)), qPrintable(shown.text));
    QCOMPARE(shown.kind, c.saved ? MessageKind::kInformation : MessageKind::kCritical);
    QCOMPARE(f.window.Button4->isEnabled(), c.saved);
    QCOMPARE(f.window.Memo2->paneText().empty(), !c.saved);
  }

  // Another kind of file is told at the read step and never shown as text.
  void aFileThatIsNoTextIsToldAtTheRead() {
    WindowFixture f;
    f.window.FileNameEdit1->setText(Q(f.write("st1.asc", std::string("%PDF-1.4\r\n1 0 obj\0", 18))));
    f.window.Button1->click();
    QCOMPARE(f.window.messages.size(), 1u);
    QCOMPARE(f.window.messages[0].kind, MessageKind::kCritical);
    QVERIFY(f.window.messages[0].text.contains(Q("это не текстовый файл экспорта: это документ PDF")));
    QVERIFY(f.window.Memo1->paneText().empty());
    QVERIFY(f.window.FileNameEdit2->text().isEmpty());
  }

  // The line of a NUL byte is shown with the NUL as a symbol: the message
  // (and a screen reader) goes on after it.
  void theLineOfANulIsShownWhole() {
    WindowFixture f;
    f.window.FileNameEdit1->setText(Q(f.write("st1.asc", std::string("P1 1 2 3 4 5 6 7 8\r\nP2\0 1 2 after\r\n", 35))));
    f.window.Button1->click();
    QCOMPARE(f.window.messages.size(), 1u);
    const QString& text = f.window.messages[0].text;
    QVERIFY2(text.contains(Q("Строка 2 исходного файла:\nP2␀ 1 2 after")), qPrintable(text));
    QVERIFY(!text.contains(QChar(u'\0')));
  }

  void aLongListShowsTwentyLinesAndHowManyMore() {
    WindowFixture f;
    std::string bytes;
    for (int i = 1; i <= 25; ++i) bytes += "P" + std::to_string(i) + " 1 60 3 4 5 6 7 8\r\n";
    Convert(f, bytes);
    QCOMPARE(f.window.messages.size(), 1u);
    const QString& text = f.window.messages[0].text;
    QVERIFY(text.contains(Q("Строка 20: минуты")));
    QVERIFY(!text.contains(Q("Строка 21:")));
    QVERIFY(text.endsWith(Q("…и ещё предупреждений: 5.")));
    QVERIFY(f.window.Button4->isEnabled());
  }

  // Each hand-written GSI source, converted and saved in the window, gives
  // the table the command line gives (the fixture's), or is refused with its
  // line and nothing to save.
  void gsiSourcesGiveTheirTablesOrAreRefused_data() {
    QTest::addColumn<int>("row");
    const auto& fixtures = kelvaro::test::GsiFixtures();
    for (std::size_t i = 0; i < fixtures.size(); ++i) QTest::newRow(fixtures[i].name) << static_cast<int>(i);
  }

  void gsiSourcesGiveTheirTablesOrAreRefused() {
    QFETCH(int, row);
    const kelvaro::test::GsiFixture& fixture = kelvaro::test::GsiFixtures()[static_cast<std::size_t>(row)];
    WindowFixture f;
    const std::string source = f.write("st1.gsi", fixture.source);
    f.window.FileNameEdit1->setText(Q(source));
    f.window.Button3->setEnabled(true);
    f.window.Button3->click();
    if (fixture.error_line != 0) {
      QVERIFY(!f.window.Button4->isEnabled());
      QCOMPARE(f.window.texts(MessageKind::kCritical).size(), std::size_t{1});
      const QString text = f.window.texts(MessageKind::kCritical).front();
      QVERIFY2(text.contains(QStringLiteral("Строка %1").arg(fixture.error_line)), qPrintable(text));
      return;
    }
    QVERIFY(f.window.Button4->isEnabled());
    f.window.Button4->click();
    QCOMPARE(kelvaro::test::ReadFile(source + ".csv"), fixture.table);
  }

  // The GSI reader's warnings come in the same Russian message.
  void gsiObservationsPassedOverAreToldInRussian() {
    WindowFixture f;
    for (const auto& fixture : kelvaro::test::GsiFixtures()) {
      if (std::string(fixture.name) != "IncompleteObservations") continue;
      Convert(f, fixture.source);
    }
    QCOMPARE(f.window.messages.size(), 1u);
    const QString& text = f.window.messages[0].text;
    QVERIFY2(text.contains(Q("Строка 3: в наблюдении GSI нет наклонного расстояния (WI 31), и строки таблицы оно не "
                             "даёт.")),
             qPrintable(text));
    QVERIFY(text.contains(Q("Строка 5: в наблюдении GSI нет номера точки (WI 11), и строки таблицы оно не даёт.")));
  }
};

QTEST_MAIN(WindowSuspiciousTest)
#include "window_suspicious_test.moc"
