#include "app/error_report.h"

#include <QStringList>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/pane_decoding.h"
#include "convert/file_path.h"
#include "convert/io_error.h"
#include "convert/text_record_file.h"
#include "platform/private_workspace.h"
#include "workbook/table_workbook.h"

namespace kelvaro {

namespace {

// A source whose line breaks were lost is one line of megabytes; the report
// shows no more of a line than a message box can hold.
constexpr qsizetype kShownLineCharacters = 200;
// No character takes more bytes than this in UTF-8, nor in Windows-1251.
constexpr std::size_t kMostBytesPerCharacter = 4;

QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

// A token in the explanation shows no more than this many characters.
constexpr qsizetype kShownTokenCharacters = 40;

// Line `number` (1-based) of the source at `path`, broken into lines as the
// steps break it, at most `limit` bytes of it; empty when the file has no
// such line or cannot be read. Nothing but a regular file is read, so that a
// pipe or a device never blocks.
std::string ReadSourceLine(const std::string& path, std::size_t number, std::size_t limit) {
  std::error_code ignored;
  if (number == 0 || !std::filesystem::is_regular_file(FilePath(path), ignored)) return {};
  TextRecordFile file(path);
  try {
    file.OpenForReading();
    for (std::size_t line = 1; line < number; ++line) {
      if (file.AtEnd()) return {};
      file.SkipLine();
    }
    return file.ReadField(limit);
  } catch (const IoError&) {
    return {};
  }
}

// `bytes` as a pane in `encoding` shows them, cut after `characters`
// characters (never inside one) and then ended by "…".
QString ShownText(std::string_view bytes, TextEncoding encoding, qsizetype characters) {
  // Only the bytes that can hold the shown characters are decoded; a
  // character cut at their end lies beyond them.
  const std::string_view decoded = bytes.substr(0, static_cast<std::size_t>(characters) * kMostBytesPerCharacter);
  QString text = PaneDisplayText(decoded, encoding);
  qsizetype end = 0;
  for (qsizetype shown = 0; shown < characters && end < text.size(); ++shown) {
    const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
    end += pair ? 2 : 1;
  }
  if (end == text.size() && decoded.size() == bytes.size()) return text;
  text.truncate(end);
  return text + QStringLiteral("…");
}

// The line as a message shows it: a NUL byte as the symbol ␀, so that the
// text (and a screen reader reading it) never ends there.
QString WithVisibleNuls(QString text) { return text.replace(QChar(u'\0'), QChar(0x2400)); }

QString DescribeIoError(const IoError& error, const std::string& source_path, StepWrites writes, ShownIn shown) {
  QString report = QStringLiteral("Ошибка: %1 (код %2).").arg(FromUtf8(error.what()), QString::number(error.code()));
  if (error.line() == 0) return report + QStringLiteral("\n\n") + FileAdvice(error, writes, shown);
  // One byte more than can be shown, which tells that the line goes on.
  const std::string read =
      ReadSourceLine(source_path, error.line(), kShownLineCharacters * kMostBytesPerCharacter + 1);
  std::string_view line = read;
  // The line's token reads as the line does.
  const TextEncoding encoding = EncodingOf(line);
  if (encoding == TextEncoding::kUtf8 && line.starts_with(kUtf8ByteOrderMark)) {
    line.remove_prefix(kUtf8ByteOrderMark.size());
  }
  report += QStringLiteral("\n\nСтрока %1 исходного файла:\n%2")
                .arg(QString::number(error.line()), WithVisibleNuls(ShownText(line, encoding, kShownLineCharacters)));
  const QString token = ShownText(error.token(), encoding, kShownTokenCharacters);
  return report + QStringLiteral("\n\n") + RecordAdvice(error, token, shown);
}

// A source refused as a whole; for a NUL byte, with the line that holds it.
QString DescribeRefusal(const SourceRefusal& refusal, const std::string& source_path) {
  QString report = QStringLiteral("Ошибка: %1.").arg(FromUtf8(refusal.what()));
  const auto* not_text = dynamic_cast<const NotTextError*>(&refusal);
  if (not_text != nullptr && not_text->sign() == NotTextSign::kNulByte) {
    const std::string read = ReadSourceLine(source_path, refusal.line(), kShownLineCharacters + 1);
    report += QStringLiteral("\n\nСтрока %1 исходного файла:\n%2")
                  .arg(QString::number(refusal.line()),
                       WithVisibleNuls(ShownText(read, TextEncoding::kSingleByte, kShownLineCharacters)));
  }
  return report + QStringLiteral("\n\n") + RefusalAdvice(refusal);
}

// Why a file operation failed, in a few Russian words, for the reasons a user
// can mend.
QString SystemReason(const std::error_code& code) {
  if (code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory) {
    return QStringLiteral("такой папки нет");
  }
  if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted) {
    return QStringLiteral("нет прав на запись в неё");
  }
  if (code == std::errc::read_only_file_system) return QStringLiteral("диск доступен только для чтения");
  if (code == std::errc::no_space_on_device) return QStringLiteral("на диске нет места");
  return QStringLiteral("системная ошибка %1").arg(code.value());
}

// "её задаёт переменная среды TMPDIR", "её задают переменные среды TMP и TEMP".
QString TemporaryFolderNamedBy(const std::vector<std::string>& variables) {
  QStringList names;
  for (const std::string& name : variables) names << QString::fromStdString(name);
  if (names.size() == 1) return QStringLiteral("её задаёт переменная среды %1").arg(names.front());
  const QString last = names.takeLast();
  return QStringLiteral("её задают переменные среды %1 и %2").arg(names.join(QStringLiteral(", ")), last);
}

QString FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

QString DescribeWorkFolderError(const std::exception_ptr& error) {
  const QString variables = TemporaryFolderNamedBy(TemporaryFolderVariables());
  QString where = QStringLiteral("во временной папке системы");
  QString why = QStringLiteral("неизвестная ошибка");
  try {
    std::rethrow_exception(error);
  } catch (const std::filesystem::filesystem_error& e) {
    if (!e.path1().empty()) where = QStringLiteral("во временной папке «%1»").arg(FromPath(e.path1()));
    why = SystemReason(e.code());
  } catch (const std::system_error& e) {
    why = SystemReason(e.code());
  } catch (...) {
  }
  return QStringLiteral(
             "Ошибка: не удалось создать папку для рабочих файлов %1: %2. Временная папка должна существовать и "
             "быть доступна для записи; %3. Исправьте это и запустите программу снова.")
      .arg(where, why, variables);
}

QString DescribeError(const std::exception_ptr& error, const std::string& source_path, StepWrites writes,
                      ShownIn shown) {
  const bool in_window = shown == ShownIn::kWindow;
  const QString repeat = ConvertAgain(shown);
  const QString kUnknown =
      in_window ? QStringLiteral(
                      "\n\nШаг не выполнен: нажмите ту же кнопку (или выберите ту же команду) снова, а если ошибка "
                      "повторится, перезапустите программу.")
                : QStringLiteral("\n\nФайл не преобразован: преобразуйте его снова.");
  try {
    std::rethrow_exception(error);
  } catch (const IoError& e) {
    return DescribeIoError(e, source_path, writes, shown);
  } catch (const ReportedError& e) {
    return FromUtf8(e.what());
  } catch (const SourceRefusal& e) {
    return DescribeRefusal(e, source_path);
  } catch (const std::bad_alloc&) {
    return in_window ? QStringLiteral(
                           "Ошибка: не хватило памяти. Закройте другие программы и нажмите ту же кнопку (или выберите "
                           "ту же команду) снова.")
                     : QStringLiteral("Ошибка: не хватило памяти. Закройте другие программы и преобразуйте файл снова.");
  } catch (const FileOpenError& e) {
    return FromUtf8(e.what()) + QStringLiteral("\n\n") + OpenAdvice(e, source_path, shown);
  } catch (const FileCreateError& e) {
    return FromUtf8(e.what()) + QStringLiteral("\n\n") + CreateAdvice(e, shown);
  } catch (const FileInUseError& e) {
    return FromUtf8(e.what()) + QStringLiteral("\n\n") + InUseAdvice(e, source_path, shown);
  } catch (const SourceChangedError& e) {
    return FromUtf8(e.what()) + QStringLiteral(
                                    "\n\nФайл изменился, пока его читали: его, видимо, ещё записывают или копируют. "
                                    "Дождитесь конца записи и %1.")
                                    .arg(repeat);
  } catch (const TooManyRecordsError&) {
    const QString instead = in_window ? QStringLiteral("таблицу можно сохранить в *.asc.csv")
                                      : QStringLiteral("файл можно преобразовать в таблицу *.asc.csv");
    return QStringLiteral("Ошибка: в таблице больше %1 строк, а лист книги Excel вмещает не больше. Книга не "
                          "записана; %2.")
        .arg(kMaxSheetRows)
        .arg(instead);
  } catch (const WorkbookError& e) {
    const QString instead = in_window ? QStringLiteral("таблицу можно сохранить и кнопкой «Сохранить в *.asc.csv»")
                                      : QStringLiteral("файл можно преобразовать и в таблицу *.asc.csv");
    return QStringLiteral(
               "Ошибка: книгу Excel записать не удалось (сообщение библиотеки: %1). Прежняя книга, если она была, не "
               "изменена. Проверьте, что на диске есть место и в папку можно записывать, и %2; %3.")
        .arg(FromUtf8(e.what()), Again(shown, QStringLiteral("сохраните книгу снова")), instead);
  } catch (const std::exception& e) {
    return QStringLiteral("Ошибка: %1.").arg(FromUtf8(e.what())) + kUnknown;
  } catch (...) {
    return QStringLiteral("Непредвиденная ошибка.") + kUnknown;
  }
}

}  // namespace kelvaro
