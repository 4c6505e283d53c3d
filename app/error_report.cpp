#include "app/error_report.h"

#include <string_view>

#include "app/pane_decoding.h"
#include "convert/io_error.h"
#include "convert/pane_text.h"

namespace kelvaro {

namespace {

// A source whose line breaks were lost is one line of megabytes; the report
// shows no more of a line than a message box can hold.
constexpr qsizetype kShownLineCharacters = 200;
// No character takes more bytes than this in UTF-8, nor in Windows-1251.
constexpr std::size_t kMostBytesPerCharacter = 4;

QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

// The line as a pane would show it, cut after kShownLineCharacters characters
// (never inside one) and then ended by "…".
QString ShownSourceLine(std::string_view line) {
  const PaneEncoding encoding = DetectPaneEncoding(line);
  if (encoding == PaneEncoding::kUtf8 && line.starts_with(kUtf8ByteOrderMark)) {
    line.remove_prefix(kUtf8ByteOrderMark.size());
  }
  // Only the bytes that can hold the shown characters are decoded; a
  // character cut at their end lies beyond them.
  const std::string_view decoded = line.substr(0, kShownLineCharacters * kMostBytesPerCharacter);
  QString text = PaneDisplayText(decoded, encoding);
  qsizetype end = 0;
  for (qsizetype characters = 0; characters < kShownLineCharacters && end < text.size(); ++characters) {
    const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
    end += pair ? 2 : 1;
  }
  if (end == text.size() && decoded.size() == line.size()) return text;
  text.truncate(end);
  return text + QStringLiteral("…");
}

QString DescribeIoError(const IoError& error, const std::string& source_path) {
  QString report = QStringLiteral("Ошибка: %1 (код %2).").arg(FromUtf8(error.what()), QString::number(error.code()));
  if (error.line() > 0) {
    const std::string line = ReadSourceLine(source_path, error.line());
    report += QStringLiteral("\n\nСтрока %1 исходного файла:\n%2").arg(QString::number(error.line()), ShownSourceLine(line));
  }
  return report;
}

}  // namespace

QString DescribeError(const std::exception_ptr& error, const std::string& source_path) {
  try {
    std::rethrow_exception(error);
  } catch (const IoError& e) {
    return DescribeIoError(e, source_path);
  } catch (const FileOpenError& e) {
    return FromUtf8(e.what());
  } catch (const FileCreateError& e) {
    return FromUtf8(e.what());
  } catch (const std::exception& e) {
    return QStringLiteral("Ошибка: %1.").arg(FromUtf8(e.what()));
  } catch (...) {
    return QStringLiteral("Ошибка: неизвестная ошибка.");
  }
}

}  // namespace kelvaro
