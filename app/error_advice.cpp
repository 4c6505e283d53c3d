/*
 * Chooses the Russian sentence that tells a user how to recover from a failed step, by the kind of
 * error and by where the report is shown. Small helpers supply the closing words for trying again,
 * so the same diagnosis can end with the window's buttons or with converting the file again.
 * Record and refusal advice depends only on what the error carries, while advice on opening and
 * creating files also looks at the file system at the moment of the report. In those checks the
 * order matters, as an earlier cause would make a later sentence misleading.
 */
#include "app/error_advice.h"

#include <QDir>
#include <QFileInfo>

#include "convert/number_text.h"
#include "convert/record_layout.h"

namespace kelvaro {

namespace {

// The result is the end of a sentence, full stop included. Callers therefore finish their own part
// with a space and no stop, and word it so that "in this line of the source file and …" can
// follow.
QString MendTheLine(ShownIn shown) {
  return QStringLiteral("в этой строке исходного файла и ") + ConvertAgain(shown) + u'.';
}

// Where a copy of the source is read again: "прочитайте его оттуда" in the window.
QString FromThere(ShownIn shown) {
  // Used where the result's place cannot be written to. The result lies beside its source, so
  // saving again would meet the same obstacle; the copy has to be read from its new place.
  return shown == ShownIn::kWindow ? QStringLiteral("прочитайте его оттуда") : QStringLiteral("преобразуйте его там");
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "1 число", "3 числа", "7 чисел".
QString Numbers(std::size_t count) {
  // The last digit picks the Russian word form, except that 11 to 14 take the plural of 5. So 21
  // gives "число" and 22 gives "числа", but 12 and 112 give "чисел".
  const std::size_t last = count % 10;
  const bool teen = count % 100 >= 11 && count % 100 <= 14;
  // This form stays for 0, for last digits 5 to 9 and for the teens.
  const char* word = "чисел";
  if (last == 1 && !teen) word = "число";
  if (last >= 2 && last <= 4 && !teen) word = "числа";
  return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

QString Quoted(const QString& text) { return QStringLiteral("«%1»").arg(text); }

}  // namespace

// What the user does to try again: in the window the words of the step
// that failed, after a file manager's run converting the file again.
QString Again(ShownIn shown, const QString& in_window) {
  // `in_window` is inserted in the middle or at the end of a sentence, so it starts with a small
  // letter and has no full stop; it is ignored after a file manager's run.
  return shown == ShownIn::kWindow ? in_window : QStringLiteral("преобразуйте файл снова");
}

QString ConvertAgain(ShownIn shown) {
  return Again(shown, QStringLiteral("нажмите «Упорядочить файл 00.asc», затем «Копировать для *.asc.csv»"));
}

QString RecordAdvice(const IoError& error, const QString& token, ShownIn shown) {
  // The meaning depends on the fault: for kTooFewNumbers it is how many numbers are missing, for
  // kNotANumber and kTooWide the position of the number, counted from 1.
  const std::size_t number = error.number();
  // There is no default label, so a compiler that checks enum switches can point out a fault added
  // without advice.
  switch (error.fault()) {
    case RecordFault::kNoName:
      return QStringLiteral(
                 "В записи только восемь чисел и нет имени точки — похоже, пропущено одно число и имя прочитано "
                 "как число: допишите недостающее число ") +
             MendTheLine(shown);
    case RecordFault::kTooFewNumbers: {
      // Turns the missing count into the count present: with eight needed and 3 missing, the
      // sentence speaks of "5 чисел". `number` must not exceed kNumberCount, as the subtraction is
      // unsigned.
      const std::size_t count = kNumberCount - number;
      if (token.isEmpty()) {
        return QStringLiteral("В записи только %1 и нет имени точки, а нужны имя и восемь чисел: исправьте запись ")
                   .arg(Numbers(count)) +
               MendTheLine(shown);
      }
      // A name with no number after it may mean that the wrong file was chosen, so this sentence
      // suggests checking that before mending the record.
      if (count == 0) {
        return QStringLiteral(
                   "После %1 в записи нет ни одного числа, а нужно восемь: проверьте, тот ли это файл, или "
                   "исправьте запись ")
                   .arg(Quoted(token)) +
               MendTheLine(shown);
      }
      return QStringLiteral("После %1 в записи только %2 вместо восьми: допишите недостающие числа ")
                 .arg(Quoted(token), Numbers(count)) +
             MendTheLine(shown);
    }
    case RecordFault::kNotANumber:
      return QStringLiteral("%1 стоит на месте %2-го числа, но это не число: исправьте его ")
                 .arg(Quoted(token))
                 .arg(number) +
             MendTheLine(shown);
    case RecordFault::kDecimalComma: {
      QString with_point = token;
      // The replacement is made in a copy, because the sentence quotes both spellings: "12,5" as
      // found and "12.5" as it should be written.
      with_point.replace(u',', u'.');
      return QStringLiteral("В числе %1 дробная часть отделена запятой, а нужна точка: напишите %2 ")
                 .arg(Quoted(token), Quoted(with_point)) +
             MendTheLine(shown);
    }
    case RecordFault::kOutOfRange:
      return QStringLiteral("Число %1 выходит за допустимые пределы: исправьте его ").arg(Quoted(token)) +
             MendTheLine(shown);
    case RecordFault::kTooLong:
      return QStringLiteral("Значение %1 длиннее %2 знаков и не может быть числом: исправьте его ")
                 .arg(Quoted(token))
                 .arg(kMaxTokenLength) +
             MendTheLine(shown);
    // The separators have to be changed throughout the file, so the sentence ends with
    // ConvertAgain; MendTheLine would send the user to this one line only.
    case RecordFault::kNoSpace:
      return QStringLiteral(
                 "Перед %1 вместо пробела стоит табуляция или другой невидимый знак: разделите столбцы пробелами во "
                 "всём файле (в этой строке и в остальных) и %2.")
          .arg(Quoted(token), ConvertAgain(shown));
    case RecordFault::kTooWide: {
      // Positions start at 1 and the array at 0, hence the subtraction. The range check comes
      // first, so that a position outside the table shows width 0 and does not read past the
      // array.
      const int width = number >= 1 && number <= kNumberCount ? kNumberFields[number - 1].normalized_width : 0;
      return QStringLiteral(
                 "Значение %1 (%2-е число) не помещается в свой столбец шириной %3 знаков и сливается с числом "
                 "перед ним: проверьте в этой строке исходного файла, нет ли в нём лишних цифр, и %4.")
          .arg(Quoted(token))
          .arg(number)
          .arg(width)
          .arg(ConvertAgain(shown));
    }
    // Mending one line would not help when parts of the file differ in encoding. The advice is to
    // save the whole file again, and it reads the same in both places.
    case RecordFault::kEncodingChanged:
      return QStringLiteral(
          "Имя точки в этой строке записано в другой кодировке, чем имена до неё (до неё файл был в UTF-8): "
          "файл собран из частей в разных кодировках. Сохраните его целиком в одной кодировке и преобразуйте "
          "снова.");
    // The joined line holds sixteen numbers of two records. The user is told to split it, since
    // deleting the surplus numbers would lose the earlier record.
    case RecordFault::kMergedRecords:
      return QStringLiteral(
                 "В строке, похоже, две записи: перед последними восемью числами стоят ещё восемь чисел подряд — "
                 "числа предыдущей записи, а её имя точки пропало бы. Здесь пропущен перенос строки: разделите "
                 "две записи переносом строки ") +
             MendTheLine(shown);
    // By the lengths named here a word takes 2 + 4 + 1 + 8 = 15 characters, or 2 + 4 + 1 + 16 = 23
    // in a block marked with an asterisk.
    case RecordFault::kGsiMalformedWord:
      return QStringLiteral(
                 "%1 — не слово GSI: в слове два знака индекса, четыре знака сведений, знак «+» или «-» и 8 "
                 "(в блоке со «*» 16) знаков значения, слова разделены пробелом. Исправьте слово ")
                 .arg(Quoted(token)) +
             MendTheLine(shown);
    case RecordFault::kGsiRepeatedWord:
      return QStringLiteral(
                 "Слово GSI %1 стоит в блоке второй раз: так бывает, когда в файле пропали переводы строк. Оставьте "
                 "в блоке одно такое слово ")
                 .arg(Quoted(token)) +
             MendTheLine(shown);
    case RecordFault::kGsiNotANumber:
      return QStringLiteral(
                 "В слове GSI %1 вместо значения стоят прочерки, буквы или неверные минуты и секунды: впишите "
                 "измеренное значение или удалите блок ")
                 .arg(Quoted(token)) +
             MendTheLine(shown);
    // The sixth character is the last of the four information characters that follow the two of
    // the index.
    case RecordFault::kGsiUnknownUnit:
      return QStringLiteral(
                 "В слове GSI %1 шестой знак — неизвестная единица измерения: углы читаются в гонах, градусах, "
                 "градусах-минутах-секундах и милах, расстояния — в метрах. Исправьте единицу ")
                 .arg(Quoted(token)) +
             MendTheLine(shown);
    // The measured values themselves are in feet, so changing the unit mark in the line would give
    // wrong distances. The advice is a new export from the instrument, without MendTheLine.
    case RecordFault::kGsiFeet:
      return QStringLiteral(
                 "В слове GSI %1 расстояние или высота цели записаны в футах, а таблица — в метрах: установите на "
                 "приборе единицу расстояния «метры» и выгрузите файл заново.")
          .arg(Quoted(token));
    // Leaves the switch for the general sentence below, which names no token and no position.
    case RecordFault::kUnknown:
      break;
  }
  return QStringLiteral("Запись не прочитана, а нужны имя точки и восемь чисел через пробел: исправьте запись ") +
         MendTheLine(shown);
}

QString RefusalAdvice(const SourceRefusal& refusal) {
  // Starts with a space because it is appended to a finished sentence in both kinds of refusal.
  const QString kChooseExport = QStringLiteral(
      " Выберите файл *.asc, выгруженный из прибора: в нём текст, в каждой строке имя точки и восемь чисел "
      "(или блоки GSI). Прежний файл результата не изменён.");
  // A null result means that the file is text but yielded no record; otherwise the sign tells what
  // kind of file it is.
  const auto* not_text = dynamic_cast<const NotTextError*>(&refusal);
  if (not_text == nullptr) {
    return QStringLiteral(
               "В файле нет ни одной записи: он пуст, в нём одни пустые строки или блоки GSI без полного "
               "наблюдения. Таблица не составлена.") +
           kChooseExport;
  }
  // Each case fills in a clause that stands between a colon and a comma in the final sentence, so
  // it begins with a small letter and has no stop.
  QString what;
  switch (not_text->sign()) {
    case NotTextSign::kNulByte:
      what = QStringLiteral(
                 "в строке %1 стоит нулевой байт (␀), которого в тексте не бывает: это двоичный файл, текст в "
                 "кодировке UTF-16 или повреждённая копия")
                 .arg(static_cast<qulonglong>(refusal.line()));
      break;
    // Word's .docx and Excel's .xlsx files are zip archives themselves, so one sign covers them
    // and plain archives; the older .doc and .xls share the OLE container in the same way.
    case NotTextSign::kZipArchive: what = QStringLiteral("это архив zip или документ Word, Excel (.docx, .xlsx)"); break;
    case NotTextSign::kOleDocument: what = QStringLiteral("это документ Word или Excel (.doc, .xls)"); break;
    case NotTextSign::kPdfDocument: what = QStringLiteral("это документ PDF"); break;
    case NotTextSign::kImage: what = QStringLiteral("это рисунок или снимок"); break;
  }
  return QStringLiteral("Выбранный файл — это не текстовый файл экспорта: %1, и преобразовать его нельзя.").arg(what) + kChooseExport;
}

QString FileAdvice(const IoError& error, StepWrites writes, ShownIn shown) {
  // Every path in this block returns, so the code after it deals with the work files alone.
  if (writes == StepWrites::kResult) {
    const QString save_again = Again(shown, QStringLiteral("сохраните снова"));
    if (error.Is(kDiskFull)) {
      return QStringLiteral(
                 "На диске результата нет места или файл больше, чем там можно: освободите место и %1 (прежний файл "
                 "результата не изменён).")
          .arg(save_again);
    }
    // Here the user may move the source to another disk, so the sentence ends with FromThere and
    // not with saving again.
    if (error.Is(kWriteProtected)) {
      return QStringLiteral(
                 "Диск результата защищён от записи: снимите защиту или скопируйте файл *.asc на другой диск и %1.")
          .arg(FromThere(shown));
    }
    return QStringLiteral(
               "Файл результата записать не удалось: проверьте, что диск доступен, и %1 (прежний файл результата не "
               "изменён).")
        .arg(save_again);
  }
  // For work files the user repeats the steps from reading the source, not just the last save.
  const QString repeat = ConvertAgain(shown);
  if (error.Is(kDiskFull)) {
    return QStringLiteral(
               "На диске временной папки не хватило места для рабочих файлов программы: освободите место и %1.")
        .arg(repeat);
  }
  if (error.Is(kAccessDenied) || error.Is(kWriteProtected)) {
    return QStringLiteral(
               "Во временную папку программы нельзя записывать: проверьте права на неё (и что диск не защищён от "
               "записи) и %1.")
        .arg(repeat);
  }
  return QStringLiteral(
             "Рабочий файл во временной папке программы недоступен: проверьте, что временная папка есть и доступна "
             "для записи, и %1.")
      .arg(repeat);
}

QString OpenAdvice(const FileOpenError& error, const std::string& source_path, ShownIn shown) {
  // Any path other than the source's is taken for a work file. The comparison is of exact strings,
  // so `source_path` must be spelled as the error spells it.
  if (error.path() != source_path) {
    return QStringLiteral(
               "Рабочий файл во временной папке программы не прочитан: проверьте, что временная папка доступна, и %1.")
        .arg(ConvertAgain(shown));
  }
  // Tested before the existence check, since a folder or device does exist and would otherwise get
  // the advice about access rights.
  if (error.not_a_file()) return QStringLiteral("Это не файл, а папка, устройство или канал: выберите файл *.asc.");
  const QFileInfo source(FromUtf8(source_path));
  // exists() follows a symbolic link and is false when the target is gone. The second test keeps
  // such a link from being reported as a missing path, because the link itself is still there.
  if (!source.exists() && !source.isSymLink()) {
    if (shown == ShownIn::kWindow) {
      return QStringLiteral("Файла по этому пути нет: проверьте путь или выберите файл кнопкой справа от поля.");
    }
    return QStringLiteral(
        "Файла по этому пути нет: его, видимо, переименовали, перенесли или удалили. Выберите файл там, где он "
        "теперь, и преобразуйте его снова.");
  }
  return QStringLiteral(
             "Файл есть, но прочитать его не удалось: проверьте права на чтение, закройте программу, которая держит "
             "файл открытым, и %1.")
      .arg(Again(shown, QStringLiteral("нажмите кнопку снова")));
}

QString InUseAdvice(const FileInUseError& error, const std::string& source_path, ShownIn shown) {
  // Only two files are told apart: the source, which could not be read, and otherwise the result,
  // which could not be replaced. The closing words follow suit, pressing the button again or
  // saving again.
  if (error.path() == source_path) {
    return QStringLiteral(
               "Файл открыт в другой программе (например, в Excel), и она не даёт его читать: закройте файл в той "
               "программе и %1.")
        .arg(Again(shown, QStringLiteral("нажмите кнопку снова")));
  }
  return QStringLiteral(
             "Файл результата открыт в другой программе, например в Excel, и заменить его нельзя: закройте файл в той "
             "программе и %1 (прежний файл результата не изменён).")
      .arg(Again(shown, QStringLiteral("сохраните снова")));
}

QString CreateAdvice(const FileCreateError& error, ShownIn shown) {
  // An empty path names no file or folder to examine, so it is answered before the checks below.
  if (error.path().empty()) {
    return QStringLiteral("Путь результата пуст: %1.")
        .arg(Again(shown, QStringLiteral("прочитайте и преобразуйте файл *.asc снова")));
  }
  const QString save_again = Again(shown, QStringLiteral("сохраните снова"));
  const QFileInfo result(FromUtf8(error.path()));
  // absolutePath() gives the folder that holds the result, not the result itself; a relative path
  // is resolved against the current directory.
  const QFileInfo folder(result.absolutePath());
  const QString folder_name = Quoted(QDir::toNativeSeparators(folder.absoluteFilePath()));
  // The folder comes first, because without it none of the later questions about the result has a
  // useful answer. The test also fails when something other than a folder bears that name.
  if (!folder.isDir()) {
    const QString mend = shown == ShownIn::kWindow ? QStringLiteral("верните её или прочитайте файл *.asc из другой папки")
                                                   : QStringLiteral("верните её и преобразуйте файл снова");
    return QStringLiteral("Папки %1 больше нет (может быть, отключён диск или флешка): %2.").arg(folder_name, mend);
  }
  // Must precede the read-only test: exists() is true for a folder too, and the user would be told
  // to clear the attribute of a file that is not there.
  if (result.isDir()) {
    return QStringLiteral("На месте файла результата стоит папка с тем же именем: переименуйте её и %1.")
        .arg(save_again);
  }
  // isWritable() is also false for a file that does not exist, so existence is required before an
  // earlier result is called read-only.
  if (result.exists() && !result.isWritable()) {
    return QStringLiteral(
               "Прежний файл результата защищён от записи (только для чтения): снимите этот атрибут или удалите файл и "
               "%1.")
        .arg(save_again);
  }
  // Reached only when no earlier result is in the way, or a writable one is; then the folder
  // itself is the next possible cause.
  if (!folder.isWritable()) {
    return QStringLiteral(
               "В папку %1 нельзя записывать (нет прав или диск только для чтения): скопируйте файл *.asc в другую "
               "папку и %2.")
        .arg(folder_name, FromThere(shown));
  }
  // None of the causes visible now applies, for instance because the obstacle has gone since the
  // failure, so the advice stays general.
  return QStringLiteral("Файл результата создать не удалось: проверьте, что диск доступен для записи, и %1.")
      .arg(save_again);
}

}  // namespace kelvaro
