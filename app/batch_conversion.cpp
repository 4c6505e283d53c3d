/*
 * Runs a conversion of many files as one job that reports once. The entry function turns the
 * arguments into UTF-8 paths and gives RunAsOneBatch a callback; the callback settles which
 * existing workbooks may be replaced, converts the remaining sources one by one and sorts the
 * outcomes into failures, cut-off files and warnings. Those lists then become one text, which goes
 * either to a dialog or to the tests' report file. An exception from one source is stored, not
 * passed on, so the later sources are still converted.
 */
#include "app/batch_conversion.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/error_report.h"
#include "app/message_dialog.h"
#include "app/replace_question.h"
#include "app/warning_report.h"
#include "conversion/convert_source.h"
#include "conversion/result_names.h"
#include "convert/file_path.h"
#include "platform/batch_collector.h"

namespace kelvaro {

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kNoFiles = 2;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Adds `text` to the file KELVARO_BATCH_REPORT names, for the tests; false
// when it names none.
bool AddedToReportFile(const QString& text) {
  // The variable is read anew on each call. Once it is set the result is true even if the file
  // cannot be opened, so a test run never stops at a dialog.
  const QByteArray report_file = qgetenv("KELVARO_BATCH_REPORT");
  if (report_file.isEmpty()) return false;
  QFile out(QString::fromLocal8Bit(report_file));
  // Appending keeps the replace question and the final report of one run in the same file, in
  // order, each closed by a line "---".
  if (out.open(QIODevice::Append)) out.write(text.toUtf8() + "\n---\n");
  return true;
}

void Show(const QString& text, bool failed) {
  if (AddedToReportFile(text)) return;
  MessageDialog dialog(failed ? MessageDialog::Icon::kWarning : MessageDialog::Icon::kInformation, text);
  dialog.exec();
}

// The workbook a source's conversion writes.
std::string WorkbookOf(const std::string& source) { return ResultPathFor(source, ResultKind::kWorkbook); }

// The sources of `all` whose workbook already exists.
std::vector<std::string> WithWorkbooks(const std::vector<std::string>& all) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (const std::string& source : all) {
    // The error_code overload does not throw. This check runs before the per-file try block, so an
    // exception here would end the whole batch.
    if (std::filesystem::exists(FilePath(WorkbookOf(source)), ignored)) found.push_back(source);
  }
  return found;
}

}  // namespace

bool AskToReplaceWorkbooks(const QString& question) {
  // The tests' report file has no one to answer: the workbooks stay.
  if (AddedToReportFile(question)) return false;
  return MessageDialog::Ask(question, QStringLiteral("Заменить"), QStringLiteral("Не заменять"));
}

QString BatchReport(std::size_t total, const std::vector<BatchFailure>& failures, bool workbooks,
                    const std::vector<BatchCutOff>& cut_off, const std::vector<BatchWarnings>& warned,
                    std::size_t kept) {
  // Each source ends in exactly one of three groups: converted, failed or kept. Of 5 sources with
  // 1 failure and 1 kept, 3 were converted. The subtraction is unsigned, so failures and kept
  // together must not exceed the total. Cut-off and warned files count as converted, and one file
  // may be in both lists.
  const std::size_t converted = total - failures.size() - kept;
  QString report = QStringLiteral("Преобразовано файлов: %1 из %2.").arg(converted).arg(total);
  if (converted > 0) {
    // The sources may be exports (*.asc) and GSI files (*.gsi) alike: each
    // result's name is its source's with the extension added.
    report += workbooks ? QStringLiteral(" Книги Excel сохранены рядом с исходными файлами, к имени добавлено .xlsx.")
                        : QStringLiteral(" Таблицы сохранены рядом с исходными файлами, к имени добавлено .csv.");
  }
  if (kept > 0) {
    report += QStringLiteral("\n\nНе преобразованы, чтобы не заменять уже готовые книги Excel: %1.").arg(kept);
  }
  for (const BatchCutOff& file : cut_off) {
    report += QStringLiteral("\n\n%1\nФайл заканчивается символом Ctrl-Z в строке %2: строки после него не "
                             "преобразованы. Проверьте, что файл скопирован целиком.")
                  .arg(FromUtf8(file.source))
                  .arg(static_cast<qulonglong>(file.line));
  }
  for (const BatchWarnings& file : warned) {
    report += QStringLiteral("\n\n%1\nЗаписи в этих строках, похоже, неверны, проверьте их:\n").arg(FromUtf8(file.source)) +
              WarningLines(file.warnings);
  }
  if (failures.empty()) return report;
  report += QStringLiteral("\n\nНе преобразованы:");
  // With 13 failures the first 10 are described and the line after the loop counts the other 3.
  for (std::size_t i = 0; i < failures.size() && i < kMostFailuresShown; ++i) {
    const BatchFailure& failure = failures[i];
    report += QStringLiteral("\n\n%1\n").arg(FromUtf8(failure.source)) +
              DescribeError(failure.error, PathToSystem(failure.source), StepWrites::kResult, ShownIn::kFileManagerRun);
  }
  if (failures.size() > kMostFailuresShown) {
    report += QStringLiteral("\n\n…и ещё файлов: %1.").arg(failures.size() - kMostFailuresShown);
  }
  return report;
}

int RunBatchConversion(const QStringList& arguments, const ReplaceQuestion& ask) {
  QStringList files = arguments;
  // The option is recognised only as the first argument; anywhere later it would be taken for a
  // file name.
  const bool workbooks = !files.isEmpty() && files.front() == QStringLiteral("--xlsx");
  if (workbooks) files.removeFirst();
  if (files.isEmpty()) {
    Show(QStringLiteral("Не выбран ни один файл *.asc или *.gsi: выделите файлы в Проводнике и снова выберите команду."), true);
    return kNoFiles;
  }
  std::vector<std::string> sources;
  for (const QString& file : files) sources.push_back(file.toUtf8().toStdString());

  // This value stands when the callback does not run in this process, because another process of
  // the selection took the files over.
  int status = kAllConverted;
  // The callback works on `all`, which can hold more files than this process was given, so the
  // totals and the question must come from `all` and not from `sources`.
  RunAsOneBatch(workbooks ? "xlsx" : "csv", sources, [&](const std::vector<std::string>& all) {
    std::vector<BatchFailure> failures;
    std::vector<BatchCutOff> cut_off;
    std::vector<BatchWarnings> warned;
    // One question for the whole selection; without a yes, the sources
    // whose workbook exists are left out.
    std::vector<std::string> keep = workbooks ? WithWorkbooks(all) : std::vector<std::string>();
    if (!keep.empty()) {
      QStringList named;
      for (const std::string& source : keep) named << FromUtf8(WorkbookOf(source));
      // A yes empties the list, so no source is skipped below and the report's kept count becomes
      // 0.
      if (ask(ReplaceWorkbookQuestion(named))) keep.clear();
    }
    for (const std::string& source : all) {
      if (std::find(keep.begin(), keep.end(), source) != keep.end()) continue;
      try {
        const ConversionReport report =
            ConvertSource(source, TableFormat{}, nullptr, workbooks ? ResultKind::kWorkbook : ResultKind::kCsvTable);
        if (report.ctrl_z_line > 0) cut_off.push_back({source, report.ctrl_z_line});
        if (!report.warnings.empty()) warned.push_back({source, report.warnings});
      } catch (...) {
        // The exception is kept as a pointer, because BatchReport needs its type later to choose
        // the advice.
        failures.push_back({source, std::current_exception()});
      }
    }
    // Kept workbooks do not count as failures: 5 sources with 2 kept and none failed still give
    // status 0 and the information icon.
    if (!failures.empty()) status = kSomeFailed;
    Show(BatchReport(all.size(), failures, workbooks, cut_off, warned, keep.size()), !failures.empty());
  });
  return status;
}

}  // namespace kelvaro
