#pragma once

#include <QString>
#include <exception>
#include <string>

namespace kelvaro {

// The text of the report for an error that ended a step. An IoError reads
// "Ошибка: <text> (код <code>)." and, when it names a record, adds that line
// of the source file at `source_path`, its first 200 characters and "…" when
// it is longer. The pane load and save errors are shown as they stand.
QString DescribeError(const std::exception_ptr& error, const std::string& source_path);

}  // namespace kelvaro
