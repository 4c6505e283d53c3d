#include "app/error_report.h"

#include "app/pane_decoding.h"
#include "convert/io_error.h"
#include "convert/pane_text.h"

namespace kelvaro {

namespace {

QString FromUtf8(const char* text) { return QString::fromUtf8(text); }

QString DescribeIoError(const IoError& error, const std::string& source_path) {
  QString report = QStringLiteral("Ошибка: %1 (код %2).").arg(FromUtf8(error.what()), QString::number(error.code()));
  if (error.line() > 0) {
    const std::string line = ReadSourceLine(source_path, error.line());
    report += QStringLiteral("\n\nСтрока %1 исходного файла:\n%2").arg(QString::number(error.line()), PaneDisplayText(line));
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
