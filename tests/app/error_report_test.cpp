// The error report as the user reads it: the error's own text, the source
// line of a bad record (of a very long line only a readable beginning), and
// one Russian sentence on what is wrong and what to do.
#include <QDir>
#include <QPushButton>
#include <QtTest>
#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "app/error_report.h"
#include "app/file_name_edit.h"
#include "convert/io_error.h"
#include "tests/app/window_test_support.h"
#include "workbook/table_workbook.h"

using kelvaro::DescribeError;
using kelvaro::IoError;
using kelvaro::MessageKind;
using kelvaro::ShownIn;
using kelvaro::StepWrites;
using kelvaro::test::Q;
using kelvaro::test::TempDir;
using kelvaro::test::WindowFixture;
using kelvaro::test::WriteFile;

namespace {

// Stands in an expected text only where something was cut off; a line of exactly 200 characters is
// expected without it.
const QString kEllipsis = QStringLiteral("…");
// Names the two buttons to press in order after mending the source. The advice for damaged
// records, changed sources and work files shares it, so a renamed button is changed here once.
const QString kSteps = QStringLiteral("нажмите «Упорядочить файл 00.asc», затем «Копировать для *.asc.csv»");
// Starts with a space because it is joined straight onto a sentence. It is built from kSteps
// during static initialization, so it has to stay below it.
const QString kMend = " в этой строке исходного файла и " + kSteps + ".";

// Makes an error that carries a line number but no fault or token. DescribeError therefore has to
// fetch the line's text from the source itself and can only give the general sentence on what a
// record needs. The line is set before make_exception_ptr, which copies the error.
QString ReportForLine(const std::string& source, std::size_t line) {
  IoError error(106);
  error.set_line(line);
  return DescribeError(std::make_exception_ptr(error), source);
}

}  // namespace

// Each test has a _data slot of the same name that fills its table, and Qt Test runs the test once
// for each row. The long-line and other-error tests hand DescribeError an error they made
// themselves; the refused-record test gets its report by clicking in a real window.
class ErrorReportTest : public QObject {
  Q_OBJECT

 private slots:
  // Lines whose breaks were lost can be megabytes long; the report shows the
  // first 200 characters, never part of one, in the encoding the panes use.
  void aLongLineIsCutAtTwoHundredCharacters_data() {
    // Bytes, not a QString, so that a row can hold Windows-1251 as well as UTF-8.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");

    // The piece is 34 bytes, so the loop ends at 30841 pieces, or 1048594 bytes, the first
    // multiple past a megabyte.
    QByteArray megabyte;
    while (megabyte.size() < 1024 * 1024) megabyte += "P1 123 45 30 105.234 1.5 90 12 10 ";
    // A decimal comma far beyond the cut. It must not show up in the report, neither in the quoted
    // beginning nor in the explanation, since the error names no fault.
    megabyte += "P2 200 0 5 12,5 0 89 59 59";
    QTest::newRow("a megabyte line") << megabyte << QString::fromLatin1(megabyte.left(200)) + kEllipsis;
    // With the next row this fixes the limit from both sides: 200 characters stay whole, and one
    // more brings the cut and the ellipsis.
    QTest::newRow("200 characters, whole") << QByteArray(200, 'x') << QString(200, 'x');
    QTest::newRow("201 characters") << QByteArray(201, 'x') << QString(200, 'x') + kEllipsis;
    // 300 letters in 600 bytes. The 200 letters shown take 400 bytes, so a limit counted in bytes
    // would show only 100 of them.
    QTest::newRow("UTF-8 Cyrillic")  // two bytes a letter
        << QString("Точка").repeated(60).toUtf8() << QString("Точка").repeated(40) + kEllipsis;
    // The same word in bytes that are not valid UTF-8: D2 opens a two-byte character, but EE
    // cannot continue it. The 300 bytes are 300 letters, of which 200 are shown.
    QTest::newRow("Windows-1251 Cyrillic")  // one byte a letter
        << QByteArray("\xD2\xEE\xF7\xEA\xE0").repeated(60) << QString("Точка").repeated(40) + kEllipsis;
    // The 199 letters and the emoji make 200 characters but 201 UTF-16 units. Cutting at 200 units
    // would leave half a surrogate pair; the right cut keeps the emoji and drops only the "b".
    QTest::newRow("a four-byte character at the cut")  // one character, two UTF-16 units
        << QByteArray(199, 'a') + "\xF0\x9F\x98\x80" + "b" << QString(199, 'a') + QString("😀") + kEllipsis;
    // The single "a" shifts each two-byte letter to an odd offset, so a read that stops after an
    // even number of bytes ends inside a letter. Such a torn end must not make the line pass for
    // Windows-1251. The 200 characters shown are the "a" and 199 letters.
    QTest::newRow("a UTF-8 line cut within a character")  // 801 bytes
        << "a" + QString("Ж").repeated(400).toUtf8() << "a" + QString("Ж").repeated(199) + kEllipsis;
  }

  void aLongLineIsCutAtTwoHundredCharacters() {
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    TempDir dir;
    const std::string source = dir / "st1.asc";
    WriteFile(source, "P0 1 2 3 4 5 6 7 8\r\nP1 1 2 3 4 5 6 7 8\n" + line.toStdString() + "\r\nP3 1 2 3 4 5 6 7 8\r\n");

    // Three parts with blank lines between them: the error's text, the quoted line and the advice.
    // The advice is the same for each row because ReportForLine gives no fault.
    QCOMPARE(ReportForLine(source, 3), "Ошибка: Invalid input (код 106).\n\nСтрока 3 исходного файла:\n" + shown +
                                           "\n\nЗапись не прочитана, а нужны имя точки и восемь чисел через пробел: "
                                           "исправьте запись" + kMend);
  }

  // Each way a record is refused, said with its token, as a click on
  // Копировать reports it: by the normalize step, or for a value too wide by
  // the CSV step.
  void aRefusedRecordIsExplained_data() {
    // Raw bytes again, for the row whose word is in Windows-1251.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("explanation");
    // The advice spells out the corrected number, made from the token by turning its comma into a
    // point.
    QTest::newRow("decimal comma")
        << QByteArray("P2 200 0 5 12,5 0 89 59 59")
        << "В числе «12,5» дробная часть отделена запятой, а нужна точка: напишите «12.5»" + kMend;
    // Seven numbers follow the name. With the next row it also checks the Russian plural: 7 takes
    // "чисел", 3 takes "числа".
    QTest::newRow("seven numbers")
        << QByteArray("P2 200 0 5 12 0 89 59")
        << "После «P2» в записи только 7 чисел вместо восьми: допишите недостающие числа" + kMend;
    QTest::newRow("three numbers")
        << QByteArray("P2 200 0 5")
        << "После «P2» в записи только 3 числа вместо восьми: допишите недостающие числа" + kMend;
    // The place counts numbers only, not the name: 200 is the first, 0 the second and abc the
    // third.
    QTest::newRow("not a number") << QByteArray("P2 200 0 abc 12 0 89 59 59")
                                  << "«abc» стоит на месте 3-го числа, но это не число: исправьте его" + kMend;
    // The token has to be decoded like the quoted line: CC E8 ED is "Мин" in Windows-1251 and is
    // not valid UTF-8.
    QTest::newRow("a word in Windows-1251") << QByteArray("P2 200 0 5 12 0 89 59 \xcc\xe8\xed")
                                            << "«Мин» стоит на месте 8-го числа, но это не число: исправьте его" + kMend;
    // Eight tokens, all numeric. Read plainly, 1014 would be the name with seven numbers after it,
    // as in the "seven numbers" row; a name that is itself a number has to lead to this other
    // explanation.
    QTest::newRow("no name") << QByteArray("1014 65 30 7 34.713 1.600 94 6")
                             << "В записи только восемь чисел и нет имени точки — похоже, пропущено одно число и имя "
                                "прочитано как число: допишите недостающее число" + kMend;
    // 1234567.891 is a valid number of 11 characters, one more than its column of 10 holds. The
    // sentence asks for a check of the digits instead of a plain correction, so it ends in kSteps
    // without kMend.
    QTest::newRow("too wide") << QByteArray("P2 200 0 5 1234567.891 0 89 59 59")
                              << "Значение «1234567.891» (4-е число) не помещается в свой столбец шириной 10 знаков и "
                                 "сливается с числом перед ним: проверьте в этой строке исходного файла, нет ли в "
                                 "нём лишних цифр, и " + kSteps + ".";
    // Only the last separator is a tab, and the token named is the one after it. The advice covers
    // the whole file, because the other lines may be separated the same way.
    QTest::newRow("tab") << QByteArray("P2 200 0 5 12 0 89 59\t59")
                         << "Перед «59» вместо пробела стоит табуляция или другой невидимый знак: разделите столбцы "
                            "пробелами во всём файле (в этой строке и в остальных) и " + kSteps + ".";
    // Well formed as a number, but a double ends near 1.8e308, so it needs a sentence of its own
    // and not the one for "abc".
    QTest::newRow("beyond a double") << QByteArray("P2 200 0 5 1e999 0 89 59 59")
                                     << "Число «1e999» выходит за допустимые пределы: исправьте его" + kMend;
    // The 300 digits pass the limit of 255 characters. The report quotes the first 40 and an
    // ellipsis, so a huge token cannot swamp the sentence.
    QTest::newRow("300 digits") << "P2 200 0 5 12 0 89 59 " + QByteArray(300, '7')
                                << "Значение «" + QString(40, '7') + "…» длиннее 255 знаков и не может быть числом: "
                                   "исправьте его" + kMend;
    // Two words and no number: the explanation names the last word, after which the numbers were
    // expected, and allows that the wrong file was chosen.
    QTest::newRow("no number") << QByteArray("Журнал съёмки")
                               << "После «съёмки» в записи нет ни одного числа, а нужно восемь: проверьте, тот ли это "
                                  "файл, или исправьте запись" + kMend;
  }

  void aRefusedRecordIsExplained() {
    QFETCH(QByteArray, record);
    QFETCH(QString, explanation);
    WindowFixture f;
    const std::string source = f.write("st1.asc", "P1 1 2 3 4 5 6 7 8\r\n" + record.toStdString() + "\r\n");
    f.window.FileNameEdit1->setText(Q(source));
    // Clicking a disabled button does nothing in Qt, and this test goes straight to the copy step
    // without the clicks before it.
    f.window.Button3->setEnabled(true);

    f.window.Button3->click();

    // Read as soon as click() returns, so the step must have reported by then. The count is
    // compared before reports[0] is touched: a failed QCOMPARE leaves the test, so an empty list
    // is never indexed.
    const std::vector<QString> reports = f.window.texts(MessageKind::kCritical);
    QCOMPARE(reports.size(), 1u);
    QVERIFY2(reports[0].startsWith("Ошибка: Invalid input (код 106).\n\nСтрока 2 исходного файла:\n"),
             qPrintable(reports[0]));
    // Splitting at blank lines gives the error's text as part 0, the quoted line as part 1 and the
    // explanation from part 2 to the end. The quoted line itself is not compared here.
    QCOMPARE(reports[0].section("\n\n", 2), explanation);
  }

  // The errors of files, the work folder and memory; the file errors keep
  // their texts fixed in English.
  void everyOtherErrorIsExplained_data() {
    // A key, not shown to the user: the test's if chain turns it into files on disk and an
    // exception.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("report");  // %source, %result: the paths as the test made them;
                                                 // %1: the test's folder; %2: its folder "gone", as the system writes it
    // The same error after a file manager's run, whose advice names no control
    // of the window; empty for the work files, which only the window writes.
    QTest::addColumn<QString>("run");
    // The error is made exactly as in the "source unreadable" row. Only the disk differs, with no
    // file here and one there, and that has to decide the sentence.
    QTest::newRow("source missing")
        << "missing source"
        << "Unable to open file \"%source\"\n\nФайла по этому пути нет: проверьте путь или выберите файл кнопкой "
           "справа от поля."
        << "Unable to open file \"%source\"\n\nФайла по этому пути нет: его, видимо, переименовали, перенесли или "
           "удалили. Выберите файл там, где он теперь, и преобразуйте его снова.";
    QTest::newRow("source is a folder")
        << "folder as source"
        << "Unable to open file \"%source\"\n\nЭто не файл, а папка, устройство или канал: выберите файл *.asc."
        << "Unable to open file \"%source\"\n\nЭто не файл, а папка, устройство или канал: выберите файл *.asc.";
    QTest::newRow("source unreadable")
        << "unreadable source"
        << "Unable to open file \"%source\"\n\nФайл есть, но прочитать его не удалось: проверьте права на "
           "чтение, закройте программу, которая держит файл открытым, и нажмите кнопку снова."
        << "Unable to open file \"%source\"\n\nФайл есть, но прочитать его не удалось: проверьте права на "
           "чтение, закройте программу, которая держит файл открытым, и преобразуйте файл снова.";
    // The folder named is the missing one itself, so the user sees which disk or directory to
    // bring back.
    QTest::newRow("result folder missing")
        << "result folder missing"
        << "Unable to create file \"%result\"\n\nПапки «%2» больше нет (может быть, отключён диск "
           "или флешка): верните её или прочитайте файл *.asc из другой папки."
        << "Unable to create file \"%result\"\n\nПапки «%2» больше нет (может быть, отключён диск "
           "или флешка): верните её и преобразуйте файл снова.";
    QTest::newRow("a folder in the result's place")
        << "folder as result"
        << "Unable to create file \"%result\"\n\nНа месте файла результата стоит папка с тем же именем: "
           "переименуйте её и сохраните снова."
        << "Unable to create file \"%result\"\n\nНа месте файла результата стоит папка с тем же именем: "
           "переименуйте её и преобразуйте файл снова.";
    QTest::newRow("result read-only")
        << "read-only result"
        << "Unable to create file \"%result\"\n\nПрежний файл результата защищён от записи (только для "
           "чтения): снимите этот атрибут или удалите файл и сохраните снова."
        << "Unable to create file \"%result\"\n\nПрежний файл результата защищён от записи (только для "
           "чтения): снимите этот атрибут или удалите файл и преобразуйте файл снова.";
    QTest::newRow("result folder read-only")
        << "read-only folder"
        << "Unable to create file \"%result\"\n\nВ папку «%1» нельзя записывать (нет прав или диск только "
           "для чтения): скопируйте файл *.asc в другую папку и прочитайте его оттуда."
        << "Unable to create file \"%result\"\n\nВ папку «%1» нельзя записывать (нет прав или диск только "
           "для чтения): скопируйте файл *.asc в другую папку и преобразуйте его там.";
    // Code 101 appears again under "work folder full". The first line is the same in both; the
    // StepWrites argument decides whether the advice is about the result's disk or the temporary
    // folder.
    QTest::newRow("result disk full")
        << "result disk full"
        << "Ошибка: Disk Full (код 101).\n\nНа диске результата нет места или файл больше, чем там можно: "
           "освободите место и сохраните снова (прежний файл результата не изменён)."
        << "Ошибка: Disk Full (код 101).\n\nНа диске результата нет места или файл больше, чем там можно: "
           "освободите место и преобразуйте файл снова (прежний файл результата не изменён).";
    QTest::newRow("result disk write-protected")
        << "result write-protected"
        << "Ошибка: Unknown Run-Time error : 150 (код 150).\n\nДиск результата защищён от записи: снимите защиту "
           "или скопируйте файл *.asc на другой диск и прочитайте его оттуда."
        << "Ошибка: Unknown Run-Time error : 150 (код 150).\n\nДиск результата защищён от записи: снимите защиту "
           "или скопируйте файл *.asc на другой диск и преобразуйте его там.";
    QTest::newRow("work folder full")
        << "work disk full"
        << "Ошибка: Disk Full (код 101).\n\nНа диске временной папки не хватило места для рабочих файлов "
           "программы: освободите место и " + kSteps + "."
        << "";
    QTest::newRow("work folder closed")
        << "work access denied"
        << "Ошибка: Access denied (код 5).\n\nВо временную папку программы нельзя записывать: проверьте права на "
           "неё (и что диск не защищён от записи) и " + kSteps + "."
        << "";
    QTest::newRow("work file gone")
        << "work file missing"
        << "Ошибка: File not found (код 2).\n\nРабочий файл во временной папке программы недоступен: проверьте, "
           "что временная папка есть и доступна для записи, и " + kSteps + "."
        << "";
    // The one report here in a single paragraph: the error's text and the advice follow each other
    // with no blank line.
    QTest::newRow("too little memory")
        << "memory"
        << "Ошибка: не хватило памяти. Закройте другие программы и нажмите ту же кнопку (или выберите ту же команду) "
           "снова."
        << "Ошибка: не хватило памяти. Закройте другие программы и преобразуйте файл снова.";
    QTest::newRow("source held open by another program")
        << "source in use"
        << "File \"%source\" is open in another program\n\nФайл открыт в другой программе (например, в Excel), и "
           "она не даёт его читать: закройте файл в той программе и нажмите кнопку снова."
        << "File \"%source\" is open in another program\n\nФайл открыт в другой программе (например, в Excel), и "
           "она не даёт его читать: закройте файл в той программе и преобразуйте файл снова.";
    QTest::newRow("result held open by another program")
        << "result in use"
        << "File \"%result\" is open in another program\n\nФайл результата открыт в другой программе, например в "
           "Excel, и заменить его нельзя: закройте файл в той программе и сохраните снова (прежний файл результата "
           "не изменён)."
        << "File \"%result\" is open in another program\n\nФайл результата открыт в другой программе, например в "
           "Excel, и заменить его нельзя: закройте файл в той программе и преобразуйте файл снова (прежний файл "
           "результата не изменён).";
    // The window's advice is to repeat both steps, not to save again, although this row is
    // described with StepWrites::kResult: the tables came from a file that has since changed.
    QTest::newRow("source changed while read")
        << "changed source"
        << "File \"%source\" changed while it was being read\n\nФайл изменился, пока его читали: его, видимо, ещё "
           "записывают или копируют. Дождитесь конца записи и " + kSteps + "."
        << "File \"%source\" changed while it was being read\n\nФайл изменился, пока его читали: его, видимо, ещё "
           "записывают или копируют. Дождитесь конца записи и преобразуйте файл снова.";
    // 1048576 is Excel's limit of rows on a sheet. The advice offers the CSV table, which has no
    // such limit.
    QTest::newRow("too many records for a workbook")
        << "too many records"
        << "Ошибка: в таблице больше 1048576 строк, а лист книги Excel вмещает не больше. Книга не записана; таблицу "
           "можно сохранить в *.asc.csv."
        << "Ошибка: в таблице больше 1048576 строк, а лист книги Excel вмещает не больше. Книга не записана; файл "
           "можно преобразовать в таблицу *.asc.csv.";
    // The library's own message stays in English inside the Russian sentence, so it can be passed
    // on for help.
    QTest::newRow("workbook not written")
        << "workbook error"
        << "Ошибка: книгу Excel записать не удалось (сообщение библиотеки: Cannot write the workbook: no memory). "
           "Прежняя книга, если она была, не изменена. Проверьте, что на диске есть место и в папку можно "
           "записывать, и сохраните книгу снова; таблицу можно сохранить и кнопкой «Сохранить в *.asc.csv»."
        << "Ошибка: книгу Excel записать не удалось (сообщение библиотеки: Cannot write the workbook: no memory). "
           "Прежняя книга, если она была, не изменена. Проверьте, что на диске есть место и в папку можно "
           "записывать, и преобразуйте файл снова; файл можно преобразовать и в таблицу *.asc.csv.";
    QTest::newRow("refused record")
        << "refused record"
        << "Ошибка: Invalid input (код 106).\n\nСтрока 1 исходного файла:\nP2 1 2 3 12,5 5 6 7 8\n\nВ числе «12,5» "
           "дробная часть отделена запятой, а нужна точка: напишите «12.5» в этой строке исходного файла и " +
           kSteps + "."
        << "Ошибка: Invalid input (код 106).\n\nСтрока 1 исходного файла:\nP2 1 2 3 12,5 5 6 7 8\n\nВ числе «12,5» "
           "дробная часть отделена запятой, а нужна точка: напишите «12.5» в этой строке исходного файла и "
           "преобразуйте файл снова.";
    // The exception's text has no full stop of its own; the report adds one before the general
    // advice.
    QTest::newRow("any other error")
        << "other"
        << "Ошибка: standard output was closed.\n\nШаг не выполнен: нажмите ту же кнопку (или выберите ту же "
           "команду) снова, а если ошибка повторится, перезапустите программу."
        << "Ошибка: standard output was closed.\n\nФайл не преобразован: преобразуйте его снова.";
    // Not a std::exception, so there is no text to quote and the report opens with a fixed phrase.
    QTest::newRow("anything unforeseen")
        << "unforeseen"
        << "Непредвиденная ошибка.\n\nШаг не выполнен: нажмите ту же кнопку (или выберите ту же команду) снова, а "
           "если ошибка повторится, перезапустите программу."
        << "Непредвиденная ошибка.\n\nФайл не преобразован: преобразуйте его снова.";
  }

  void everyOtherErrorIsExplained() {
    QFETCH(QString, kind);
    QFETCH(QString, report);
    QFETCH(QString, run);
    TempDir dir;
    const std::string folder = dir.path().string();
    std::string source = dir / "st1.asc";
    // The result lies beside the source, here as st1.asc.csv. Only the row with the missing folder
    // moves it elsewhere.
    std::string result = source + ".csv";
    std::exception_ptr error;
    StepWrites writes = StepWrites::kResult;
    // Each branch prepares the disk before it makes the error, since several sentences depend on
    // what is found there. Nothing is thrown or really fails; make_exception_ptr only wraps the
    // error.
    if (kind == "missing source") {
      error = std::make_exception_ptr(kelvaro::FileOpenError(source));
    } else if (kind == "folder as source") {
      std::filesystem::create_directory(source);
      // The flag marks a path that is no regular file, which is what the sentence about a folder,
      // device or pipe needs.
      error = std::make_exception_ptr(kelvaro::FileOpenError(source, true));
    } else if (kind == "unreadable source") {
      WriteFile(source, "P1 1 2 3 4 5 6 7 8\r\n");
      error = std::make_exception_ptr(kelvaro::FileOpenError(source));
    } else if (kind == "result folder missing") {
      // The folder "gone" is never created; %2 in the expected text stands for it.
      result = dir / "gone/st1.asc.csv";
      error = std::make_exception_ptr(kelvaro::FileCreateError(result));
    } else if (kind == "folder as result") {
      std::filesystem::create_directory(result);
      error = std::make_exception_ptr(kelvaro::FileCreateError(result));
    } else if (kind == "read-only result") {
      WriteFile(result, "an earlier result");
      // Skips this row alone; the others still run.
      if (!kelvaro::test::MakeReadOnly(result)) QSKIP("this file system cannot make a file read-only");
      error = std::make_exception_ptr(kelvaro::FileCreateError(result));
    } else if (kind == "read-only folder") {
      if (!kelvaro::test::MakeReadOnly(folder)) QSKIP("this file system cannot make a folder read-only");
      error = std::make_exception_ptr(kelvaro::FileCreateError(result));
    } else if (kind == "result disk full") {
      error = std::make_exception_ptr(IoError(101));
    } else if (kind == "result write-protected") {
      error = std::make_exception_ptr(IoError(150));
    } else if (kind == "memory") {
      error = std::make_exception_ptr(std::bad_alloc());
    } else if (kind == "source in use") {
      error = std::make_exception_ptr(kelvaro::FileInUseError(source));
    } else if (kind == "result in use") {
      error = std::make_exception_ptr(kelvaro::FileInUseError(result));
    } else if (kind == "changed source") {
      error = std::make_exception_ptr(kelvaro::SourceChangedError(source));
    } else if (kind == "too many records") {
      error = std::make_exception_ptr(kelvaro::TooManyRecordsError(kelvaro::kMaxSheetRows));
    } else if (kind == "workbook error") {
      error = std::make_exception_ptr(kelvaro::WorkbookError(1, "no memory"));
    } else if (kind == "refused record") {
      WriteFile(source, "P2 1 2 3 12,5 5 6 7 8\r\n");
      // The error is filled in before it is wrapped, because the exception_ptr holds a copy and
      // later changes would not reach it. The token comes with the fault, while the quoted line is
      // read from the file written above.
      IoError refused(kelvaro::kInvalidInput);
      refused.set_line(1);
      refused.set_fault(kelvaro::RecordFault::kDecimalComma, "12,5", 5);
      error = std::make_exception_ptr(refused);
    } else if (kind == "other") {
      error = std::make_exception_ptr(std::runtime_error("standard output was closed"));
    } else if (kind == "unforeseen") {
      error = std::make_exception_ptr(42);
    } else {
      // The three work-file rows end up here. Telling DescribeError that the step wrote work files
      // turns the advice to the temporary folder.
      writes = StepWrites::kWorkFiles;
      // "work disk full" gives 101, "work access denied" 5 and whatever is left, here "work file
      // missing", 2.
      const int code = kind == "work disk full" ? 101 : kind == "work access denied" ? 5 : 2;
      error = std::make_exception_ptr(IoError(code));
    }

    // One error described twice, first for the window, which is the default, then for a run from
    // the file manager. Both calls come while the read-only attributes are still set.
    const QString described = DescribeError(error, source, writes);
    const QString described_after_run = DescribeError(error, source, writes, ShownIn::kFileManagerRun);
    // Undone before the comparisons, because a failed QCOMPARE returns at once and would leave the
    // test's folder read-only.
    kelvaro::test::MakeWritable(result);
    kelvaro::test::MakeWritable(folder);
    // The paths are known only now, so both expected texts are filled in place through pointers. A
    // text without one of the placeholders stays as it is.
    for (QString* text : {&report, &run}) {
      text->replace("%source", Q(source)).replace("%result", Q(result));
      text->replace("%2", QDir::toNativeSeparators(Q(folder) + "/gone")).replace("%1", Q(folder));
    }
    QCOMPARE(described, report);
    // The work-file rows end here, as they have no text for a file manager's run.
    if (run.isEmpty()) return;
    QCOMPARE(described_after_run, run);
    // Word stems, so that "кнопк" catches both "кнопку" and "кнопкой". Searching the expected text
    // is enough, since the comparison above has just shown that the real one equals it. A new row
    // whose run text mentions a control fails here.
    for (const char* control : {"кнопк", "шаг", "поля", "сохраните"}) {
      QVERIFY2(!run.contains(QString::fromUtf8(control)), control);
    }
  }
};

// Starts a full QApplication, which the window in the refused-record test needs.
QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
