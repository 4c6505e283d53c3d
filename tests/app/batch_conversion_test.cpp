// kelvaro --convert: Explorer's conversion of a selection, every file in one
// run and one Russian message at the end, here added to a file instead of
// shown (KELVARO_BATCH_REPORT).
#include <QtTest>
#include <filesystem>

#include "app/batch_conversion.h"
#include "convert/file_path.h"
#include "convert/io_error.h"
#include "tests/app/window_test_support.h"
#include "tests/cli/good_export.h"

using kelvaro::test::Q;
using kelvaro::test::ReadFile;
using kelvaro::test::TempDir;
using kelvaro::test::WriteFile;

class BatchConversionTest : public QObject {
  Q_OBJECT

  // Runs the batch conversion with `arguments`, returning its exit status and
  // the message it gave.
  static int Run(const TempDir& dir, const QStringList& arguments, QString& message) {
    const std::string report = dir / "report.txt";
    qputenv("KELVARO_BATCH_REPORT", QByteArray::fromStdString(report));
    const int status = kelvaro::RunBatchConversion(arguments);
    qunsetenv("KELVARO_BATCH_REPORT");
    message = Q(ReadFile(report));
    std::filesystem::remove(kelvaro::FilePath(report));
    return status;
  }

 private slots:
  // Every file converted, the good ones whatever the bad ones; one message
  // that counts them and names each failure with its file, line and reason.
  void convertsEveryFileAndReportsEachFailureOnce() {
    TempDir dir;
    std::filesystem::create_directory(kelvaro::FilePath(dir / "Съёмка 2026"));
    const std::string good = dir / "Съёмка 2026/st1.asc";
    const std::string bad = dir / "Съёмка 2026/st2.asc";
    const std::string missing = dir / "Съёмка 2026/нет.asc";
    WriteFile(good, kelvaro::test::kGood);
    WriteFile(bad, "P1 123 45 30 105.234 1.5 90 12 10\r\nP2 200 0 5 12,5 0 89 59 59\r\n");

    QString message;
    QCOMPARE(Run(dir, {Q(good), Q(bad), Q(missing)}, message), 1);

    QCOMPARE(ReadFile(good + ".csv"), kelvaro::test::kGoodCsv);
    QVERIFY(!std::filesystem::exists(kelvaro::FilePath(bad + ".csv")));
    QVERIFY2(message.startsWith("Преобразовано файлов: 1 из 3. Таблицы сохранены рядом с исходными "
                                "файлами, к имени добавлено .csv.\n\nНе преобразованы:\n\n" +
                                Q(bad) + "\nОшибка: Invalid input (код 106)."
                                "\n\nСтрока 2 исходного файла:\nP2 200 0 5 12,5 0 89 59 59\n\nВ числе «12,5»"),
             qPrintable(message));
    QVERIFY2(message.contains("\n\n" + Q(missing) + "\nUnable to open file \"" + Q(missing) + "\"\n\nФайла по этому "
                              "пути нет"),
             qPrintable(message));
    QCOMPARE(message.count("\n---\n"), 1);
  }

  // Records after a Ctrl-Z are not converted: the message says so, as the
  // window's read does.
  void aCtrlZBeforeMoreRecordsIsTold() {
    TempDir dir;
    const std::string source = dir / "st1.asc";
    WriteFile(source, "P1 123 45 30 105.234 1.5 90 12 10\r\n\x1aP2 200 0 5 12 0 89 59 59\r\n");
    QString message;
    QCOMPARE(Run(dir, {Q(source)}, message), 0);
    QCOMPARE(message, "Преобразовано файлов: 1 из 1. Таблицы сохранены рядом с исходными файлами, "
                      "к имени добавлено .csv.\n\n" +
                          Q(source) +
                          "\nФайл заканчивается символом Ctrl-Z в строке 2: строки после него не преобразованы. "
                          "Проверьте, что файл скопирован целиком.\n---\n");
  }

  void makesWorkbooksWithXlsx() {
    TempDir dir;
    const std::string good = dir / "st1.asc";
    WriteFile(good, kelvaro::test::kGood);
    QString message;
    QCOMPARE(Run(dir, {"--xlsx", Q(good)}, message), 0);
    QCOMPARE(message, QString("Преобразовано файлов: 1 из 1. Книги Excel сохранены рядом с исходными файлами, "
                              "к имени добавлено .xlsx."
                              "\n---\n"));
    QCOMPARE(ReadFile(good + ".xlsx").substr(0, 2), std::string("PK"));
    QVERIFY(!std::filesystem::exists(kelvaro::FilePath(good + ".csv")));
  }

  // Workbooks that exist are replaced only after one question for the
  // whole selection; without a yes their sources are left out and told.
  void existingWorkbooksAreReplacedOnlyAfterOneQuestion() {
    TempDir dir;
    const std::string done = dir / "st1.asc";
    const std::string edited = dir / "st2.asc";
    const std::string fresh = dir / "st3.asc";
    for (const std::string& source : {done, edited, fresh}) WriteFile(source, kelvaro::test::kGood);
    WriteFile(done + ".xlsx", "mine");
    WriteFile(edited + ".xlsx", "mine too");

    for (const bool replace : {false, true}) {
      std::filesystem::remove(kelvaro::FilePath(fresh + ".xlsx"));
      QStringList questions;
      const auto ask = [&](const QString& question) {
        questions << question;
        return replace;
      };
      const std::string report = dir / "report.txt";
      qputenv("KELVARO_BATCH_REPORT", QByteArray::fromStdString(report));
      QCOMPARE(kelvaro::RunBatchConversion({"--xlsx", Q(done), Q(edited), Q(fresh)}, ask), 0);
      qunsetenv("KELVARO_BATCH_REPORT");
      const QString message = Q(ReadFile(report));
      std::filesystem::remove(kelvaro::FilePath(report));

      QCOMPARE(questions.size(), qsizetype{1});
      QVERIFY2(questions[0].startsWith("Книги Excel уже есть (2):\n" + Q(done) + ".xlsx\n" + Q(edited) + ".xlsx\n"),
               qPrintable(questions[0]));
      QCOMPARE(ReadFile(fresh + ".xlsx").substr(0, 2), std::string("PK"));
      if (replace) {
        QCOMPARE(ReadFile(edited + ".xlsx").substr(0, 2), std::string("PK"));
        QVERIFY2(message.startsWith("Преобразовано файлов: 3 из 3."), qPrintable(message));
      } else {
        QCOMPARE(ReadFile(edited + ".xlsx"), std::string("mine too"));
        QCOMPARE(ReadFile(done + ".xlsx"), std::string("mine"));
        QVERIFY2(message.startsWith("Преобразовано файлов: 1 из 3. Книги Excel сохранены рядом с исходными "
                                    "файлами, к имени добавлено .xlsx.\n\nНе преобразованы, чтобы не заменять "
                                    "уже готовые книги Excel: 2."),
                 qPrintable(message));
      }
    }
    // A table is replaced without a question, as the command line does.
    QString message;
    QCOMPARE(Run(dir, {Q(done)}, message), 0);
    QVERIFY2(!message.contains("Заменить"), qPrintable(message));
  }

  void noFileIsAnErrorOfItsOwn() {
    TempDir dir;
    QString message;
    QCOMPARE(Run(dir, {"--xlsx"}, message), 2);
    QVERIFY2(message.startsWith("Не выбран ни один файл *.asc"), qPrintable(message));
  }

  // A long selection of bad files: the message names the first ones and
  // counts the rest, so that it fits a screen.
  void manyFailuresAreCounted() {
    const std::vector<kelvaro::BatchFailure> failures(
        12, {"x.asc", std::make_exception_ptr(kelvaro::FileOpenError("x.asc"))});
    const QString message = kelvaro::BatchReport(12, failures, false);
    QVERIFY(message.startsWith("Преобразовано файлов: 0 из 12.\n\nНе преобразованы:"));
    QCOMPARE(message.count("\n\nx.asc\n"), qsizetype{10});
    QVERIFY(message.endsWith("…и ещё файлов: 2."));
  }
};

QTEST_MAIN(BatchConversionTest)
#include "batch_conversion_test.moc"
