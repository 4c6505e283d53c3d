#pragma once

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

#include "app/error_advice.h"

namespace kelvaro {

// An error whose text is already the whole report, in UTF-8.
class ReportedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of the report for an error that ended a step: the error's own
// text, then a Russian sentence on what is wrong and what to do (see
// error_advice.h), after an empty line. An IoError reads
// "Ошибка: <text> (код <code>)." and, when it names a record, adds that line
// of the source file at `source_path`, its first 200 characters and "…" when
// it is longer, before the sentence. The pane load and save errors keep
// their English texts. `writes` tells what the step was writing, `shown`
// where the report is read (the advice of a file manager's run names no
// control of the window). Every Russian text of an error is here and in
// error_advice.h, the workbook's refusals included.
QString DescribeError(const std::exception_ptr& error, const std::string& source_path,
                      StepWrites writes = StepWrites::kWorkFiles, ShownIn shown = ShownIn::kWindow);

// The report for a private work folder that could not be made, from the
// error that creating it raised: where, why, and what the user can do.
QString DescribeWorkFolderError(const std::exception_ptr& error);

}  // namespace kelvaro
