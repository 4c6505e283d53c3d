// The error report as the user reads it: the error, the source line of a bad
// record, and of a very long line only a readable beginning.
#include <QtTest>
#include <exception>
#include <new>
#include <string>

#include "app/error_report.h"
#include "convert/io_error.h"
#include "tests/support/test_files.h"

using kelvaro::DescribeError;
using kelvaro::IoError;
using kelvaro::test::TempDir;
using kelvaro::test::WriteFile;

namespace {

const QString kEllipsis = QStringLiteral("…");

QString ReportForLine(const std::string& source, std::size_t line) {
  IoError error(106);
  error.set_line(line);
  return DescribeError(std::make_exception_ptr(error), source);
}

}  // namespace

class ErrorReportTest : public QObject {
  Q_OBJECT

 private slots:
  // Lines whose breaks were lost can be megabytes long; the report shows the
  // first 200 characters, never part of one, in the encoding the panes use.
  void aLongLineIsCutAtTwoHundredCharacters_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");

    QByteArray megabyte;
    while (megabyte.size() < 1024 * 1024) megabyte += "P1 123 45 30 105.234 1.5 90 12 10 ";
    megabyte += "P2 200 0 5 12,5 0 89 59 59";
    QTest::newRow("a megabyte line") << megabyte << QString::fromLatin1(megabyte.left(200)) + kEllipsis;
    QTest::newRow("200 characters, whole") << QByteArray(200, 'x') << QString(200, 'x');
    QTest::newRow("201 characters") << QByteArray(201, 'x') << QString(200, 'x') + kEllipsis;
    QTest::newRow("UTF-8 Cyrillic")  // two bytes a letter
        << QString("Точка").repeated(60).toUtf8() << QString("Точка").repeated(40) + kEllipsis;
    QTest::newRow("Windows-1251 Cyrillic")  // one byte a letter
        << QByteArray("\xD2\xEE\xF7\xEA\xE0").repeated(60) << QString("Точка").repeated(40) + kEllipsis;
    QTest::newRow("a four-byte character at the cut")  // one character, two UTF-16 units
        << QByteArray(199, 'a') + "\xF0\x9F\x98\x80" + "b" << QString(199, 'a') + QString("😀") + kEllipsis;
    QTest::newRow("a UTF-8 line cut within a character")  // 801 bytes
        << "a" + QString("Ж").repeated(400).toUtf8() << "a" + QString("Ж").repeated(199) + kEllipsis;
  }

  void aLongLineIsCutAtTwoHundredCharacters() {
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    TempDir dir;
    const std::string source = dir / "st1.asc";
    WriteFile(source, "P0 1 2 3 4 5 6 7 8\r\nP1 1 2 3 4 5 6 7 8\n" + line.toStdString() + "\r\nP3 1 2 3 4 5 6 7 8\r\n");

    QCOMPARE(ReportForLine(source, 3), "Ошибка: Invalid input (код 106).\n\nСтрока 3 исходного файла:\n" + shown);
  }

  // The file errors keep the texts fixed in English; the system's own become
  // Russian sentences that say what to do.
  void errorsOtherThanARecord() {
    const auto report = [](auto error) { return DescribeError(std::make_exception_ptr(error), "st1.asc"); };
    QCOMPARE(report(kelvaro::FileOpenError("st1.asc")), QString("Unable to open file \"st1.asc\""));
    QCOMPARE(report(kelvaro::FileCreateError("st1.asc.csv")), QString("Unable to create file \"st1.asc.csv\""));
    QCOMPARE(report(kelvaro::SourceChangedError("st1.asc")),
             QString("File \"st1.asc\" changed while it was being read\n\nФайл изменился, пока его читали: его, "
                     "видимо, ещё записывают или копируют. Дождитесь конца записи и повторите шаг."));
    QCOMPARE(report(IoError(101)), QString("Ошибка: Disk Full (код 101)."));
    QCOMPARE(report(std::bad_alloc()),
             QString("Ошибка: не хватило памяти. Закройте другие программы и повторите шаг."));
    QCOMPARE(report(kelvaro::ReportedError("Ошибка: так и показать.")), QString("Ошибка: так и показать."));
  }
};

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
