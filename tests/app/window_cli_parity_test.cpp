// The command-line converter writes exactly the bytes the window's save step
// writes, for every fixture.
#include <QPushButton>
#include <QtTest>
#include <sys/wait.h>

#include <cstdlib>

#include "app/file_name_edit.h"
#include "tests/app/window_test_support.h"

using kelvaro::test::Q;
using kelvaro::test::ReadFile;
using kelvaro::test::WindowFixture;

// Each row's bytes go to a file in a fresh fixture and are converted first by the window's click
// handlers, called directly, then by the converter, run through the shell. The window's result is
// the expected value in both comparisons, so a change of output format passes here as long as both
// routes change together.
class WindowCliParityTest : public QObject {
  Q_OBJECT

 private slots:
  void cliWritesTheWindowsBytes_data() {
    QTest::addColumn<QByteArray>("source");
    const auto row = [](const char* name, const std::string& bytes) {
      QTest::newRow(name) << QByteArray::fromStdString(bytes);
    };
    row("shipped sample", ReadFile(KELVARO_SAMPLES "/station1.asc"));
    row("blank lines and spaces", "\n\n  P1   123 45 30 105.234 1.5 90 12 10  \n\n   \nP2 200 0 5 12 0 89 59 59\n\n");
    row("CR line breaks", "P1 123 45 30 105.234 1.5 90 12 10\rP2 200 0 5 12 0 89 59 59");
    // The last record's name is in Windows-1251 while "Репер12" is UTF-8, so the text as a whole
    // is not valid UTF-8. The name's digits are hex escapes too, because a plain digit after \xf0
    // would be read as part of that escape.
    row("names to quote, cut and keep", "A;B 1 2 3 4 5 6 7 8\r\nsay\"hi\" 1 2 3 4 5 6 7 8\r\n"
                                        "Репер12 1 2 3 4 5 6 7 8\r\nPt A 9 8 7 6 5 4 3 2\r\n"
                                        "\xd0\xe5\xef\xe5\xf0\x31\x32\x33\x34 0.5 2.5 -0.4 0.0005 -0.25 1e2 .5 5.\r\n");
    // An empty file is refused by both (suspicious_records_test, window_suspicious_test).
  }

  void cliWritesTheWindowsBytes() {
    QFETCH(QByteArray, source);
    WindowFixture f;
    const std::string path = f.write("st1.asc", source.toStdString());

    f.window.FileNameEdit1->setText(Q(path));
    f.window.Button3Click();
    f.window.Button4Click();
    // Read now, because the second converter run writes to this same path.
    const std::string from_window = ReadFile(path + ".csv");

    const std::string command = "'" KELVARO_CONVERT "' --stdout '" + path + "' > '" + f.path("cli.csv") + "'";
    const int status = std::system(command.c_str());
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ReadFile(f.path("cli.csv")), from_window);

    // Written next to the source, too, over the window's result.
    const int again = std::system(("'" KELVARO_CONVERT "' '" + path + "'").c_str());
    QCOMPARE(WEXITSTATUS(again), 0);
    QCOMPARE(ReadFile(path + ".csv"), from_window);
  }
};

QTEST_MAIN(WindowCliParityTest)
#include "window_cli_parity_test.moc"
