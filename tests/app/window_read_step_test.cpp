// The read step: Button1 loads the source into the left pane and proposes the
// result path.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "app/file_name_edit.h"
#include "app/pane_view.h"
#include "tests/app/window_test_support.h"

using kelvaro::MessageKind;
using kelvaro::test::Q;
using kelvaro::test::ShownText;
using kelvaro::test::WindowFixture;

class WindowReadStepTest : public QObject {
  Q_OBJECT

 private slots:
  void emptyPathAsksForAFile() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.window.Button2->setEnabled(false);
    f.window.Memo1->setPaneText("kept\r\n");
    f.window.FileNameEdit2->setText("previous.asc.csv");  // of a file read before
    f.window.Button4->setEnabled(true);
    f.window.Memo2->setFocus();

    f.window.Button1->click();

    QCOMPARE(f.window.messages.size(), 1u);
    QCOMPARE(f.window.messages[0].kind, MessageKind::kInformation);
    QCOMPARE(f.window.messages[0].text, QString("Необходимо выберать файл *.asc."));
    // The message box of a step shows the ordinary cursor, not the busy one.
    QCOMPARE(f.window.messages[0].cursor, std::optional(Qt::ArrowCursor));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(f.window.FileNameEdit1->hasFocus());
    QVERIFY(!f.window.Button2->isEnabled());
    QCOMPARE(f.window.Memo1->paneText(), std::string("kept\r\n"));
    // No source, so no result path, and nothing to save under one.
    QCOMPARE(f.window.FileNameEdit2->text(), QString());
    QVERIFY(!f.window.Button4->isEnabled());
  }

  // Anything but a regular file is refused before it is opened: a pipe would
  // freeze the window waiting for a writer, a device fill its memory.
  void unopenableSourceIsReported_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("folder") << "folder";
#ifndef _WIN32
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("device") << "device";
#endif
  }

  // The result path goes with the source that failed, so that nothing is saved
  // over the result of the file read before; the keyboard goes to the path,
  // all of it selected, for the user to mend or replace.
  void unopenableSourceIsReported() {
    QFETCH(QString, kind);
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    std::string source = f.path("st1.asc");
    if (kind == "folder") std::filesystem::create_directory(source);
#ifndef _WIN32
    if (kind == "pipe") QCOMPARE(::mkfifo(source.c_str(), 0600), 0);
#endif
    if (kind == "device") source = "/dev/zero";
    f.window.FileNameEdit1->setText(Q(source));
    f.window.FileNameEdit2->setText("previous.asc.csv");
    f.window.Button4->setEnabled(true);
    f.window.Button2->setEnabled(false);
    f.window.Memo1->setPaneText("old text\r\n");

    f.window.Button1->click();

    QCOMPARE(f.window.messages.size(), 1u);
    QCOMPARE(f.window.messages[0].kind, MessageKind::kCritical);
    const QString why =
        kind == "missing" ? QString("Файла по этому пути нет: проверьте путь или выберите файл кнопкой справа от поля.")
                          : QString("Это не файл, а папка, устройство или канал: выберите файл *.asc.");
    QCOMPARE(f.window.messages[0].text, Q("Unable to open file \"" + source + "\"\n\n") + why);
    QCOMPARE(f.window.messages[0].cursor, std::nullopt);
    QCOMPARE(f.window.Memo1->paneText(), std::string());
    QVERIFY(!f.window.Button2->isEnabled());
    QCOMPARE(f.window.FileNameEdit2->text(), QString());
    QVERIFY(!f.window.Button4->isEnabled());
    QVERIFY(f.window.Button1->isEnabled());
    QCOMPARE(QApplication::focusWidget(), f.window.FileNameEdit1->focusProxy());
    QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectedText(), Q(source));
  }

  // Explorer's "Copy as path" quotes the path; a mail or a chat adds a space
  // or a line break. The read takes the path without them, and the field
  // shows it so.
  void aPastedPathIsReadWithoutQuotesAndWhiteSpace_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("quoted") << "\"" << "\"";
    QTest::newRow("line break after") << "" << "\r\n";
    QTest::newRow("spaces and quotes") << "  \"" << "\" \n";
  }

  void aPastedPathIsReadWithoutQuotesAndWhiteSpace() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    WindowFixture f;
    const std::string source = f.write("Съёмка 1.asc", "P1 1 2 3 4 5 6 7 8\r\n");
    f.window.FileNameEdit1->setText(before + Q(source) + after);

    f.window.Button1->click();

    QVERIFY(f.window.messages.empty());
    QCOMPARE(f.window.Memo1->paneText(), std::string("P1 1 2 3 4 5 6 7 8\r\n"));
    QCOMPARE(f.window.FileNameEdit1->text(), Q(source));
    QCOMPARE(f.window.FileNameEdit2->text(), Q(source + ".csv"));
  }

  // `kelvaro FILE` (Explorer's "Open with", a file dropped on the icon): the
  // file is read as a click on the read button reads it, and a file that
  // cannot be read is reported as that click reports it.
  void aFileGivenOnTheCommandLineIsRead() {
    WindowFixture f;
    const std::string source = f.write("Съёмка 1.asc", "P1 1 2 3 4 5 6 7 8\r\n");

    f.window.openSourceFile(Q(source));

    QVERIFY(f.window.messages.empty());
    QCOMPARE(f.window.FileNameEdit1->text(), Q(source));
    QCOMPARE(f.window.Memo1->paneText(), std::string("P1 1 2 3 4 5 6 7 8\r\n"));
    QCOMPARE(f.window.FileNameEdit2->text(), Q(source + ".csv"));
    QVERIFY(f.window.Button2->isEnabled());

    const std::string missing = f.path("нет такого.asc");
    f.window.openSourceFile(Q(missing));

    QCOMPARE(f.window.messages.size(), 1u);
    QCOMPARE(f.window.messages[0].kind, MessageKind::kCritical);
    const QString report = f.window.messages[0].text;
    QVERIFY2(report.startsWith(Q("Unable to open file \"" + missing + "\"\n\nФайла по этому пути нет")), qPrintable(report));
    QCOMPARE(f.window.FileNameEdit1->text(), Q(missing));
    QCOMPARE(f.window.FileNameEdit2->text(), QString());
  }

  void lineBreaksBecomeCrLf_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("pane");
    QTest::newRow("lf only") << QByteArray("P1 1\nP2 2\n") << QByteArray("P1 1\r\nP2 2\r\n");
    QTest::newRow("cr only") << QByteArray("P1 1\rP2 2\r") << QByteArray("P1 1\r\nP2 2\r\n");
    QTest::newRow("cr lf") << QByteArray("P1 1\r\nP2 2\r\n") << QByteArray("P1 1\r\nP2 2\r\n");
    QTest::newRow("mixed, no final break") << QByteArray("P1\nP2\rP3\r\nP4") << QByteArray("P1\r\nP2\r\nP3\r\nP4");
    QTest::newRow("empty lines kept") << QByteArray("\n\nP1\n") << QByteArray("\r\n\r\nP1\r\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray();
  }

  void lineBreaksBecomeCrLf() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, pane);
    WindowFixture f;
    const std::string source = f.write("st1.asc", file.toStdString());
    f.window.FileNameEdit1->setText(Q(source));
    f.window.Button2->setEnabled(false);

    f.window.Button1->click();

    QVERIFY(f.window.messages.empty());
    QCOMPARE(f.window.Memo1->paneText(), pane.toStdString());
    QVERIFY(f.window.Button2->isEnabled());
    QCOMPARE(f.window.FileNameEdit2->text(), Q(source + ".csv"));

    // A second read leaves everything as the first did.
    f.window.Button1->click();
    QCOMPARE(f.window.Memo1->paneText(), pane.toStdString());
    QCOMPARE(f.window.FileNameEdit2->text(), Q(source + ".csv"));
  }

  // Records after a Ctrl-Z are not read: the read says so once, with the
  // Ctrl-Z's line, and the normalize and the CSV step that read the source
  // again after it do not repeat it; the conversion goes on with the records
  // before it.
  void aCtrlZBeforeMoreRecordsIsToldOnce_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");  // 0: nothing to tell
    QTest::newRow("records after it") << QByteArray("P1 1 2 3 4 5 6 7 8\r\nP2 1 2 3 4 5 6 7 8\r\n\x1aP3 1 2 3 4 5 6 7 8\r\n")
                                      << 3;
    QTest::newRow("in a record's line") << QByteArray("P1 1 2 3 4 5 6 7 8\x1a\r\nP2 1 2 3 4 5 6 7 8\r\n") << 1;
    QTest::newRow("only blanks after it") << QByteArray("P1 1 2 3 4 5 6 7 8\r\n\x1a\r\n \x1a") << 0;
  }

  void aCtrlZBeforeMoreRecordsIsToldOnce() {
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    WindowFixture f;
    f.window.FileNameEdit1->setText(Q(f.write("st1.asc", file.toStdString())));

    f.window.Button1->click();
    f.window.Button2->click();
    f.window.Button3->click();

    const std::vector<QString> told = f.window.texts(MessageKind::kInformation);
    if (line == 0) {
      QVERIFY(told.empty());
    } else {
      QCOMPARE(told, std::vector<QString>{QString("Файл заканчивается символом Ctrl-Z в строке %1: строки после него не "
                                                  "преобразуются. Проверьте, что файл скопирован целиком.")
                                              .arg(line)});
    }
    QVERIFY(f.window.texts(MessageKind::kCritical).empty());
    QVERIFY(f.window.Memo2->paneText().starts_with("P1      ;   1;  2;  3;"));
    QVERIFY(f.window.Button4->isEnabled());

    // A read of its own, after the save, tells again.
    f.window.Button4->click();
    f.window.Button1->click();
    const std::vector<QString> all = f.window.texts(MessageKind::kInformation);
    QCOMPARE(std::count_if(all.begin(), all.end(), [](const QString& text) { return text.contains("Ctrl-Z"); }),
             std::ptrdiff_t(told.size() * 2));
  }

  // Nothing after a Ctrl-Z takes part in judging a source's encoding: a UTF-8
  // source with a stray byte after it keeps its names' eight letters.
  void bytesAfterACtrlZDecideNoEncoding() {
    WindowFixture f;
    f.window.FileNameEdit1->setText(Q(f.write("st1.asc", "Точка1 1 2 3 4 5 6 7 8\r\n\x1a\xff")));

    f.window.Button2->click();

    QCOMPARE(f.window.Memo1->paneText(), std::string("Точка1     1  2  3     4.000  5.000   6  7  8\r\n"));
    QCOMPARE(ShownText(*f.window.Memo1), QString("Точка1     1  2  3     4.000  5.000   6  7  8\n"));
  }

  void windows1251SourceKeepsItsBytes() {
    WindowFixture f;
    const std::string bytes = "\xD2\xEE\xF7\xEA\xE0 1 2\n\xCF\xF3\xED\xEA\xF2 3 4\n";
    const std::string source = f.write("Точки.asc", bytes);
    f.window.FileNameEdit1->setText(Q(source));

    f.window.Button1->click();

    QVERIFY(f.window.messages.empty());
    QCOMPARE(f.window.Memo1->paneText(), std::string("\xD2\xEE\xF7\xEA\xE0 1 2\r\n\xCF\xF3\xED\xEA\xF2 3 4\r\n"));
    QCOMPARE(ShownText(*f.window.Memo1), QString("Точка 1 2\nПункт 3 4\n"));
    QCOMPARE(f.window.FileNameEdit2->text(), Q(source + ".csv"));
  }
};

QTEST_MAIN(WindowReadStepTest)
#include "window_read_step_test.moc"
