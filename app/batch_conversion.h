#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "convert/conversion_warning.h"

namespace kelvaro {

// One file of a batch conversion that failed, and why.
struct BatchFailure {
  std::string source;  // as handed over, UTF-8
  std::exception_ptr error;
};

// A converted file whose records end at a Ctrl-Z on `line`, before more.
struct BatchCutOff {
  std::string source;  // as handed over, UTF-8
  std::size_t line;
};

// A converted file with what its conversion told (ConversionWarning).
struct BatchWarnings {
  std::string source;  // as handed over, UTF-8
  ConversionWarnings warnings;
};

// The one Russian message that ends a batch conversion: how many of `total`
// files were converted into what, each converted file whose records a
// Ctrl-Z cut off, each converted file with the warnings of its records
// (WarningLines), and for each failure (the first kMostFailuresShown of them)
// the file and the report for that error as a file manager's run words it
// (DescribeError), with the line of a bad record. `kept` files were left
// out, their existing workbooks not replaced.
QString BatchReport(std::size_t total, const std::vector<BatchFailure>& failures, bool workbooks,
                    const std::vector<BatchCutOff>& cut_off = {}, const std::vector<BatchWarnings>& warned = {},
                    std::size_t kept = 0);

inline constexpr std::size_t kMostFailuresShown = 10;

// kelvaro --convert [--xlsx] FILE...: what Explorer's "convert" entries and
// "Send to" start. Converts every file as kelvaro-convert does (the table,
// or with --xlsx the workbook, beside each source), without a window, and
// shows one message at the end (BatchReport). The files of the processes
// Explorer starts for one selection are converted in one run with one
// message (RunAsOneBatch). When the environment variable
// KELVARO_BATCH_REPORT names a file, the message is added to that file
// instead of shown, for the tests. A workbook that already exists is
// replaced only after `ask` says yes. Returns the exit status: 0 when every file
// was converted (or another process of the selection converted them and
// showed the message), 1 when any failed, 2 when no file was given.
// Asked once, with ReplaceWorkbookQuestion, before workbooks that already
// exist are replaced; true to replace them, else their sources are left out.
using ReplaceQuestion = std::function<bool(const QString& question)>;

// A message box of its own (the run has no window), answered "no" by
// default. With KELVARO_BATCH_REPORT the question goes to that file and the
// answer is "no".
bool AskToReplaceWorkbooks(const QString& question);

int RunBatchConversion(const QStringList& arguments, const ReplaceQuestion& ask = AskToReplaceWorkbooks);

}  // namespace kelvaro
