#include "app/error_advice.h"

#include <QDir>
#include <QFileInfo>

#include "convert/record_layout.h"

namespace kelvaro {

namespace {

// Device errors are numbered as the system's device error plus 131: a
// write-protected medium is 19 (IoError::CodeFromErrno).
constexpr int kWriteProtected = 131 + 19;
constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 101;

// The normalize step reads the source again; the CSV step follows it.
const QString kPressTheSteps = QStringLiteral("нажмите «Упорядочить файл 00.asc», затем «Копировать для *.asc.csv»");

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "1 число", "3 числа", "7 чисел".
QString Numbers(std::size_t count) {
  const std::size_t last = count % 10;
  const bool teen = count % 100 >= 11 && count % 100 <= 14;
  const char* word = "чисел";
  if (last == 1 && !teen) word = "число";
  if (last >= 2 && last <= 4 && !teen) word = "числа";
  return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

QString Quoted(const QString& text) { return QStringLiteral("«%1»").arg(text); }

}  // namespace

QString ConvertAgain(StepWrites writes) {
  return writes == StepWrites::kWorkFiles ? kPressTheSteps : QStringLiteral("преобразуйте файл снова");
}

QString RecordAdvice(const IoError& error, const QString& token, StepWrites writes) {
  const QString kMendTheLine = QStringLiteral("в этой строке исходного файла и %1.").arg(ConvertAgain(writes));
  const std::size_t number = error.number();
  switch (error.fault()) {
    case RecordFault::kNoName:
      return QStringLiteral(
                 "В записи только восемь чисел и нет имени точки — похоже, пропущено одно число и имя прочитано "
                 "как число: допишите недостающее число ") +
             kMendTheLine;
    case RecordFault::kTooFewNumbers: {
      const std::size_t count = kNumberCount - number;
      if (token.isEmpty()) {
        return QStringLiteral("В записи только %1 и нет имени точки, а нужны имя и восемь чисел: исправьте запись ")
                   .arg(Numbers(count)) +
               kMendTheLine;
      }
      if (count == 0) {
        return QStringLiteral(
                   "После %1 в записи нет ни одного числа, а нужно восемь: проверьте, тот ли это файл, или "
                   "исправьте запись ")
                   .arg(Quoted(token)) +
               kMendTheLine;
      }
      return QStringLiteral("После %1 в записи только %2 вместо восьми: допишите недостающие числа ")
                 .arg(Quoted(token), Numbers(count)) +
             kMendTheLine;
    }
    case RecordFault::kNotANumber:
      return QStringLiteral("%1 стоит на месте %2-го числа, но это не число: исправьте его ")
                 .arg(Quoted(token))
                 .arg(number) +
             kMendTheLine;
    case RecordFault::kDecimalComma: {
      QString with_point = token;
      with_point.replace(u',', u'.');
      return QStringLiteral("В числе %1 дробная часть отделена запятой, а нужна точка: напишите %2 ")
                 .arg(Quoted(token), Quoted(with_point)) +
             kMendTheLine;
    }
    case RecordFault::kOutOfRange:
      return QStringLiteral("Число %1 выходит за допустимые пределы: исправьте его ").arg(Quoted(token)) +
             kMendTheLine;
    case RecordFault::kTooLong:
      return QStringLiteral("Значение %1 длиннее 255 знаков и не может быть числом: исправьте его ")
                 .arg(Quoted(token)) +
             kMendTheLine;
    case RecordFault::kNoSpace:
      return QStringLiteral(
                 "Перед %1 вместо пробела стоит табуляция или другой невидимый знак: разделите столбцы пробелами во "
                 "всём файле (в этой строке и в остальных) и %2.")
          .arg(Quoted(token), ConvertAgain(writes));
    case RecordFault::kTooWide: {
      const int width = number >= 1 && number <= kNumberCount ? kNumberFields[number - 1].normalized_width : 0;
      return QStringLiteral(
                 "Значение %1 (%2-е число) не помещается в свой столбец шириной %3 знаков и сливается с числом "
                 "перед ним: проверьте в этой строке исходного файла, нет ли в нём лишних цифр, и %4.")
          .arg(Quoted(token))
          .arg(number)
          .arg(width)
          .arg(ConvertAgain(writes));
    }
    case RecordFault::kEncodingChanged:
      return QStringLiteral(
          "Имя точки в этой строке записано в другой кодировке, чем имена до неё (до неё файл был в UTF-8): "
          "файл собран из частей в разных кодировках. Сохраните его целиком в одной кодировке и преобразуйте "
          "снова.");
    case RecordFault::kGsiMalformedWord:
      return QStringLiteral(
                 "%1 — не слово GSI: в слове два знака индекса, четыре знака сведений, знак «+» или «-» и 8 "
                 "(в блоке со «*» 16) знаков значения, слова разделены пробелом. Исправьте слово ")
                 .arg(Quoted(token)) +
             kMendTheLine;
    case RecordFault::kGsiRepeatedWord:
      return QStringLiteral(
                 "Слово GSI %1 стоит в блоке второй раз: так бывает, когда в файле пропали переводы строк. Оставьте "
                 "в блоке одно такое слово ")
                 .arg(Quoted(token)) +
             kMendTheLine;
    case RecordFault::kGsiNotANumber:
      return QStringLiteral(
                 "В слове GSI %1 вместо значения стоят прочерки, буквы или неверные минуты и секунды: впишите "
                 "измеренное значение или удалите блок ")
                 .arg(Quoted(token)) +
             kMendTheLine;
    case RecordFault::kGsiUnknownUnit:
      return QStringLiteral(
                 "В слове GSI %1 шестой знак — неизвестная единица измерения: углы читаются в гонах, градусах, "
                 "градусах-минутах-секундах и милах, расстояния — в метрах. Исправьте единицу ")
                 .arg(Quoted(token)) +
             kMendTheLine;
    case RecordFault::kGsiFeet:
      return QStringLiteral(
                 "В слове GSI %1 расстояние или высота цели записаны в футах, а таблица — в метрах: установите на "
                 "приборе единицу расстояния «метры» и выгрузите файл заново.")
          .arg(Quoted(token));
    case RecordFault::kUnknown:
      break;
  }
  return QStringLiteral("Запись не прочитана, а нужны имя точки и восемь чисел через пробел: исправьте запись ") +
         kMendTheLine;
}

QString FileAdvice(const IoError& error, StepWrites writes) {
  if (writes == StepWrites::kResult) {
    if (error.code() == kDiskFull) {
      return QStringLiteral(
          "На диске результата нет места или файл больше, чем там можно: освободите место и сохраните снова "
          "(прежний файл результата не изменён).");
    }
    if (error.code() == kWriteProtected) {
      return QStringLiteral(
          "Диск результата защищён от записи: снимите защиту или скопируйте файл *.asc на другой диск и "
          "прочитайте его оттуда.");
    }
    return QStringLiteral(
        "Файл результата записать не удалось: проверьте, что диск доступен, и сохраните снова (прежний файл "
        "результата не изменён).");
  }
  if (error.code() == kDiskFull) {
    return QStringLiteral(
               "На диске временной папки не хватило места для рабочих файлов программы: освободите место и %1.")
        .arg(kPressTheSteps);
  }
  if (error.code() == kAccessDenied || error.code() == kWriteProtected) {
    return QStringLiteral(
        "Во временную папку программы нельзя записывать: проверьте права на неё (и что диск не защищён от "
               "записи) и %1.")
        .arg(kPressTheSteps);
  }
  return QStringLiteral(
      "Рабочий файл во временной папке программы недоступен: проверьте, что временная папка есть и доступна "
             "для записи, и %1.")
      .arg(kPressTheSteps);
}

QString OpenAdvice(const FileOpenError& error, const std::string& source_path) {
  if (error.path() != source_path) {
    return QStringLiteral(
               "Рабочий файл во временной папке программы не прочитан: проверьте, что временная папка доступна, "
               "и %1.")
        .arg(kPressTheSteps);
  }
  if (error.not_a_file()) return QStringLiteral("Это не файл, а папка, устройство или канал: выберите файл *.asc.");
  const QFileInfo source(FromUtf8(source_path));
  if (!source.exists() && !source.isSymLink()) {
    return QStringLiteral("Файла по этому пути нет: проверьте путь или выберите файл кнопкой справа от поля.");
  }
  return QStringLiteral(
      "Файл есть, но прочитать его не удалось: проверьте права на чтение, закройте программу, которая держит "
      "файл открытым, и нажмите кнопку снова.");
}

QString InUseAdvice(const FileInUseError& error, const std::string& source_path) {
  if (error.path() == source_path) {
    return QStringLiteral(
        "Файл открыт в другой программе (например, в Excel), и она не даёт его читать: закройте файл в той "
        "программе и нажмите кнопку снова.");
  }
  return QStringLiteral(
      "Файл результата открыт в другой программе, например в Excel, и заменить его нельзя: закройте файл в той "
      "программе и сохраните снова (прежний файл результата не изменён).");
}

QString CreateAdvice(const FileCreateError& error) {
  if (error.path().empty()) {
    return QStringLiteral("Путь результата пуст: прочитайте и преобразуйте файл *.asc снова.");
  }
  const QFileInfo result(FromUtf8(error.path()));
  const QFileInfo folder(result.absolutePath());
  const QString folder_name = Quoted(QDir::toNativeSeparators(folder.absoluteFilePath()));
  if (!folder.isDir()) {
    return QStringLiteral(
               "Папки %1 больше нет (может быть, отключён диск или флешка): верните её или прочитайте файл *.asc из "
               "другой папки.")
        .arg(folder_name);
  }
  if (result.isDir()) {
    return QStringLiteral("На месте файла результата стоит папка с тем же именем: переименуйте её и сохраните снова.");
  }
  if (result.exists() && !result.isWritable()) {
    return QStringLiteral(
        "Прежний файл результата защищён от записи (только для чтения): снимите этот атрибут или удалите файл и "
        "сохраните снова.");
  }
  if (!folder.isWritable()) {
    return QStringLiteral(
               "В папку %1 нельзя записывать (нет прав или диск только для чтения): скопируйте файл *.asc в другую "
               "папку и прочитайте его оттуда.")
        .arg(folder_name);
  }
  return QStringLiteral(
      "Файл результата создать не удалось: проверьте, что диск доступен для записи, и сохраните снова.");
}

}  // namespace kelvaro
